// The repeating tasks' rules file and the occurrences written into the day
// files: once per day, never revived once handled, a full day, days away, a
// run cut short, and the undo of the writing.

#include <gtest/gtest.h>

#include <filesystem>

#include "calendar/Repeat.h"
#include "platform/CodePage.h"
#include "platform/File.h"
#include "storage/ChangeJournal.h"
#include "storage/TaskFile.h"
#include "support/TempRoot.h"
#include "tasks/RepeatEdits.h"
#include "tasks/Repeats.h"
#include "tasks/TaskMoves.h"

namespace fs = std::filesystem;
using namespace mirelan;
using mirelan::test::TempRoot;

namespace {

const Date kToday {2027, 1, 4};

Date Plus(const Date& d, int days)
{
    return DateFromSerial(DaySerial(d) + days);
}

std::string DayPath(const Date& d)
{
    std::string name = MakeDayFileName(d);
    std::replace(name.begin(), name.end(), '\\', '/');
    return name;
}

// How many lines of the day's file hold the text.
int Copies(const TempRoot& tmp, const Date& d, const std::u16string& text)
{
    const std::string bytes = tmp.Read(DayPath(d));
    if (bytes == "<missing>") return 0;
    const std::string needle = EncodeCp932(text);
    int n = 0;
    for (size_t at = bytes.find(needle); at != std::string::npos; at = bytes.find(needle, at + 1)) ++n;
    return n;
}

RepeatEntry Rule(const char16_t* pattern, std::u16string text, const Date& first = kToday,
                 std::u16string remark = u"")
{
    RepeatEntry e;
    e.rule.pattern = *ParseRepeatPattern(pattern);
    e.rule.first = first;
    e.rule.text = std::move(text);
    e.rule.remark = std::move(remark);
    return e;
}

void SaveRules(const TempRoot& tmp, std::vector<RepeatEntry> entries)
{
    RepeatBook book;
    book.entries = std::move(entries);
    if (!tmp.Exists("TODO")) tmp.MakeDir("TODO");
    std::string error;
    ASSERT_TRUE(SaveRepeatBook(tmp.Root(), book, &error)) << error;
}

RepeatOutcome WriteDue(const TempRoot& tmp, const Date& today, std::optional<Date> alsoDay = {})
{
    HolidayCalendar calendar([](int) { return HolidayFlags {}; });
    return WriteDueOccurrences(tmp.Root(), today, alsoDay, calendar);
}

std::string Record(const Date& d, const std::u16string& markTextTabRemark)
{
    return EncodeCp932(DateField(d.year, d.month, d.day) + markTextTabRemark) + "\n";
}

}  // namespace

TEST(RepeatsFile, LinesReadBackAndDamagedLinesAreKept)
{
    TempRoot tmp;
    RepeatEntry e = Rule(u"monthly:25", u"経費精算", {2026, 12, 1}, u"経理へ");
    e.rule.shift = RepeatShift::Before;
    e.rule.last = Date {2027, 12, 31};
    e.through = Date {2027, 1, 11};
    e.written = {{2027, 2, 25}};
    const std::u16string line = FormatRepeatLine(e);
    const auto back = ParseRepeatLine(std::u16string_view(line).substr(0, line.size() - 1));
    ASSERT_TRUE(back);
    EXPECT_EQ(FormatRepeatLine(*back), line);

    // A damaged line between two rules: reported with its number, kept byte
    // for byte by the next write.
    const std::string damaged = "weekly:xyz\tnone\t20270101\t-\t-\t-\t\x93\xfa\x95\xf1\t";
    tmp.Write("TODO/repeat.txt", EncodeCp932(line) + damaged + "\n" + EncodeCp932(FormatRepeatLine(Rule(u"daily", u"日報"))));
    const RepeatOutcome out = WriteDue(tmp, kToday);
    EXPECT_TRUE(out.error.empty()) << out.error;
    ASSERT_EQ(out.problems.size(), 1u);
    EXPECT_NE(out.problems[0].find("line 2"), std::string::npos) << out.problems[0];
    EXPECT_NE(tmp.Read("TODO/repeat.txt").find("\n" + damaged + "\n"), std::string::npos);
    EXPECT_EQ(Copies(tmp, kToday, u"日報"), 1);
}

