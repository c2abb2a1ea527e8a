#pragma once

#include "cli/CommandRequest.h"
#include "cli/CommandResult.h"
#include "cli/TaskBook.h"

// The commands that exchange tasks with other calendars, `export` (libical)
// and `sync` (Qt Network), in a library of their own: the program loads it
// for them alone, so that every other command maps neither Qt nor libical.
extern "C" {

// Runs the command as the program would, in this library's own copy of the
// command code: its change journal, conflict-copy merge and lock.
typedef void (*MirelanExchangeRun)(const mirelan::cli::CommandRequest* request, const mirelan::cli::Environment* env,
                                   mirelan::cli::CommandResult* result);

__attribute__((visibility("default"))) void mirelan_exchange_run(const mirelan::cli::CommandRequest* request,
                                                                  const mirelan::cli::Environment* env,
                                                                  mirelan::cli::CommandResult* result);
}

namespace mirelan {
class Clock;
class DataRoot;
}

extern "C" {

// A writing command handed to the window, run in this library under the
// lock the window holds, in the language of the terminal that gave it.
typedef void (*MirelanWindowCommandRun)(const mirelan::cli::CommandRequest* request, const mirelan::DataRoot* root,
                                        const mirelan::Clock* clock, bool japanese, mirelan::cli::CommandResult* result);

__attribute__((visibility("default"))) void mirelan_window_command_run(const mirelan::cli::CommandRequest* request,
                                                                        const mirelan::DataRoot* root,
                                                                        const mirelan::Clock* clock, bool japanese,
                                                                        mirelan::cli::CommandResult* result);
}
