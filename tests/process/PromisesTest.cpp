// What the README tells a user the built program does, held against the
// program itself: started the way a shell starts it, with the environment it
// would have.

#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "support/ScopedEnv.h"
#include "support/Spawn.h"
#include "support/TempRoot.h"

using mirelan::test::LockHeld;
using mirelan::test::Outcome;
using mirelan::test::RunCaptured;
using mirelan::test::ScopedEnv;
using mirelan::test::Spawn;
using mirelan::test::TempRoot;
using mirelan::test::WaitFor;
using namespace std::chrono_literals;

namespace {

// A fixed day for every run here, so that no run straddles midnight.
constexpr char kToday[] = "2030-01-05";
constexpr char kTodayField[] = "20300105";

Outcome RunArgv(const TempRoot& logs, std::vector<std::string> argv, std::chrono::milliseconds limit = 2min)
{
    return RunCaptured(argv, logs.Dir(), {}, limit);
}

Outcome Mirelan(const TempRoot& logs, std::vector<std::string> args)
{
    args.insert(args.begin(), MIRELAN_BINARY);
    return RunArgv(logs, args);
}

// The few characters put on disk here, in CP932 written out by hand.
const std::string kOpen = "\x96\xA2", kDone = "\x8A\xAE", kMilk = "\x8B\x8D\x93\xFB";

// A day file's line: date field, mark, text, TAB, remark.
std::string Line(const std::string& field, const std::string& mark, const std::string& text, const std::string& remark = "")
{
    return field + mark + text + "\t" + remark + "\n";
}

// The to-dos of an exported calendar: "SUMMARY|DESCRIPTION|STATUS" → UID.
std::map<std::string, std::string> UidsByTask(const std::string& calendar)
{
    std::map<std::string, std::string> uids;
    std::map<std::string, std::string> fields;
    for (size_t start = 0, end; (end = calendar.find("\r\n", start)) != std::string::npos; start = end + 2) {
        const std::string line = calendar.substr(start, end - start);
        const size_t colon = line.find(':');
        if (line == "BEGIN:VTODO") fields.clear();
        if (colon != std::string::npos) fields[line.substr(0, colon)] = line.substr(colon + 1);
        if (line == "END:VTODO") {
            const std::string task = fields["SUMMARY"] + "|" + fields["DESCRIPTION"] + "|" + fields["STATUS"];
            EXPECT_EQ(uids.count(task), 0u) << "two to-dos " << task;
            uids[task] = fields["UID"];
        }
    }
    return uids;
}

// Waits until the program holds the lock on the data folder.
bool WaitForLock(const TempRoot& data)
{
    const auto until = std::chrono::steady_clock::now() + 60s;
    while (!LockHeld(data.Path("lockfile.txt")) && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(20ms);
    return LockHeld(data.Path("lockfile.txt"));
}

}  // namespace

TEST(Promises, AScreenshotRunSavesNothingThatAnEndingRunWouldSave)
{
    TempRoot logs, data;
    ScopedEnv day {{"MIRELAN_TODAY", kToday}};
    // A first start makes the settings and holiday files as every start does.
    ASSERT_EQ(Mirelan(logs, {"--root", data.Dir(), "--screenshot", logs.Path("first.png")}).status, 0);
    ASSERT_TRUE(data.Exists("TODO/holiday.txt"));
    // Done before open: any save of today's list writes it the other way round.
    data.Write(std::string("TODO/todov") + kTodayField + ".txt",
               Line(kTodayField, kDone, "finished") + Line(kTodayField, kOpen, "waiting", kMilk));
    data.Write("TODO/todow.txt", Line("YYYYMMDD", kDone, "side") + Line("YYYYMMDD", kOpen, "b"));
    data.Write("TODO/theme.txt", "morning\n\nevening\n");
    const std::string before = data.Snapshot();

    const Outcome shot = Mirelan(logs, {"--root", data.Dir(), "--screenshot", logs.Path("shot.png")});
    ASSERT_EQ(shot.status, 0) << shot.err;
    EXPECT_EQ(logs.Read("shot.png").substr(1, 3), "PNG");
    EXPECT_EQ(data.Snapshot(), before);

    // The same files under a run that ends by the session's signal: it saves,
    // so the run above had something to save and left it.
    const pid_t window = Spawn({MIRELAN_BINARY, "--root", data.Dir()}, logs.Path("w.out"), logs.Path("w.err"));
    ASSERT_TRUE(WaitForLock(data)) << logs.Read("w.err");
    ::kill(window, SIGTERM);
    EXPECT_EQ(WaitFor(window), 0) << logs.Read("w.err");
    EXPECT_NE(data.Snapshot(), before) << "an ending run saves these files";
}

TEST(Promises, TerminalCommandsNeedNoDisplayAtAll)
{
    TempRoot logs, data;
    ScopedEnv noDisplay {{"DISPLAY", std::nullopt}, {"WAYLAND_DISPLAY", std::nullopt},
                         {"QT_QPA_PLATFORM", std::nullopt}, {"MIRELAN_TODAY", kToday}};
    const std::vector<std::vector<std::string>> commands {
        {"add", "tea", "--remark", "green"}, {"list"}, {"done", "1"}, {"carry", "1"}, {"move", "+1", "1"},
        {"list", "--side-b", "--format", "tsv"}, {"export", "--ics", "-", "--side-b"}, {"holidays", "2031"},
        {"help", "add"},
    };
    for (const auto& command : commands) {
        SCOPED_TRACE(command[0]);
        std::vector<std::string> args {"--root", data.Dir()};
        args.insert(args.end(), command.begin(), command.end());
        const Outcome run = Mirelan(logs, args);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.err, "");
    }
    EXPECT_EQ(Mirelan(logs, {"--root", data.Dir(), "list", "--side-b", "--format", "tsv"}).out, "1\tdone\ttea\tgreen\n");
}

