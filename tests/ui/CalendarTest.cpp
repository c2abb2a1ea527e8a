/*
 * Drives the whole task dialog through its buttons and calendar cells and compares what the month
 * shows with what reaches the holiday file and the day files. The flags of one year are held in
 * memory: a toggle changes them and the red days at once, and the file is written when that year
 * is left or the window is closed. A year of the law that the file lacks gets a line when the
 * calendar reaches it. Clock and files have to be set before the start, which reads them. Counted
 * file accesses and failing renames show how much disk work a command does and what survives an
 * error.
 */
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

#include "calendar/DateMath.h"
#include "calendar/HolidayFile.h"
#include "calendar/Holidays.h"
#include "platform/CodePage.h"
#include "platform/File.h"
#include "ui/TaskDlgFixture.h"

using namespace mirelan;
using namespace mirelan::test;

namespace {

// Relative to the test's temporary folder. A rewrite goes to holiday2.txt beside it and is then
// renamed over it, so several tests check that no side file is left.
constexpr char kHolidayFile[] = "TODO/holiday.txt";

// Cells are numbered 0 to 41, six weeks of seven days from Sunday on. A day is in cell (weekday of
// the 1st) + day - 1: 13 December 2026 is in 2 + 12 = 14.
class CalendarTest : public TaskDlgTest {
protected:
    QString Caption() const { return qobject_cast<QLabel*>(Widget(ctl::kMonthCaption))->text(); }
    QString HolidayButton() const { return Button(ctl::kHoliday)->text(); }
    void Click(int id) { QTest::mouseClick(Button(id), Qt::LeftButton); }
    // Reads the selection from the font the cell is drawn in. That says nothing about whether the
    // cell holds a day, so SelectedCells() also asks for text.
    bool Selected(int i) const { return Cell(i)->font() == dlg->Controls().Fonts().selectedDay; }
    // Non-empty cells in the selected-day font.
    std::vector<int> SelectedCells() const
    {
        // All matches are collected, not just the first, so a selection left behind on another day
        // fails the comparison.
        std::vector<int> cells;
        for (int i = 0; i < 42; ++i)
            if (!Cell(i)->text().isEmpty() && Selected(i)) cells.push_back(i);
        return cells;
    }
    // Finds the day by the text shown, so the answer holds for the displayed month only. Callers
    // use the result as an index and must ask for a day the month has, since -1 cast to size_t is
    // out of range.
    int CellOfDay(int day) const
    {
        for (int i = 0; i < 42; ++i)
            if (Cell(i)->text() == QString::number(day)) return i;
        return -1;
    }
    // The year's line of the holiday file on disk, without its LF.
    std::string FileLine(int year) const
    {
        const std::string text = tmp.Read(kHolidayFile);
        // The comma belongs to the key, so only a whole year number at the start of a line
        // matches.
        const std::string key = std::to_string(year) + ",";
        size_t at = text.rfind("\n" + key);
        // The first line has no LF before it and is tested by itself. Elsewhere 1 is added to step
        // over the LF, but not to npos, which would wrap to 0 and return the first line for a year
        // that is missing.
        at = text.compare(0, key.size(), key) == 0 ? 0 : (at == std::string::npos ? at : at + 1);
        if (at == std::string::npos) return "<none>";
        // For a last line without LF, find() gives npos; the count is then huge and substr() cuts
        // it at the end of the text.
        return text.substr(at, text.find('\n', at) - at);
    }
    // The clock is set first because the dialog opens on the month of its today.
    void StartOn(Date today)
    {
        clock.today = today;
        Start();
    }
};

}  // namespace

TEST_F(CalendarTest, FirstStartWritesTheHolidayFileAndShowsTodaysMonth)
{
    Start();
    // The temporary folder starts without a holiday file, so this text was written by the start
    // itself.
    EXPECT_EQ(tmp.Read(kHolidayFile), GenerateHolidayText());
    EXPECT_EQ(Caption(), "2026年12月");
    EXPECT_EQ(dlg->CalendarPosition(), (Date {2026, 12, 13}));
    // December 2026 begins on a Tuesday.
    EXPECT_EQ(Cell(1)->text(), "");
    // Tuesday is the third column, cell 2, so the 31st is in 2 + 30 = 32 and today, the 13th, in
    // 14.
    EXPECT_EQ(Cell(2)->text(), "1");
    EXPECT_EQ(Cell(32)->text(), "31");
    EXPECT_EQ(SelectedCells(), std::vector<int> {14});
    EXPECT_EQ(HolidayButton(), "平日に設定") << "13 December 2026 is a Sunday";
    for (int i = 0; i < 42; ++i) {
        const int day = Cell(i)->text().toInt();
        // toInt() gives 0 for the text of an empty cell, which skips it.
        if (day == 0) continue;
        // The weekday is enough here, as the generated December 2026 has no day off but its
        // Sundays.
        const bool holiday = DayOfWeek(2026, 12, day) == kSunday;
        // The stored colour and the palette are checked apart: the cell could be painted
        // differently from what the month keeps.
        EXPECT_EQ(dlg->Month().m_cellTextColor[static_cast<size_t>(i)], holiday ? kRed : kWhite) << day;
        EXPECT_EQ(Cell(i)->palette().color(QPalette::WindowText), holiday ? QColor(255, 0, 0) : QColor(255, 255, 255));
    }
}

