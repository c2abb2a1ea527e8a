#pragma once

#include "cli/CommandRequest.h"
#include "cli/CommandResult.h"
#include "cli/TaskBook.h"

namespace mirelan::cli {

// mirelan add [DATE | --side-b] TEXT... [--remark R] [--done]
CommandResult RunAdd(const CommandRequest& request, const Environment& env);

// mirelan done|undone|remove [DATE | --side-b] N... (numbers and ranges, as one change)
CommandResult RunDone(const CommandRequest& request, const Environment& env);
CommandResult RunUndone(const CommandRequest& request, const Environment& env);
CommandResult RunRemove(const CommandRequest& request, const Environment& env);

// mirelan edit [DATE | --side-b] N [TEXT...] [--remark R]: task N changed in place.
CommandResult RunEdit(const CommandRequest& request, const Environment& env);

}  // namespace mirelan::cli