TEST(Promises, AnExportedTaskKeepsItsUid)
{
    TempRoot logs, data;
    const std::string day = std::string("TODO/todov") + kTodayField + ".txt";
    const std::vector<std::string> exportToday {"--root", data.Dir(), "export", "--ics", "-", "--from", kToday, "--to", kToday};
    auto uids = [&] {
        const Outcome run = Mirelan(logs, exportToday);
        EXPECT_EQ(run.status, 0) << run.err;
        return UidsByTask(run.out);
    };
    // Two tasks of the same text, told apart by their remarks only.
    data.Write(day, Line(kTodayField, kOpen, "same", "r1") + Line(kTodayField, kOpen, "other") +
                        Line(kTodayField, kOpen, "same", "r2"));
    const auto first = uids();
    ASSERT_EQ(first.size(), 3u);
    const std::string r1 = first.at("same|r1|NEEDS-ACTION"), r2 = first.at("same|r2|NEEDS-ACTION"),
                      other = first.at("other||NEEDS-ACTION");
    EXPECT_NE(r1, r2) << "two tasks of the same text are two to-dos";

    // The list re-ordered by hand.
    data.Write(day, Line(kTodayField, kOpen, "other") + Line(kTodayField, kOpen, "same", "r2") +
                        Line(kTodayField, kOpen, "same", "r1"));
    EXPECT_EQ(uids(), first);

    // Ticked through the program: each task keeps its place in the file.
    ASSERT_EQ(Mirelan(logs, {"--root", data.Dir(), "done", kToday, "1"}).status, 0);  // other
    const std::map<std::string, std::string> afterOther {
        {"same|r1|NEEDS-ACTION", r1}, {"same|r2|NEEDS-ACTION", r2}, {"other||COMPLETED", other}};
    EXPECT_EQ(uids(), afterOther);
    // The first open one is "same" r2, ticked in front of r1.
    ASSERT_EQ(Mirelan(logs, {"--root", data.Dir(), "list", kToday}).out, "2 [ ] same  (r2)\n3 [ ] same  (r1)\n1 [x] other\n");
    ASSERT_EQ(Mirelan(logs, {"--root", data.Dir(), "done", kToday, "2"}).status, 0);
    const std::map<std::string, std::string> afterSame {
        {"same|r1|NEEDS-ACTION", r1}, {"same|r2|COMPLETED", r2}, {"other||COMPLETED", other}};
    EXPECT_EQ(uids(), afterSame);
}

TEST(Promises, ACommandThatCannotWriteItsFileExitsOneNamingIt)
{
    TempRoot logs, data;
    const std::string day = std::string("TODO/todov") + kTodayField + ".txt";
    data.Write(std::string("TODO/todov20300106.txt"), Line("20300106", kOpen, "to carry"));
    data.MakeDir(day);  // a folder where the day's list belongs: no one can write it, root neither
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::string file;
    };
    const Case cases[] = {
        {"add", {"add", kToday, "x"}, data.Path(day)},
        {"add to Side B", {"add", "--side-b", "x"}, data.Path("TODO/todow.txt")},
        {"move back to the day", {"move", "2030-01-06", "1"}, data.Path("TODO/todow.txt")},
        {"carry into it", {"carry", "2030-01-06", "1", "--to", kToday}, data.Path(day)},
        {"export", {"export", "--ics", data.Path("no/such/folder/tasks.ics")}, data.Path("no/such/folder/tasks.ics")},
    };
    data.MakeDir("TODO/todow.txt");
    data.Write("lockfile.txt", "");  // left behind by every writer
    const std::string before = data.Snapshot();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> args {"--root", data.Dir()};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const Outcome run = Mirelan(logs, args);
        EXPECT_EQ(run.status, 1) << run.err;
        EXPECT_NE(run.err.find(c.file), std::string::npos) << run.err;
        EXPECT_EQ(data.Snapshot(), before) << "nothing changed, nothing lost";
    }
}

