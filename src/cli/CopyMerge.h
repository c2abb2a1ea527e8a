#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/DataRoot.h"
#include "storage/TextFiles.h"
#include "values/TaskRecord.h"

namespace mirelan::cli {

// The conflict copies a file-sync tool left beside the lists are merged
// before a command reads any list. One of these lives for one command
// (RunCommand makes it and hands it on in the Environment): the copies are
// listed and merged once, and what the user must hear about them is said
// once.
class CopyMerges {
public:
    explicit CopyMerges(const DataRoot& root);
    ~CopyMerges();
    CopyMerges(const CopyMerges&) = delete;
    CopyMerges& operator=(const CopyMerges&) = delete;

    // Merges the copies of every list, once. Written under the lock; while
    // the window holds it, nothing is written and ReadMergedRecords merges in
    // memory instead (the window merges on its own next load).
    void MergeAll(TextFiles& files);

    // The lists (the program's names) whose copies ReadMergedRecords merges
    // in memory because they could not be merged into the files; empty when
    // there are none, which is when a list reads as ReadRawRecords reads it.
    std::vector<std::string> ListsMergedInMemory(TextFiles& files);

    // Reads a list as ReadRawRecords does, with its conflict copies merged in.
    void ReadMergedRecords(TextFiles& files, std::string_view path, RawRecordList& raw, std::string* unreadable);

    // "mirelan: …" lines for standard error, each once.
    std::string Notes() const;

    struct State;

private:
    friend class WriteLockHeld;
    std::unique_ptr<State> m_state;
};

// A writing command holds the window's lock while this lives; the merges
// may then write without taking it themselves.
class WriteLockHeld {
public:
    explicit WriteLockHeld(CopyMerges& merges);
    ~WriteLockHeld();
    WriteLockHeld(const WriteLockHeld&) = delete;
    WriteLockHeld& operator=(const WriteLockHeld&) = delete;

private:
    CopyMerges& m_merges;
};

}  // namespace mirelan::cli
