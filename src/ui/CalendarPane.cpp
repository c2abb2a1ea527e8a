// The calendar pane of the main window: the month grid, the day-file marks,
// day clicks, paging through months and the holiday flags behind the colours.

#include "ui/CalendarPane.h"

#include <QLabel>
#include <QPushButton>
#include <QWidget>

#include <cerrno>
#include <map>
#include <memory>

#include "calendar/HolidayFile.h"
#include "calendar/HolidayStore.h"
#include "calendar/MonthGrid.h"
#include "platform/DataRoot.h"
#include "platform/Clock.h"
#include "platform/CodePage.h"
#include "platform/File.h"
#include "platform/qt/Prompts.h"
#include "storage/ChangeJournal.h"
#include "storage/TaskFile.h"
#include "ui/CalendarGrid.h"
#include "ui/ControlIds.h"
#include "ui/MonthPane.h"
#include "ui/WindowControls.h"

namespace mirelan {

namespace {

bool ValidCell(int cell) { return cell >= 0 && cell < MonthPane::kCells; }

// The damaged line as the box shows it. A line can be any length in a
// hand-edited file; a box cannot usefully show more than a few lines of it.
QString ReportText(const std::u16string& line)
{
    constexpr size_t kShown = 400;
    if (line.size() <= kShown) return QString::fromStdU16String(line);
    return QString::fromStdU16String(line.substr(0, kShown)) + QStringLiteral("…\n");
}

}  // namespace

CalendarPane::CalendarPane(const WindowSeams& seams, WindowControls& controls, MonthPane& month)
    : m_seams(seams), m_controls(controls), m_month(month)
{
}

// ---- holiday flags -------------------------------------------------------

void CalendarPane::GenerateHolidayFile()
{
    // Written whole or not at all: a cut file would be trusted by every later
    // start, since only a missing file is generated again.
    ReplaceFileContents(m_seams.root, kHolidayFileName, GenerateHolidayText(), nullptr);
}

void CalendarPane::LoadHolidayYear(int year)
{
    m_holidayFlags.Clear();
    m_damagedLineFlags.reset();
    File file;
    if (!file.Open(m_seams.root, kHolidayFileName, File::Mode::Read, nullptr)) return;
    // Only the year's line is decoded: the file holds 52 years.
    std::string bytes;
    const bool whole = file.ReadToEnd(bytes);  // else what could be read
    if (!whole && file.LastError() == EFBIG) {  // and say so
        m_seams.Message({QStringLiteral("休日ファイルが大きすぎるため、先頭の部分だけを読みました。\n") +
                                     QString::fromStdString(DescribeFileError(file.Path(), EFBIG)),
                                 QStringLiteral("Mirelan"), PromptButtons::Ok, PromptIcon::None});
    }
    file.Close();
    const std::string_view line = YearLineBytes(bytes, year);
    if (line.empty()) {
        // A year of the law that the file lacks is worked out and kept, so
        // that the calendar, the toggle's write-back and the terminal's
        // holidays command all see the same days. A file that could not be
        // read whole is not written: what was not read would be lost.
        if (!IsLawYear(year) || !TakesAddedYearLines(bytes)) return;
        m_holidayFlags = LawHolidays(year);
        if (whole) AddHolidayYearLine(m_seams.root, bytes, year, m_holidayFlags, nullptr);
        return;
    }
    const YearScan scan = ScanYearLine(DecodeCp932(line));
    m_holidayFlags = scan.flags;
    // One box for the load, however many places of the line are wrong.
    if (scan.reports > 0) m_damagedLineFlags = scan.flags;
    if (scan.reports > 0)
        m_seams.Message({ReportText(scan.reportLine), QStringLiteral("休日データが不正です。"),
                                 PromptButtons::Ok, PromptIcon::None});
}

bool CalendarPane::SaveHolidayYear(int year, bool sayEveryFailure)
{
    std::string error;
    bool renameFailed = false;
    // Otherwise only a failed rename is shown; a side file that cannot be
    // written leaves the holiday file as it was, silently.
    if (WriteHolidayYear(year, error, renameFailed) || !(renameFailed || sayEveryFailure)) return true;
    m_seams.Message({QString::fromStdString(error), ApplicationName(), PromptButtons::Ok, PromptIcon::None});
    return false;
}

bool CalendarPane::WriteHolidayYear(int year, std::string& error, bool& renameFailed)
{
    renameFailed = false;
    if (year == 0) return true;  // no month has been shown yet
    if (m_damagedLineFlags && *m_damagedLineFlags == m_holidayFlags) return true;  // untouched: keep it as it stands
    // The toggles since the last save are one change, whenever they reach the file.
    ChangeScope change(m_seams.root, "holiday", std::to_string(year));
    return SaveHolidayYearFile(m_seams.root, year, m_holidayFlags, &error, &renameFailed);
}

bool CalendarPane::IsHoliday(int day) const { return m_holidayFlags.Get(m_calMonth, day); }

void CalendarPane::OnToggleHoliday()
{
    // The button acts on the day whose list is shown, and only while the
    // calendar shows that day's month, of that year.
    if (m_shownDay.year != m_calYear || m_shownDay.month != m_calMonth) return;
    const int day = m_shownDay.day;
    const bool holiday = !m_holidayFlags.Get(m_calMonth, day);
    m_holidayFlags.Set(m_calMonth, day, holiday);
    SetHolidayButtonText(holiday);
    BuildMonthGrid(m_calYear, m_calMonth, day);
    emit CommandDone();
}

// ---- the grid ------------------------------------------------------------

void CalendarPane::SetHolidayButtonText(bool holiday)
{
    m_controls.HolidayButton()->setText(holiday ? QStringLiteral("平日に設定") : QStringLiteral("休日に設定"));
}

void CalendarPane::ShowHolidayButtonForShownDay()
{
    // The toggle acts on the displayed day of the shown month (the month
    // alone is compared); elsewhere it does nothing and the text can stay.
    if (m_shownDay.month == m_calMonth) SetHolidayButtonText(m_holidayFlags.Get(m_calMonth, m_shownDay.day));
}

void CalendarPane::SetCellColor(int cell, ColorRef color)
{
    if (!ValidCell(cell)) return;
    const auto i = static_cast<size_t>(cell);
    m_month.m_cellTextColor[i] = color;
    m_month.m_cells->SetCellColor(cell, color);
}

void CalendarPane::SetCellFont(int cell, bool selectedDay)
{
    if (ValidCell(cell)) m_month.m_cells->SetCellSelectedFont(cell, selectedDay);
}

void CalendarPane::CopyShownMonthFlags(int month)
{
    for (int d = 1; d <= 31; ++d) m_month.m_shownMonthFlags[static_cast<size_t>(d - 1)] = m_holidayFlags.Get(month, d);
}

void CalendarPane::BuildMonthGrid(int year, int month, int day)
{
    const MonthLayout layout = LayOutMonth(year, month);
    auto cellOf = [&](int d) { return layout.firstCell + d - 1; };

    if (year == m_calYear && month == m_calMonth) {
        // The month is on screen: recolour the days whose flag changed and
        // move the selected-day font.
        for (int d = 1; d <= 31; ++d) {
            const bool flag = m_holidayFlags.Get(month, d);
            if (flag == (m_month.m_shownMonthFlags[static_cast<size_t>(d - 1)] != 0)) continue;
            SetHolidayButtonText(flag);
            SetCellColor(cellOf(d), flag ? kRed : kWhite);
        }
        if (day != m_calDay) {
            SetCellFont(cellOf(m_calDay), false);
            SetCellFont(cellOf(day), true);
            if (ValidCell(cellOf(day))) m_month.m_selectedCell = cellOf(day);
        }
        CopyShownMonthFlags(month);
        m_calYear = year;
        m_calMonth = month;
        m_calDay = day;
        ShowHolidayButtonForShownDay();
        MarkDayFileCells();
        return;
    }

    m_calYear = year;
    m_calMonth = month;
    m_calDay = day;
    m_month.m_caption->setText(QStringLiteral("%1年%2月").arg(year).arg(month));
    CalendarGrid& grid = *m_month.m_cells;
    grid.SetMonth(year, month);
    grid.SetCursorCell(-1);
    m_month.m_selectedCell = -1;
    for (int cell = 0; cell < MonthPane::kCells; ++cell) {
        const int d = layout.DayOfCell(cell);
        if (d == 0) {
            // Empty cells keep their font and colour; with no text neither shows.
            grid.SetCellText(cell, QString());
            continue;
        }
        if (m_shownDay == Date {year, month, d}) {
            SetCellFont(cell, true);
            m_month.m_selectedCell = cell;
            SetHolidayButtonText(m_holidayFlags.Get(month, day));
        } else {
            SetCellFont(cell, false);
        }
        SetCellColor(cell, m_holidayFlags.Get(month, d) ? kRed : kWhite);
        grid.SetCellText(cell, QString::number(d));
    }
    if (m_month.m_selectedCell < 0) m_month.m_selectedCell = 0;
    CopyShownMonthFlags(month);
    ShowHolidayButtonForShownDay();
    MarkDayFileCells();
}

void CalendarPane::MarkDayFileCells()
{
    // The days without a file would each read the whole data folder for
    // another spelling of their name; this reads it once for all of them.
    const DataRoot::ListingScope listings(m_seams.root);
    m_month.m_cellHasDayFile.fill(0);
    CalendarGrid& grid = *m_month.m_cells;
    for (int cell = 0; cell < MonthPane::kCells; ++cell) {
        const QString text = grid.CellText(cell);
        grid.SetCellHasDayFile(cell, false);
        if (text.isEmpty()) continue;
        const Date day {m_calYear, m_calMonth, text.toInt()};
        if (FileExists(m_seams.root, MakeDayFileName(day))) {
            m_month.m_cellHasDayFile[static_cast<size_t>(cell)] = 1;
            grid.SetCellHasDayFile(cell, true);
        }
    }
    grid.SetSelectedCell(m_shownDay.year == m_calYear && m_shownDay.month == m_calMonth
                             ? grid.CellOfDay(m_shownDay.day)
                             : -1);
    ShowTodayFrame();
    // The underlines are drawn on the window itself, under the cells.
    m_seams.window.update();
}

void CalendarPane::ShowTodayFrame()
{
    // Framed whichever day is selected: after a click on another day the
    // selected-day font has moved, and nothing else would say which is today.
    const Date today = m_seams.clock.Today();
    CalendarGrid& grid = *m_month.m_cells;
    grid.SetTodayDate(today);
    grid.SetTodayCell(today.year == m_calYear && today.month == m_calMonth ? grid.CellOfDay(today.day) : -1);
}

void CalendarPane::MarkDayFileOf(std::string_view path)
{
    for (int cell = 0; cell < MonthPane::kCells; ++cell) {
        const QString text = m_month.m_cells->CellText(cell);
        if (text.isEmpty()) continue;
        if (MakeDayFileName({m_calYear, m_calMonth, text.toInt()}) != path) continue;
        const std::uint8_t mark = FileExists(m_seams.root, path) ? 1 : 0;
        if (m_month.m_cellHasDayFile[static_cast<size_t>(cell)] != mark) {
            m_month.m_cellHasDayFile[static_cast<size_t>(cell)] = mark;
            m_month.m_cells->SetCellHasDayFile(cell, mark == 1);
            m_seams.window.update();
        }
        return;
    }
}

int CalendarPane::DayOfCell(int cell) const
{
    if (!ValidCell(cell)) return 0;
    const QString text = m_month.m_cells->CellText(cell).left(128);
    return text.isEmpty() ? 0 : text.toInt();
}

void CalendarPane::SelectDayCell(int cell, int day)
{
    SetHolidayButtonText(IsHoliday(day));
    SetCellFont(m_month.m_selectedCell, false);
    SetCellFont(cell, true);
    m_month.m_selectedCell = cell;
    m_month.m_cells->SetSelectedCell(cell);
    m_month.m_cells->SetCursorCell(cell);
    m_calDay = day;
    m_shownDay = {m_calYear, m_calMonth, day};
}

DayMarks CalendarPane::DestinationDayMarks()
{
    // The shown year's flags as they stand, toggles not yet written included;
    // any other year as the calendar would show it, read once and written
    // nowhere.
    auto years = std::make_shared<std::map<int, HolidayFlags>>();
    (*years)[m_calYear] = m_holidayFlags;
    const DataRoot& root = m_seams.root;
    DayMarks marks;
    marks.holiday = [years, &root](const Date& day) {
        auto it = years->find(day.year);
        if (it == years->end()) it = years->emplace(day.year, ReadHolidayYear(root, day.year)).first;
        return it->second.Get(day.month, day.day);
    };
    marks.hasFile = [&root](const Date& day) { return FileExists(root, MakeDayFileName(day)); };
    return marks;
}

// ---- commands ------------------------------------------------------------

void CalendarPane::OnCalendarMonthStep(int step, int day)
{
    const Date before = Position();
    if (step < 0)
        OnPrevMonth();
    else
        OnNextMonth();
    // A failed holiday save keeps the month: the keys stay where they were.
    if (Position().month == before.month && Position().year == before.year) return;
    m_month.m_cells->SetCursorCell(m_month.m_cells->CellOfDay(day));
    m_month.m_cells->setFocus(Qt::OtherFocusReason);
}

void CalendarPane::OnNextMonth()
{
    int year = m_calYear, month = m_calMonth + 1;
    if (m_calMonth == 12) {
        if (!SaveHolidayYear(m_calYear)) return;
        LoadHolidayYear(++year);
        month = 1;
    }
    BuildMonthGrid(year, month, 1);
    emit CommandDone();
}

void CalendarPane::OnPrevMonth()
{
    int year = m_calYear, month = m_calMonth - 1;
    if (m_calMonth == 1) {
        if (!SaveHolidayYear(m_calYear)) return;
        LoadHolidayYear(--year);
        month = 12;
    }
    BuildMonthGrid(year, month, 1);
    emit CommandDone();
}

}  // namespace mirelan
