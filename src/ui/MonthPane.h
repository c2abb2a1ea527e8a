#pragma once

#include <array>
#include <cstdint>

#include "ui/WindowColors.h"

class QLabel;
class QPushButton;

namespace mirelan {

class CalendarGrid;

// The month calendar at the right of the window: caption, the two month
// buttons, and the grid that paints seven weekday headings and 42 day cells
// in six weeks.
struct MonthPane {
    static constexpr int kCells = 42;

    QLabel* m_caption = nullptr;
    QPushButton* m_prevMonth = nullptr;
    QPushButton* m_nextMonth = nullptr;
    CalendarGrid* m_cells = nullptr;
    // The cell that the next day click gives back the normal font.
    int m_selectedCell = -1;

    // Text colour of each cell and whether its day has a day file; the
    // window's painting draws the underline from the latter.
    std::array<ColorRef, kCells> m_cellTextColor {};
    std::array<std::uint8_t, kCells> m_cellHasDayFile {};
    // The shown month's holiday flags (days 1..31) as of the last grid build,
    // so that a refresh recolours only the days that changed since.
    std::array<std::uint8_t, 31> m_shownMonthFlags {};
};

}  // namespace mirelan
