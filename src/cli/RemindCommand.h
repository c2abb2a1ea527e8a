#pragma once

#include "cli/CommandResult.h"
#include "cli/CommandRequest.h"
#include "cli/TaskBook.h"

namespace mirelan::cli {

// `remind [--on | --off] [--lead MINUTES]`: turns this computer's reminders
// on or off and sets how far ahead of a task's time they come, then says how
// they stand. Touches no data folder.
CommandResult RunRemind(const CommandRequest& request, const Environment& env);

}  // namespace mirelan::cli
