#pragma once

#include "cli/CommandResult.h"

// A file dropped on the window, imported by the exchange library (libical and
// Qt Core's JSON reader live there) as `mirelan import` would import it.
namespace mirelan {
class Clock;
class DataRoot;
}  // namespace mirelan

extern "C" {

// Imports `file` into the data folder `root`, on the calling thread, under
// the lock the window already holds, as one change for undo. `dryRun` only
// tells what would be added. The texts of `result` are Japanese.
typedef void (*MirelanWindowImportRun)(const mirelan::DataRoot* root, const mirelan::Clock* clock, const char* file,
                                       bool dryRun, mirelan::cli::CommandResult* result);

__attribute__((visibility("default"))) void mirelan_window_import_run(const mirelan::DataRoot* root,
                                                                       const mirelan::Clock* clock, const char* file,
                                                                       bool dryRun, mirelan::cli::CommandResult* result);
}
