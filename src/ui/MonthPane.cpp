/*
 * Turns the cells' text white again, storing the colours first because ApplyCellColor reads them
 * back to build each label's palette.
 */
#include "ui/MonthPane.h"

#include <QLabel>

namespace mirelan {

void MonthPane::ResetCellColors()
{
    m_cellTextColor.fill(kWhite);
    for (int i = 0; i < kCells; ++i) ApplyCellColor(i);
}

void MonthPane::ApplyCellColor(int index)
{
    QLabel* cell = m_cells[static_cast<size_t>(index)];
    if (cell) cell->setPalette(m_colors.Cell(m_cellTextColor[static_cast<size_t>(index)]));
}

}  // namespace mirelan
