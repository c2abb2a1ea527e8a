#pragma once

#include <vector>

#include "sync/TaskForm.h"

namespace mirelan::sync {

// Day files carry no identifiers: the tasks the lists hold now are told
// from the forms last agreed by comparing them, each used once, in this
// order of trust:
//   1. the same list, text, remark and mark: unchanged;
//   2. the same list and text: ticked, unticked or given another remark;
//   3. the same text in another list: carried or moved (the same remark
//      and mark first, then the same remark, then the text alone);
//   4. in one list, exactly one agreed task gone and one new task there: an edit;
//   5. in all the lists, exactly one agreed task gone and one new task: edited
//      and carried or moved;
// and what is left over was removed (agreed) or added (current). Where this
// cannot tell, it takes a task for removed and added rather than pair two
// that are not the same: both are then kept.
//
// Returns, for every agreed form, the index of the current task it became,
// or -1 for removed.
std::vector<int> MatchTasks(const std::vector<TaskForm>& agreed, const std::vector<TaskForm>& current);

}  // namespace mirelan::sync
