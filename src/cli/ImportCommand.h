#pragma once

#include <optional>
#include <string>

#include "cli/CommandRequest.h"
#include "cli/CommandResult.h"
#include "cli/TaskBook.h"

namespace mirelan::cli {

// mirelan import FILE|- [--format ics|todotxt|taskwarrior] [--dry-run] [--done] [--from DATE] [--to DATE]
CommandResult RunImport(const CommandRequest& request, const Environment& env);

// The import after the command line was read: what the window runs on a
// dropped file, under the lock it already holds (`lockHeld`).
struct ImportRequest {
    std::string file;             // a path, or "-" for standard input
    std::optional<std::string> format;  // none: recognised from the content
    bool dryRun = false;
    bool done = false;            // bring the done tasks too
    std::optional<Date> from, to;
};
CommandResult ImportFile(const ImportRequest& request, const Environment& env, bool lockHeld);

// The most bytes an import reads: a year of tasks in any of the formats is a
// small part of it, and a file past it is refused rather than read whole.
inline constexpr size_t kMaxImportBytes = 16 * 1024 * 1024;

}  // namespace mirelan::cli
