#pragma once

#include <string>

namespace mirelan::test {

// File permissions do not stop root, so a test about unreadable files has to
// run as an ordinary user. Called first in such a test: run as root, it hands
// the current test to a copy of the test program started as "nobody" through
// setpriv, takes over that copy's outcome and returns true, and the caller
// returns at once; when the hand-over is impossible the test is skipped with
// the reason. Run as anyone else it returns false and the test runs here.
// A test that starts `program` names it: the build folder may lie in a
// private home (root's, in CI) where nobody cannot start it either, so nobody
// is given a copy of it. Only the program is copied, not the libraries it
// loads for the window or for `export` and `sync`.
bool HandedToNobody(const std::string& program = {});

// The program a test started: in the test run as nobody, that copy.
std::string ProgramForThisUser(const std::string& program);

}  // namespace mirelan::test
