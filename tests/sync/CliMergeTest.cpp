// The terminal commands over a synced data folder: every command that reads a
// list sees the tasks of its conflict copies.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdio>

#include "support/Spawn.h"
#include "support/TempRoot.h"

using namespace mirelan::test;

namespace {

// The marks are raw bytes that Rec puts between date and text. The tests expect a kOpen record to
// be listed as [ ] and a kDone record as [x].
constexpr char kOpen[] = "\x96\xA2";
constexpr char kDone[] = "\x8A\xAE";

// Builds one line of a list file: the date, the mark, the text, then a tab with nothing after it.
// Side B records carry the literal YYYYMMDD in place of a date.
std::string Rec(const char* date, const char* mark, const std::string& text)
{
    return std::string(date) + mark + text + "\t\n";
}

class CliMergeTest : public ::testing::Test {
protected:
    // Two roots, so the captured output and the per-user state land outside the data folder and
    // cannot show up in data.Snapshot().
    TempRoot logs, data;

    void SetUp() override
    {
        // Spawn hands this process's environment on, so removing these here leaves the program
        // under test no display to open.
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
    }

    // Runs the program on the data root with the given arguments. LC_ALL and LC_MESSAGES are
    // passed empty, which counts as unset, so lang alone picks the message language whatever the
    // machine running the tests has set.
    Outcome Mirelan(std::vector<std::string> args, const std::string& lang = "C.UTF-8")
    {
        std::vector<std::string> argv {MIRELAN_BINARY, "--root", data.Dir()};
        argv.insert(argv.end(), args.begin(), args.end());
        // What the commands have told about is kept per user: here, per test.
        return RunCaptured(argv, logs.Dir(), {"XDG_STATE_HOME=" + logs.Path("state"), "LANG=" + lang, "LC_ALL=", "LC_MESSAGES="});
    }
};

}  // namespace

