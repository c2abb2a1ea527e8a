// What a user of other terminal task managers types without thinking:
// numbers that stay put, words without quotes, several numbers at once,
// dates as words, a blank text, a run without a display, output for scripts.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "storage/TaskFile.h"
#include "support/ScopedEnv.h"
#include "support/Spawn.h"
#include "support/TempRoot.h"
#include "values/TaskList.h"

using mirelan::test::Outcome;
using mirelan::test::RunCaptured;
using mirelan::test::ScopedEnv;
using mirelan::test::TempRoot;

namespace {

// 2026-12-14 is a Monday.
class TerminalHabitsTest : public ::testing::Test {
protected:
    TempRoot logs, data;
    ScopedEnv env {{"MIRELAN_TODAY", "2026-12-14"}, {"LANG", "C.UTF-8"}, {"LC_ALL", std::nullopt},
                   {"LC_MESSAGES", std::nullopt}, {"DISPLAY", std::nullopt}, {"WAYLAND_DISPLAY", std::nullopt}};

    Outcome Mirelan(std::vector<std::string> args)
    {
        args.insert(args.begin(), {MIRELAN_BINARY, "--root", data.Dir()});
        return RunCaptured(args, logs.Dir());
    }
    // ASCII records only, so the bytes on disk need no converter here.
    void WriteDay(const std::string& date, const std::vector<std::string>& records)
    {
        std::string bytes;
        for (const auto& r : records) bytes += date + r + "\n";
        data.Write("TODO/todov" + date + ".txt", bytes);
    }
    std::string Day(const std::string& date) { return data.Read("TODO/todov" + date + ".txt"); }
};

const std::string kOpen = "\x96\xA2";  // 未 in CP932
const std::string kDone = "\x8A\xAE";  // 完

TEST_F(TerminalHabitsTest, NumbersStayFromListToDoneToTheNextList)
{
    WriteDay("20261214", {kOpen + "a\t", kOpen + "b\t", kOpen + "c\t"});
    const Outcome first = Mirelan({"done", "1"});
    EXPECT_EQ(first.out, "1 [x] a\n");
    // Once ticked, task 1 is still task 1: the second run says so and changes nothing.
    const std::string afterFirst = Day("20261214");
    const Outcome second = Mirelan({"done", "1"});
    EXPECT_EQ(second.status, 0) << second.err;
    EXPECT_EQ(second.out, "already done: 1 [x] a\n");
    EXPECT_EQ(Day("20261214"), afterFirst);
    EXPECT_EQ(Day("20261214"), "20261214" + kDone + "a\t\n20261214" + kOpen + "b\t\n20261214" + kOpen + "c\t\n");

    EXPECT_EQ(Mirelan({"done", "2"}).out, "2 [x] b\n");
    EXPECT_EQ(Mirelan({"list"}).out, "3 [ ] c\n1 [x] a\n2 [x] b\n");
    EXPECT_EQ(Mirelan({"undone", "1"}).out, "1 [ ] a\n");
    EXPECT_EQ(Mirelan({"list"}).out, "1 [ ] a\n3 [ ] c\n2 [x] b\n");
    // Only a removal above a task moves it up.
    EXPECT_EQ(Mirelan({"remove", "1"}).out, "removed: a\n");
    EXPECT_EQ(Mirelan({"list"}).out, "2 [ ] c\n1 [x] b\n");
}

TEST_F(TerminalHabitsTest, AddTakesWordsAndADateOnlyInFront)
{
    struct Case {
        std::vector<std::string> args;
        const char* day;    // the day file it lands in
        const char* shown;  // what `list` of that day shows
    };
    const Case cases[] = {
        {{"add", "milk", "and", "bread"}, "2026-12-14", "1 [ ] milk and bread\n"},
        {{"add", "tomorrow", "call", "the", "plumber"}, "2026-12-15", "1 [ ] call the plumber\n"},
        {{"add", "call", "tomorrow"}, "2026-12-14", "1 [ ] call tomorrow\n"},
        {{"add", "2027-01-04", "dentist"}, "2027-01-04", "1 [ ] dentist\n"},
        {{"add", "-1", "forgot", "this"}, "2026-12-13", "1 [ ] forgot this\n"},
        {{"add", "yesterday", "late"}, "2026-12-13", "1 [ ] late\n"},
        {{"add", "mon", "weekly"}, "2026-12-21", "1 [ ] weekly\n"},
        {{"add", "金", "friday"}, "2026-12-18", "1 [ ] friday\n"},
        {{"add", "--", "-5", "kg"}, "2026-12-14", "1 [ ] -5 kg\n"},
        {{"add", "--", "-x", "--done"}, "2026-12-14", "1 [ ] -x --done\n"},
        {{"add", "+2", "--", "-h"}, "2026-12-16", "1 [ ] -h\n"},
        {{"add", "-", "a", "dash"}, "2026-12-14", "1 [ ] - a dash\n"},
        {{"add", "x", "--remark", "-3"}, "2026-12-14", "1 [ ] x  (-3)\n"},
        // The forms people write; without a year the next such day, today included.
        {{"add", "2026/12/20", "slash"}, "2026-12-20", "1 [ ] slash\n"},
        {{"add", "12/20", "no", "year"}, "2026-12-20", "1 [ ] no year\n"},
        {{"add", "12月20日", "kanji"}, "2026-12-20", "1 [ ] kanji\n"},
        {{"add", "２０２７年１月５日", "wide"}, "2027-01-05", "1 [ ] wide\n"},
        {{"add", "12/14", "today"}, "2026-12-14", "1 [ ] today\n"},
        {{"add", "12/13", "gone"}, "2027-12-13", "1 [ ] gone\n"},
        {{"add", "--", "12/20", "as", "text"}, "2026-12-14", "1 [ ] 12/20 as text\n"},
        {{"add", "--", "2026/13/40", "x"}, "2026-12-14", "1 [ ] 2026/13/40 x\n"},
        {{"add", "1/2/3", "cups"}, "2026-12-14", "1 [ ] 1/2/3 cups\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[1] + " " + c.args[2]);
        const TempRoot fresh;
        std::vector<std::string> args {MIRELAN_BINARY, "--root", fresh.Dir()};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const Outcome add = RunCaptured(args, logs.Dir());
        EXPECT_EQ(add.status, 0) << add.err;
        const Outcome list = RunCaptured({MIRELAN_BINARY, "--root", fresh.Dir(), "list", c.day}, logs.Dir());
        EXPECT_EQ(list.out, c.shown) << list.err;
    }
}

TEST_F(TerminalHabitsTest, RefusalsSayWhyInOneLineAndChangeNothing)
{
    WriteDay("20261214", {kOpen + "a\t", kDone + "b\t"});
    data.Write("lockfile.txt", "");  // a write that looked at the list takes it
    const std::string before = data.Snapshot();
    struct Case {
        std::vector<std::string> args;
        int status;
        const char* says;
    };
    const Case cases[] = {
        {{"add", "   "}, 2, "the task text is empty"},
        {{"add", ""}, 2, "the task text is empty"},
        {{"add", "\u3000", "\t"}, 2, "the task text is empty"},
        {{"add", "tomorrow", "\n"}, 2, "the task text is empty"},
        {{"add", "tomorrow"}, 2, "missing task text"},
        {{"add", "-x"}, 2, "unknown option: -x"},
        {{"edit", "1", " "}, 2, "the task text is empty"},
        {{"edit", "1"}, 2, "nothing to change"},
        {{"done", "3-1"}, 2, "bad range: 3-1"},
        {{"done", "1-100000"}, 2, "bad range: 1-100000"},
        {{"done", "1", "x"}, 2, "bad task number: x"},
        {{"done", "1", "3"}, 1, "2026-12-14 has no task 3; nothing was changed"},
        {{"undone", "2", "1-3"}, 1, "has no task 3"},
        {{"list", "-100000000"}, 2, "bad date: -100000000"},
        {{"list", "--format", "xml"}, 2, "use text, tsv or json"},
        // A first word shaped like a date is one, a wrong one too.
        {{"add", "2026/13/40", "x"}, 2, "bad date: 2026/13/40 (use YYYY-MM-DD, YYYY/MM/DD, MM/DD,"},
        {{"add", "99999-01-01", "x"}, 2, "bad date: 99999-01-01"},
        {{"add", "12/32", "x"}, 2, "bad date: 12/32"},
        {{"add", "2026年2月30日", "x"}, 2, "bad date: 2026年2月30日"},
        // Alone where a number is due, "-1" is a wrong number, not yesterday.
        {{"done", "-1"}, 2, "bad task number: -1 (use a number `mirelan list` shows"},
        {{"carry", "-1"}, 2, "bad task number: -1"},
        {{"move", "+2"}, 2, "bad task number: +2"},
        {{"remove", "-1", "1-"}, 2, "bad range: 1-"},
        // A list can hold more than 30: a number past them names no task.
        {{"done", "99"}, 1, "2026-12-14 has no task 99; nothing was changed"},
        {{"edit", "31", "x"}, 1, "2026-12-14 has no task 31"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0] + " " + c.args[1]);
        const Outcome run = Mirelan(c.args);
        EXPECT_EQ(run.status, c.status);
        EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
        EXPECT_EQ(run.err.find("1 to 30"), std::string::npos) << run.err;
        EXPECT_EQ(run.out, "");
    }
    EXPECT_EQ(data.Snapshot(), before);
}

TEST_F(TerminalHabitsTest, AnEmptyListSaysWhichDayItIs)
{
    struct Case {
        std::vector<std::string> args;
        const char* out;
    };
    const Case cases[] = {
        {{"list", "月"}, "2026-12-21 has no tasks\n"},
        {{"list", "12/24"}, "2026-12-24 has no tasks\n"},
        {{"list", "--side-b"}, "Side B has no tasks\n"},
        {{"list", "--format", "tsv"}, ""},  // scripts read no sentence
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.back());
        const Outcome run = Mirelan(c.args);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out, c.out);
        EXPECT_EQ(run.err, "");
    }
}

