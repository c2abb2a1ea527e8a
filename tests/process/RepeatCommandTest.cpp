// `mirelan repeat` of the built program against a temporary root: the rules
// it takes and refuses, the occurrences it writes, and `list DATE` writing a
// later day's occurrence.

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/CodePage.h"
#include "support/Spawn.h"
#include "support/TempRoot.h"

namespace fs = std::filesystem;
using mirelan::EncodeCp932;
using mirelan::test::Outcome;
using mirelan::test::RunCaptured;
using mirelan::test::TempRoot;

namespace {

class RepeatCommandTest : public ::testing::Test {
protected:
    TempRoot logs, data;

    // Monday 14 December 2026; the messages in English.
    Outcome Mirelan(std::vector<std::string> args)
    {
        args.insert(args.begin(), {MIRELAN_BINARY, "--root", data.Dir()});
        return RunCaptured(args, logs.Dir(),
                           {"MIRELAN_TODAY=2026-12-14", "LANG=C.UTF-8", "LC_ALL=C.UTF-8", "DISPLAY=", "WAYLAND_DISPLAY="});
    }
    std::string Day(const std::string& yyyymmdd) const { return data.Read("TODO/todov" + yyyymmdd + ".txt"); }
};

}  // namespace

// Every refusal: status 2 (1 for a rules file it must not touch), a message
// that says why, and nothing written.
TEST_F(RepeatCommandTest, Refusals)
{
    struct Case {
        std::vector<std::string> args;
        int status;
        const char* says;
    } cases[] = {
        {{"repeat", "add", "hourly", "x"}, 2, "use daily, workdays, weekly:mon,thu"},
        {{"repeat", "add", "monthly:0", "x"}, 2, "unknown repeat pattern: monthly:0"},
        {{"repeat", "add", "monthly:32", "x"}, 2, "unknown repeat pattern: monthly:32"},
        {{"repeat", "add", "毎月32日", "x"}, 2, "unknown repeat pattern"},
        {{"repeat", "add", "every:0d", "x"}, 2, "unknown repeat pattern: every:0d"},
        {{"repeat", "add", "daily", "x", "--from", "2027-01-10", "--until", "2027-01-09"}, 2,
         "the last day 2027-01-09 is before the first day 2027-01-10"},
        {{"repeat", "add", "daily", "😀"}, 2, "cannot hold"},
        {{"repeat", "add", "daily", "x", "--remark", "12345678901234567890"}, 2, "longer than 19"},
        {{"repeat", "add", "weekly:mon", "x", "--shift", "before"}, 2, "monthly and yearly"},
        {{"repeat", "add", "monthly:25", "x", "--shift", "later"}, 2, "bad shift"},
        {{"repeat", "add", "daily"}, 2, "missing task text"},
        {{"repeat", "fly"}, 2, "unknown repeat command"},
        {{"repeat", "remove", "1"}, 1, "no repeating task 1"},
        {{"repeat", "next", "1", "0"}, 2, "bad count"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.back());
        const Outcome o = Mirelan(c.args);
        EXPECT_EQ(o.status, c.status) << o.err;
        EXPECT_NE(o.err.find(c.says), std::string::npos) << o.err;
        EXPECT_FALSE(data.Exists("TODO/repeat.txt"));
        EXPECT_FALSE(data.Exists("TODO/todov20261214.txt"));
    }

    // A rules file that is a link to elsewhere: refused, neither side touched.
    TempRoot elsewhere;
    elsewhere.Write("rules.txt", "daily\tnone\t20261201\t-\t-\t-\tx\t\n");
    data.MakeDir("TODO");
    fs::create_symlink(elsewhere.Path("rules.txt"), data.Path("TODO/repeat.txt"));
    const Outcome linked = Mirelan({"repeat", "add", "daily", "y"});
    EXPECT_EQ(linked.status, 1);
    EXPECT_NE(linked.err.find("not a plain file"), std::string::npos) << linked.err;
    EXPECT_EQ(elsewhere.Read("rules.txt"), "daily\tnone\t20261201\t-\t-\t-\tx\t\n");
    EXPECT_TRUE(fs::is_symlink(data.Path("TODO/repeat.txt")));
    EXPECT_EQ(Mirelan({"list"}).out, "2026-12-14 has no tasks\n");

    // A damaged line: said at every read, kept by every write.
    fs::remove(data.Path("TODO/repeat.txt"));
    data.Write("TODO/repeat.txt", "garbage line\n");
    const Outcome added = Mirelan({"repeat", "add", "daily", "y"});
    EXPECT_EQ(added.status, 0) << added.err;
    EXPECT_NE(added.err.find("line 1 is not a repeating task"), std::string::npos) << added.err;
    EXPECT_EQ(data.Read("TODO/repeat.txt").rfind("garbage line\n", 0), 0u);
    EXPECT_EQ(Mirelan({"repeat", "list", "--format", "tsv"}).out, "2\tdaily\t2026-12-14\ty\t\n");

    // A Japanese terminal hears the rules file's own problems in Japanese.
    const auto japanese = [this](std::vector<std::string> args) {
        args.insert(args.begin(), {MIRELAN_BINARY, "--root", data.Dir()});
        return RunCaptured(args, logs.Dir(), {"MIRELAN_TODAY=2026-12-14", "LANG=ja_JP.UTF-8", "LC_ALL=ja_JP.UTF-8",
                                              "LANGUAGE=ja", "DISPLAY=", "WAYLAND_DISPLAY="});
    };
    const Outcome damagedJa = japanese({"repeat", "list"});
    EXPECT_NE(damagedJa.err.find("の 1 行目は繰り返しのタスクとして読めないため、書き換えずに残しています: garbage line"),
              std::string::npos)
        << damagedJa.err;
    fs::remove(data.Path("TODO/repeat.txt"));
    fs::create_symlink(elsewhere.Path("rules.txt"), data.Path("TODO/repeat.txt"));
    const Outcome linkedJa = japanese({"repeat", "next", "1"});
    EXPECT_EQ(linkedJa.status, 1);
    EXPECT_NE(linkedJa.err.find("は通常のファイルではありません（リンクかフォルダー）"), std::string::npos) << linkedJa.err;
}

