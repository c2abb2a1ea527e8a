#pragma once

#include <string>

#include "storage/ChangeJournal.h"

namespace mirelan {

// What a change did to the task files, worked out from the bytes, for its
// description: the list a task left or changed in, the list a task came
// to, the first such task's text and how many tasks.
struct ChangeSummary {
    std::string list;  // "TODO\todov20261214.txt", "TODO\todow.txt" or empty
    std::string to;    // for a move: where it went
    std::u16string task;
    int tasks = 0;
    bool doneAfter = false;  // the task's mark after the change
    bool added = false;      // tasks came to `list` and none left it
    bool removed = false;    // tasks left `list` and none came
    bool marksOnly = false;  // only the done marks changed: a tick
};
ChangeSummary SummarizeChange(const JournalEntry& entry);

}  // namespace mirelan
