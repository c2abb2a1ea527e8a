#pragma once

#include <string>
#include <vector>

namespace mirelan {

// One option of a terminal command; valueName is null for a flag.
struct CommandOption {
    const char* name;
    const char* valueName;
    const char* help;
    const char* missing;  // the error when the value is missing
};

// What the command line knows of a terminal command.
struct CommandSpec {
    const char* name;
    const char* synopsis;  // after "mirelan "
    const char* summary;   // one line for the overview
    const char* details;   // the rest of `mirelan help NAME`
    std::vector<CommandOption> options;
};

const CommandSpec* FindCommandSpec(const std::string& name);

// "  list    print a day's list ..." lines, one per command.
std::string CommandSummaries();

// The whole text of `mirelan help NAME`.
std::string CommandHelpText(const CommandSpec& spec);

}  // namespace mirelan
