#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/DataRoot.h"
#include "platform/File.h"

namespace mirelan {

// The change journal: what the last changes did to the data folder, so that
// any of them can be taken back and put back again, whichever copy of the
// program made it. Each change is one file of the folder "undo-journal" beside
// "TODO" (never inside it, where day files, conflict copies and the retention
// sweep are looked for), named by its number and its state:
//   0000000042.change   made (the newest of these is what an undo takes back)
//   0000000043.undone   taken back (the oldest of these is what a redo puts back)
//   0000000044.note     listed only, never taken back (the retention sweep)
// An entry starts with a line saying what it is, then holds each file the
// change touched with its whole bytes before and after ("-" for no file).
inline constexpr std::string_view kJournalDirName = "undo-journal";
inline constexpr int kJournalMaxEntries = 100;
// All entries together stay under this; a single change may take a quarter.
inline constexpr long long kJournalMaxBytes = 4LL << 20;
inline constexpr long long kJournalMaxEntryBytes = kJournalMaxBytes / 4;

struct JournalFile {
    std::string name;                   // as the program names it: "TODO\todov20261214.txt"
    std::optional<std::string> before;  // none: there was no file
    std::optional<std::string> after;
};

struct JournalEntry {
    enum class State { Made, Undone, Note };
    long long number = 0;
    State state = State::Made;
    std::string time;    // "2026-12-14 09:30", local
    std::string kind;    // what made it: "done", "tick", "carry", "holiday-on", ...
    std::string detail;  // a kind's own words: a date, a count
    std::vector<JournalFile> files;
    // Why the change could not be kept (a file too large or unreadable); it
    // is listed, but cannot be taken back.
    std::string unrecorded;
};

// One change, from its first file write to its end: every file written
// through the file layer on this thread meanwhile belongs to it. The entry is
// written (atomically) before each write reaches its file, so a kill between
// the two leaves an entry whose files still hold their bytes before, which an
// undo recognises. A scope opened inside another adds its files to the outer
// one: a command that saves through several helpers is one change.
class ChangeScope final : public FileChangeWatcher {
public:
    ChangeScope(const DataRoot& root, std::string kind, std::string detail = {});
    ~ChangeScope();
    ChangeScope(const ChangeScope&) = delete;
    ChangeScope& operator=(const ChangeScope&) = delete;

    // Ends the change: files left as they were are dropped from the entry, an
    // entry with no file left goes. Called while the data folder's lock is
    // still held; the destructor does it otherwise.
    void Finish();
    // Why the change could not be journalled; empty when it was, or when it
    // changed nothing.
    const std::string& Problem() const { return m_problem; }
    void SetDetail(std::string detail);

    void BeforeFileChange(const std::string& path, std::optional<std::string_view> after) override;
    void AfterFileChange(const std::string& path, bool changed) override;
    void BeforeFileChanges(const std::vector<std::pair<std::string, std::string_view>>& changes) override;

private:
    // Adds a file about to change to the entry; false when it is none of the
    // journal's business.
    bool Note(const std::string& path, std::optional<std::string_view> after);
    JournalFile* FileNamed(const std::string& name);
    void Start();
    void WriteEntry();

    const DataRoot& m_root;
    ChangeScope* m_outer;
    FileChangeWatcher* m_outerWatcher;
    bool m_joined;
    bool m_finished = false;
    bool m_started = false;
    JournalEntry m_entry;
    std::string m_entryName;
    // Per file being written: its intended bytes before this write, to go
    // back to when the write fails.
    std::vector<std::pair<std::string, std::optional<std::string>>> m_pending;
    std::string m_problem;
};

// Ends the change open on this thread, if any (see ChangeScope::Finish).
void FinishOpenChange();

// Lists a change that cannot be taken back, e.g. the retention sweep's
// deletions: their names, no bytes. With `joinNewest`, names that go with the
// newest entry (a note of the same kind and detail, from the same minute:
// one sync writing several lists) are added to it rather than to a new one,
// so that such notes do not push the user's changes out of the journal.
void RecordJournalNote(const DataRoot& root, std::string kind, std::string detail, const std::vector<std::string>& names,
                       bool joinNewest = false);

// Every entry, oldest first. Damaged entries are skipped and named in `problems`.
std::vector<JournalEntry> ReadJournal(const DataRoot& root, std::vector<std::string>* problems = nullptr);

struct UndoOutcome {
    enum class Status {
        Done,      // every file holds its bytes before (after, for a redo)
        Nothing,   // no change to take back (or put back)
        Refused,   // a file changed since, or the entry cannot be used: nothing was written
        Failed,    // a write failed; the files written were put back
    };
    Status status = Status::Nothing;
    JournalEntry entry;
    // Refused: the file that changed since (its path); Failed: the reason.
    std::string file;
    std::string error;
    // Done: none of its files needed a write (the change had been cut off
    // before it reached them).
    bool alreadyThere = false;
};

// Takes back the newest change made; restores a file only when it still holds
// the bytes the change left (or, cut off, the bytes before). The caller holds
// the data folder's lock.
UndoOutcome UndoLastChange(const DataRoot& root);
// Puts back the oldest change taken back, on the same terms.
UndoOutcome RedoNextChange(const DataRoot& root);

}  // namespace mirelan