TEST(Promises, ReadingCommandsWorkWhileTheWindowHoldsTheLock)
{
    TempRoot logs, data;
    data.Write("TODO/todov20300103.txt", Line("20300103", kOpen, "older"));
    data.Write("TODO/todov20300104.txt", Line("20300104", kDone, "nothing open"));
    data.Write("TODO/todov20300105.txt", Line(kTodayField, kDone, "done", "r") + Line(kTodayField, kOpen, "open") +
                                             Line(kTodayField, kOpen, "second", kMilk));
    // The window's year has its line, so the window itself writes nothing.
    data.Write("TODO/holiday.txt", "2030,1/1,\n2031,1/1,2/3,\n");
    data.Write("lockfile.txt", "");
    // Without a runtime folder the window has no socket to take commands
    // at: a writing command then waits for it to close.
    const pid_t window = Spawn({MIRELAN_BINARY, "--root", data.Dir()}, logs.Path("w.out"), logs.Path("w.err"),
                               {std::string("MIRELAN_TODAY=") + kToday, "XDG_RUNTIME_DIR="});
    ASSERT_TRUE(WaitForLock(data)) << logs.Read("w.err");
    const std::string before = data.Snapshot();

    const Outcome holidays = Mirelan(logs, {"--root", data.Dir(), "holidays", "2031"});
    EXPECT_EQ(holidays.status, 0) << holidays.err;
    EXPECT_EQ(holidays.out, "2031-01-01\n2031-02-03\n");
    const Outcome open = Mirelan(logs, {"--root", data.Dir(), "list", "--all-open", "--format", "tsv"});
    EXPECT_EQ(open.status, 0) << open.err;
    EXPECT_EQ(open.out, "2030-01-03\t1\topen\tolder\t\n"
                        "2030-01-05\t2\topen\topen\t\n"
                        "2030-01-05\t3\topen\tsecond\t牛乳\n");
    const Outcome add = Mirelan(logs, {"--root", data.Dir(), "add", kToday, "x"});
    EXPECT_EQ(add.status, 3) << "a writing command still waits for the window";
    EXPECT_EQ(data.Snapshot(), before);
    ::kill(window, SIGKILL);
    WaitFor(window);
}

TEST(Promises, TheDataFolderComesFromTheEnvironment)
{
    TempRoot logs, home;
    home.MakeDir("own");
    home.MakeDir("xdg/mirelan");
    struct Case {
        const char* name;
        std::optional<std::string> mirelanRoot, xdgDataHome;
        std::string folder;  // where the task goes
    };
    const Case cases[] = {
        {"MIRELAN_ROOT", home.Path("own"), home.Path("xdg"), "own"},
        {"XDG_DATA_HOME", std::nullopt, home.Path("xdg"), "xdg/mirelan"},
        {"MIRELAN_ROOT empty", std::string(), home.Path("xdg"), "xdg/mirelan"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedEnv env {{"MIRELAN_ROOT", c.mirelanRoot}, {"XDG_DATA_HOME", c.xdgDataHome}, {"HOME", home.Path("home")},
                       {"MIRELAN_TODAY", kToday}};
        const std::string file = c.folder + "/TODO/todov" + kTodayField + ".txt";
        std::filesystem::remove(home.Path(file));
        const Outcome add = Mirelan(logs, {"add", "env"});
        EXPECT_EQ(add.status, 0) << add.err;
        EXPECT_EQ(home.Read(file), Line(kTodayField, kOpen, "env"));
        // The window reads the same folder, and creates it when missing.
        std::filesystem::remove_all(home.Path(c.folder));
        const Outcome shot = Mirelan(logs, {"--screenshot", logs.Path("shot.png")});
        EXPECT_EQ(shot.status, 0) << shot.err;
        EXPECT_TRUE(home.Exists(c.folder + "/TODO/todoini.txt"));
        home.MakeDir(c.folder);
    }
    EXPECT_FALSE(home.Exists("home")) << "no other folder was used";
}

TEST(Promises, RunWithoutADisplayWritesThePicture)
{
    TempRoot logs, data;
    ScopedEnv noDisplay {{"DISPLAY", std::nullopt}, {"WAYLAND_DISPLAY", std::nullopt}, {"QT_QPA_PLATFORM", std::nullopt}};
    const std::string root = data.Path("fresh/root"), picture = logs.Path("window.png");
    // ./run's last step, with the program built here.
    const std::string script = "source \"$1\" && mirelan_start \"$2\" \"$3\" --root \"$4\"";
    const Outcome run = RunArgv(logs, {"/bin/bash", "-c", script, "run", std::string(MIRELAN_SOURCE_DIR) + "/scripts/lib.sh",
                                   MIRELAN_BINARY, picture, root});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "No display: the window was rendered to " + picture + "\n");
    EXPECT_EQ(logs.Read("window.png").substr(1, 3), "PNG");
    EXPECT_TRUE(data.Exists("fresh/root/TODO/todoini.txt"));
}
