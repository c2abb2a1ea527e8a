#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/DataRoot.h"
#include "storage/TextFiles.h"
#include "values/TaskRecord.h"

namespace mirelan::cli {

// The conflict copies a file-sync tool left beside the lists are merged
// before a command reads any list. It lives for one command: the copies are
// listed and merged once, and what the user must hear about them is said once.
class CopyMergeScope {
public:
    explicit CopyMergeScope(const DataRoot& root);
    ~CopyMergeScope();
    CopyMergeScope(const CopyMergeScope&) = delete;
    CopyMergeScope& operator=(const CopyMergeScope&) = delete;

    // "mirelan: …" lines for standard error, each once.
    std::string Notes() const;

    struct State;

private:
    State* m_state;
    State* m_outer;
};

// The writing commands hold the window's lock while this lives; merges may
// then write without taking it themselves.
class WriteLockHeld {
public:
    WriteLockHeld();
    ~WriteLockHeld();
    WriteLockHeld(const WriteLockHeld&) = delete;
    WriteLockHeld& operator=(const WriteLockHeld&) = delete;
};

// Merges the copies of every list, once per command. Written under the lock;
// while the window holds it, nothing is written and ReadMergedRecords merges
// in memory instead (the window merges on its own next load).
void MergeAllCopies(TextFiles& files);

// The lists (the program's names) whose copies ReadMergedRecords merges in
// memory because they could not be merged into the files; empty when there
// are none, which is when a list reads as ReadRawRecords reads it.
std::vector<std::string> ListsMergedInMemory(TextFiles& files);

// Reads a list as ReadRawRecords does, with its conflict copies merged in.
void ReadMergedRecords(TextFiles& files, std::string_view path, RawRecordList& raw, std::string* unreadable);

}  // namespace mirelan::cli
