#pragma once

#include <string>
#include <vector>

namespace mirelan {

struct Options {
    enum class Action { Run, Help, Version, Error };

    Action action = Action::Run;
    std::string root;        // --root DIR
    std::string screenshot;  // --screenshot FILE
    std::string error;       // one line, when action is Error
};

Options ParseOptions(const std::vector<std::string>& args);
std::string UsageText();

}  // namespace mirelan
