// The built program, started as a user would, against a temporary root.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <ctime>
#include <string>
#include <thread>
#include <vector>

#include "support/Spawn.h"
#include "support/TempRoot.h"


using mirelan::test::LockHeld;
using mirelan::test::Spawn;
using mirelan::test::TempRoot;
using mirelan::test::WaitFor;
using namespace std::chrono_literals;

namespace {

// The day every program run here takes for today, so that no run straddles
// midnight (see Today below).
constexpr char kTodayEnv[] = "MIRELAN_TODAY=2026-12-14";

struct Outcome {
    int status = -1;  // exit status, or -1 when killed / still running
    std::string out;
    std::string err;
};

// The program under test with the arguments.
pid_t SpawnProgram(const std::vector<std::string>& args, const std::string& outFile, const std::string& errFile)
{
    std::vector<std::string> argv {MIRELAN_BINARY};
    argv.insert(argv.end(), args.begin(), args.end());
    return Spawn(argv, outFile, errFile, {kTodayEnv});
}

Outcome RunProgram(const TempRoot& logs, const std::vector<std::string>& args, std::chrono::milliseconds limit = 30s)
{
    const std::string out = logs.Path("stdout.log"), err = logs.Path("stderr.log");
    Outcome run;
    run.status = WaitFor(SpawnProgram(args, out, err), limit);
    run.out = logs.Read("stdout.log");
    run.err = logs.Read("stderr.log");
    return run;
}

// The local date as the program's day files name it, e.g. "20261213".
// The day every program run here takes for today (MIRELAN_TODAY), so that
// no run straddles midnight.
std::string Today() { return "20261214"; }

}  // namespace

TEST(Program, FirstRunCreatesTheDataFolderAndSettingsFile)
{
    TempRoot logs, data;
    const std::string root = data.Path("fresh/root");
    const Outcome run = RunProgram(logs, {"--root", root, "--screenshot", logs.Path("shot.png")});
    ASSERT_EQ(run.status, 0) << run.err;
    std::FILE* f = std::fopen((root + "/TODO/todoini.txt").c_str(), "rb");
    ASSERT_NE(f, nullptr);
    char bytes[32];
    const size_t n = std::fread(bytes, 1, sizeof bytes, f);
    std::fclose(f);
    EXPECT_EQ(std::string(bytes, n), "\x96\xB3\x8A\xFA\x8C\xC0\x95\xDB\x91\xB6");
    EXPECT_EQ(logs.Read("shot.png").substr(1, 3), "PNG");
}

