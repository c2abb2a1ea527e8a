#pragma once

#include "cli/CommandRequest.h"
#include "cli/CommandResult.h"
#include "cli/TaskBook.h"

namespace mirelan::cli {

using CommandRunner = CommandResult (*)(const CommandRequest&, const Environment&);

// Runs one command as one change for undo (but undo, redo and remind, which
// are none), with the conflict copies merged once for all of it and what they
// have to tell said after it. Every writer that acts as a terminal command
// (the terminal, quick add) runs through here.
CommandResult RunAsOneChange(const CommandRequest& request, const Environment& env, CommandRunner run);

}  // namespace mirelan::cli
