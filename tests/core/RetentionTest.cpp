/*
 * Drives the sweep of old day files end to end in a temporary folder. A test stores a period's
 * name in the setting file and lays out day files; the sweep turns that name into a cut-off date
 * and deletes day files dated before it, unless they hold an open task or cannot be read. What is
 * left on disk is then compared with what should be. The setting must be on disk before the sweep
 * runs, since it is found there and not passed in. Setting access, day counts and the stepwise
 * sweep with its journal note are covered as well.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <vector>

#include "platform/CodePage.h"
#include "storage/ChangeJournal.h"
#include "storage/Retention.h"
#include "support/TempRoot.h"

using namespace mirelan;
using mirelan::test::TempRoot;

namespace {

// Takes the date as eight digits, not as a Date, so that tests can also name days in the form the
// cut-off is compared in.
std::string DayPath(const std::string& date) { return "TODO/todov" + date + ".txt"; }

// Stores the text exactly as given, line ends and unknown names included, which
// WriteRetentionSetting could not do because it takes a RetentionPeriod.
void WriteSetting(const TempRoot& tmp, std::u16string_view setting)
{
    tmp.Write("TODO/todoini.txt", EncodeCp932(setting));
}

}  // namespace

// The cut-off day itself stays: with 20011020 as cut-off, 20011019 goes and 20011020 is kept. The
// rows sit on both sides of that edge.
TEST(Retention, CutOffsDeleteOnlyDayFilesDatedBeforeThem)
{
    // The cut-off is held as text because it need not be a day that exists; 20010231 is a valid
    // one here and only has to sort correctly among real dates.
    struct Case {
        const char* name;
        Date today;
        std::u16string setting;
        const char* cutOff;  // "" when nothing is ever deleted
        std::vector<std::string> deleted;
        std::vector<std::string> kept;
    };
    // Going back by months changes month and year but leaves the day number alone. From 31 March
    // 2001 one month gives 20010231, so 20010228 is before it and goes, while 20010301 stays. From
    // 5 January the year is borrowed from, giving 20001205. From 29 February 2004 one year gives
    // 20030229, so 20030228 goes, but two years give 20020228, so that day stays.
    const Case cases[] = {
        {"one month back, same day", {2001, 11, 20}, u"１ヶ月間", "20011020", {"20011019", "19991231"}, {"20011020", "20011031"}},
        {"one month back from the 31st: 31 February", {2001, 3, 31}, u"１ヶ月間", "20010231", {"20010228", "20010101"}, {"20010301"}},
        {"one month back from January", {2001, 1, 5}, u"１ヶ月間", "20001205", {"20001204"}, {"20001205"}},
        {"two months back across the year", {2001, 1, 15}, u"２ヶ月間", "20001115", {"20001114"}, {"20001115", "20001201"}},
        {"two months back in the year", {2001, 5, 20}, u"２ヶ月間", "20010320", {"20010319"}, {"20010320"}},
        {"three months back across the year", {2001, 2, 10}, u"３ヶ月間", "20001110", {"20001109"}, {"20001110"}},
        {"six months back across the year", {2001, 1, 10}, u"６ヶ月間", "20000710", {"20000709"}, {"20000710"}},
        // "１日（昨日のデータは削除）" deletes yesterday's list, as its name says.
        {"one day: yesterday at the end of February goes", {2001, 3, 1}, u"１日（昨日のデータは削除）", "20010301", {"20010227", "20010228"}, {}},
        {"one day: yesterday a leap day goes", {2000, 3, 1}, u"１日（昨日のデータは削除）", "20000301", {"20000228", "20000229"}, {}},
        {"one day: yesterday across the year goes", {2001, 1, 1}, u"１日（昨日のデータは削除）", "20010101", {"20001230", "20001231"}, {}},
        {"two years back from a leap day", {2004, 2, 29}, u"２年間", "20020228", {"20020227"}, {"20020228", "20020301"}},
        {"one year back from a leap day keeps the 29th", {2004, 2, 29}, u"１年間", "20030229", {"20030228"}, {"20030301"}},
        {"keep for ever", {2001, 11, 20}, u"無期限保存", "", {}, {"19990101", "20011119"}},
        // A text editor's line end after the name still means that name.
        {"a setting ending in LF", {2001, 11, 20}, u"１ヶ月間\n", "20011020", {"19990101"}, {"20011020"}},
        {"a setting ending in CR LF", {2001, 11, 20}, u"１日（昨日のデータは削除）\r\n", "20011120", {"20011119"}, {}},
        {"a line end before the name is no period", {2001, 11, 20}, u"\n１ヶ月間", "", {}, {"19990101"}},
        {"a prefix of a period is no period", {2001, 11, 20}, u"１", "", {}, {"19990101"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempRoot tmp;
        WriteSetting(tmp, c.setting);
        const std::string today = DateText(c.today);
        // Today's list and one carried into the future are never old.
        std::vector<std::string> kept = c.kept;
        kept.push_back(today);
        kept.push_back(DateText({c.today.year + 1, 1, 1}));
        // The content is no task record, so no open task can hold a file back and the date alone
        // decides.
        for (const auto& d : c.deleted) tmp.Write(DayPath(d), "x");
        for (const auto& d : kept) tmp.Write(DayPath(d), "x");

        // No period for the name and no cut-off for the period both end up as the empty string,
        // the table's sign for deleting nothing.
        const auto period = PeriodFromName(c.setting);
        const auto cutOff = period ? RetentionCutOff(*period, c.today) : std::nullopt;
        EXPECT_EQ(cutOff ? DateText(*cutOff) : "", c.cutOff);

        TextFiles files(tmp.Root());
        // The returned count must match too, so a file removed beyond the listed ones would show
        // up here.
        EXPECT_EQ(ApplyRetention(files, c.today), static_cast<int>(c.deleted.size()));
        for (const auto& d : c.deleted) EXPECT_FALSE(tmp.Exists(DayPath(d))) << d;
        for (const auto& d : kept) EXPECT_TRUE(tmp.Exists(DayPath(d))) << d;
    }
}

// With the one-day period and a today in 2026, a date in 2001 is long past the cut-off. Whatever
// survives does so because of its name, its place or its kind, not its age.
TEST(Retention, SweepTouchesNothingButDayFilesNamedExactly)
{
    TempRoot tmp;
    WriteSetting(tmp, u"１日（昨日のデータは削除）");
    const std::vector<std::string> others = {
        "TODO/todow.txt", "TODO/theme.txt", "TODO/holiday.txt", "TODO/holiday2.txt",
        "TODO/todov2001010.txt",    // seven digits
        "TODO/todov-0000001.txt",   // not digits, though it sorts before any date
        "TODO/todov 2001010.txt",
        "TODO/todov20010101.txt.bak", "TODO/xtodov20010101.txt", "TODO/todov20010101.txt~",
        "todov20010101.txt",        // in the root, not the data folder
    };
    for (const auto& name : others) tmp.Write(name, "keep");
    tmp.MakeDir("TODO/todov20010102.txt");  // a folder of a day file's name
    tmp.Write("TODO/sub/keep.txt", "keep");
    std::filesystem::create_symlink("todow.txt", tmp.Path("TODO/todov20010103.txt"));
    tmp.Write("TODO/TODOV20010104.TXT", "old");  // any letter case is a day file
    tmp.Write("TODO/todov20010105.txt", "old");

    TextFiles files(tmp.Root());
    // The two are the upper-case name and 20010105, the only plain files with a full day file
    // name.
    EXPECT_EQ(ApplyRetention(files, {2026, 12, 13}), 2);
    for (const auto& name : others) EXPECT_EQ(tmp.Read(name), "keep") << name;
    EXPECT_TRUE(std::filesystem::is_directory(tmp.Path("TODO/todov20010102.txt")));
    EXPECT_TRUE(std::filesystem::is_symlink(tmp.Path("TODO/todov20010103.txt")));
    EXPECT_FALSE(tmp.Exists("TODO/TODOV20010104.TXT"));
    EXPECT_FALSE(tmp.Exists("TODO/todov20010105.txt"));
    EXPECT_EQ(tmp.Read("TODO/todoini.txt"), EncodeCp932(u"１日（昨日のデータは削除）"));
}

// Without a readable setting the answer is the keep-for-ever name, so a failed read can never cost
// the user a day.
TEST(Retention, MissingOrUnreadableSettingKeepsEverything)
{
    TempRoot tmp;
    tmp.Write(DayPath("19990101"), "x");
    TextFiles files(tmp.Root());
    EXPECT_EQ(ReadRetentionSetting(files), u"無期限保存");
    EXPECT_EQ(ApplyRetention(files, {2026, 12, 13}), 0);
    // A folder in the setting's place makes the read fail even for root, which a permission change
    // would not.
    tmp.MakeDir("TODO/todoini.txt");
    EXPECT_EQ(ReadRetentionSetting(files), u"無期限保存");
    EXPECT_EQ(ApplyRetention(files, {2026, 12, 13}), 0);
    EXPECT_TRUE(tmp.Exists(DayPath("19990101")));
}

TEST(Retention, SettingIsReadFromItsFirstHundredBytesAndWrittenBare)
{
    TempRoot tmp;
    TextFiles files(tmp.Root());
    tmp.MakeDir("TODO");
    std::string error;
    ASSERT_TRUE(WriteRetentionSetting(files, RetentionPeriod::TwoYears, &error)) << error;
    EXPECT_EQ(tmp.Read("TODO/todoini.txt"), EncodeCp932(u"２年間"));
    // Three double-byte characters make six bytes, so there is no line end or terminator after the
    // name.
    EXPECT_EQ(tmp.Read("TODO/todoini.txt").size(), 6u);
    EXPECT_EQ(ReadRetentionSetting(files), u"２年間");

    // One byte per letter makes the limit visible: 150 bytes stored, 100 characters back. The text
    // is returned even though it names no period.
    tmp.Write("TODO/todoini.txt", std::string(150, 'a'));
    EXPECT_EQ(ReadRetentionSetting(files), std::u16string(100, u'a'));
}

TEST(Retention, CountsDayFilesAndThoseUpToToday)
{
    TempRoot tmp;
    const Date today {2026, 12, 13};
    EXPECT_EQ(CountDayFiles(tmp.Root(), today).total, 0) << "no data folder";
    tmp.Write("TODO/todow.txt", "x");
    auto none = CountDayFiles(tmp.Root(), today);
    EXPECT_EQ(none.total, 0);
    EXPECT_EQ(none.upToToday, 0);

    // Yesterday, today and tomorrow: all three count in the total, but only the first two as up to
    // today, which includes today itself.
    for (const char* d : {"20261212", "20261213", "20261214"}) tmp.Write(DayPath(d), "x");
    auto three = CountDayFiles(tmp.Root(), today);
    EXPECT_EQ(three.total, 3);
    // "今日以前" in the dialog's words: yesterday's and today's.
    EXPECT_EQ(three.upToToday, 2);
}

// One month back from 13 December 2026 is 20261113, so all these January days are old enough to go
// and only their content decides.
TEST(Retention, OldDaysWithOpenTasksStay)
{
    // Records as the window writes them: date field, mark, text, TAB, remark.
    auto record = [](const std::string& date, std::u16string_view mark, std::u16string_view text) {
        return EncodeCp932(std::u16string(date.begin(), date.end()) + std::u16string(mark) + std::u16string(text) + u"\t\n");
    };
    struct Case {
        const char* date;
        std::string bytes;
        bool stays;
    };
    const Case cases[] = {
        {"20260101", record("20260101", u"未", u"open"), true},
        {"20260102", record("20260102", u"完", u"done") + record("20260102", u"未", u"still open"), true},
        {"20260103", record("20260103", u"完", u"done"), false},
        {"20260104", "daily\n", false},
        {"20260105", "", false},
        // Undecodable bytes in an open task's text: still an open task.
        {"20260106", "20260106\x96\xA2x\xFF\xFFy\t\n", true},
    };
    TempRoot tmp;
    WriteSetting(tmp, u"１ヶ月間");
    for (const Case& c : cases) tmp.Write(DayPath(c.date), c.bytes);
    tmp.Write(DayPath("20260107"), record("20260107", u"未", u"unreadable"));
    // Done after the writing, since a file without permissions could no longer be written by an
    // ordinary user.
    std::filesystem::permissions(tmp.Path(DayPath("20260107")), std::filesystem::perms::none);
    const bool canReadAnyway = ::access(tmp.Path(DayPath("20260107")).c_str(), R_OK) == 0;  // root reads all

    TextFiles files(tmp.Root());
    // Starts at a value no count can have, so a sweep that left it unset would fail the check.
    int keptOpen = -1;
    ApplyRetention(files, {2026, 12, 13}, &keptOpen);
    // Three days have a readable open task: the 1st, 2nd and 6th. The 7th joins them only where it
    // can be read; otherwise it is kept but not counted.
    EXPECT_EQ(keptOpen, canReadAnyway ? 4 : 3);
    for (const Case& c : cases) EXPECT_EQ(tmp.Exists(DayPath(c.date)), c.stays) << c.date;
    EXPECT_TRUE(tmp.Exists(DayPath("20260107"))) << "a file whose tasks are unknown is never old";

    // The next start keeps them again, and says so again.
    ApplyRetention(files, {2026, 12, 14}, &keptOpen);
    // The count is set afresh on every run and not added to, or it would have doubled by now.
    EXPECT_EQ(keptOpen, canReadAnyway ? 4 : 3);
}

TEST(Retention, InStepsTheStoredPeriodIsReadAgainAndTheDaysGoInOneNote)
{
    // The sweep starts with "１ヶ月間", which lets all three days go; between
    // its first and second step the user chooses another period.
    const struct {
        const char16_t* period;
        bool octoberStays, novemberStays;
    } cases[] = {
        {u"１ヶ月間", false, false},
        {u"２ヶ月間", false, true},
        {u"無期限保存", true, true},
    };
    // On 13 December the cut-off is 20261113 for one month and 20261013 for two. The change
    // therefore saves the November day in the second row and both later days in the third, but it
    // comes too late for January.
    for (const auto& c : cases) {
        SCOPED_TRACE(EncodeCp932(c.period));
        TempRoot tmp;
        WriteSetting(tmp, u"１ヶ月間");
        // The last literal stands apart because the d of "done" is a hex digit and would otherwise
        // be read as part of the escape before it.
        for (const char* date : {"20260101", "20261001", "20261101"})
            tmp.Write(DayPath(date), std::string(date) + "\x8A\xAE" + "done\t\n");
        TextFiles files(tmp.Root());
        RetentionSweep sweep(files, {2026, 12, 13}, ListDayFiles(tmp.Root()));
        // True means that days are left to look at. The oldest day has to be gone after this step,
        // before the setting changes.
        EXPECT_TRUE(sweep.Step(1));
        EXPECT_FALSE(tmp.Exists(DayPath("20260101")));
        WriteSetting(tmp, c.period);
        while (sweep.Step(1)) {
        }
        EXPECT_EQ(tmp.Exists(DayPath("20261001")), c.octoberStays);
        EXPECT_EQ(tmp.Exists(DayPath("20261101")), c.novemberStays);
        // The flags count as 0 or 1: in the second row 3 - 0 - 1 leaves 2 removed.
        EXPECT_EQ(sweep.Removed(), 3 - c.octoberStays - c.novemberStays);
        // What went, in one note however many steps it took.
        const std::vector<JournalEntry> journal = ReadJournal(tmp.Root());
        // Holds for the third row too, where the only day removed went in the first step.
        ASSERT_EQ(journal.size(), 1u);
        EXPECT_EQ(journal[0].kind, "sweep");
        EXPECT_EQ(journal[0].files.size(), static_cast<size_t>(sweep.Removed()));
    }
}
