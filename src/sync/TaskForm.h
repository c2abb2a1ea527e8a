#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "values/Date.h"

namespace mirelan::sync {

// The list a task is in: "20261214" for a day, "B" for Side B. The same
// eight digits a day file's name and records carry.
inline constexpr std::string_view kSideBList = "B";

std::string ListOfDate(const Date& date);
// The day of a list; none for Side B and for anything that names no day a
// task can be kept for.
std::optional<Date> DateOfList(std::string_view list);
bool IsList(std::string_view list);
// "TODO\todov20261214.txt" or "TODO\todow.txt".
std::string ListFileName(std::string_view list);

// A task as a list shows it and as the sync compares it: where it is, its
// text and remark as a row holds them, and its mark.
struct TaskForm {
    std::string list;
    std::u16string text;
    std::u16string remark;
    bool done = false;

    friend bool operator==(const TaskForm&, const TaskForm&) = default;
};

}  // namespace mirelan::sync