// A line that is no task goes at a save; a command and the window drop it at
// the same save, the first, wherever it stands in the file.
TEST_F(TerminalHabitsTest, ACommandSettlesAFileAsTheWindowDoesAtTheFirstSave)
{
    std::vector<std::string> records;
    for (int i = 0; i < 30; ++i) records.push_back(i == 10 ? "x no mark\t" : kOpen + "t" + std::to_string(i) + "\t");
    records.push_back("\xA2no mark past the 30th\t");
    records.push_back(kOpen + "t30\t");
    records.push_back(kOpen + "t31\t");
    WriteDay("20261214", records);
    const TempRoot window;
    window.Write("TODO/todov20261214.txt", Day("20261214"));

    const Outcome command = Mirelan({"undone", "1"});
    EXPECT_EQ(command.status, 0) << command.err;
    {
        // The window's load, build and save of the same file.
        mirelan::TextFiles files(window.Root());
        mirelan::RawRecordList raw;
        mirelan::ReadRawRecords(files, "TODO\\todov20261214.txt", raw);
        mirelan::TaskList list;
        list.Build(raw);
        std::string error;
        ASSERT_TRUE(mirelan::WriteTaskFile(files, "TODO\\todov20261214.txt", list, &error)) << error;
    }
    const std::string saved = Day("20261214");
    EXPECT_EQ(saved, window.Read("TODO/todov20261214.txt"));
    std::string tasksOnly;
    for (const std::string& r : records)
        if (r.rfind(kOpen, 0) == 0) tasksOnly += "20261214" + r + "\n";
    EXPECT_EQ(saved, tasksOnly);
    // Settled: the next save has nothing left to drop.
    EXPECT_EQ(Mirelan({"undone", "1"}).status, 0);
    EXPECT_EQ(Day("20261214"), saved);
}

