// A kill at any moment of a journalled change, then an undo: the files come
// back byte for byte to what they held before the last change the journal
// names, whether that change had reached none, some or all of its files.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <thread>

#include "crash/UndoKillCycle.h"
#include "platform/File.h"
#include "storage/ChangeJournal.h"
#include "support/Spawn.h"
#include "support/TempRoot.h"

namespace fs = std::filesystem;
using namespace mirelan;
using namespace mirelan::test;

namespace {

pid_t StartUndoChild(const std::string& root)
{
    return StartReadyChild(MIRELAN_UNDO_KILL_CHILD, root);
}

bool Holds(const TempRoot& tmp, const std::map<std::string, std::optional<std::string>>& files)
{
    for (const auto& [name, bytes] : files) {
        std::string path = name;
        std::replace(path.begin(), path.end(), '\\', '/');
        const std::string now = tmp.Read(path);
        if (now != bytes.value_or("<missing>")) return false;
    }
    return true;
}

}  // namespace

TEST(CrashSafety, AKillDuringAJournalledChangeThenUndoGivesBackTheFilesBefore)
{
    if (fs::is_directory("/dev/shm")) ::setenv("TMPDIR", "/dev/shm", 1);
    TempRoot tmp;
    const char* v = std::getenv("MIRELAN_CRASH_KILLS");
    const int kills = v && std::atoi(v) > 0 ? std::atoi(v) : 30;
    std::mt19937 random(std::random_device {}());
    std::uniform_int_distribution<int> delayUs(0, 20000);
    int cutOff = 0, undone = 0, nothing = 0;
    // Kills that left the newest journalled change with some of its files not
    // yet written: the case the journal's write ahead of the files is for. A
    // run that found none has not tested it, so it goes on (within a bound)
    // until at least one kill lands there.
    int midway = 0;
    const int most = kills * 10;
    for (int k = 0; k < kills || (midway == 0 && k < most); ++k) {
        SCOPED_TRACE("kill " + std::to_string(k));
        const pid_t child = StartUndoChild(tmp.Dir());
        ASSERT_GT(child, 0) << "the child did not start";
        // On a busy machine the child may not reach its first change in
        // time: widen the window until kills find changes to take back.
        std::this_thread::sleep_for(std::chrono::microseconds(delayUs(random) << std::min(nothing, 5)));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child stopped on its own, status " << status;

        std::vector<std::string> problems;
        const std::vector<JournalEntry> entries = ReadJournal(tmp.Root(), &problems);
        EXPECT_TRUE(problems.empty()) << problems.front();
        EXPECT_LE(entries.size(), static_cast<size_t>(kJournalMaxEntries));
        const long running = undokill::CycleOf(tmp.Root());
        for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
            if (it->state != JournalEntry::State::Made) continue;
            if (!Holds(tmp, undokill::Expected(std::atol(it->detail.c_str())))) ++midway;
            break;
        }
        const UndoOutcome undo = UndoLastChange(tmp.Root());
        if (undo.status == UndoOutcome::Status::Nothing) {
            EXPECT_LE(running, 0);
            ++nothing;
            continue;
        }
        ASSERT_EQ(undo.status, UndoOutcome::Status::Done) << undo.file << undo.error;
        const long g = std::atol(undo.entry.detail.c_str());
        EXPECT_TRUE(Holds(tmp, undokill::Expected(g - 1))) << "cycle " << g << " not taken back whole";
        nothing = 0;
        cutOff += undo.alreadyThere ? 1 : 0;
        ++undone;
        // What was taken back can be put back as the entry has it (a cut-off
        // change as far as it was written down), and taken back again.
        ASSERT_EQ(RedoNextChange(tmp.Root()).status, UndoOutcome::Status::Done);
        for (const JournalFile& f : undo.entry.files) EXPECT_TRUE(Holds(tmp, {{f.name, f.after}})) << f.name;
        ASSERT_EQ(UndoLastChange(tmp.Root()).status, UndoOutcome::Status::Done);
        EXPECT_TRUE(Holds(tmp, undokill::Expected(g - 1)));
    }
    std::printf("%d undone, %d of them cut off before any file, %d in the middle of a change\n", undone, cutOff,
                midway);
    EXPECT_GT(undone, 0);
    EXPECT_GT(midway, 0) << "no kill of " << most << " landed between a change's journal entry and its last file";
}
