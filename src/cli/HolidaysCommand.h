#pragma once

#include "cli/CommandRequest.h"
#include "cli/CommandResult.h"
#include "cli/TaskBook.h"

namespace mirelan::cli {

// mirelan holidays YEAR
CommandResult RunHolidays(const CommandRequest& request, const Environment& env);

}  // namespace mirelan::cli