TEST_F(RepeatCommandTest, AddListNextAndRemove)
{
    const Outcome add = Mirelan({"repeat", "add", "平日", "日報", "--remark", "朝"});
    ASSERT_EQ(add.status, 0) << add.err;
    EXPECT_EQ(add.out, "repeating task 1 added: workdays, next on 2026-12-14\n");
    // The coming week's working days, each once.
    for (const char* day : {"20261214", "20261215", "20261218", "20261221"})
        EXPECT_EQ(Day(day), std::string(day) + EncodeCp932(u"未日報\t朝\n")) << day;
    EXPECT_EQ(Day("20261219"), "<missing>");
    EXPECT_EQ(Day("20261222"), "<missing>");

    ASSERT_EQ(Mirelan({"repeat", "add", "monthly:25", "経費精算", "--shift", "before"}).status, 0);
    EXPECT_EQ(Mirelan({"repeat", "list", "--format", "tsv"}).out,
              "1\tworkdays\t2026-12-14\t日報\t朝\n2\tmonthly:25 (before)\t2026-12-25\t経費精算\t\n");
    // 2027-04-25 is a Sunday, 2027-07-25 too.
    EXPECT_EQ(Mirelan({"repeat", "next", "2", "8"}).out,
              "2026-12-25\n2027-01-25\n2027-02-25\n2027-03-25\n2027-04-23\n2027-05-25\n2027-06-25\n2027-07-23\n");
    // The 成人の日 has no 日報; the day after has it once the list is read.
    EXPECT_EQ(Mirelan({"list", "2027-01-11"}).out, "2027-01-11 has no tasks\n");
    EXPECT_EQ(Mirelan({"list", "2027-01-12"}).out, "1 [ ] 日報  (朝)\n");
    EXPECT_EQ(Mirelan({"list", "2027-01-12"}).out, "1 [ ] 日報  (朝)\n");

    // Ending the rule takes its open tasks out of the future days, leaves
    // today's and a ticked one.
    ASSERT_EQ(Mirelan({"done", "2026-12-15", "1"}).status, 0);
    const Outcome removed = Mirelan({"repeat", "remove", "1"});
    EXPECT_EQ(removed.status, 0) << removed.err;
    EXPECT_EQ(removed.out, "repeating task 1 removed (5 open tasks of future days removed with it)\n");
    EXPECT_EQ(Day("20261214"), "20261214" + EncodeCp932(u"未日報\t朝\n"));
    EXPECT_EQ(Day("20261215"), "20261215" + EncodeCp932(u"完日報\t朝\n"));
    EXPECT_EQ(Day("20261216"), "<missing>");
    EXPECT_EQ(Day("20270112"), "<missing>");
    EXPECT_EQ(Mirelan({"repeat", "list"}).out, "1  monthly:25 (before)  2026-12-25  経費精算\n");

    // --keep-future leaves them; undo brings the rule back.
    const std::string dec25 = Day("20261225");
    EXPECT_EQ(Mirelan({"repeat", "remove", "1", "--keep-future"}).status, 0);
    EXPECT_EQ(Day("20261225"), dec25);
    EXPECT_EQ(Mirelan({"repeat", "list"}).out, "");
    EXPECT_EQ(Mirelan({"undo"}).status, 0);
    EXPECT_EQ(Mirelan({"repeat", "list"}).out, "1  monthly:25 (before)  2026-12-25  経費精算\n");
}
