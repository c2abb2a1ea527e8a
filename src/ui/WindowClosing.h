#pragma once

#include <cstdint>

namespace mirelan {

// 1 while the main window is ending: Enter and Esc then end it at once instead
// of acting on the rows, and no part of the window reads or writes a list any
// more. Set by "CLOSE" and by a lock held elsewhere.
extern std::uint8_t g_closing;

}  // namespace mirelan
