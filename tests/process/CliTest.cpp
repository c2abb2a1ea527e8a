// The terminal commands of the built program, run as a shell would run them
// against a temporary root.

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "support/Spawn.h"
#include "support/TempRoot.h"


using mirelan::test::Spawn;
using mirelan::test::TempRoot;
using mirelan::test::WaitFor;

namespace {

// Runs the built binary as a child process with a temporary data root and compares its exit
// status, its output and the files it leaves behind. A test prepares day files, Side B or the lock
// file, calls the fixture's Mirelan, and reads back the Outcome, which Execute fills once the
// child has ended. Expected file contents are written by hand as CP932 records, so that the
// program's own encoder is not checked against itself. Where processes must overlap, tests call
// Start directly and collect the statuses later. The statuses tell results apart: 0 for success, 1
// for a refused change, 2 for bad input and 3 for a root that is locked.
struct Outcome {
    int status = -1;
    std::string out;
    std::string err;
};

// Starts a program with standard output and error going to files.
pid_t Start(const std::string& program, const std::vector<std::string>& args, const std::string& out,
            const std::string& err)
{
    // The program's own path goes first, as argv[0]; the caller's arguments follow in their order.
    std::vector<std::string> argv {program};
    argv.insert(argv.end(), args.begin(), args.end());
    return Spawn(argv, out, err);
}

// Runs a program to its end with standard output and error caught.
Outcome Execute(const TempRoot& logs, const std::string& program, const std::vector<std::string>& args)
{
    Outcome outcome;
    // The child has to end before the logs are read, or the output could be incomplete. Both log
    // names are the same for each call, so two Execute runs on one TempRoot must not overlap;
    // tests that start several processes give each its own log names.
    outcome.status = WaitFor(Start(program, args, logs.Path("out.log"), logs.Path("err.log")));
    outcome.out = logs.Read("out.log");
    outcome.err = logs.Read("err.log");
    return outcome;
}

// A fresh data root (no display needed) and the program run against it.
class CliTest : public ::testing::Test {
protected:
    // Two separate roots: captured output goes to logs, so it cannot show up in a snapshot of data
    // and pass for a change made by the program.
    TempRoot logs, data;

    // The child inherits this process's environment, so the settings have to be in place before
    // the first Mirelan call. GoogleTest runs SetUp anew before each test of the fixture.
    void SetUp() override
    {
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
        // The program's today, fixed: a run across midnight would otherwise
        // put "today" and "+1" on other days than the test expects.
        setenv("MIRELAN_TODAY", "2026-12-14", 1);
        // The messages compared here are the English ones.
        setenv("LANG", "C.UTF-8", 1);
        // LC_ALL and LC_MESSAGES take precedence over LANG. If the machine running the tests had
        // either set, the messages could come out in another language and the comparisons would
        // fail.
        unsetenv("LC_ALL");
        unsetenv("LC_MESSAGES");
    }
    // Only the fixed date is taken back. The display and locale variables stay as SetUp left them
    // for whatever runs next in this process.
    void TearDown() override { unsetenv("MIRELAN_TODAY"); }

    // Takes the arguments by value because it puts --root and the test's data folder in front of
    // them. A run that needs another root has to go through Execute itself.
    Outcome Mirelan(std::vector<std::string> args)
    {
        args.insert(args.begin(), {"--root", data.Dir()});
        return Execute(logs, MIRELAN_BINARY, args);
    }
    // A day file from lines like "未text\tremark" (UTF-8 here, CP932 on disk).
    void WriteDay(const std::string& date, const std::vector<std::string>& lines)
    {
        // Each line gets the date in front and a line feed behind, so {"未a\t"} for 20300105
        // becomes the record "20300105", the mark, "a", a tab and a line end. The date is passed
        // without hyphens because it serves as both record prefix and file name.
        std::string bytes;
        for (const auto& l : lines) bytes += date + Cp932(l) + "\n";
        data.Write("TODO/todov" + date + ".txt", bytes);
    }
    static std::string Cp932(const std::string& utf8);
};

// The few characters the tests put on disk, encoded by hand so that the test
// does not lean on the program's own converter.
std::string CliTest::Cp932(const std::string& utf8)
{
    // Text that is not in the table passes through as it is. That is right for ASCII, which has
    // the same bytes here, but any other character a test puts on disk needs its own entry first,
    // or UTF-8 bytes would land in the file.
    static const std::pair<const char*, const char*> kTable[] = {
        {"未", "\x96\xA2"}, {"完", "\x8A\xAE"}, {"牛乳", "\x8B\x8D\x93\xFB"}, {"買う", "\x94\x83\x82\xA4"},
    };
    std::string out = utf8;
    for (const auto& [from, to] : kTable) {
        // The search resumes behind the bytes just put in, so replaced text is not scanned again.
        // For "未" three bytes become two, and the next search starts at the old position plus two.
        for (size_t at = out.find(from); at != std::string::npos; at = out.find(from, at + std::strlen(to)))
            out.replace(at, std::strlen(from), to);
    }
    return out;
}

// The day MIRELAN_TODAY gives the program, as its day files name it.
std::string Today() { return "20261214"; }

}  // namespace

