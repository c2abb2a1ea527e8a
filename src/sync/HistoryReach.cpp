#include "sync/HistoryReach.h"

#include <chrono>

namespace mirelan::sync {

bool WithinReach(const TaskForm& form, const Date& today, int days)
{
    if (!form.done || days == kAllHistory) return true;
    const std::optional<Date> day = DateOfList(form.list);
    if (!day) return true;  // Side B has no past
    using namespace std::chrono;
    const sys_days first = sys_days(year_month_day {year {today.year}, month {static_cast<unsigned>(today.month)},
                                                    std::chrono::day {static_cast<unsigned>(today.day)}}) -
                           std::chrono::days {days};
    const year_month_day from {first};
    const Date cut {static_cast<int>(from.year()), static_cast<int>(static_cast<unsigned>(from.month())),
                    static_cast<int>(static_cast<unsigned>(from.day()))};
    // The lists' names are the days' digits: they sort as the days do.
    return form.list >= ListOfDate(cut);
}

}  // namespace mirelan::sync
