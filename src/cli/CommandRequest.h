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
    // sync
    std::optional<std::string> setup;            // --setup URL
    std::optional<std::string> user;             // --user NAME
    std::optional<std::string> passwordCommand;  // --password-command CMD
    std::optional<std::string> ca;               // --ca FILE
    std::optional<std::string> history;          // --history DAYS|all
    bool forget = false;                         // --forget
    // How many operands came before "--", when it was given: after it come
    // only operands, none of them a date ("add -- -5 kg").
    std::optional<size_t> operandsBeforeEnd;
    bool list = false;                  // undo --list
    bool open = false;                  // --open
    // repeat
    std::optional<std::string> until;   // --until
    std::optional<std::string> shift;   // --shift
    bool keepFuture = false;            // --keep-future
    bool dryRun = false;                // import --dry-run
    // remind
    bool remindOn = false;              // --on
    bool remindOff = false;             // --off
    std::optional<std::string> lead;    // --lead MINUTES
    // Not from the command line: the text the caller saw at the one task
    // number given (the tray's menu), which done, undone and remove find
    // there under the lock or refuse, so that a list changed meanwhile never
    // has another task ticked.
    std::optional<std::string> expectedText;
};

}  // namespace mirelan::cli
