#pragma once

#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "calendar/Date.h"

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
// per item, stamped with the given time.
std::string WriteCalendar(const std::vector<TodoItem>& items, std::time_t stamp);

}  // namespace mirelan::ics
