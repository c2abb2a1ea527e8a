#pragma once

#include <string>

namespace mirelan {

// Loads the window's library (beside the program in a build tree, else where
// the installation puts it) and runs the window in this process. The exit
// status; 1 with one line on standard error when the library cannot be loaded.
int RunWindow(char* argv0, const std::string& root, const std::string& screenshot, bool quickAdd = false);

}  // namespace mirelan