TEST_F(TerminalHabitsTest, SeveralNumbersAreOneWrite)
{
    WriteDay("20261214", {kOpen + "a\t", kOpen + "b\t", kDone + "c\t", kOpen + "d\t", kOpen + "e\t"});
    const Outcome run = Mirelan({"done", "5", "1", "2-3", "1"});
    EXPECT_EQ(run.status, 0) << run.err;
    // In number order, each once; the one already done is said and left.
    EXPECT_EQ(run.out, "1 [x] a\n2 [x] b\nalready done: 3 [x] c\n5 [x] e\n");
    EXPECT_EQ(Day("20261214"), "20261214" + kDone + "a\t\n20261214" + kDone + "b\t\n20261214" + kDone + "c\t\n20261214" +
                                   kOpen + "d\t\n20261214" + kDone + "e\t\n");
    const Outcome removed = Mirelan({"remove", "4-5", "1"});
    EXPECT_EQ(removed.out, "removed: a\nremoved: d\nremoved: e\n");
    EXPECT_EQ(Mirelan({"list"}).out, "1 [x] b\n2 [x] c\n");
}

TEST_F(TerminalHabitsTest, JsonEscapesEveryOddCharacterOfAHandEditedFile)
{
    // Quotes, a backslash, control characters, a byte CP932 cannot decode.
    WriteDay("20261214", {kOpen + "say \"hi\" \\ now\x01\x1f\x7f\t\x81", kDone + "plain\tr"});
    data.Write("TODO/todow.txt", "YYYYMMDD" + kOpen + "undated\t\n");
    const Outcome day = Mirelan({"list", "--format", "json"});
    EXPECT_EQ(day.status, 0) << day.err;
    EXPECT_EQ(day.out,
              "[{\"date\": \"2026-12-14\", \"number\": 1, \"status\": \"open\", "
              "\"text\": \"say \\\"hi\\\" \\\\ now\\u0001\\u001f\\u007f\", \"remark\": \"\xEF\xBF\xBD\"},\n"
              " {\"date\": \"2026-12-14\", \"number\": 2, \"status\": \"done\", \"text\": \"plain\", \"remark\": \"r\"}]\n");
    EXPECT_EQ(Mirelan({"list", "--side-b", "--format", "json"}).out,
              "[{\"date\": null, \"number\": 1, \"status\": \"open\", \"text\": \"undated\", \"remark\": \"\"}]\n");
    EXPECT_EQ(Mirelan({"list", "2026-12-20", "--format", "json"}).out, "[]\n");

    // And a reader that knows JSON takes it as it stands.
    logs.Write("day.json", day.out);
    const Outcome parsed = RunCaptured(
        {"/usr/bin/python3", "-c",
         "import json,sys; d=json.load(open(sys.argv[1])); print(len(d), d[0]['text'], d[1]['number'])",
         logs.Path("day.json")},
        data.Dir());
    EXPECT_EQ(parsed.status, 0) << parsed.err;
    EXPECT_EQ(parsed.out, "2 say \"hi\" \\ now\x01\x1f\x7f 2\n");
}

