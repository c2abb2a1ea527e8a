#pragma once

class QWidget;

namespace mirelan {

// For the start-up benchmark only. When MIRELAN_FIRST_FRAME is set in the
// environment, the first paint of `window` after this call is followed, once
// that frame is flushed, by the line "first-frame-ns <CLOCK_MONOTONIC ns>" on
// standard output and an immediate exit with status 0: nothing is saved and no
// file is touched. Set to "stay", the line is written and the program goes on
// (for tests that act once the window is up). Without the variable it does
// nothing.
void ArmFirstFrameProbe(QWidget* window);

}  // namespace mirelan
