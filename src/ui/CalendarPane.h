#pragma once

#include <QObject>

#include <optional>
#include <string>
#include <string_view>

#include "calendar/Holidays.h"
#include "ui/MoveDateGrid.h"
#include "ui/WindowColors.h"
#include "ui/WindowSeams.h"
#include "values/Date.h"

namespace mirelan {

// The calendar pane and what it stands for: the month shown and its day
// (the calendar's position), the day whose list is shown, the holiday flags
// of the shown year behind the red days, and the day-file marks.
class CalendarPane : public QObject {
    Q_OBJECT

public:
    CalendarPane(const WindowSeams& seams, WindowControls& controls, MonthPane& month);

    // The day whose list Side A shows; the calendar need not be showing it.
    const Date& ShownDay() const { return m_shownDay; }
    void SetShownDay(const Date& day) { m_shownDay = day; }
    // The month shown and its selected day; all 0 before the first build.
    Date Position() const { return {m_calYear, m_calMonth, m_calDay}; }
    void ForgetPosition() { m_calYear = m_calMonth = m_calDay = 0; }
    HolidayFlags& Holidays() { return m_holidayFlags; }
    const HolidayFlags& Holidays() const { return m_holidayFlags; }
    // Whether `day` of the shown month is a holiday.
    bool IsHoliday(int day) const;

    // Writes the holiday file anew, atomically; silent when it cannot.
    void GenerateHolidayFile();
    // The year's flags from the holiday file; all clear when it has no line.
    void LoadHolidayYear(int year);
    // Puts the year's flags back into the holiday file. False, after showing
    // the reason, when the file could not be replaced; the command ends then.
    // A side file that cannot be written is said only with `sayEveryFailure`.
    bool SaveHolidayYear(int year, bool sayEveryFailure = false);
    // The same write without a box: false with the file and the reason;
    // `renameFailed` marks the one failure SaveHolidayYear shows.
    bool WriteHolidayYear(int year, std::string& error, bool& renameFailed);

    // Shows the month with `day` selected: a full build for another month, a
    // refresh of what changed when the month is already shown.
    void BuildMonthGrid(int year, int month, int day);
    void MarkDayFileCells();
    // The day-file mark of the shown month's day whose file is `path`, probed
    // again after that file was written, created or deleted.
    void MarkDayFileOf(std::string_view path);
    // Today's frame on the calendar, moved when the date has changed.
    void ShowTodayFrame();
    // The holiday button by the flag of the day it toggles.
    void ShowHolidayButtonForShownDay();
    // The day of cell 0..41 of the shown month; 0 for an empty cell.
    int DayOfCell(int cell) const;
    // A day click's part on the pane: the cell selected, its day shown.
    void SelectDayCell(int cell, int day);
    // The destination dialog's holidays and day-file marks.
    DayMarks DestinationDayMarks();

    // The pane's commands.
    void OnToggleHoliday();
    void OnPrevMonth();
    void OnNextMonth();
    // The calendar's arrow keys past the month's ends: the month turns as
    // "←" or "→" turn it, and the keys go on from `day` of the new month.
    void OnCalendarMonthStep(int step, int day);

signals:
    // A command of the pane is done: the focus goes back to where typing goes.
    void CommandDone();

private:
    void SetHolidayButtonText(bool holiday);
    void SetCellColor(int cell, ColorRef color);
    void SetCellFont(int cell, bool selectedDay);
    void CopyShownMonthFlags(int month);

    WindowSeams m_seams;
    WindowControls& m_controls;
    MonthPane& m_month;
    Date m_shownDay;
    int m_calYear = 0;
    int m_calMonth = 0;
    int m_calDay = 0;
    HolidayFlags m_holidayFlags;
    // The flags of a year line that could not be read to its end, as far as
    // they were read. While none is toggled, that line is left as it stands:
    // written back, it would lose every day after the damage.
    std::optional<HolidayFlags> m_damagedLineFlags;
};

}  // namespace mirelan
