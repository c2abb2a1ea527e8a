#pragma once

#include <string>

namespace mirelan {

// What the window's library shows: the window, the quick add box, or only the
// tray's icon and the reminders (`mirelan --background`).
enum class WindowMode { Window = 0, QuickAdd = 1, Background = 2 };

// Loads the window's library (beside the program in a build tree, else where
// the installation puts it) and runs the window in this process. The exit
// status; 1 with one line on standard error when the library cannot be loaded.
int RunWindow(char* argv0, const std::string& root, const std::string& screenshot, WindowMode mode = WindowMode::Window);

}  // namespace mirelan
