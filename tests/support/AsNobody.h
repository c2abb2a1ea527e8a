#pragma once

namespace mirelan::test {

// File permissions do not stop root, so a test about unreadable files has to
// run as an ordinary user. Called first in such a test: run as root, it hands
// the current test to a copy of the test program started as "nobody" through
// setpriv, takes over that copy's outcome and returns true, and the caller
// returns at once; when the hand-over is impossible the test is skipped with
// the reason. Run as anyone else it returns false and the test runs here.
bool HandedToNobody();

}  // namespace mirelan::test
