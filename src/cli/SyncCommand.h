#pragma once

#include "cli/CommandRequest.h"
#include "cli/CommandResult.h"
#include "cli/TaskBook.h"

namespace mirelan::cli {

// `mirelan sync`, `sync --setup URL ...` and `sync --forget`. Makes the
// QCoreApplication that Qt Network needs when there is none yet.
CommandResult RunSyncCommand(const CommandRequest& request, const Environment& env);

}  // namespace mirelan::cli