TEST(Program, SecondCopyEndsAtOnceAndTouchesNothing)
{
    TempRoot logs, data;
    data.Write("TODO/todoini.txt", "\x96\xB3\x8A\xFA\x8C\xC0\x95\xDB\x91\xB6");
    data.Write("TODO/todov20011105.txt", "20011105\x96\xA2old task\t\n");
    const pid_t first = SpawnProgram({"--root", data.Dir()}, logs.Path("first.out"), logs.Path("first.err"));
    // Up once it holds the lock and has written the holiday file, which it
    // does only with the lock held.
    auto up = [&] { return LockHeld(data.Path("lockfile.txt")) && data.Exists("TODO/holiday.txt"); };
    const auto until = std::chrono::steady_clock::now() + 20s;
    while (!up() && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(20ms);
    ASSERT_TRUE(up()) << logs.Read("first.err");
    // As if the first copy were in the middle of a save.
    data.Write("TODO/todov20011105.txt.mirelan-Ab12Cd", "being written");
    const std::string before = data.Snapshot();

    // It ends by itself, while the first copy still runs: it did not wait for
    // that one to end. No clock here: a sanitizer build on a busy machine
    // takes seconds just to start, and the limit only ends a hang.
    const Outcome second = RunProgram(logs, {"--root", data.Dir()}, 2min);
    EXPECT_EQ(second.status, 0) << second.err;
    EXPECT_EQ(data.Snapshot(), before);
    EXPECT_TRUE(LockHeld(data.Path("lockfile.txt"))) << "the first copy keeps running";

    ::kill(first, SIGKILL);
    int status = 0;
    ::waitpid(first, &status, 0);
}

TEST(Program, LeftoverLockFileDoesNotStopAStart)
{
    TempRoot logs, data;
    data.Write("lockfile.txt", "");
    const Outcome run = RunProgram(logs, {"--root", data.Dir(), "--screenshot", logs.Path("shot.png")});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(logs.Exists("shot.png")) << "the window came up";
}

TEST(Program, StartClearsOnlyItsOwnStaleTemporaryFiles)
{
    TempRoot logs, data;
    data.Write("TODO/todow.txt", "YYYYMMDD\x96\xA2kept\t\n");
    data.Write("TODO/todow.txt.mirelan-Ab12Cd", "cut off by a crash");
    data.Write("TODO/todov20011105.txt.mirelan-zzzzzz", "");
    data.Write("TODO/todow.txt.backup", "the user's");
    data.Write("lockfile.txt.mirelan-Ab12Cd", "not in the data folder");
    const Outcome run = RunProgram(logs, {"--root", data.Dir(), "--screenshot", logs.Path("shot.png")});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_FALSE(data.Exists("TODO/todow.txt.mirelan-Ab12Cd"));
    EXPECT_FALSE(data.Exists("TODO/todov20011105.txt.mirelan-zzzzzz"));
    EXPECT_EQ(data.Read("TODO/todow.txt"), "YYYYMMDD\x96\xA2kept\t\n");
    EXPECT_TRUE(data.Exists("TODO/todow.txt.backup"));
    EXPECT_TRUE(data.Exists("lockfile.txt.mirelan-Ab12Cd"));
}

TEST(Program, CommandLineOptions)
{
    TempRoot logs, data;
    const std::string untouched = data.Path("never");
    setenv("MIRELAN_ROOT", untouched.c_str(), 1);
    struct Case {
        const char* name;
        std::vector<std::string> args;
        int status;
        const char* inOut;
        const char* inErr;
    };
    const Case cases[] = {
        {"help", {"--help"}, 0, "Usage: mirelan", ""},
        {"version", {"--version"}, 0, "mirelan ", ""},
        {"unknown option", {"--frobnicate"}, 2, "", "mirelan: unknown option: --frobnicate\nUsage: mirelan"},
        {"root without a folder", {"--root"}, 2, "", "Usage: mirelan"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome run = RunProgram(logs, c.args);
        EXPECT_EQ(run.status, c.status);
        EXPECT_NE(run.out.find(c.inOut), std::string::npos) << run.out;
        EXPECT_NE(run.err.find(c.inErr), std::string::npos) << run.err;
        EXPECT_FALSE(data.Exists("never")) << "the root is not touched";
    }
    unsetenv("MIRELAN_ROOT");
}

// Nobody sees the window of a screenshot, so nobody could answer a box: each
// is answered at once, said on standard error, and the picture is still made.
TEST(Program, ScreenshotAnswersEveryBoxAtOnceAndSaysSo)
{
    const std::string year = Today().substr(0, 4);
    struct Case {
        const char* name;
        std::string holidays;  // the holiday file; empty: generated
        bool lockIsFolder;
        int status;
        const char* said;  // on standard error; nullptr: no box at all
        bool picture;
    };
    const Case cases[] = {
        {"no box", "", false, 0, nullptr, true},
        {"a damaged holiday line", year + ",1-1,2/3,\n", false, 1, "1-1,2/3,", true},
        // The window ends before it shows anything: there is nothing to picture.
        {"a lock file that cannot be opened", "", true, 1, "lockfile.txt", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempRoot logs, data;
        if (!c.holidays.empty()) data.Write("TODO/holiday.txt", c.holidays);
        if (c.lockIsFolder) data.MakeDir("lockfile.txt");
        const Outcome run = RunProgram(logs, {"--root", data.Dir(), "--screenshot", logs.Path("shot.png")}, 30s);
        EXPECT_EQ(run.status, c.status) << run.err;
        if (c.said) {
            EXPECT_NE(run.err.find(c.said), std::string::npos) << run.err;
        } else {
            EXPECT_EQ(run.err.find("mirelan:"), std::string::npos) << run.err;
        }
        if (c.picture) {
            EXPECT_EQ(logs.Read("shot.png").substr(1, 3), "PNG") << "the picture is written all the same";
        }
    }
}
