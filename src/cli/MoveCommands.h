#pragma once

#include "cli/CommandRequest.h"
#include "cli/CommandResult.h"
#include "cli/TaskBook.h"

namespace mirelan::cli {

// mirelan carry [DATE] N [--to DATE]: task N on to the next day, or the date given.
CommandResult RunCarry(const CommandRequest& request, const Environment& env);

// mirelan move [DATE] N: task N of the day to the undated list (Side B);
// mirelan move --side-b N [--to DATE]: task N of Side B to the day (today).
CommandResult RunMove(const CommandRequest& request, const Environment& env);

}  // namespace mirelan::cli
