/*
 * Translates between a list's name, its date and its file name. DateOfList is the one judge of
 * what names a day, and the other two lookups rest on it.
 */
#include "sync/TaskForm.h"

#include <cstdio>

#include "calendar/TaskDateRange.h"
#include "storage/TaskFile.h"

namespace mirelan::sync {

std::string ListOfDate(const Date& date)
{
    char text[32];
    std::snprintf(text, sizeof text, "%04d%02d%02d", date.year, date.month, date.day);
    return text;
}

std::optional<Date> DateOfList(std::string_view list)
{
    // The three widths add up to eight, so this check keeps every index below in range.
    if (list.size() != 8) return std::nullopt;
    int value[3] = {0, 0, 0};
    const int widths[3] = {4, 2, 2};
    size_t at = 0;
    for (int part = 0; part < 3; ++part) {
        for (int i = 0; i < widths[part]; ++i, ++at) {
            if (list[at] < '0' || list[at] > '9') return std::nullopt;
            value[part] = value[part] * 10 + (list[at] - '0');
        }
    }
    const Date date {value[0], value[1], value[2]};
    if (!IsTaskDate(date)) return std::nullopt;
    return date;
}

bool IsList(std::string_view list) { return list == kSideBList || DateOfList(list).has_value(); }

std::string ListFileName(std::string_view list)
{
    // Whatever names no day gets Side B's file, so a caller unsure of a name has to ask IsList
    // first.
    if (const auto date = DateOfList(list)) return MakeDayFileName(*date);
    return std::string(kSideBFileName);
}

}  // namespace mirelan::sync