TEST_F(CalendarTest, MonthsFillTheirCells)
{
    struct Case {
        const char* name;
        Date today;
        int first, last;
        const char* caption;
        std::vector<int> red;
    };
    // The last cell is first + days - 1, for December 2001 6 + 30 = 36. In that month the 24th is
    // red because the holiday on the 23rd falls on a Sunday. In 2100 not even Sundays are red,
    // since they too come from the year's line.
    const Case cases[] = {
        {"July 2001 starts in cell 0", {2001, 7, 20}, 0, 30, "2001年7月", {1, 8, 15, 20, 22, 29}},
        {"December 2001 starts in cell 6, ends in 36", {2001, 12, 5}, 6, 36, "2001年12月", {2, 9, 16, 23, 24, 30}},
        {"February 2009 fills cells 0 to 27", {2009, 2, 28}, 0, 27, "2009年2月", {1, 8, 11, 15, 22}},
        {"November 2001 without leading zeros", {2001, 11, 5}, 4, 33, "2001年11月", {3, 4, 11, 18, 23, 25}},
        {"a year of the law the file lacks gets its line", {2051, 1, 1}, 0, 30, "2051年1月", {1, 2, 8, 9, 15, 22, 29}},
        {"a year beyond the law without a line has no red day", {2100, 1, 1}, 5, 35, "2100年1月", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Only the dialog is renewed. The holiday file of the first case stays, so the later cases
        // start with a file that already exists.
        dlg.reset();
        StartOn(c.today);
        EXPECT_EQ(Caption(), c.caption);
        std::vector<int> red;
        for (int i = 0; i < 42; ++i) {
            const bool inMonth = i >= c.first && i <= c.last;
            ASSERT_EQ(Cell(i)->text(), inMonth ? QString::number(i - c.first + 1) : QString()) << "cell " << i;
            if (inMonth && dlg->Month().m_cellTextColor[static_cast<size_t>(i)] == kRed) red.push_back(i - c.first + 1);
        }
        EXPECT_EQ(red, c.red);
        // Exactly one cell, today's: 20 July 2001 gives 0 + 20 - 1 = 19.
        EXPECT_EQ(SelectedCells(), std::vector<int> {c.first + c.today.day - 1});
    }
}

TEST_F(CalendarTest, NextAndPreviousMonthAcrossTheYearCarryTheFlags)
{
    tmp.Write("TODO/todov20011205.txt", "20011205" + EncodeCp932(u"未a\t") + "\n");
    StartOn({2001, 12, 5});
    // Read after the start, because it is the start that creates the file.
    const std::string before = tmp.Read(kHolidayFile);
    // 5 December 2001 is a Wednesday, so the toggle makes it a holiday and the button then offers
    // the way back.
    Click(ctl::kHoliday);
    EXPECT_EQ(HolidayButton(), "平日に設定");
    EXPECT_EQ(tmp.Read(kHolidayFile), before) << "a toggle stays in memory";

    // Leaving the year writes the 2001 line and loads the flags of 2002.
    Click(ctl::kNextMonth);
    EXPECT_EQ(Caption(), "2002年1月");
    // The calendar moves to the first of the month while the list shown below stays that of 5
    // December.
    EXPECT_EQ(dlg->CalendarPosition(), (Date {2002, 1, 1}));
    EXPECT_NE(FileLine(2001).find(",12/5,"), std::string::npos) << FileLine(2001);
    EXPECT_TRUE(dlg->Holidays().Get(1, 14)) << "2002's flags: Coming of Age Day";
    // 5 December 2002 is a Thursday, so a flag left over from 2001 would be seen here.
    EXPECT_FALSE(dlg->Holidays().Get(12, 5));
    EXPECT_EQ(dlg->DisplayedDate(), (Date {2001, 12, 5}));
    EXPECT_EQ(Text(0)->text(), "a") << "the rows are untouched";
    // The day whose list is shown is not in January, so no cell is selected.
    EXPECT_TRUE(SelectedCells().empty());

    Click(ctl::kPrevMonth);
    EXPECT_EQ(Caption(), "2001年12月");
    EXPECT_TRUE(dlg->Holidays().Get(12, 5)) << "reloaded from the file";
    EXPECT_EQ(dlg->Month().m_cellTextColor[static_cast<size_t>(CellOfDay(5))], kRed);
    // Only the 2001 line changed on the way.
    std::string expected = before;
    // The expected file is the old one with just this line exchanged. BuildYearLine() ends with
    // its LF, so the length fits the whole line; were the line not found, replace() would throw.
    const std::string old2001 = BuildYearLine(2001, LawHolidays(2001));
    HolidayFlags toggled = LawHolidays(2001);
    toggled.Set(12, 5, true);
    expected.replace(expected.find(old2001), old2001.size(), BuildYearLine(2001, toggled));
    EXPECT_EQ(tmp.Read(kHolidayFile), expected);
    EXPECT_FALSE(tmp.Exists("TODO/holiday2.txt"));
}

TEST_F(CalendarTest, ToggleTwiceRestoresAndCloseWritesTheFlag)
{
    Start();  // Sunday 13 December 2026
    const std::string before = tmp.Read(kHolidayFile);
    // Remembered once, as a toggle repaints the cell but does not move the day.
    const int cell = CellOfDay(13);
    Click(ctl::kHoliday);
    EXPECT_FALSE(dlg->Holidays().Get(12, 13));
    EXPECT_EQ(HolidayButton(), "休日に設定");
    EXPECT_EQ(dlg->Month().m_cellTextColor[static_cast<size_t>(cell)], kWhite);
    Click(ctl::kHoliday);
    EXPECT_TRUE(dlg->Holidays().Get(12, 13));
    EXPECT_EQ(HolidayButton(), "平日に設定");
    EXPECT_EQ(dlg->Month().m_cellTextColor[static_cast<size_t>(cell)], kRed);

    // The third toggle leaves the Sunday as a working day, so CLOSE has a change to write.
    Click(ctl::kHoliday);
    Click(ctl::kClose);
    EXPECT_FALSE(dlg->isVisible());
    EXPECT_EQ(FileLine(2026).find(",12/13,"), std::string::npos) << FileLine(2026);
    EXPECT_NE(FileLine(2026).find(",12/6,"), std::string::npos);
    // "12/13," is six characters, so the size shows that nothing else in the file was lost or
    // added.
    EXPECT_EQ(tmp.Read(kHolidayFile).size() + 6, before.size()) << "only \"12/13,\" went";
}

TEST_F(CalendarTest, ToggleOutsideTheDisplayedMonthDoesNothing)
{
    struct Case {
        const char* name;
        int button;  // pressed `times` from 13 December 2026
        int times;
        const char* caption;
    };
    // Twelve steps lead to a month with the same number in another year, which a comparison of the
    // month alone would take for the displayed one.
    const Case cases[] = {
        {"another month of the year", ctl::kPrevMonth, 1, "2026年11月"},
        {"the same month a year on", ctl::kNextMonth, 12, "2027年12月"},
        {"the same month a year back", ctl::kPrevMonth, 12, "2025年12月"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Start();
        for (int i = 0; i < c.times; ++i) Click(c.button);
        ASSERT_EQ(Caption(), c.caption);
        // A copy, so that it keeps the flags from before the click.
        const HolidayFlags before = dlg->Holidays();
        const QString button = HolidayButton();
        Click(ctl::kHoliday);
        // The flags are compared as text. 2026 is just the same label on both sides, also when the
        // flags are those of 2025 or 2027.
        EXPECT_EQ(BuildYearLine(2026, dlg->Holidays()), BuildYearLine(2026, before));
        EXPECT_EQ(HolidayButton(), button);
        EXPECT_EQ(Caption(), c.caption);
        // Ends this case's dialog before the next Start(). The test framework calls TearDown()
        // once more after the test, so it has to bear a second call.
        TearDown();
    }
}

TEST_F(CalendarTest, TheHeadingNamesTheDayWhoseListIsShown)
{
    struct Case {
        const char* name;
        // With 0 no cell is clicked and the list of the 13th, loaded by the start, stays.
        int day;  // clicked in December 2026 first; 0: today's list stays
        std::vector<int> buttons;
        const char* heading;
        const char* file;  // where the typed row is saved
    };
    const Case cases[] = {
        {"today, after → and 再表示", 0, {ctl::kNextMonth, ctl::kRedisplay}, "今日のタスク", "TODO/todov20261213.txt"},
        {"the 14th, after → and 再表示", 14, {ctl::kNextMonth, ctl::kRedisplay}, "12月14日のタスク",
         "TODO/todov20261214.txt"},
        {"the 14th, after ← twice and Side B and back", 14, {ctl::kPrevMonth, ctl::kPrevMonth, ctl::kSideB, ctl::kSideA},
         "12月14日のタスク", "TODO/todov20261214.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Start();
        if (c.day) ClickCell(CellOfDay(c.day));
        // Uses Widget() and not Click(), since the two sides are radio buttons and Click() goes
        // through Button().
        for (int id : c.buttons) QTest::mouseClick(Widget(id), Qt::LeftButton);
        EXPECT_EQ(qobject_cast<QLabel*>(Widget(ctl::kTitle))->text(), c.heading);
        Text(0)->setText(QStringLiteral("typed"));
        Click(ctl::kClose);
        EXPECT_NE(tmp.Read(c.file).find("typed"), std::string::npos) << "what the heading names is what is saved";
        TearDown();
        // The last two cases save to the same file. Without this, the "typed" of the earlier case
        // would satisfy the later one even if nothing was saved.
        std::filesystem::remove_all(tmp.Path("TODO"));
    }
}

TEST_F(CalendarTest, ASideFileThatCannotBeCreatedOnCloseIsSaidAndKeepsTheWindow)
{
    Start();
    // Without a changed flag CLOSE would have no holiday line to write and would not meet the
    // folder.
    Click(ctl::kHoliday);
    // A folder under the side file's name makes opening it for writing fail with EISDIR.
    tmp.MakeDir("TODO/holiday2.txt");
    const std::string before = tmp.Read(kHolidayFile);
    prompts.answers = {PromptAnswer::Ok, PromptAnswer::Cancel};  // the error, then keep the window
    Click(ctl::kClose);
    ASSERT_EQ(prompts.asked.size(), 2u);
    EXPECT_TRUE(prompts.asked[0].text.contains("holiday2.txt")) << prompts.asked[0].text.toStdString();
    EXPECT_TRUE(prompts.asked[0].text.contains(QString::fromLocal8Bit(strerror(EISDIR))))
        << prompts.asked[0].text.toStdString();
    EXPECT_EQ(prompts.asked[1].text, QStringLiteral("保存できませんでした。\n保存せずに終了しますか？"));
    EXPECT_TRUE(dlg->isVisible());
    // The failure happens before the rename, so the holiday file still has its old text.
    EXPECT_EQ(tmp.Read(kHolidayFile), before);

    // Once the cause is gone, the toggle reaches the file.
    std::filesystem::remove(tmp.Path("TODO/holiday2.txt"));
    // The failed CLOSE kept the changed flag in memory, so this one writes it without another
    // toggle.
    Click(ctl::kClose);
    EXPECT_FALSE(dlg->isVisible());
    EXPECT_EQ(FileLine(2026).find(",12/13,"), std::string::npos) << FileLine(2026);
}

TEST_F(CalendarTest, ASecondCopyWritesNoHolidayFile)
{
    Start();
    // Removed while the first copy is running, so a file found later could only come from the
    // second.
    std::filesystem::remove(tmp.Path(kHolidayFile));
    // The first dialog still holds the lock file at this point, and the second copy has to end
    // because of it.
    CTaskDlg second(tmp.Root(), clock, prompts);
    second.OnInitDialog();
    EXPECT_EQ(g_closing, 1);
    EXPECT_FALSE(tmp.Exists(kHolidayFile)) << "the copy that holds the lock owns the file";
}

TEST_F(CalendarTest, ClickOnAnEmptyCellChangesNothing)
{
    StartWith({u"未today"});
    const QFont font0 = Cell(0)->font();
    // Set to zero after the start, whose own reads and writes would be counted otherwise.
    ResetFileAccessCounts();
    ClickCell(0);  // before 1 December
    // December 2026 fills cells 2 to 32, so this one lies behind its last day.
    ClickCell(41);
    const FileAccessCounts counts = CountedFileAccess();
    // This also rules out a save of the list shown, which a click on a real day brings.
    EXPECT_EQ(counts.probes + counts.opens + counts.others, 0);
    EXPECT_EQ(Cell(0)->font(), font0);
    EXPECT_EQ(SelectedCells(), std::vector<int> {CellOfDay(13)});
    EXPECT_EQ(dlg->DisplayedDate(), (Date {2026, 12, 13}));
    EXPECT_EQ(Text(0)->text(), "today");
}

TEST_F(CalendarTest, DayClickSavesSideBAndShowsThatDayOnSideA)
{
    tmp.Write("TODO/todov20261205.txt", "20261205" + EncodeCp932(u"未fifth\tr") + "\n");
    tmp.Write("TODO/todow.txt", "99999999" + EncodeCp932(u"未side b\t") + "\n");
    Start();
    // Show Side B the way the side switch does.
    qobject_cast<QRadioButton*>(Widget(ctl::kSideB))->setChecked(true);
    // setChecked() sends no clicked signal, so the rest of the switch is done by hand: load, build
    // the rows, relabel and disable the buttons. Loading comes before building, which shows what
    // was loaded.
    dlg->List().LoadTaskFile();
    dlg->List().BuildTaskList();
    Button(ctl::kMoveOtherSide)->setText(QStringLiteral("Ａ面へ"));
    Button(ctl::kCarryForward)->setEnabled(false);
    ASSERT_EQ(Text(0)->text(), "side b");
    Text(0)->setText(QStringLiteral("side b edited"));

    ResetFileAccessCounts();
    ClickCell(CellOfDay(5));
    EXPECT_EQ(CountedFileAccess().probes, 0) << "a day click searches no file";

    // The edit must go to Side B's file, so the save has to come before the switch to Side A and
    // the new date.
    EXPECT_NE(tmp.Read("TODO/todow.txt").find(EncodeCp932(u"side b edited")), std::string::npos);
    EXPECT_TRUE(qobject_cast<QRadioButton*>(Widget(ctl::kSideA))->isChecked());
    EXPECT_FALSE(qobject_cast<QRadioButton*>(Widget(ctl::kSideB))->isChecked());
    EXPECT_EQ(Button(ctl::kMoveOtherSide)->text(), "Ｂ面へ");
    EXPECT_TRUE(Button(ctl::kCarryForward)->isEnabled());
    EXPECT_EQ(Text(0)->text(), "fifth");
    EXPECT_EQ(Remark(0)->text(), "r");
    EXPECT_EQ(dlg->DisplayedDate(), (Date {2026, 12, 5}));
    EXPECT_EQ(dlg->CalendarPosition(), (Date {2026, 12, 5}));
    // The old selection of the 13th has to be gone as well, which the comparison with a single
    // cell checks.
    EXPECT_EQ(SelectedCells(), std::vector<int> {CellOfDay(5)});
    EXPECT_EQ(HolidayButton(), "休日に設定");
    ClickCell(CellOfDay(6));
    EXPECT_EQ(HolidayButton(), "平日に設定") << "6 December 2026 is a Sunday";
}

TEST_F(CalendarTest, DayFileMarksFollowSavesAndGridBuilds)
{
    StartWith({u"未today"});
    // A reference to the dialog's own marks, so the later checks see each change without fetching
    // them again.
    const auto& marks = dlg->Month().m_cellHasDayFile;
    EXPECT_EQ(marks[static_cast<size_t>(CellOfDay(13))], 1);
    EXPECT_EQ(marks[static_cast<size_t>(CellOfDay(14))], 0);

    ClickCell(CellOfDay(20));
    Text(0)->setText(QStringLiteral("new on the 20th"));
    // Leaving the 20th is what creates its file; the month stays the same.
    ClickCell(CellOfDay(13));  // saves the 20th's file
    ASSERT_TRUE(tmp.Exists("TODO/todov20261220.txt"));
    EXPECT_EQ(marks[static_cast<size_t>(CellOfDay(20))], 1) << "marked by the save itself";

    Click(ctl::kNextMonth);
    // Marks go by cell, not by day: the 13th is in cell 14 in December 2026 and in cell 17 in
    // January 2027, so they have to be found anew for each month.
    EXPECT_EQ(marks[static_cast<size_t>(CellOfDay(13))], 0) << "January 2027 has no files";
    Click(ctl::kPrevMonth);
    EXPECT_EQ(marks[static_cast<size_t>(CellOfDay(20))], 1);
    EXPECT_EQ(marks[static_cast<size_t>(CellOfDay(13))], 1);
}

TEST_F(CalendarTest, GridBuildsProbeOnlyTheDaysOfTheMonth)
{
    // All the months visited lie in 2026, so no change of year opens the holiday file and the zero
    // for opens can hold.
    StartOn({2026, 11, 10});
    struct Case {
        const char* name;
        int button;
        long probes;
    };
    // The cases run on from one another: each starts in the month the one before left. The toggle
    // comes while November is shown, the month of the displayed 10th, as it would do nothing
    // elsewhere.
    const Case cases[] = {
        {"full build of December", ctl::kNextMonth, 31},
        {"full build of November", ctl::kPrevMonth, 30},
        {"refresh after a toggle", ctl::kHoliday, 30},
        {"full build of October", ctl::kPrevMonth, 31},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ResetFileAccessCounts();
        Click(c.button);
        const FileAccessCounts counts = CountedFileAccess();
        // One probe for each day of the month and none for the empty cells, which would make it
        // 42.
        EXPECT_EQ(counts.probes, c.probes);
        EXPECT_EQ(counts.opens, 0);
        EXPECT_EQ(counts.others, 0);
    }
}

TEST_F(CalendarTest, DamagedHolidayLineGivesOneBoxPerLoad)
{
    // The junk follows a date that can still be read, so 1/1 counts and reading goes on to 12/6
    // and 12/8. That gives the count of 3 below.
    tmp.Write(kHolidayFile, "2026,1/1" + std::string(1000, 'x') + ",12/6,12/8,\n2027,1/1,\n");
    Start();
    ASSERT_EQ(prompts.asked.size(), 1u);
    EXPECT_EQ(prompts.asked[0].caption, "休日データが不正です。");
    EXPECT_TRUE(prompts.asked[0].text.startsWith("2026,1/1xxx"));
    EXPECT_TRUE(prompts.asked[0].text.endsWith("xxx…\n")) << "a long line is shown cut";
    // The line has over 1000 characters, so a size below 500 proves the cut.
    EXPECT_LT(prompts.asked[0].text.size(), 500);
    EXPECT_EQ(tmp.Read(kHolidayFile).substr(0, 8), "2026,1/1") << "an existing file is never regenerated";
    EXPECT_TRUE(dlg->Holidays().Get(1, 1));
    EXPECT_TRUE(dlg->Holidays().Get(12, 8));
    EXPECT_EQ(dlg->Holidays().Count(), 3);
    // The 13th is a Sunday but is not in the line, so it stays white.
    EXPECT_EQ(dlg->Month().m_cellTextColor[static_cast<size_t>(CellOfDay(13))], kWhite) << "Sundays come from the file only";
}

TEST_F(CalendarTest, DamagedShortLineIsShownWhole)
{
    tmp.Write(kHolidayFile, "2026,1-1,2/3,\n");
    Start();
    ASSERT_EQ(prompts.asked.size(), 1u);
    EXPECT_EQ(prompts.asked[0].text, "2026,1-1,2/3,\n");
    // Reading stops at "1-1", so even the sound 2/3 behind it is not taken.
    EXPECT_EQ(dlg->Holidays().Count(), 0);
    // Leaving the year leaves the damaged line as it stands: written back from
    // what was read it would be "2026,", every day after the damage gone. The
    // next year, which the file lacks, gets no line: a file with a damaged
    // line takes no added lines.
    Click(ctl::kNextMonth);
    // Neither the old line was rewritten nor a 2027 line added.
    EXPECT_EQ(tmp.Read(kHolidayFile), "2026,1-1,2/3,\n");
    Click(ctl::kPrevMonth);
    EXPECT_EQ(prompts.asked.size(), 2u) << "the line is still damaged, and said so again";
    Click(ctl::kClose);
    // The 14 characters are the whole line with its LF.
    EXPECT_EQ(tmp.Read(kHolidayFile).substr(0, 14), "2026,1-1,2/3,\n") << "CLOSE leaves it too";
}

// A toggle in a year whose line is damaged is the user's own change: it is
// written, from the days that could be read.
TEST_F(CalendarTest, AToggleInAYearWithADamagedLineIsWritten)
{
    // Here a readable day stands before the damage, so 12/6 is kept and only the rest of the line
    // is unknown.
    tmp.Write(kHolidayFile, "2026,12/6,1-1,\n");
    Start();
    ASSERT_EQ(prompts.asked.size(), 1u);
    Click(ctl::kHoliday);
    Click(ctl::kClose);
    // The toggled 13th was not in the flags and is therefore added. The damaged entry is gone,
    // since the line is built from the flags alone.
    EXPECT_EQ(tmp.Read(kHolidayFile), "2026,12/6,12/13,\n");
}

TEST_F(CalendarTest, SaveKeepsAHandWrittenLastLineWithoutLf)
{
    // The last line has no LF, and 2026 is there already, so no line needs to be added behind it.
    tmp.Write(kHolidayFile, "2026,12/25,\n2030,1/1,");
    Start();
    Click(ctl::kHoliday);
    Click(ctl::kClose);
    // The new day goes in by date, before 12/25, and the 2030 line is copied without gaining an
    // LF.
    EXPECT_EQ(tmp.Read(kHolidayFile), "2026,12/13,12/25,\n2030,1/1,");
}

TEST_F(CalendarTest, FailedHolidayRenameIsShownAndEndsTheCommand)
{
    Start();
    const std::string before = tmp.Read(kHolidayFile);
    Click(ctl::kHoliday);
    Text(0)->setText(QStringLiteral("unsaved"));

    // Hits one rename only, so it has to be set again before CLOSE.
    FailNextRename(EACCES);
    Click(ctl::kNextMonth);
    ASSERT_EQ(prompts.asked.size(), 1u);
    EXPECT_TRUE(prompts.asked[0].text.contains("holiday2.txt")) << prompts.asked[0].text.toStdString();
    EXPECT_TRUE(prompts.asked[0].text.contains(QString::fromLocal8Bit(strerror(EACCES))));
    // The write comes before the load of 2027. Going on after the failure would replace the flags
    // that are not yet in the file.
    EXPECT_EQ(Caption(), "2026年12月") << "the new year is neither loaded nor shown";
    EXPECT_EQ(tmp.Read(kHolidayFile), before);

    FailNextRename(EACCES);
    prompts.answers = {PromptAnswer::Ok, PromptAnswer::Cancel};  // the error, then keep the window
    Click(ctl::kClose);
    // One box from the month button and two from CLOSE; the list of boxes is not emptied in
    // between, hence index 2 for the question.
    ASSERT_EQ(prompts.asked.size(), 3u);
    EXPECT_EQ(prompts.asked[2].text, QStringLiteral("保存できませんでした。\n保存せずに終了しますか？"));
    EXPECT_TRUE(dlg->isVisible());
    EXPECT_EQ(TodayFile(), DayRecord(u"未unsaved\t")) << "the list is saved before the holiday flags";
    EXPECT_EQ(tmp.Read(kHolidayFile), before);

    // No failure is set this time, and the flag toggled before both failures is still in memory to
    // be written.
    Click(ctl::kClose);
    EXPECT_FALSE(dlg->isVisible());
    EXPECT_EQ(TodayFile(), DayRecord(u"未unsaved\t"));
    EXPECT_EQ(FileLine(2026).find(",12/13,"), std::string::npos);
}

TEST_F(CalendarTest, HolidayFileThatCannotBeWrittenLeavesNoRedDay)
{
    // With a folder under its name the holiday file can neither be read nor generated.
    tmp.MakeDir("TODO/holiday.txt");
    Start();
    EXPECT_EQ(dlg->Holidays().Count(), 0);
    EXPECT_TRUE(prompts.asked.empty());
    // Changes a flag in memory that has no file to go to, and CLOSE must still end without a
    // question.
    Click(ctl::kHoliday);
    Click(ctl::kClose);
    EXPECT_FALSE(dlg->isVisible()) << "nothing to write back is no failure";
}

TEST_F(CalendarTest, LeavingAYearTheFileAlreadyHoldsWritesNothing)
{
    Start();
    ResetFileAccessCounts();
    // Crosses the year twice. Both years have lines in the generated file and no flag was changed,
    // so there is nothing to add or write back.
    Click(ctl::kNextMonth);  // December 2026 to January 2027 and back
    Click(ctl::kPrevMonth);
    EXPECT_EQ(CountedFileAccess().others, 0) << "no side file, no rename";
    EXPECT_EQ(tmp.Read(kHolidayFile), GenerateHolidayText());
    Click(ctl::kHoliday);
    // Counting starts again after the toggle, so what follows belongs to leaving the year.
    ResetFileAccessCounts();
    Click(ctl::kNextMonth);
    EXPECT_GT(CountedFileAccess().others, 0) << "a changed year is written back";
    EXPECT_NE(tmp.Read(kHolidayFile), GenerateHolidayText());
}

// The days of a year the file lacks come from the law of that year and are
// kept in the file, so the toggle can be written back and the terminal's
// holidays command prints what the calendar shows.
TEST_F(CalendarTest, ReachingAYearTheFileLacksAddsItsLine)
{
    // The generated file ends with 2050, so one step forward reaches a year it lacks.
    StartOn({2050, 12, 1});
    const std::string before = tmp.Read(kHolidayFile);
    ASSERT_EQ(FileLine(2051), "<none>");
    Click(ctl::kNextMonth);
    EXPECT_TRUE(prompts.asked.empty());
    std::vector<int> red;
    for (int day = 1; day <= 31; ++day)
        if (dlg->Month().m_cellTextColor[static_cast<size_t>(CellOfDay(day))] == kRed) red.push_back(day);
    // New Year on a Sunday and its substitute, Coming of Age Day on 9 January.
    EXPECT_EQ(red, (std::vector<int> {1, 2, 8, 9, 15, 22, 29}));
    // The first 40 characters run to the first Sunday of February, which shows that the line holds
    // the whole year and not just the month on view.
    EXPECT_EQ(FileLine(2051).substr(0, 40), "2051,1/1,1/2,1/8,1/9,1/15,1/22,1/29,2/5,");
    // FileLine() drops the LF, so it is put back for the comparison.
    EXPECT_EQ(tmp.Read(kHolidayFile), before + FileLine(2051) + "\n") << "added after 2050, the rest byte for byte";
    EXPECT_EQ(FileLine(2051) + "\n", BuildYearLine(2051, LawHolidays(2051)));
    EXPECT_FALSE(tmp.Exists("TODO/holiday2.txt"));

    // Once there, the line is the year's like any other: read, not added again.
    const std::string added = tmp.Read(kHolidayFile);
    Click(ctl::kPrevMonth);
    // Set to zero after the step back, so only the second arrival in 2051 is counted.
    ResetFileAccessCounts();
    Click(ctl::kNextMonth);
    EXPECT_EQ(CountedFileAccess().others, 0);
    EXPECT_EQ(tmp.Read(kHolidayFile), added);
    // The toggle works on the day whose list is shown, still 1 December 2050 here. Without this
    // click it would do nothing in January 2051.
    ClickCell(CellOfDay(3));
    Click(ctl::kHoliday);
    // Leaving 2051 is what writes the toggled flag to its line.
    Click(ctl::kPrevMonth);
    EXPECT_EQ(FileLine(2051).substr(0, 17), "2051,1/1,1/2,1/3,") << "a toggle in the added year is kept";
}

TEST_F(CalendarTest, AYearBeforeTheFileFollowsTheLawOfThatYear)
{
    StartOn({1960, 5, 10});
    std::vector<int> red;
    for (int day = 1; day <= 31; ++day)
        if (dlg->Month().m_cellTextColor[static_cast<size_t>(CellOfDay(day))] == kRed) red.push_back(day);
    // 1 May 1960 is a Sunday, which gives 1, 8, 15, 22 and 29; the 3rd and the 5th are holidays.
    EXPECT_EQ(red, (std::vector<int> {1, 3, 5, 8, 15, 22, 29})) << "4 May was no day off before 1986";
    const std::string file = tmp.Read(kHolidayFile);
    // Cutting off the first line leaves exactly the generated text, so the 1960 line went in at
    // the top and changed nothing else.
    EXPECT_EQ(file.substr(file.find('\n') + 1), GenerateHolidayText()) << "1960 goes before 1999";
    // 11 February 1960 is a Thursday and was not yet a holiday, so neither reason puts it in the
    // line.
    EXPECT_EQ(FileLine(1960).find(",2/11,"), std::string::npos) << FileLine(1960);
}

TEST_F(CalendarTest, AYearThatCannotBeAddedIsShownAndTheFileKept)
{
    StartOn({2050, 12, 1});
    const std::string before = tmp.Read(kHolidayFile);
    // No flag of 2050 was changed, so the rename that fails is the one that would add the 2051
    // line.
    FailNextRename(EACCES);
    Click(ctl::kNextMonth);
    // Unlike a failed write of a changed year, this does not stop the paging: no change of the
    // user's would be lost.
    EXPECT_EQ(Caption(), "2051年1月");
    EXPECT_TRUE(prompts.asked.empty()) << "no box while paging, as for a file that cannot be generated";
    // 2 January is a substitute holiday, so the law's days are in memory although the file did not
    // get them.
    EXPECT_TRUE(dlg->Holidays().Get(1, 2));
    EXPECT_EQ(tmp.Read(kHolidayFile), before);
    // The side file is cleared away after the failed rename.
    EXPECT_FALSE(tmp.Exists("TODO/holiday2.txt"));
}
