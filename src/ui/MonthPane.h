#pragma once

#include <array>
#include <cstdint>

#include "ui/WindowColors.h"

class QLabel;
class QPushButton;

namespace mirelan {

// The month calendar at the right of the window: caption, the two month
// buttons, seven weekday headings and 42 day cells in six weeks.
struct MonthPane {
    static constexpr int kCells = 42;

    QLabel* m_caption = nullptr;
    QPushButton* m_prevMonth = nullptr;
    QPushButton* m_nextMonth = nullptr;
    std::array<QLabel*, 7> m_headings {};
    std::array<QLabel*, kCells> m_cells {};
    QLabel* m_selectedCell = nullptr;

    // Text colour of each cell and whether its day has a day file; the
    // window's painting draws the underline from the latter.
    std::array<ColorRef, kCells> m_cellTextColor {};
    std::array<std::uint8_t, kCells> m_cellHasDayFile {};
    // The shown month's holiday flags (days 1..31) as of the last grid build,
    // so that a refresh recolours only the days that changed since.
    std::array<std::uint8_t, 31> m_shownMonthFlags {};
};

}  // namespace mirelan
