// Kills a child that saves in a loop at random moments and checks, after every
// kill, that each file is byte for byte what the cycle before left or what the
// running cycle meant to write. MIRELAN_CRASH_KILLS sets the number of kills
// (scripts/crash-test runs the long form).
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <thread>

#include "crash/CrashScenario.h"
#include "platform/File.h"
#include "support/Spawn.h"
#include "support/TempRoot.h"

namespace fs = std::filesystem;
using namespace mirelan;
using namespace mirelan::test;

namespace {

// From this many kills on (the long form), the run must have hit the narrow
// windows it is about; the short form may miss them by chance.
constexpr int kLongForm = 200;

int KillCount()
{
    const char* v = std::getenv("MIRELAN_CRASH_KILLS");
    return v && std::atoi(v) > 0 ? std::atoi(v) : 30;
}

// Starts the child and waits until it has started up (lock taken, stale
// temporary files cleared) and is about to save: it says so with one byte on
// its standard output. -1 when it does not get there.
pid_t StartChild(const std::string& root)
{
    return StartReadyChild(MIRELAN_CRASH_CHILD, root);
}

// What lies in the data folder now: files by name, and the names of the
// temporary files a cut replace left.
crash::Files ReadFolder(const TempRoot& tmp, std::vector<std::string>& temporaries, std::vector<std::string>& strangers)
{
    crash::Files files;
    temporaries.clear();
    for (const auto& entry : fs::directory_iterator(tmp.Path("TODO"))) {
        const std::string name = entry.path().filename().string();
        if (IsReplaceTemporaryName(name)) {
            temporaries.push_back(tmp.Path("TODO/" + name));
            continue;
        }
        if (!entry.is_regular_file()) strangers.push_back(name);
        files["TODO/" + name] = tmp.Read("TODO/" + name);
    }
    return files;
}

}  // namespace

TEST(CrashSafety, EveryFileIsOldOrNewAfterEveryKill)
{
    // A kill loses nothing that reached the page cache, so the disk adds nothing
    // here but waits: in memory, the kills land among the saves instead.
    if (std::filesystem::is_directory("/dev/shm")) ::setenv("TMPDIR", "/dev/shm", 1);
    TempRoot tmp;
    const int kills = KillCount();
    std::mt19937 random(std::random_device {}());
    // A cycle takes some milliseconds; kills fall in the first few cycles
    // after a start, so the rerun of a cut cycle is hit as often as the rest.
    std::uniform_int_distribution<int> delayUs(0, 40000);

    long lastCycle = -1;
    int lastProgressKill = 0;
    int leftTemporary = 0, midCycle = 0;
    std::vector<std::string> temporaries;
    for (int k = 0; k < kills; ++k) {
        const pid_t child = StartChild(tmp.Dir());
        ASSERT_GT(child, 0) << "the child did not start";
        // The child has started up: what the last kill left half-written is gone.
        for (const std::string& left : temporaries) EXPECT_FALSE(fs::exists(left)) << left << " outlived a start";
        // On a busy machine a cycle may take longer than the window: widen it
        // until kills find cycles finishing, so the run always gets ahead.
        const int stalled = std::min(k - lastProgressKill, 6);
        std::this_thread::sleep_for(std::chrono::microseconds(delayUs(random) << stalled));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child stopped on its own, status " << status;

        std::vector<std::string> strangers;
        const crash::Files actual = ReadFolder(tmp, temporaries, strangers);
        SCOPED_TRACE("kill " + std::to_string(k));
        EXPECT_TRUE(strangers.empty()) << strangers.front();
        EXPECT_LE(temporaries.size(), 1u) << "stale temporary files are cleared at each start";
        leftTemporary += static_cast<int>(temporaries.size());

        auto sideB = actual.find("TODO/todow.txt");
        if (sideB == actual.end()) {
            ASSERT_EQ(lastCycle, -1) << "the Side B file went missing";
            crash::Files atStart = actual;
            atStart.erase("TODO/holiday.txt");
            EXPECT_TRUE(atStart.empty()) << "files were written before the Side B file";
            if (actual.count("TODO/holiday.txt")) {
                EXPECT_EQ(actual.at("TODO/holiday.txt"), crash::Expected(-1).at("TODO/holiday.txt"));
            }
            continue;
        }
        const long cycle = crash::CycleOf(sideB->second);
        ASSERT_GE(cycle, lastCycle) << "the Side B file went back or is cut:\n" << sideB->second;
        if (cycle > lastCycle) lastProgressKill = k;
        lastCycle = cycle;

        const crash::Files before = crash::Expected(cycle - 1), after = crash::Expected(cycle);
        crash::Files crashed;
        // The side file of the holiday rewrite stays behind when a kill falls
        // between its write and its rename; it then holds the new text whole.
        crashed = actual;
        if (auto side = crashed.find("TODO/holiday2.txt"); side != crashed.end()) {
            EXPECT_EQ(side->second, after.at("TODO/holiday.txt")) << "holiday side file after cycle " << cycle;
            crashed.erase(side);
        }
        // The failed carry's target holds the carried record alone when the
        // kill fell between the append and the rollback.
        if (auto copy = crashed.find(crash::CarryCopyName()); copy != crashed.end()) {
            EXPECT_EQ(copy->second, crash::CarryCopy()) << "the failed carry's target after cycle " << cycle;
            crashed.erase(copy);
        }
        for (const crash::InFlight& moving : crash::TasksInFlight(cycle)) {
            auto holds = [&actual, &moving](const std::string& name) {
                auto it = actual.find(name);
                return it != actual.end() && it->second.find(moving.task) != std::string::npos;
            };
            EXPECT_TRUE(holds(moving.from) || holds(moving.to))
                << "the " << moving.what << " of cycle " << cycle << " lost its task: in neither " << moving.from
                << " nor " << moving.to;
        }
        crash::Files names = before;
        names.insert(after.begin(), after.end());
        names.insert(crashed.begin(), crashed.end());
        bool allNew = true;
        for (const auto& [name, unused] : names) {
            auto lookup = [&name](const crash::Files& f) {
                auto it = f.find(name);
                return it == f.end() ? std::string("<missing>") : it->second;
            };
            const std::string now = lookup(crashed);
            EXPECT_TRUE(now == lookup(before) || now == lookup(after))
                << name << " after cycle " << cycle << " is neither old nor new:\n" << now;
            allNew = allNew && now == lookup(after);
        }
        midCycle += allNew ? 0 : 1;
    }
    std::printf("%d kills, last cycle %ld, %d kills in the middle of a cycle, %d temporary files left\n",
                kills, lastCycle, midCycle, leftTemporary);
    EXPECT_GT(lastCycle, 0) << "no kill found a finished cycle";
    if (kills >= kLongForm) {
        // The test exists for these windows: a kill between the temporary's
        // write and its rename, and one between two files of the same cycle.
        EXPECT_GT(leftTemporary, 0) << "no kill fell between a temporary's write and its rename";
        EXPECT_GT(midCycle, 0) << "no kill fell in the middle of a cycle";
    }

}
