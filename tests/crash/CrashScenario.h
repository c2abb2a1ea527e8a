#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/DataRoot.h"

namespace mirelan::test {

// The saves the crash test drives, as one cycle numbered g that the child runs
// again and again: the Side B save, the day-file save (every fifth list is
// empty, so the file is deleted), the settings and theme writes, a move's
// append to a day file that a save starts anew every ten cycles, and the
// holiday year's rewrite through the side file, then the save of the list the
// move took its task from, and a carry whose save of its source list fails
// and is rolled back before a session end saves that list. Every file's content after
// cycle g is a known function of g, and the Side B file names its cycle, so
// after a kill each file can be checked byte for byte against the cycle before
// and the one that was running.
namespace crash {

// File name (slash-separated, under the root) → bytes; no entry = no file.
using Files = std::map<std::string, std::string>;

// The files as cycle g leaves them.
Files Expected(long g);

// A task on its way between two files in cycle g: its record text (CP932,
// with the TAB that ends it) and both files. After any kill it is in one of
// them or in both.
struct InFlight {
    std::string what, task, from, to;
};
std::vector<InFlight> TasksInFlight(long g);

// The failed carry's target: it is missing after every cycle, but a kill
// between the carry's append and its rollback leaves it holding the one
// carried record (CarryCopy).
std::string CarryCopyName();
std::string CarryCopy();

// The cycle the Side B file names, or -1 when it names none.
long CycleOf(const std::string& sideBBytes);

// Runs cycle g through the program's own save paths. A cycle run again after
// a kill (the same g) ends in the same files.
bool RunCycle(const DataRoot& root, long g, std::string* error);

// What the program does at its start before it takes the lock.
void GenerateHolidayFileIfMissing(const DataRoot& root);

// The cycle to run first in a data folder left by a killed child: the one
// the Side B file names (it may not have finished), or 0.
long FirstCycle(const DataRoot& root);

}  // namespace crash
}  // namespace mirelan::test
