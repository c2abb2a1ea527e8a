#pragma once

#include <string>
#include <vector>

#include "cli/CommandRequest.h"

namespace mirelan {

struct Options {
    enum class Action { Run, Help, Version, Error, Command };

    Action action = Action::Run;
    std::string root;        // --root DIR
    std::string screenshot;  // --screenshot FILE
    bool quickAdd = false;   // --quick-add
    bool background = false; // --background
    std::string text;        // Help: the text for standard output; Error: for standard error
    cli::CommandRequest command;  // Command: what to run
};

// Reads the command line (the arguments after the program name, UTF-8): the
// window's options, or a terminal command with its own.
Options ParseOptions(const std::vector<std::string>& args);
std::string UsageText();

}  // namespace mirelan