TEST_F(CliMergeTest, ListingCommandsMergeCopiesFirst)
{
    struct Case {
        const char* name;
        std::vector<std::string> args;
        const char* out;
    };
    // Open tasks are printed before done ones, but each number is the task's place in the merged
    // file. That file holds mine, both, theirs; both is done in the copy, so it prints last as 2,
    // after 1 and 3. The listing of every open task leaves out both the done task and Side B.
    const Case cases[] = {
        {"list of the day", {"list", "2026-12-14"}, "1 [ ] mine\n3 [ ] theirs\n2 [x] both\n"},
        {"every open task", {"list", "--all-open"}, "2026-12-13\n  1 [ ] only-in-copy\n2026-12-14\n  1 [ ] mine\n  3 [ ] theirs\n"},
        {"Side B", {"list", "--side-b"}, "1 [ ] undated\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        data.Write("TODO/todov20261214.txt", Rec("20261214", kOpen, "mine") + Rec("20261214", kOpen, "both"));
        data.Write("TODO/todov20261214.sync-conflict-20261214-101500-ABCD123.txt",
                   Rec("20261214", kDone, "both") + Rec("20261214", kOpen, "theirs"));
        data.Write("TODO/todov20261213 (conflicted copy 2026-12-13 090000).txt", Rec("20261213", kOpen, "only-in-copy"));
        data.Write("TODO/todow (conflict).txt", Rec("YYYYMMDD", kOpen, "undated"));
        // A name that merely resembles a copy's: the file must be neither merged nor removed.
        data.Write("TODO/todov20261214 backup.txt", "mine\n");
        const Outcome o = Mirelan(c.args);
        EXPECT_EQ(o.status, 0) << o.err;
        EXPECT_EQ(o.out, c.out);
        EXPECT_EQ(o.err, "");
        // Merged into the files, for the sync tool to pass on.
        EXPECT_EQ(data.Read("TODO/todov20261214.txt"),
                  Rec("20261214", kOpen, "mine") + Rec("20261214", kDone, "both") + Rec("20261214", kOpen, "theirs"));
        EXPECT_FALSE(data.Exists("TODO/todov20261214.sync-conflict-20261214-101500-ABCD123.txt"));
        EXPECT_FALSE(data.Exists("TODO/todov20261213 (conflicted copy 2026-12-13 090000).txt"));
        EXPECT_EQ(data.Read("TODO/todov20261213.txt"), Rec("20261213", kOpen, "only-in-copy"));
        EXPECT_EQ(data.Read("TODO/todov20261214 backup.txt"), "mine\n");
        // Empties the lists the merge filled, so the next case does not start with tasks merged in
        // this one and must get them from the copies again.
        for (const char* f : {"TODO/todov20261214.txt", "TODO/todov20261213.txt", "TODO/todow.txt"}) data.Write(f, "");
    }
}

TEST_F(CliMergeTest, ExportAndAddSeeTheCopy)
{
    data.Write("TODO/todov20261214.txt", Rec("20261214", kOpen, "mine"));
    data.Write("TODO/todov20261214 (Case Conflict).txt", Rec("20261214", kOpen, "theirs"));
    const Outcome exported = Mirelan({"export", "--ics", "-"});
    EXPECT_EQ(exported.status, 0) << exported.err;
    EXPECT_NE(exported.out.find("SUMMARY:theirs"), std::string::npos) << exported.out;

    // A second copy, arriving after the export, gives add something of its own to merge. The
    // expected order, later before new, shows that the merge comes before the new task is
    // appended.
    data.Write("TODO/todov20261214 (conflict 2).txt", Rec("20261214", kOpen, "later"));
    const Outcome added = Mirelan({"add", "2026-12-14", "new"});
    EXPECT_EQ(added.status, 0) << added.err;
    EXPECT_EQ(data.Read("TODO/todov20261214.txt"),
              Rec("20261214", kOpen, "mine") + Rec("20261214", kOpen, "theirs") + Rec("20261214", kOpen, "later") +
                  Rec("20261214", kOpen, "new"));
    EXPECT_FALSE(data.Exists("TODO/todov20261214 (conflict 2).txt"));
}

TEST_F(CliMergeTest, WhatCannotBeMergedIsSaidOnce)
{
    std::string full;
    // Thirty tasks fill the day, so the single task in its copy has no place to go and the copy
    // must stay as it is.
    for (int i = 1; i <= 30; ++i) full += Rec("20261214", kOpen, "t" + std::to_string(i));
    data.Write("TODO/todov20261214.txt", full);
    data.Write("TODO/todov20261214 (conflict).txt", Rec("20261214", kOpen, "waits"));
    // One good record and one line that cannot be read as a task: the first is merged and listed,
    // while the copy stays in place because of the second.
    data.Write("TODO/todov20261215 (conflict).txt", Rec("20261215", kOpen, "good") + "20261215\x96\xA2\x81\xFF\n");
    data.Write("TODO/holiday.txt", "");
    data.Write("TODO/holiday (conflict).txt", "2026/12/24 other\n");
    const Outcome o = Mirelan({"list", "--all-open", "--format", "tsv"});
    EXPECT_EQ(o.status, 0);
    EXPECT_NE(o.out.find("2026-12-15\t1\topen\tgood\t\n"), std::string::npos) << o.out;
    // The whole text is compared, so the order of the three messages matters too: the holiday
    // file, the full day, then the damaged copy. The check on repeats below relies on the damaged
    // copy coming last, since it cuts the text from there to the end.
    EXPECT_EQ(o.err,
              "mirelan: \"holiday (conflict).txt\" is a conflict copy of \"holiday.txt\"; Mirelan uses the real file and "
              "leaves the copy for you to compare\n"
              "mirelan: 2026-12-14 is full: 1 task of the conflict copy \"todov20261214 (conflict).txt\" waits there and "
              "is merged once the list has room\n"
              "mirelan: the conflict copy \"todov20261215 (conflict).txt\" of 2026-12-15 could not be read whole (\"" +
                  data.Dir() +
                  "/TODO/todov20261215 (conflict).txt\": 1 line could not be read as a task); the tasks that could be "
                  "read were merged and the copy was left in place\n");
    EXPECT_EQ(data.Read("TODO/todov20261214 (conflict).txt"), Rec("20261214", kOpen, "waits"));
    EXPECT_EQ(data.Read("TODO/holiday (conflict).txt"), "2026/12/24 other\n");

    // Said once, not by every command after: only the failure is said again.
    const std::string damaged = o.err.substr(o.err.find("mirelan: the conflict copy"));
    // The two commands have 2 and 1 arguments, so the size alone tells them apart in a failure
    // trace.
    for (const std::vector<std::string>& args : {std::vector<std::string> {"list", "--all-open"}, {"list"}}) {
        SCOPED_TRACE(args.size());
        const Outcome again = Mirelan(args);
        EXPECT_EQ(again.status, 0) << again.err;
        EXPECT_EQ(again.err, damaged);
    }
    // A copy that went and came back under the same name is news again.
    std::remove(data.Path("TODO/holiday (conflict).txt").c_str());
    // This run takes place while the copy is gone, which gives the program the chance to see that
    // it went. Without it the write below would only test a copy whose contents changed.
    EXPECT_EQ(Mirelan({"list"}).err, damaged);
    data.Write("TODO/holiday (conflict).txt", "2026/12/25 other\n");
    EXPECT_NE(Mirelan({"list"}).err.find("\"holiday (conflict).txt\" is a conflict copy"), std::string::npos);
}

TEST_F(CliMergeTest, InJapaneseAFileIsQuotedAsTheWindowQuotesIt)
{
    data.Write("TODO/holiday.txt", "");
    data.Write("TODO/holiday (conflict).txt", "2026/12/24 other\n");
    const Outcome o = Mirelan({"list"}, "ja_JP.UTF-8");
    EXPECT_EQ(o.status, 0) << o.err;
    // The corner brackets are the quotation marks of the Japanese message; the next check makes
    // sure no ASCII double quote is left anywhere in the output.
    EXPECT_NE(o.err.find("「holiday (conflict).txt」は「holiday.txt」の競合コピーです"), std::string::npos) << o.err;
    EXPECT_EQ(o.err.find('"'), std::string::npos) << o.err;
}

TEST_F(CliMergeTest, WhileTheWindowHoldsTheLockListShowsTheMergeAndWritesNothing)
{
    data.Write("TODO/todov20261214.txt", Rec("20261214", kOpen, "mine"));
    data.Write("TODO/todov20261214 (conflict).txt", Rec("20261214", kDone, "mine") + Rec("20261214", kOpen, "theirs"));
    // The file has to exist first, because open is called without O_CREAT.
    data.Write("lockfile.txt", "");
    const int fd = ::open(data.Path("lockfile.txt").c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    // The test plays the window's part by holding this lock. The program opens the file for
    // itself, so its own attempt conflicts with this one until fd is closed, after the command has
    // ended.
    ASSERT_EQ(::flock(fd, LOCK_EX), 0);
    // Taken once the lock file is there, so any difference found later comes from the command.
    const std::string before = data.Snapshot();
    const Outcome o = Mirelan({"list", "2026-12-14"});
    ::close(fd);
    EXPECT_EQ(o.status, 0);
    EXPECT_EQ(o.out, "2 [ ] theirs\n1 [x] mine\n");  // numbered by place in the merged file
    EXPECT_NE(o.err.find("window is open"), std::string::npos) << o.err;
    EXPECT_EQ(data.Snapshot(), before);
}

// The commands that read every list share them out among threads; a list whose
// copy cannot be merged into the file (the window holds the lock) must still be
// read the way that merges it, with the days around it read as usual.
TEST_F(CliMergeTest, WhileTheWindowHoldsTheLockEveryReaderOfTheBookShowsTheMerge)
{
    for (int day = 1; day <= 40; ++day) {
        char date[16];
        // Days 1 to 28 give October 2 to 29 and days 29 to 40 give November 1 to 12, for example
        // day 40: 10 + 40 / 29 = 11 and 40 % 29 + 1 = 12. Every date is real and all of them come
        // before December 14.
        std::snprintf(date, sizeof date, "2026%02d%02d", 10 + day / 29, day % 29 + 1);
        data.Write(std::string("TODO/todov") + date + ".txt", Rec(date, kOpen, "day"));
    }
    data.Write("TODO/todov20261214.txt", Rec("20261214", kOpen, "mine"));
    data.Write("TODO/todov20261214 (conflict).txt", Rec("20261214", kDone, "mine") + Rec("20261214", kOpen, "theirs"));
    data.Write("TODO/todow (conflict).txt", Rec("YYYYMMDD", kOpen, "their side b"));
    data.Write("lockfile.txt", "");
    const int fd = ::open(data.Path("lockfile.txt").c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::flock(fd, LOCK_EX), 0);
    const std::string before = data.Snapshot();
    struct Case {
        std::vector<std::string> args;
        // A part of the output is enough, since listing every open task also prints the forty
        // ordinary days.
        std::string shows;
    };
    // In the merged day mine is done in place 1 and theirs is open in place 2. The tsv case spans
    // the last ordinary day, 2026-11-12, and the merged one, so it also checks that the two follow
    // each other in date order.
    const Case cases[] = {
        {{"search", "theirs"}, "2026-12-14\n  2 [ ] theirs\n"},
        {{"search", "side"}, "Side B\n  1 [ ] their side b\n"},
        {{"search", "mine", "--done"}, "2026-12-14\n  1 [x] mine\n"},
        {{"list", "--all-open", "--format", "tsv"}, "2026-11-12\t1\topen\tday\t\n2026-12-14\t2\topen\ttheirs\t\n"},
        {{"export", "--ics", "-", "--side-b"}, "SUMMARY:their side b"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.front() + " " + c.args.back());
        const Outcome o = Mirelan(c.args);
        EXPECT_EQ(o.status, 0) << o.err;
        EXPECT_NE(o.out.find(c.shows), std::string::npos) << o.out;
        EXPECT_NE(o.err.find("window is open"), std::string::npos) << o.err;
    }
    ::close(fd);
    // One comparison after the loop covers all the commands: none of them may have merged a copy
    // into a file or removed one.
    EXPECT_EQ(data.Snapshot(), before);
}

TEST_F(CliMergeTest, CopyThatCannotBeMergedIsStillListed)
{
    // A folder at this path keeps the merged list from being written there, and the lock plays no
    // part. The task must still be listed from the copy, with status 0 and a message, and the copy
    // must survive because it holds the only record of that task.
    data.MakeDir("TODO/todov20261214.txt");  // a folder where the day file should be
    data.Write("TODO/todov20261214 (conflict).txt", Rec("20261214", kOpen, "theirs"));
    const Outcome o = Mirelan({"list", "2026-12-14"});
    EXPECT_EQ(o.status, 0);
    EXPECT_EQ(o.out, "1 [ ] theirs\n");
    EXPECT_NE(o.err.find("the conflict copy \"todov20261214 (conflict).txt\" of 2026-12-14 was not merged"),
              std::string::npos)
        << o.err;
    EXPECT_EQ(data.Read("TODO/todov20261214 (conflict).txt"), Rec("20261214", kOpen, "theirs"));
}
