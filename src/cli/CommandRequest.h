#pragma once

#include <optional>
#include <string>
#include <vector>

namespace mirelan::cli {

// A terminal command as the command line gave it, still as text (UTF-8):
// the options are checked against the command, the operands are not.
struct CommandRequest {
    std::string command;                // "list", "add", "done", ...
    std::vector<std::string> operands;  // what follows the command, options taken out
    bool sideB = false;                 // --side-b
    bool allOpen = false;               // --all-open
    bool done = false;                  // --done
    std::string format = "text";        // --format text|tsv
    std::optional<std::string> remark;  // --remark
    std::optional<std::string> from;    // --from
    std::optional<std::string> to;      // --to
    std::optional<std::string> ics;     // --ics FILE or -
    bool open = false;                  // --open
};

}  // namespace mirelan::cli
