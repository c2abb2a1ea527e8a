#pragma once

// Which of the calendar's 42 cells (six weeks of seven days, Sunday first)
// holds which day of a month.
namespace mirelan {

struct MonthLayout {
    static constexpr int kCells = 42;

    // The cell of day 1: the weekday column of the 1st.
    int firstCell = 0;
    // Days in the month.
    int days = 0;

    // The day shown in the cell, or 0 for an empty cell.
    int DayOfCell(int cell) const;
    // The cell of the day, or -1 for a day the month does not have.
    int CellOfDay(int day) const;
};

MonthLayout LayOutMonth(int year, int month);

}  // namespace mirelan