// Adds one task per case, lists it again through the program, and finally compares some of the
// files byte by byte, so that an error made alike in writing and reading would still be noticed.
TEST_F(CliTest, AddThenListShowsTheTask)
{
    const std::string today = Today();
    struct Case {
        const char* name;
        std::vector<std::string> add;
        std::vector<std::string> list;
        const char* listed;
        const char* warning;
    };
    // The cases share one data root, and each listing expects its task as number 1, so each case
    // needs a day or list of its own. The lengths show the limits: 120 letters are cut to 99 and a
    // remark of 25 to 19. A tab or line break becomes a blank, and "\r\n" becomes a single one,
    // since tab and line feed separate the fields and records on disk.
    const Case cases[] = {
        {"today", {"add", "買う", "--remark", "牛乳"}, {"list"}, "1 [ ] 買う  (牛乳)\n", ""},
        {"a date, done", {"add", "2030-01-02", "x y", "--done"}, {"list", "2030-01-02"}, "1 [x] x y\n", ""},
        {"side B as table", {"add", "--side-b", "b", "--remark", "r"}, {"list", "--side-b", "--format", "tsv"},
         "1\topen\tb\tr\n", ""},
        {"cut text", {"add", "+1", std::string(120, 't')}, {"list", "tomorrow"}, "", "cut to 99 characters"},
        {"cut remark", {"add", "+2", "t", "--remark", std::string(25, 'r')}, {"list", "+2"},
         "1 [ ] t  (rrrrrrrrrrrrrrrrrrr)\n", "remark was cut to 19"},
        {"pasted line breaks", {"add", "+4", "a\nb\tc", "--remark", "x\r\ny"}, {"list", "+4"}, "1 [ ] a b c  (x y)\n", ""},
        {"outside the code page", {"add", "+3", "café"}, {"list", "+3"}, "1 [ ] caf?\n", "written as \"?\""},
        {"a look-alike is named, not called \"?\"", {"add", "+5", "10時〜12時 会議"}, {"list", "+5"},
         "1 [ ] 10時～12時 会議\n", "\"〜\" was written as its look-alike \"～\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome add = Mirelan(c.add);
        EXPECT_EQ(add.status, 0) << add.err;
        // A cut or replaced text is still a success: the task is stored with status 0 and the
        // warning goes to standard error.
        EXPECT_NE(add.err.find(c.warning), std::string::npos) << add.err;
        const Outcome list = Mirelan(c.list);
        EXPECT_EQ(list.status, 0) << list.err;
        // The listing is compared only where the case gives one. The text cut to 99 characters has
        // its listing checked after the loop, where the long string can be built.
        if (*c.listed) {
            EXPECT_EQ(list.out, c.listed);
        }
    }
    // Nothing became "?" there, so nothing may say so.
    EXPECT_EQ(Mirelan({"add", "+6", "〜 and —", "--remark", "−"}).err.find("\"?\""), std::string::npos);
    EXPECT_EQ(data.Read("TODO/todov" + today + ".txt"), today + Cp932("未買う\t牛乳\n"));
    // The tab is written even without a remark, so a record keeps the same shape: date, mark,
    // text, tab, remark.
    EXPECT_EQ(data.Read("TODO/todov20300102.txt"), "20300102" + Cp932("完x y\t\n"));
    // Side B has no dates; its records carry the literal letters YYYYMMDD where a day file has the
    // date.
    EXPECT_EQ(data.Read("TODO/todow.txt"), "YYYYMMDD" + Cp932("未b\tr\n"));
    // The task was added under "+1" and is found under "tomorrow": with today fixed at 2026-12-14,
    // both mean 2026-12-15.
    EXPECT_EQ(Mirelan({"list", "tomorrow"}).out, "1 [ ] " + std::string(99, 't') + "\n");
}

// Fills a day and Side B to the limit of 30 and checks that a 31st task is refused with status 1,
// leaving the files as they were.
TEST_F(CliTest, AddToAFullListIsRefusedAndChangesNothing)
{
    std::vector<std::string> thirty;
    for (int i = 1; i <= 30; ++i) thirty.push_back("未task " + std::to_string(i) + "\t");
    WriteDay("20300101", thirty);
    std::string sideB;
    // Side B is filled with done tasks only, which shows that ticked tasks count towards the 30
    // just as open ones do.
    for (int i = 1; i <= 30; ++i) sideB += "YYYYMMDD" + Cp932("完b\t\n");
    data.Write("TODO/todow.txt", sideB);
    data.Write("lockfile.txt", "");  // left behind by every writer, the window too
    // Taken after the lock file has been put in place, so that its creation by a command cannot be
    // mistaken for a change to the data.
    const std::string before = data.Snapshot();

    const Outcome day = Mirelan({"add", "2030-01-01", "one more"});
    EXPECT_EQ(day.status, 1);
    EXPECT_NE(day.err.find("mirelan: 2030-01-01 already holds 30 tasks; the task was not added\n"), std::string::npos) << day.err;
    const Outcome b = Mirelan({"add", "--side-b", "one more"});
    EXPECT_EQ(b.status, 1);
    EXPECT_NE(b.err.find("Side B already holds 30 tasks; the task was not added"), std::string::npos) << b.err;
    EXPECT_EQ(data.Snapshot(), before);
}

TEST_F(CliTest, ListShowsOpenTasksFirstEachWithItsPlaceInTheFile)
{
    // Only records with a mark get a number. The two lines between "open" and "second open" are
    // not tasks and are passed over, so "second open" is number 3 although it stands on the fifth
    // line. The second tab in that line belongs to the remark.
    WriteDay("20300105", {"完done first\tr", "未open\t", "daily 123", "x not a task", "未second open\t牛乳\tmore"});
    WriteDay("20300103", {"未older\t", "完all done here\t"});
    WriteDay("20300104", {"完nothing open\t"});
    // The name has the length of a day file's but no valid date, so --all-open has to pass it
    // over.
    data.Write("TODO/todov2030xx04.txt", "not a day file name\n");

    EXPECT_EQ(Mirelan({"list", "2030-01-05"}).out,
              "2 [ ] open\n3 [ ] second open  (牛乳\tmore)\n1 [x] done first  (r)\n");
    // The tab inside the remark turns into a blank here, while the plain listing keeps it.
    // Otherwise the row would have five columns instead of four.
    EXPECT_EQ(Mirelan({"list", "2030-01-05", "--format", "tsv"}).out,
              "2\topen\topen\t\n3\topen\tsecond open\t牛乳 more\n1\tdone\tdone first\tr\n");
    // Days come in date order although the later one was written first, and 2030-01-04 is absent
    // because it holds no open task. The numbers still count done records: "open" is 2, because
    // the done task before it is 1.
    EXPECT_EQ(Mirelan({"list", "--all-open"}).out,
              "2030-01-03\n  1 [ ] older\n2030-01-05\n  2 [ ] open\n  3 [ ] second open  (牛乳\tmore)\n");
    // A day without tasks is a valid answer and no error, so the status is 0 and the notice goes
    // to standard output.
    const Outcome empty = Mirelan({"list", "2030-01-06"});
    EXPECT_EQ(empty.status, 0);
    EXPECT_EQ(empty.out, "2030-01-06 has no tasks\n");
}

// Runs one command per case on the same three records and compares the whole day file afterwards,
// which also shows that the untouched records keep their text, mark and order.
TEST_F(CliTest, SlotCommandsChangeTheListFile)
{
    struct Case {
        const char* name;
        std::vector<std::string> args;
        int status;
        std::vector<std::string> after;  // the day file's records afterwards; empty: no file
    };
    // Numbered by their place in the file: 1 done, 2 open, 3 open2; a save
    // keeps that order, so no number moves under the user's fingers.
    const std::vector<std::string> start {"完done\t", "未open\tr", "未open2\t"};
    // Numbers are checked before anything is saved: "done 2 4" on three tasks leaves task 2 open
    // because there is no task 4, and the range 2-5 removes nothing. A range includes both ends,
    // so "3 1-2" ticks all three.
    const Case cases[] = {
        {"done", {"done", "2030-01-05", "2"}, 0, {"完done\t", "完open\tr", "未open2\t"}},
        {"undone", {"undone", "2030-01-05", "1"}, 0, {"未done\t", "未open\tr", "未open2\t"}},
        {"remove", {"remove", "2030-01-05", "1"}, 0, {"未open\tr", "未open2\t"}},
        {"empty slot", {"done", "2030-01-05", "4"}, 1, {"完done\t", "未open\tr", "未open2\t"}},
        {"several and a range", {"done", "2030-01-05", "3", "1-2"}, 0, {"完done\t", "完open\tr", "完open2\t"}},
        {"remove several", {"remove", "2030-01-05", "3", "1"}, 0, {"未open\tr"}},
        {"all or nothing", {"done", "2030-01-05", "2", "4"}, 1, {"完done\t", "未open\tr", "未open2\t"}},
        {"a range past the tasks", {"remove", "2030-01-05", "2-5"}, 1, {"完done\t", "未open\tr", "未open2\t"}},
        {"edit the text", {"edit", "2030-01-05", "2", "new", "words"}, 0, {"完done\t", "未new words\tr", "未open2\t"}},
        {"edit the remark", {"edit", "2030-01-05", "1", "--remark", "note"}, 0, {"完done\tnote", "未open\tr", "未open2\t"}},
        {"clear the remark", {"edit", "2030-01-05", "2", "--remark", ""}, 0, {"完done\t", "未open\t", "未open2\t"}},
        {"edit both", {"edit", "2030-01-05", "3", "x", "--remark", "y"}, 0, {"完done\t", "未open\tr", "未x\ty"}},
        {"edit no task", {"edit", "2030-01-05", "4", "x"}, 1, {"完done\t", "未open\tr", "未open2\t"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Written again for each case, so that the numbers in a case refer to the starting order
        // and not to what the case before left.
        WriteDay("20300105", start);
        const Outcome run = Mirelan(c.args);
        EXPECT_EQ(run.status, c.status) << run.err;
        // Rebuilds the file from the expected records by the same rule as WriteDay: date, encoded
        // record, line feed.
        std::string expected;
        for (const auto& r : c.after) expected += "20300105" + Cp932(r) + "\n";
        EXPECT_EQ(data.Read("TODO/todov20300105.txt"), expected);
    }
    // Removing the only task is tested apart from the table, because here the file itself must
    // disappear instead of staying behind empty.
    WriteDay("20300105", {"未only\t"});
    EXPECT_EQ(Mirelan({"remove", "2030-01-05", "1"}).status, 0);
    EXPECT_FALSE(data.Exists("TODO/todov20300105.txt")) << "an emptied list leaves no file";
}

// While another process holds the lock, the listed writing commands must give up with status 3 and
// change nothing, whereas list and export still work.
TEST_F(CliTest, LockedRootRefusesEveryWriteButStillReads)
{
    WriteDay("20300105", {"未a\t", "完b\t"});
    data.Write("TODO/todow.txt", "YYYYMMDD" + Cp932("未side\t\n"));
    // Held the way a running window holds it.
    data.Write("lockfile.txt", "");
    // flock does not need write access, so opening for reading is enough. The lock belongs to this
    // open descriptor and stays until it is closed, which is why the descriptor is kept to the end
    // of the test.
    const int fd = ::open(data.Path("lockfile.txt").c_str(), O_RDONLY);
    ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
    // The test's own lock file is already there and is part of the snapshot; anything that differs
    // later comes from the commands.
    const std::string before = data.Snapshot();

    const std::vector<std::vector<std::string>> writes {
        {"add", "2030-01-05", "new"}, {"add", "--side-b", "new"}, {"done", "2030-01-05", "1"},
        {"undone", "2030-01-05", "2"}, {"remove", "2030-01-05", "1"}, {"remove", "--side-b", "1"},
        {"carry", "2030-01-05", "1"}, {"move", "2030-01-05", "1"}, {"move", "--side-b", "1"},
    };
    // All at once: each waits a moment for the lock before it gives up.
    std::vector<pid_t> pids;
    for (size_t i = 0; i < writes.size(); ++i) {
        std::vector<std::string> args {"--root", data.Dir()};
        args.insert(args.end(), writes[i].begin(), writes[i].end());
        // The processes run side by side, so each gets its own pair of log files, numbered by its
        // place in writes. Shared names would mix up their messages.
        pids.push_back(Start(MIRELAN_BINARY, args, logs.Path("out" + std::to_string(i)), logs.Path("err" + std::to_string(i))));
    }
    for (size_t i = 0; i < writes.size(); ++i) {
        SCOPED_TRACE(writes[i][0]);
        // Waiting in starting order costs nothing extra: the processes run at the same time, so
        // the loop takes about as long as the slowest of them.
        EXPECT_EQ(WaitFor(pids[i]), 3);
        const std::string err = logs.Read("err" + std::to_string(i));
        EXPECT_NE(err.find("window is open"), std::string::npos) << err;
        // Exactly one line end means that the refusal is a single line, with no second message
        // after it.
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    }
    EXPECT_EQ(data.Snapshot(), before);
    EXPECT_EQ(Mirelan({"list", "2030-01-05"}).out, "1 [ ] a\n2 [x] b\n");
    // The "-" sends the calendar to standard output, so nothing has to be written under the locked
    // root. Lines in the iCalendar format end in "\r\n", hence the line end in the comparison.
    const Outcome exported = Mirelan({"export", "--ics", "-"});
    EXPECT_EQ(exported.status, 0);
    EXPECT_NE(exported.out.find("SUMMARY:a\r\n"), std::string::npos);
    EXPECT_EQ(data.Snapshot(), before);
    ::close(fd);
}

// A symbolic link stands where the lock file belongs. The command has to refuse it with status 1
// and name it, and neither the link's target nor the data root may change.
TEST_F(CliTest, ALinkInPlaceOfTheLockFileIsRefusedAndFollowedNowhere)
{
    // Found without regard to case, as every name of the program is.
    logs.Write("precious.txt", "not the program's");
    // The target lies in logs, outside the data root, so a write through the link would not appear
    // in the snapshot; that is why the target's content is compared separately.
    ASSERT_EQ(::symlink(logs.Path("precious.txt").c_str(), data.Path("LOCKFILE.TXT").c_str()), 0);
    const std::string before = data.Snapshot();
    const Outcome add = Mirelan({"add", "2030-01-05", "x"});
    EXPECT_EQ(add.status, 1);
    EXPECT_NE(add.err.find(data.Path("LOCKFILE.TXT") + "\": is a link"), std::string::npos) << add.err;
    EXPECT_EQ(logs.Read("precious.txt"), "not the program's");
    EXPECT_EQ(data.Snapshot(), before);
}

// Wrong command lines are told apart from refused changes: they end with status 2, print one line
// on standard error and nothing on standard output.
TEST_F(CliTest, BadInputIsStatusTwoWithOneLineAndChangesNothing)
{
    WriteDay("20300105", {"未a\t"});
    const std::string before = data.Snapshot();
    struct Case {
        const char* name;
        std::vector<std::string> args;
        const char* says;
    };
    // Task numbers 0 and 10000 are rejected as numbers, with status 2. A usable number that merely
    // has no task, such as 4 in a list of three, gives status 1 in SlotCommandsChangeTheListFile.
    // A date alone must not pass for a task number either.
    const Case cases[] = {
        {"unknown command", {"frobnicate"}, "unknown command: frobnicate"},
        {"bad date", {"add", "2030-02-30", "x"}, "bad date: 2030-02-30"},
        {"bad date word", {"done", "someday", "1"}, "bad date: someday"},
        {"slot 0", {"done", "2030-01-05", "0"}, "bad task number: 0"},
        {"a number no list reaches", {"remove", "2030-01-05", "10000"}, "bad task number: 10000"},
        {"date and side B", {"done", "--side-b", "2030-01-05", "1"}, "not both"},
        {"unknown option", {"list", "--frob"}, "unknown option: --frob"},
        {"missing value", {"add", "x", "--remark"}, "--remark needs a text"},
        {"bad format", {"list", "--format", "xml"}, "bad format: xml"},
        {"no text", {"add"}, "missing task text"},
        {"export without file", {"export"}, "missing --ics"},
        {"carry from Side B", {"carry", "--side-b", "1"}, "unknown option: --side-b"},
        {"move to a day from a day", {"move", "2030-01-05", "1", "--to", "2030-01-06"}, "--to is for moving from --side-b"},
        {"export range", {"export", "--ics", "-", "--from", "2030-02-01", "--to", "2030-01-01"}, "after --to"},
        {"done and a date alone", {"done", "today"}, "missing task number"},
        {"carry and a date alone", {"carry", "tomorrow"}, "missing task number"},
        {"move and a date alone", {"move", "tomorrow"}, "missing task number"},
        {"remove and a date alone", {"remove", "2030-01-05"}, "missing task number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome run = Mirelan(c.args);
        EXPECT_EQ(run.status, 2);
        EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
        EXPECT_EQ(run.out, "");
    }
    EXPECT_EQ(data.Snapshot(), before);

    // The path lies inside the temporary root, so if a command did create the folder, the last
    // check would find it and the cleanup would stay within the test's own files.
    const std::string missing = data.Path("no/such/root");
    // Only the first element spells out its type. The loop takes the element type from it, and the
    // other braces are converted to the same vector type.
    for (const std::vector<std::string>& args : {std::vector<std::string> {"list"}, {"add", "x"}, {"export", "--ics", "-"}}) {
        SCOPED_TRACE(args[0]);
        // Built by hand because Mirelan would put the existing data folder after --root.
        std::vector<std::string> line {"--root", missing};
        line.insert(line.end(), args.begin(), args.end());
        const Outcome run = Execute(logs, MIRELAN_BINARY, line);
        EXPECT_EQ(run.status, 2);
        EXPECT_NE(run.err.find("no data folder at " + missing), std::string::npos) << run.err;
    }
    // Looks for the first part of the path, so even a partly created "no/such/root" would be
    // caught.
    EXPECT_FALSE(data.Exists("no")) << "a named root is never created by a command";
}

TEST_F(CliTest, HelpDescribesTheCommands)
{
    const Outcome help = Mirelan({"--help"});
    EXPECT_EQ(help.status, 0);
    // The two blanks before and the one behind are part of the search: "  done " does not match
    // inside "  undone ", so each name has to start its own entry.
    for (const char* command : {"list", "add", "done", "undone", "remove", "carry", "move", "export", "holidays"})
        EXPECT_NE(help.out.find(std::string("  ") + command + " "), std::string::npos) << command;
    const Outcome add = Mirelan({"help", "add"});
    EXPECT_EQ(add.status, 0);
    EXPECT_NE(add.out.find("Usage: mirelan [--root DIR] add [DATE | --side-b] TEXT"), std::string::npos) << add.out;
    // Both ways of asking for help on a command must print the same text, so only one of them is
    // compared with the usage line.
    EXPECT_EQ(Mirelan({"add", "--help"}).out, add.out);
}

// Control characters are dropped on export, and a selection without tasks gives status 1 with no
// calendar, either on standard output or as a file.
TEST_F(CliTest, ExportWritesOnlyWhatEveryCalendarReaderAccepts)
{
    // Written by hand or by another program: a bell and an escape in a record.
    WriteDay("20200105", {"未bell\ahere\t", "完done \x1b[1mbold\tr"});
    const Outcome exported = Mirelan({"export", "--ics", "-"});
    EXPECT_EQ(exported.status, 0) << exported.err;
    EXPECT_NE(exported.out.find("SUMMARY:bellhere\r\n"), std::string::npos) << exported.out;
    // Only the escape character itself goes. The "[1m" behind it consists of ordinary characters
    // and stays in the summary.
    EXPECT_NE(exported.out.find("SUMMARY:done [1mbold\r\n"), std::string::npos) << exported.out;
    EXPECT_EQ(std::count(exported.out.begin(), exported.out.end(), '\x1b'), 0);
    EXPECT_EQ(std::count(exported.out.begin(), exported.out.end(), '\a'), 0);
    // Compares no more than the year and month, so the day and time in the rest of the stamp are
    // left open by this check.
    EXPECT_NE(exported.out.find("COMPLETED:202001"), std::string::npos) << "the done one, at its day's end";

    // No task in the days asked for: no calendar at all, since none may be empty.
    for (const std::vector<std::string>& args : {std::vector<std::string> {"export", "--ics", "-", "--from", "2030-01-01"},
                                                  {"export", "--ics", logs.Path("none.ics"), "--to", "2019-12-31", "--side-b"}}) {
        SCOPED_TRACE(args[2]);
        const Outcome none = Mirelan(args);
        EXPECT_EQ(none.status, 1);
        EXPECT_NE(none.err.find("nothing to export"), std::string::npos) << none.err;
        EXPECT_EQ(none.out, "");
    }
    // The second selection named a file to write. It must not exist, since a reader would
    // otherwise be given an empty calendar.
    EXPECT_FALSE(logs.Exists("none.ics"));

    // --side-b adds the undated list; the help must not say it replaces the days.
    const std::string help = Mirelan({"help", "export"}).out;
    EXPECT_NE(help.find("--side-b         add the undated tasks (Side B) to the days"), std::string::npos) << help;
    EXPECT_EQ(help.find("instead of a day"), std::string::npos) << help;
}

// A list takes 30 tasks, but a file can hold more. Starts with 35 and checks after each command
// that the surplus is neither lost, doubled nor reordered.
TEST_F(CliTest, TasksPastTheThirtiethAreListedExportedAndKeptByEveryCommand)
{
    std::vector<std::string> lines;
    for (int i = 1; i <= 35; ++i) lines.push_back("未task " + std::to_string(i) + "\t");
    WriteDay("20300105", lines);
    WriteDay("20300104", {"未carry me\t"});
    // Builds the whole record up to its line end. The tab behind the number matters in a search:
    // without it, a lookup of task 3 would also match task 31.
    auto record = [](int i) { return "20300105" + Cp932("未task " + std::to_string(i) + "\t\n"); };

    // Each save writes the 30 it read, then the rest unchanged; as room
    // appears among the first 30 lines, the next hidden task comes into view.
    struct Step {
        std::vector<std::string> args;
        int status;
        const char* says;
    };
    // The steps build on each other. After task 1 is removed and task 2 carried away, 33 records
    // remain and the first 30 are tasks 3 to 32. So carrying one in is refused, number 33 (task
    // 35) can be listed but not changed, and number 34 does not exist, which also saves number 1
    // from being removed.
    const Step steps[] = {
        {{"done", "2030-01-05", "1"}, 0, "1 [x] task 1"},
        {{"remove", "2030-01-05", "1"}, 0, "removed: task 1"},  // numbered by place, ticked or not
        {{"carry", "2030-01-05", "1"}, 0, "moved to 2030-01-06: task 2"},
        {{"carry", "2030-01-04", "1"}, 1, "the next day already holds 30 tasks"},
        // Listed past the 30, and said so when a command is asked to change one.
        {{"done", "2030-01-05", "33"}, 1, "task 33 of 2030-01-05 lies past the 30 a list holds"},
        {{"remove", "2030-01-05", "1", "34"}, 1, "2030-01-05 has no task 34; nothing was changed"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.args[0] + " " + step.args[1]);
        const Outcome run = Mirelan(step.args);
        EXPECT_EQ(run.status, step.status) << run.err;
        // Successes and refusals may go to different streams, so the expected words are looked for
        // in both together.
        EXPECT_NE((run.out + run.err).find(step.says), std::string::npos) << run.out << run.err;
        const std::string day = data.Read("TODO/todov20300105.txt");
        // Holds the position of the last record found. Each later one must not lie before it, and
        // a second search from one byte further on must find no copy.
        size_t at = 0;
        for (int i = 31; i <= 35; ++i) {
            SCOPED_TRACE(i);
            const size_t found = day.find(record(i));
            ASSERT_NE(found, std::string::npos) << "task " << i << " is kept";
            EXPECT_GE(found, at) << "and stays in order";
            EXPECT_EQ(day.find(record(i), found + 1), std::string::npos) << "once";
            at = found;
        }
    }
    // Tasks 33 to 35 did not come into view among the first 30 at any step, so the file has to end
    // with exactly their original bytes.
    const std::string tail = record(33) + record(34) + record(35);
    const std::string day = data.Read("TODO/todov20300105.txt");
    EXPECT_EQ(day.substr(day.size() - tail.size()), tail);

    const std::string listed = Mirelan({"list", "2030-01-05"}).out;
    // With tasks 1 and 2 gone, each remaining number is the task's own less two: task 31 is number
    // 29, and task 35 is number 33.
    EXPECT_NE(listed.find("29 [ ] task 31\n30 [ ] task 32\n31 [ ] task 33\n32 [ ] task 34\n33 [ ] task 35\n"),
              std::string::npos) << listed;
    // The same day as both ends of the range selects that day, so both limits are inclusive.
    const Outcome exported = Mirelan({"export", "--ics", "-", "--from", "2030-01-05", "--to", "2030-01-05"});
    EXPECT_EQ(exported.status, 0) << exported.err;
    for (int i = 31; i <= 35; ++i)
        EXPECT_NE(exported.out.find("SUMMARY:task " + std::to_string(i) + "\r\n"), std::string::npos) << i;

    // More past the 30th than a reader takes: nothing may be written over it.
    const std::string huge = "20300107" + Cp932("未a\t\n") + std::string(30, '\n') + std::string((1 << 20) + 10, 'x');
    // The single task and the blank lines take up the first 30 lines, so the 1048586 bytes of "x"
    // (1 MiB and 10) belong to the rest that a save would have to carry over.
    data.Write("TODO/todov20300107.txt", huge);
    const Outcome refused = Mirelan({"done", "2030-01-07", "1"});
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.err.find(data.Path("TODO/todov20300107.txt")), std::string::npos) << refused.err;
    // The refusal has to come before the file is opened for writing; a save with a shortened rest
    // would lose data.
    EXPECT_EQ(data.Read("TODO/todov20300107.txt"), huge);
}

TEST_F(CliTest, HolidaysComeFromTheFileElseFromTheGenerator)
{
    // 30 February can be set by hand in the file; it is no date to print.
    data.Write("TODO/holiday.txt", "2030,1/1,2/30,5/5,\n2031,1/1,2/123,3/3,\n");
    // The file has a line for 2030, so only its dates are printed: 1 January and 5 May, without
    // the impossible 30 February.
    const Outcome fromFile = Mirelan({"holidays", "2030"});
    EXPECT_EQ(fromFile.status, 0) << fromFile.err;
    EXPECT_EQ(fromFile.out, "2030-01-01\n2030-05-05\n");

    // The line for 2031 contains "2/123", which cannot be read. That is reported on standard
    // error, but the command still ends with status 0.
    const Outcome bad = Mirelan({"holidays", "2031"});
    EXPECT_EQ(bad.status, 0);
    EXPECT_NE(bad.err.find("the holiday file has a line it cannot read"), std::string::npos) << bad.err;

    // The file has no line for 2027, so the dates are computed. Sundays are part of the result: 3
    // January 2027 is one.
    const Outcome generated = Mirelan({"holidays", "2027"});
    EXPECT_EQ(generated.status, 0) << generated.err;
    // New Year, the first Sunday, Coming of Age Day (second Monday), and Christmas is none.
    for (const char* day : {"2027-01-01\n", "2027-01-03\n", "2027-01-11\n", "2027-11-23\n"})
        EXPECT_NE(generated.out.find(day), std::string::npos) << day;
    EXPECT_EQ(generated.out.find("2027-12-25"), std::string::npos);

    // 1947 and 2100 lie just outside the range on either side. "27" must not be taken as short for
    // 2027, and a word is no year at all.
    for (const char* year : {"1947", "2100", "27", "year"}) {
        SCOPED_TRACE(year);
        const Outcome run = Mirelan({"holidays", year});
        EXPECT_EQ(run.status, 2);
        EXPECT_NE(run.err.find(std::string("bad year: ") + year), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("1948 to 2099"), std::string::npos) << run.err;
    }
}

// Years the file lacks follow the law of their own year, and only print: the
// command leaves the file to the window.
TEST_F(CliTest, HolidaysOfYearsTheFileLacksFollowTheirLaw)
{
    data.Write("TODO/holiday.txt", "2030,1/1,\n");
    // The dates in must appear in the output and the dates out must not; neither list has to be
    // complete.
    struct Case { const char* year; std::vector<const char*> in, out; };
    // The Japanese holiday law took effect in July 1948, so January to May of that year have only
    // their Sundays. In 2051, 1 January is a Sunday and the 2nd becomes a day off. In 2099, 3 May
    // is a Sunday, and since the 4th and 5th are holidays themselves, the substitute day moves to
    // the 6th.
    const Case cases[] = {
        {"1948", {"1948-09-23\n", "1948-11-03\n", "1948-01-04\n"}, {"1948-01-01\n", "1948-04-29\n", "1948-05-03\n"}},
        {"1960", {"1960-03-20\n", "1960-05-03\n", "1960-05-05\n"},
         {"1960-02-11\n", "1960-05-04\n", "1960-09-15\n", "1960-10-10\n", "1960-12-23\n"}},
        {"1998", {"1998-03-21\n", "1998-09-23\n", "1998-07-20\n", "1998-05-04\n"}, {}},
        {"2051", {"2051-01-02\n", "2051-03-21\n", "2051-09-23\n"}, {"2051-09-22\n"}},
        {"2099", {"2099-03-20\n", "2099-05-06\n", "2099-09-22\n"}, {"2099-12-23\n"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.year);
        const Outcome run = Mirelan({"holidays", c.year});
        EXPECT_EQ(run.status, 0) << run.err;
        for (const char* day : c.in) EXPECT_NE(run.out.find(day), std::string::npos) << day;
        for (const char* day : c.out) EXPECT_EQ(run.out.find(day), std::string::npos) << day;
    }
    // Byte for byte the same as before the five runs: computed years are printed and not stored.
    EXPECT_EQ(data.Read("TODO/holiday.txt"), "2030,1/1,\n");

    // The window adds no line to a file that is no holiday file; such a year
    // has no holiday, here as in the calendar.
    data.Write("TODO/holiday.txt", "");
    const Outcome empty = Mirelan({"holidays", "2051"});
    EXPECT_EQ(empty.status, 0) << empty.err;
    EXPECT_EQ(empty.out, "");
}

TEST_F(CliTest, AHolidayFileOverTheBoundIsReadFromItsStartAndNamed)
{
    // One good line followed by 1048586 bytes without a line end. The good line has to be used
    // although the file as a whole exceeds the limit.
    data.Write("TODO/holiday.txt", "2030,1/1,\n" + std::string((1 << 20) + 10, 'x'));
    const Outcome huge = Mirelan({"holidays", "2030"});
    EXPECT_EQ(huge.status, 0);
    EXPECT_EQ(huge.out, "2030-01-01\n");
    // The status stays 0, so this message is the only sign that the file was not read completely;
    // it has to name the path.
    EXPECT_NE(huge.err.find(data.Path("TODO/holiday.txt") + "\": File too large"), std::string::npos) << huge.err;
}

TEST_F(CliTest, CommandsRunAtTheSameTimeLoseNoTask)
{
    // Each add reads the list and writes it whole: without the lock, adds that
    // overlap would write over each other's task.
    constexpr int kAdds = 6;
    std::vector<pid_t> pids;
    // Each waits for the others' locks; on a loaded machine that can take
    // longer than the usual two seconds, and the test is about lost tasks,
    // not about the wait.
    setenv("MIRELAN_LOCK_WAIT_MS", "120000", 1);
    // All six are started before the first is waited for. Waiting inside this loop would run them
    // one after another, and the lock would not be tested.
    for (int i = 0; i < kAdds; ++i) {
        const std::string n = std::to_string(i);
        pids.push_back(Start(MIRELAN_BINARY, {"--root", data.Dir(), "add", "2030-01-05", "task " + n},
                             logs.Path("out" + n), logs.Path("err" + n)));
    }
    // The processes already started have their own copy of the environment, so taking the variable
    // back here affects only later runs.
    unsetenv("MIRELAN_LOCK_WAIT_MS");
    for (int i = 0; i < kAdds; ++i) EXPECT_EQ(WaitFor(pids[static_cast<size_t>(i)]), 0) << logs.Read("err" + std::to_string(i));
    const std::string listed = Mirelan({"list", "2030-01-05"}).out;
    // The line end behind the number shows that the name was stored whole, with nothing appended
    // by an overlapping write.
    for (int i = 0; i < kAdds; ++i) EXPECT_NE(listed.find("task " + std::to_string(i) + "\n"), std::string::npos) << listed;
}

// Follows tasks between days and Side B, and checks that mark and remark travel along while the
// record gets the date of its new list.
TEST_F(CliTest, CarryAndMoveTakeATaskToItsNewList)
{
    WriteDay("20300105", {"完done\t", "未open\tr", "未open2\t"});
    struct Step {
        std::vector<std::string> args;
        int status;
        const char* says;
    };
    // Numbers shift as tasks leave. After task 2 is carried, "done" is still 1 and "open2" becomes
    // 2; after "done" leaves too, "open2" is 1, which is the number the move to Side B uses. The
    // last step finds Side B empty again.
    const Step steps[] = {
        {{"carry", "2030-01-05", "2"}, 0, "moved to 2030-01-06: open"},
        {{"carry", "2030-01-05", "1", "--to", "2030-02-01"}, 0, "moved to 2030-02-01: done"},
        {{"carry", "2030-01-05", "1", "--to", "2030-01-05"}, 1, "the task is already on that day"},
        {{"move", "2030-01-05", "1"}, 0, "moved to Side B: open2"},
        {{"move", "--side-b", "1", "--to", "2030-01-07"}, 0, "moved to 2030-01-07: open2"},
        {{"move", "--side-b", "1"}, 1, "Side B has no task 1"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.args[0] + " " + step.args[1] + " " + step.args[2]);
        const Outcome run = Mirelan(step.args);
        EXPECT_EQ(run.status, step.status);
        EXPECT_NE((run.out + run.err).find(step.says), std::string::npos) << run.out << run.err;
    }
    // The remark came along, and the date at the front is that of the new day. Without --to, carry
    // chose the day after 2030-01-05.
    EXPECT_EQ(data.Read("TODO/todov20300106.txt"), "20300106" + Cp932("未open\tr\n"));
    EXPECT_EQ(data.Read("TODO/todov20300201.txt"), "20300201" + Cp932("完done\t\n"));
    EXPECT_EQ(data.Read("TODO/todov20300107.txt"), "20300107" + Cp932("未open2\t\n"));
    EXPECT_FALSE(data.Exists("TODO/todov20300105.txt")) << "every task left the day";
    EXPECT_FALSE(data.Exists("TODO/todow.txt")) << "the task came back from Side B";
}

// A move touches two lists. When the target is full or its date is impossible, the source must
// keep its task, which the snapshots before and after show.
TEST_F(CliTest, CarryAndMoveToAFullListAreRefusedAndChangeNothing)
{
    std::vector<std::string> thirty;
    for (int i = 1; i <= 30; ++i) thirty.push_back("未t" + std::to_string(i) + "\t");
    WriteDay("20300106", thirty);
    WriteDay("20300105", {"未carry me\t"});
    std::string sideB;
    for (int i = 1; i <= 30; ++i) sideB += "YYYYMMDD" + Cp932("未b\t\n");
    data.Write("TODO/todow.txt", sideB);
    WriteDay("99991231", {"未the last day\t"});
    data.Write("lockfile.txt", "");
    const std::string before = data.Snapshot();

    // A day file names its year with four digits: nothing goes past 9999.
    struct Edge {
        std::vector<std::string> args;
        int status;
        const char* says;
    };
    // The first case is a valid command whose computed next day does not fit, so it is refused
    // with status 1. In the other two the typed date itself is unusable, which is bad input and
    // gives status 2.
    const Edge edges[] = {
        {{"carry", "9999-12-31", "1"}, 1, "10000-01-01"},
        {{"carry", "9999-12-31", "1", "--to", "10000-01-01"}, 2, "bad date: 10000-01-01"},
        {{"move", "--side-b", "1", "--to", "+99999"}, 2, "bad date: +99999"},
    };
    for (const Edge& e : edges) {
        SCOPED_TRACE(e.args[0] + " " + e.args[1]);
        const Outcome run = Mirelan(e.args);
        EXPECT_EQ(run.status, e.status);
        EXPECT_NE(run.err.find(e.says), std::string::npos) << run.err;
    }
    EXPECT_EQ(data.Snapshot(), before);

    // 2030-01-06 and Side B both hold 30 tasks, so the three moves that follow try a full day as
    // the default target, a full Side B, and a full day named by --to.
    const Outcome carry = Mirelan({"carry", "2030-01-05", "1"});
    EXPECT_EQ(carry.status, 1);
    EXPECT_NE(carry.err.find("the next day already holds 30 tasks; the task was not moved"), std::string::npos) << carry.err;
    const Outcome move = Mirelan({"move", "2030-01-05", "1"});
    EXPECT_EQ(move.status, 1);
    EXPECT_NE(move.err.find("Side B already holds 30 tasks; the task was not moved"), std::string::npos) << move.err;
    const Outcome back = Mirelan({"move", "--side-b", "1", "--to", "2030-01-06"});
    EXPECT_EQ(back.status, 1);
    EXPECT_NE(back.err.find("mirelan: 2030-01-06 already holds 30 tasks; the task was not moved\n"), std::string::npos) << back.err;
    // Taking the task out of its old list before checking the new one would show here as a lost
    // record.
    EXPECT_EQ(data.Snapshot(), before);
}
