#include "calendar/MonthGrid.h"

#include "calendar/DateMath.h"

namespace mirelan {

int MonthLayout::DayOfCell(int cell) const
{
    const int day = cell - firstCell + 1;
    return cell >= 0 && cell < kCells && day >= 1 && day <= days ? day : 0;
}

int MonthLayout::CellOfDay(int day) const
{
    return day >= 1 && day <= days ? firstCell + day - 1 : -1;
}

MonthLayout LayOutMonth(int year, int month)
{
    // Every month fits: at most 6 leading empty cells plus 31 days.
    return {DayOfWeek(year, month, 1) - 1, DaysInMonth(year, month)};
}

}  // namespace mirelan