TEST_F(TerminalHabitsTest, ABareRunWithoutADisplaySaysSoInOneLine)
{
    const ScopedEnv noDisplay {{"QT_QPA_PLATFORM", std::nullopt}};
    const Outcome run = Mirelan({});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    EXPECT_NE(run.err.find("no display"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("--help"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("--screenshot"), std::string::npos) << run.err;
    // The picture needs no display.
    const Outcome shot = Mirelan({"--screenshot", logs.Path("w.png")});
    EXPECT_EQ(shot.status, 0) << shot.err;
    EXPECT_EQ(logs.Read("w.png").substr(1, 3), "PNG");
}

// A hand-edited or synced file may hold an escape sequence: printed raw it
// would drive the terminal (colours, the title, worse). Every way of printing
// a list shows it as "?"; JSON escapes it.
TEST_F(TerminalHabitsTest, ControlCharactersOfAFileNeverReachTheTerminal)
{
    WriteDay("20261214", {kOpen + "a\x1b]0;owned\x07" "b\tr\x1b[2Jx"});
    for (const char* format : {"text", "tsv"}) {
        SCOPED_TRACE(format);
        const Outcome shown = Mirelan({"list", "--format", format});
        EXPECT_EQ(shown.status, 0) << shown.err;
        EXPECT_EQ(shown.out.find('\x1b'), std::string::npos) << shown.out;
        EXPECT_EQ(shown.out.find('\x07'), std::string::npos) << shown.out;
    }
    EXPECT_EQ(Mirelan({"list"}).out, "1 [ ] a?]0;owned?b  (r?[2Jx)\n");
    EXPECT_EQ(Mirelan({"list", "--format", "tsv"}).out, "1\topen\ta?]0;owned?b\tr?[2Jx\n");
    const Outcome ticked = Mirelan({"done", "1"});
    EXPECT_EQ(ticked.out.find('\x1b'), std::string::npos) << ticked.out;
}

}  // namespace
