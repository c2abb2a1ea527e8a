#pragma once

#include <optional>

#include "platform/DataRoot.h"
#include "values/Date.h"
#include "values/TaskList.h"

namespace mirelan::desktop {

// A day's list as the window builds it, open tasks first, read from its file
// as a load does (no lock); nothing when the file is there but cannot be read,
// so that nothing of it is reminded or offered.
std::optional<TaskList> ReadDayList(const DataRoot& root, const Date& day);

}  // namespace mirelan::desktop
