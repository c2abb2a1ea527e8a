#pragma once

#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "values/Date.h"

namespace mirelan::ics {

// One task as a calendar program sees it. Texts are UTF-8.
struct TodoItem {
    std::string uid;
    std::string summary;
    std::string description;  // left out when empty
    std::optional<Date> due;  // an all-day due date; none for undated tasks
    bool completed = false;
};

// An iCalendar 2.0 text (CRLF line ends, long lines folded) with one VTODO
// per item, stamped with the given time. Control characters other than TAB,
// which no iCalendar text may hold, are left out of summary and description.
// A completed to-do's COMPLETED time is the end of its due day in local time
// (when the task was ticked is not kept), or the stamp when that is earlier or
// the to-do has no due day.
std::string WriteCalendar(const std::vector<TodoItem>& items, std::time_t stamp);

}  // namespace mirelan::ics
