// Kills a child that saves in a loop at random moments and checks, after every
// kill, that each file is byte for byte what the cycle before left or what the
// running cycle meant to write. MIRELAN_CRASH_KILLS sets the number of kills
// (scripts/crash-test runs the long form).
#include <gtest/gtest.h>
#include <poll.h>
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
#include "support/TempRoot.h"

namespace fs = std::filesystem;
using namespace mirelan;
using namespace mirelan::test;

namespace {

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
    int ready[2];
    if (::pipe(ready) != 0) return -1;
    pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(ready[1], STDOUT_FILENO);
        ::execl(MIRELAN_CRASH_CHILD, MIRELAN_CRASH_CHILD, root.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(ready[1]);
    pollfd p {ready[0], POLLIN, 0};
    char byte = 0;
    const bool started = ::poll(&p, 1, 30000) == 1 && ::read(ready[0], &byte, 1) == 1;
    ::close(ready[0]);
    if (!started && pid > 0) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
        return -1;
    }
    return pid;
}

// What lies in the data folder now: files by name, and the count of
// temporary files a cut replace left.
crash::Files ReadFolder(const TempRoot& tmp, int& temporaries, std::vector<std::string>& strangers)
{
    crash::Files files;
    temporaries = 0;
    for (const auto& entry : fs::directory_iterator(tmp.Path("TODO"))) {
        const std::string name = entry.path().filename().string();
        if (IsReplaceTemporaryName(name)) {
            ++temporaries;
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
    for (int k = 0; k < kills; ++k) {
        const pid_t child = StartChild(tmp.Dir());
        ASSERT_GT(child, 0) << "the child did not start";
        // On a busy machine a cycle may take longer than the window: widen it
        // until kills find cycles finishing, so the run always gets ahead.
        const int stalled = std::min(k - lastProgressKill, 6);
        std::this_thread::sleep_for(std::chrono::microseconds(delayUs(random) << stalled));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child stopped on its own, status " << status;

        int temporaries = 0;
        std::vector<std::string> strangers;
        const crash::Files actual = ReadFolder(tmp, temporaries, strangers);
        SCOPED_TRACE("kill " + std::to_string(k));
        EXPECT_TRUE(strangers.empty()) << strangers.front();
        EXPECT_LE(temporaries, 1) << "stale temporary files are cleared at each start";
        leftTemporary += temporaries;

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

}
