#pragma once

#include <string>

#include "cli/CommandRequest.h"
#include "cli/CommandResult.h"
#include "cli/TaskBook.h"
#include "values/Date.h"

namespace mirelan::cli {

// mirelan repeat add|list|remove|next
CommandResult RunRepeat(const CommandRequest& request, const Environment& env);

// Before `list DATE` reads a day within a rule's reach: writes the day's
// occurrences (and the coming week's) as the window would, when the data
// folder's lock can be had. Messages for the user go to `err`.
void WriteOccurrencesBeforeReading(const Environment& env, const Date& day, std::string& err);

}  // namespace mirelan::cli
