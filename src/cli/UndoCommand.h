#pragma once

#include <string>

#include "cli/CommandRequest.h"
#include "cli/CommandResult.h"
#include "cli/TaskBook.h"
#include "storage/ChangeJournal.h"

namespace mirelan::cli {

// `undo` takes back the last change to the data folder, whether the window or
// a command made it; `undo --list` shows the recent changes; `redo` puts back
// what the last undo took back.
CommandResult RunUndo(const CommandRequest& request, const Environment& env);
CommandResult RunRedo(const CommandRequest& request, const Environment& env);

// The change in words, in the terminal's language:
// "2026-12-14: ticked “Book the dentist”".
std::string DescribeChange(const JournalEntry& entry);

}  // namespace mirelan::cli
