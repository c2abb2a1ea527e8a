#pragma once

#include <map>
#include <string>
#include <vector>

#include "sync/HistoryReach.h"
#include "sync/TaskForm.h"

namespace mirelan::sync {

// A list file's size and modification time when the sync last read or wrote
// it: while both are the same, the file is not read again. `sure` is false
// for a time the next change could repeat (a change within the same tick of
// the kernel's file clock); such a file is always read.
struct ListStamp {
    long long size = -1;  // -1: there is no file
    long long mtimeNs = 0;
    bool sure = true;

    bool Unchanged(const ListStamp& before) const
    {
        return sure && before.sure && size == before.size && mtimeNs == before.mtimeNs;
    }
    friend bool operator==(const ListStamp&, const ListStamp&) = default;
};

// One item of the collection as the last sync left it.
struct StateRecord {
    enum class Kind {
        Agreed,   // a task both sides hold in `form`
        Pending,  // a new item this computer is about to send: adopted if found on the server
        Hidden,   // an item not shown (cancelled, not a to-do): kept so it is not fetched again
        Retired,  // a finished task whose old day file the retention sweep deleted: left on the server
    };
    Kind kind = Kind::Agreed;
    TaskForm form;
    std::string uid;
    std::string href;
    std::string etag;
    std::string ics;  // the item's whole text as last fetched or sent (Agreed and Pending)

    friend bool operator==(const StateRecord&, const StateRecord&) = default;
};

// Whether the collection's last-modified time is believed to move with every
// change of it. Learnt from this computer's own writes: a time that moved
// after them is trusted, one that did not never is again.
enum class MarkTrust { Unknown, Trusted, Distrusted, None /* the server has no such time */ };

// What the last sync agreed with the server.
struct SyncState {
    std::string collection;  // the collection it was agreed with, as the store describes it
    std::string token;       // the server's sync token, empty when none
    // The collection's last-modified time read at the start of the last sync
    // that read the server through, wrote nothing to it and left nothing
    // undone; only when the server stated it at least two seconds before its
    // answer, so that no later change can share its second. Empty otherwise.
    std::string mark;
    long long markAnswered = -1;  // the server's clock when `mark` was read
    // The time read at the start of the last sync that wrote to the server,
    // held until the next sync sees whether it moved.
    std::string markBeforeWrite;
    MarkTrust markTrust = MarkTrust::Unknown;
    // The history the lists were read under (days, kAllHistory): a list
    // whose stamp is unchanged holds no task of a longer one that has not
    // been looked at, so another history reads every list again.
    int history = kHistoryUnknown;
    std::vector<StateRecord> records;
    std::map<std::string, ListStamp> lists;  // by list ("20261214", "B")

    friend bool operator==(const SyncState&, const SyncState&) = default;
};

// The state's file in `stateDir`.
inline constexpr char kStateFileName[] = "state";

// Reads the state. A missing file is the empty state of a first sync; a file
// that is not a state of this program and version, or is damaged, is refused
// with a message naming the file and the reason. `text` gets the file's text.
// `headOnly` reads all but the records (which are left empty), for a sync
// that may find it has nothing to do.
bool LoadState(const std::string& stateDir, SyncState& state, std::string* error, std::string* text = nullptr,
               bool headOnly = false);

// The file's text for a state.
std::string StateText(const SyncState& state);

// Replaces the state file atomically (the folder is created when missing).
bool SaveState(const std::string& stateDir, const SyncState& state, std::string* error);

}  // namespace mirelan::sync
