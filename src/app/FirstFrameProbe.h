#pragma once

#include <functional>

class QWidget;

namespace mirelan {

// For the start-up benchmark only. When MIRELAN_FIRST_FRAME is set in the
// environment, the first paint of `window` after this call is followed, once
// that frame is flushed, by the line "first-frame-ns <CLOCK_MONOTONIC ns>" on
// standard output and an exit with status 0 as soon as `settle` has returned
// (the start's own read of the data folder ending, which may leave the cache
// of its names for the next start, outside the data folder): nothing is saved
// and no file of the data folder is touched. Set to "stay", the line is
// written and the program goes on (for tests that act once the window is up).
// Without the variable it does nothing.
void ArmFirstFrameProbe(QWidget* window, std::function<void()> settle = {});

}  // namespace mirelan