// What a rule's text and remark must be, and what a rules file must be.
TEST(RepeatsFile, Refusals)
{
    struct Case {
        std::u16string text;
        bool remark;
        bool refused;
    } cases[] = {
        {u"日報", false, false},  {u"", false, true},        {u"　 ", false, true},
        {u"😀報告", false, true}, {std::u16string(99, u'あ'), false, false},
        {std::u16string(100, u'あ'), false, true}, {std::u16string(20, u'a'), true, true}, {u"", true, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RepeatTextProblem(c.text, c.remark) != RepeatTextFault::None, c.refused) << EncodeCp932(c.text);

    // A rules file that is a link to elsewhere is neither read nor replaced,
    // and no occurrence is written by it.
    TempRoot tmp;
    TempRoot elsewhere;
    elsewhere.Write("rules.txt", EncodeCp932(FormatRepeatLine(Rule(u"daily", u"日報"))));
    tmp.MakeDir("TODO");
    fs::create_symlink(elsewhere.Path("rules.txt"), tmp.Path("TODO/repeat.txt"));
    const RepeatOutcome out = WriteDue(tmp, kToday);
    EXPECT_NE(out.error.find("not a plain file"), std::string::npos) << out.error;
    EXPECT_TRUE(fs::is_symlink(tmp.Path("TODO/repeat.txt")));
    EXPECT_EQ(elsewhere.Read("rules.txt"), EncodeCp932(FormatRepeatLine(Rule(u"daily", u"日報"))));
    EXPECT_EQ(Copies(tmp, kToday, u"日報"), 0);
}

TEST(RepeatOccurrences, WrittenOnceAndNeverRevived)
{
    TempRoot tmp;
    SaveRules(tmp, {Rule(u"daily", u"日報")});
    EXPECT_EQ(WriteDue(tmp, kToday).written, kRepeatDaysAhead + 1);
    for (int i = 0; i <= kRepeatDaysAhead; ++i) EXPECT_EQ(Copies(tmp, Plus(kToday, i), u"日報"), 1) << i;
    EXPECT_EQ(Copies(tmp, Plus(kToday, kRepeatDaysAhead + 1), u"日報"), 0);

    // The user deletes one, edits one, ticks one and carries one to the next
    // day; the next runs revive and double none of them.
    const Date deleted = Plus(kToday, 1), edited = Plus(kToday, 2), ticked = Plus(kToday, 3), carried = Plus(kToday, 4);
    ASSERT_TRUE(RemoveFile(tmp.Root(), MakeDayFileName(deleted), nullptr));
    tmp.Write(DayPath(edited), Record(edited, u"未日報（午後）\t"));
    tmp.Write(DayPath(ticked), Record(ticked, u"完日報\t"));
    tmp.Write(DayPath(carried), "");
    fs::remove(tmp.Path(DayPath(carried)));
    tmp.Write(DayPath(Plus(carried, 1)), Record(Plus(carried, 1), u"未日報\t") + Record(Plus(carried, 1), u"未日報\t"));
    for (int run = 0; run < 2; ++run) {
        EXPECT_EQ(WriteDue(tmp, Plus(kToday, run)).written, run);
        EXPECT_EQ(Copies(tmp, deleted, u"日報"), 0);
        EXPECT_EQ(tmp.Read(DayPath(edited)), Record(edited, u"未日報（午後）\t"));
        EXPECT_EQ(tmp.Read(DayPath(ticked)), Record(ticked, u"完日報\t"));
        EXPECT_EQ(Copies(tmp, carried, u"日報"), 0);
        EXPECT_EQ(Copies(tmp, Plus(carried, 1), u"日報"), 2);
    }
    EXPECT_EQ(Copies(tmp, Plus(kToday, kRepeatDaysAhead + 1), u"日報"), 1);
}

// A kill after a day file was written but before the rules file was: the
// next run finds the task there and writes it not again; a later day whose
// list was read keeps its occurrence when the week reaches it.
TEST(RepeatOccurrences, RunCutShortAndLaterDays)
{
    TempRoot tmp;
    SaveRules(tmp, {Rule(u"daily", u"日報")});
    tmp.Write(DayPath(Plus(kToday, 2)), Record(Plus(kToday, 2), u"未日報\t"));
    EXPECT_EQ(WriteDue(tmp, kToday).written, kRepeatDaysAhead);
    EXPECT_EQ(Copies(tmp, Plus(kToday, 2), u"日報"), 1);

    const Date later = Plus(kToday, 30);
    EXPECT_EQ(WriteDue(tmp, kToday, later).written, 1);
    EXPECT_EQ(Copies(tmp, later, u"日報"), 1);
    ASSERT_TRUE(RemoveFile(tmp.Root(), MakeDayFileName(later), nullptr));
    EXPECT_EQ(WriteDue(tmp, Plus(later, -3)).written, kRepeatDaysAhead);
    EXPECT_EQ(Copies(tmp, later, u"日報"), 0) << "deleted after it was written: it stays deleted";
}

TEST(RepeatOccurrences, AFullDayGetsNoneAndIsToldOnce)
{
    TempRoot tmp;
    SaveRules(tmp, {Rule(u"daily", u"日報")});
    std::string full;
    for (int i = 0; i < 30; ++i) full += Record(Plus(kToday, 1), u"未仕事" + std::u16string(1, u'あ' + i) + u"\t");
    tmp.Write(DayPath(Plus(kToday, 1)), full);
    RepeatOutcome out = WriteDue(tmp, kToday);
    ASSERT_EQ(out.notices.size(), 1u);
    EXPECT_EQ(out.notices[0].kind, RepeatNotice::Kind::DayFull);
    EXPECT_EQ(out.notices[0].day, Plus(kToday, 1));
    EXPECT_EQ(tmp.Read(DayPath(Plus(kToday, 1))), full);
    out = WriteDue(tmp, kToday);
    EXPECT_TRUE(out.notices.empty());
}

// Three weeks away: a daily rule writes the coming week and not the 21 days
// missed; a monthly rule brings its latest missed occurrence to today with
// its date in the remark.
TEST(RepeatOccurrences, ThreeWeeksAway)
{
    TempRoot tmp;
    RepeatEntry daily = Rule(u"daily", u"日報", {2026, 12, 1});
    RepeatEntry monthly = Rule(u"monthly:25", u"経費精算", {2026, 12, 1}, u"経理へ");
    RepeatEntry noRoom = Rule(u"monthly:last", u"締め", {2026, 12, 1}, u"一二三四五六七八九十一二三四五六");
    daily.through = monthly.through = noRoom.through = Date {2026, 12, 21};
    SaveRules(tmp, {daily, monthly, noRoom});
    const Date back {2027, 1, 11};
    const RepeatOutcome out = WriteDue(tmp, back);
    for (Date d {2026, 12, 22}; DateBefore(d, back); d = Plus(d, 1)) EXPECT_EQ(Copies(tmp, d, u"日報"), 0);
    EXPECT_EQ(Copies(tmp, back, u"日報"), 1);
    EXPECT_EQ(tmp.Read(DayPath(back)).find(EncodeCp932(u"未経費精算\t経理へ 12/25分\n")) != std::string::npos, true)
        << tmp.Read(DayPath(back));
    // The remark has no room for the date: written as it is, and the user told.
    EXPECT_NE(tmp.Read(DayPath(back)).find(EncodeCp932(u"未締め\t一二三四五六七八九十一二三四五六\n")), std::string::npos);
    int told = 0;
    for (const RepeatNotice& n : out.notices) {
        if (n.kind == RepeatNotice::Kind::MissedNoDate) {
            ++told;
            EXPECT_EQ(n.missed, (Date {2026, 12, 31}));
        }
    }
    EXPECT_EQ(told, 1);
    // The next start brings nothing back twice.
    EXPECT_EQ(WriteDue(tmp, back).written, 0);
}

// An undo takes the occurrences out of their days, and they stay out: the
// rule keeps those days as handled.
TEST(RepeatOccurrences, UndoTakesTheWritingBackForGood)
{
    TempRoot tmp;
    SaveRules(tmp, {Rule(u"workdays", u"日報")});
    ASSERT_GT(WriteDue(tmp, kToday).written, 0);
    const std::string rules = tmp.Read("TODO/repeat.txt");
    EXPECT_EQ(UndoLastChange(tmp.Root()).status, UndoOutcome::Status::Done);
    EXPECT_EQ(tmp.Read("TODO/repeat.txt"), rules);
    for (int i = 0; i <= kRepeatDaysAhead; ++i) EXPECT_FALSE(tmp.Exists(DayPath(Plus(kToday, i)))) << i;
    EXPECT_EQ(WriteDue(tmp, kToday).written, 0);
    EXPECT_EQ(RedoNextChange(tmp.Root()).status, UndoOutcome::Status::Done);
    EXPECT_EQ(Copies(tmp, kToday, u"日報"), 1);
}

// What the window's dialog refuses before anything is written.
TEST(RepeatEdits, RuleFaults)
{
    const auto rule = [](const char16_t* pattern, RepeatShift shift, std::optional<Date> last, std::u16string text,
                         std::u16string remark) {
        RepeatRule r = Rule(pattern, std::move(text), kToday, std::move(remark)).rule;
        r.shift = shift;
        r.last = last;
        return r;
    };
    const struct {
        const char* name;
        RepeatRule rule;
        RepeatRuleFault fault;
    } cases[] = {
        {"fine", rule(u"monthly:25", RepeatShift::Before, Plus(kToday, 0), u"経費精算", u""), RepeatRuleFault::None},
        {"last day before first", rule(u"daily", RepeatShift::None, Plus(kToday, -1), u"日報", u""),
         RepeatRuleFault::LastBeforeFirst},
        {"shift on a weekly rule", rule(u"weekly:mon", RepeatShift::After, {}, u"日報", u""), RepeatRuleFault::ShiftNotTaken},
        {"blank text", rule(u"daily", RepeatShift::None, {}, u"\u3000 ", u""), RepeatRuleFault::TextBlank},
        {"text too long", rule(u"daily", RepeatShift::None, {}, std::u16string(100, u'あ'), u""), RepeatRuleFault::TextTooLong},
        {"text CP932 cannot hold", rule(u"daily", RepeatShift::None, {}, u"안녕", u""), RepeatRuleFault::TextNotCp932},
        {"remark too long", rule(u"daily", RepeatShift::None, {}, u"日報", std::u16string(20, u'x')),
         RepeatRuleFault::RemarkTooLong},
        {"remark CP932 cannot hold", rule(u"daily", RepeatShift::None, {}, u"日報", u"\U0001F600"),
         RepeatRuleFault::RemarkNotCp932},
    };
    for (const auto& c : cases) EXPECT_EQ(CheckRepeatRule(c.rule), c.fault) << c.name;
}

// A rule changed or ended by another copy since the dialog read it is left
// alone: nothing is written, and the reason names the file.
TEST(RepeatEdits, ARuleNoLongerThereIsNotTouched)
{
    TempRoot tmp;
    SaveRules(tmp, {Rule(u"daily", u"日報")});
    WriteDue(tmp, kToday);
    const std::string rules = tmp.Read("TODO/repeat.txt");
    const std::string tomorrow = tmp.Read(DayPath(Plus(kToday, 1)));
    HolidayCalendar calendar([](int) { return HolidayFlags {}; });
    RepeatRule other = Rule(u"daily", u"日報（別）").rule;
    RepeatRule weekly = Rule(u"weekly:mon", u"日報").rule;
    for (size_t index : {size_t {0}, size_t {5}}) {
        const RepeatEditOutcome changed = ChangeRepeatRule(tmp.Root(), index, other, weekly, kToday, calendar);
        EXPECT_NE(changed.error.find("repeat.txt\": the repeating task \"日報（別）\" is no longer in it"), std::string::npos)
            << changed.error;
        const RepeatEditOutcome ended = EndRepeatRule(tmp.Root(), index, other, true, kToday, calendar);
        EXPECT_FALSE(ended.Ok());
    }
    EXPECT_EQ(tmp.Read("TODO/repeat.txt"), rules);
    EXPECT_EQ(tmp.Read(DayPath(Plus(kToday, 1))), tomorrow);
}

// A rule changed back and forth: what the user did to an occurrence holds
// through every change. An occurrence the change itself took out (the new
// rule does not fall on its day) comes back when a later change falls on
// that day again; one the user deleted, edited or ticked never does.
TEST(RepeatEdits, ChangingARuleBackAndForthRevivesNothingTheUserDid)
{
    TempRoot tmp;
    SaveRules(tmp, {Rule(u"daily", u"日報")});
    WriteDue(tmp, kToday);  // 2027-01-04 is a Monday: the 4th to the 11th
    const Date tue = Plus(kToday, 1), wed = Plus(kToday, 2), thu = Plus(kToday, 3), fri = Plus(kToday, 4);
    ASSERT_TRUE(RemoveFile(tmp.Root(), MakeDayFileName(tue), nullptr));
    tmp.Write(DayPath(wed), Record(wed, u"未日報（午後）\t"));
    tmp.Write(DayPath(thu), Record(thu, u"完日報\t"));
    HolidayCalendar calendar([](int) { return HolidayFlags {}; });
    const RepeatRule daily = Rule(u"daily", u"日報").rule;
    const RepeatRule mondays = Rule(u"weekly:mon", u"日報").rule;

    ASSERT_TRUE(ChangeRepeatRule(tmp.Root(), 0, daily, mondays, kToday, calendar).Ok());
    EXPECT_EQ(Copies(tmp, fri, u"日報"), 0);  // taken out by the change
    ASSERT_TRUE(ChangeRepeatRule(tmp.Root(), 0, mondays, daily, kToday, calendar).Ok());
    EXPECT_EQ(Copies(tmp, tue, u"日報"), 0);
    EXPECT_EQ(tmp.Read(DayPath(wed)), Record(wed, u"未日報（午後）\t"));
    EXPECT_EQ(tmp.Read(DayPath(thu)), Record(thu, u"完日報\t"));
    EXPECT_EQ(Copies(tmp, fri, u"日報"), 1);
    for (int i : {0, 7}) EXPECT_EQ(Copies(tmp, Plus(kToday, i), u"日報"), 1) << i;
}
