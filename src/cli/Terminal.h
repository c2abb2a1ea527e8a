#pragma once

#include <string>

#include "cli/CommandRequest.h"
#include "cli/CommandResult.h"
#include "cli/TaskBook.h"

namespace mirelan::cli {

// The command names the command line knows, in the order help lists them.
bool IsCommandName(const std::string& name);

// Runs one command; prints nothing.
CommandResult RunCommand(const CommandRequest& request, const Environment& env);

// The edge: picks the data folder as the window does (--root DIR, else
// $MIRELAN_ROOT, else the default one), runs the command against today's
// date, and prints what it gave back. Returns the exit status.
int RunTerminalCommand(const CommandRequest& request, const std::string& rootOption);

}  // namespace mirelan::cli
