#pragma once

#include "cli/CommandRequest.h"
#include "cli/CommandResult.h"
#include "cli/TaskBook.h"

namespace mirelan::cli {

// mirelan list [DATE | --side-b] [--all-open] [--format text|tsv]
CommandResult RunList(const CommandRequest& request, const Environment& env);

}  // namespace mirelan::cli
