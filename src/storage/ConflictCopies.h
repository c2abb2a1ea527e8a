#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "storage/TextFiles.h"
#include "values/TaskList.h"

namespace mirelan {

// A data folder kept in a file-sync tool: when the same file changed on two
// computers before the tool passed the change on, the tool keeps one version
// under the real name and the other beside it as a "conflict copy". The tasks
// of a copy would be invisible in the window, so a list's copies are merged
// into it whenever the list is loaded.

// The bare name a conflict copy was made from, spelled as the copy spells it:
// "todov20261214.txt" for "todov20261214.sync-conflict-20261214-101500-ABCD123.txt",
// "todov20261214 (conflicted copy 2026-12-14 101500).txt",
// "todov20261214 (Jane's conflicted copy 2026-12-14).txt",
// "todov20261214 (conflict 1).txt" or "todov20261214 (Case Conflict).txt", in
// any letter case; a copy of a copy gives the first file. None for every other
// name: a user's "todov20261214 backup.txt" is not a copy.
std::optional<std::string> ConflictCopyOwner(std::string_view bareName);

// The conflict copies in the data folder: plain files only, sorted.
struct ConflictCopy {
    std::string name;   // bare name as it stands in the folder
    std::string owner;  // the bare name it is a copy of
};
std::vector<ConflictCopy> ListConflictCopies(const DataRoot& root);

// The task files a copy can be merged into: day files and the Side B file, as
// the program names them ("TODO\todov20261214.txt", "TODO\todow.txt"). None for
// the holiday, theme and settings files and everything else.
std::optional<std::string> TaskFileOfOwner(std::string_view ownerBareName);

// What a merge has to tell the user.
struct ConflictNotice {
    enum class Kind {
        WaitingForRoom,  // the list is full: `count` tasks stay in the copy
        Damaged,         // part of the copy could not be read: the copy stays
        NotMerged,       // the list or the copy could not be read or written
        CopyOfOtherFile, // a copy of a file that is not a task list: left as it is
    };
    Kind kind;
    std::string file;    // the program's name of the real file
    std::string copy;    // the copy's bare name
    std::string detail;  // the file and the system's reason, when there is one
    int count = 0;
};

// One list with its copies, read and merged in memory; nothing written yet.
struct ConflictMerge {
    struct Copy {
        std::string name;              // bare name in the data folder
        std::vector<TaskEntry> tasks;  // as read from it
        std::vector<TaskEntry> left;   // what did not fit into the list
        bool damaged = false;          // some of it could not be read
        std::string problem;           // why, naming the copy
    };
    std::string file;                // program name of the real file
    std::vector<TaskEntry> merged;   // the real file's tasks in its order, then the new ones of the copies
    std::string rest;                // the real file's bytes past its 30 shown records, kept as they are
    bool changed = false;            // the merged list differs from the real file
    std::string unreadable;          // the real file is there but cannot be read: nothing may be written
    std::vector<Copy> copies;
};

// Reads the task file and the named copies of it (bare names in the data
// folder) and merges them: a task in both unchanged is kept once, a task open
// in one and done in the other once as done, tasks found only in a copy are
// added after the real file's own, as far as the list has room.
ConflictMerge PlanConflictMerge(TextFiles& files, std::string_view taskFile, const std::vector<std::string>& copyNames);

// What telling the user about a planned merge takes, before anything is written.
std::vector<ConflictNotice> PlanNotices(const ConflictMerge& plan);

// Carries the merge out. The merged list replaces the real file first, and
// only then each copy goes (or keeps just what did not fit): a kill in between
// leaves a copy whose tasks the real file already has, and merging it again
// doubles nothing. A damaged copy stays as it is.
std::vector<ConflictNotice> ApplyConflictMerge(TextFiles& files, const ConflictMerge& plan);

// Finds the copies of one task file and merges them. Nothing is read or
// written when there are none.
std::vector<ConflictNotice> MergeConflictCopies(TextFiles& files, std::string_view taskFile);

// The start-up pass: every day file's and the Side B file's copies merged,
// the copies of other files reported and left, with one listing of the folder.
std::vector<ConflictNotice> MergeAllConflictCopies(TextFiles& files);

// The retention sweep has deleted these day files (bare names): their copies
// go with them. Copies of a day file that is still there stay.
void RemoveConflictCopiesOfRemoved(const DataRoot& root, const std::vector<std::string>& removedDayFiles);
// The same among copies listed before.
void RemoveConflictCopiesOfRemoved(const DataRoot& root, const std::vector<std::string>& removedDayFiles,
                                   const std::vector<ConflictCopy>& copies);

// The merged records as the load reads them from a file, for a reader that
// may not write (the window holds the lock).
void MergedRecords(const ConflictMerge& plan, RawRecordList& raw);

}  // namespace mirelan
