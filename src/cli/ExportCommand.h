#pragma once

#include "cli/CommandRequest.h"
#include "cli/CommandResult.h"
#include "cli/TaskBook.h"

namespace mirelan::cli {

// mirelan export --ics FILE|- [--from DATE] [--to DATE] [--side-b]
CommandResult RunExport(const CommandRequest& request, const Environment& env);

}  // namespace mirelan::cli
