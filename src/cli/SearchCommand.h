#pragma once

#include "cli/CommandRequest.h"
#include "cli/CommandResult.h"
#include "cli/TaskBook.h"

namespace mirelan::cli {

// mirelan search TEXT... [--from DATE] [--to DATE] [--open | --done] [--format text|tsv]
CommandResult RunSearch(const CommandRequest& request, const Environment& env);

}  // namespace mirelan::cli
