#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "sync/HistoryReach.h"
#include "sync/RemoteStore.h"
#include "sync/SyncState.h"
#include "values/Date.h"
#include "values/TaskList.h"
#include "values/TaskRecord.h"

namespace mirelan {
class Clock;
class DataRoot;
}  // namespace mirelan

namespace mirelan::sync {

// The task lists as the sync reads and writes them. Lists are named as in
// the state: "20261214" for a day, "B" for Side B. The sync calls these from
// the thread that runs it; a window that runs the sync on a worker gives its
// own LocalSide whose calls are carried out on the window's thread, through
// the window's own load and save, and that says ChangedMeanwhile for a list
// the user changed since the sync read it (the sync then leaves that list to
// the next sync, losing nothing).
class LocalSide {
public:
    virtual ~LocalSide() = default;

    // Every list that has a file now, with its stamp. False, with a message
    // naming the folder and the reason, when the lists cannot be told.
    virtual bool Stamps(std::map<std::string, ListStamp>& stamps, std::string* error) = 0;

    // The tasks of a list in slot order (at most 30), with the list's stamp
    // taken before the read. A missing file is an empty list. False, with a
    // message naming the file and the reason, when the file is there but
    // cannot be read: its tasks are unknown and nothing may be written to it.
    virtual bool Read(const std::string& list, std::vector<TaskEntry>& tasks, ListStamp& stamp, std::string* error) = 0;

    enum class WriteResult { Written, ChangedMeanwhile, Failed };
    // Makes the list hold exactly these tasks (at most 30) in this order, as
    // every save does: what the file holds beyond its shown lines stays, and a
    // list left without tasks has no file. Only when the list still has the
    // stamp `expected` (that of the Read the tasks were worked out from);
    // `after` gets the new one.
    virtual WriteResult Write(const std::string& list, const std::vector<TaskEntry>& tasks, const ListStamp& expected,
                              ListStamp& after, std::string* error) = 0;

    // Day files dated before this day may be deleted by the retention sweep
    // when all their tasks are done; none when they are kept for ever.
    virtual std::optional<Date> RetentionCutOff(const Date& today) = 0;

    // The identity of the repeating task's occurrence this task is (its
    // rule's and its day's), or empty for any other task. Another data folder
    // that holds the same rule gives its copy the same identity, so the two
    // become one to-do on the server.
    virtual std::string OccurrenceOf(const TaskForm& /*form*/) { return {}; }
};

// What one sync did, for the line `mirelan sync` prints and the window's note.
struct SyncReport {
    bool ok = false;
    std::string error;               // when !ok: one line naming the server or file and the reason
    int sent = 0;                    // items written to or deleted on the server
    int received = 0;                // tasks added, changed or removed in the files
    int conflicts = 0;               // tasks kept twice because both sides changed them
    std::vector<std::string> notes;  // full days, skipped malformed items: one line each
    std::vector<std::string> changedLists;  // day file names (or the Side B file) the sync rewrote
};

// How far a sync has come with the items it moves, for a progress line. The
// totals are known once both sides' changes are decided (before that, the
// items to fetch); they only grow when a 412 sends the sync back to an item.
struct SyncProgress {
    int sent = 0, toSend = 0;
    int received = 0, toReceive = 0;
};

struct SyncOptions {
    // The done tasks of how many past days go up (kAllHistory: all of them).
    int history = kAllHistory;
    // Called on the sync's thread whenever an item or a batch of them has
    // been moved; nothing when there is nothing to move.
    std::function<void(const SyncProgress&)> progress;
};

// One whole sync of the tasks that `local` reads and writes with `remote`,
// under the state kept in `stateDir` (created when missing). Runs to its end
// on the calling thread; the remote's requests are the only waits. The caller
// holds the data folder's lock (the terminal) or is the window.
SyncReport RunSync(RemoteStore& remote, LocalSide& local, const std::string& stateDir, const Clock& clock,
                   const SyncOptions& options = {});

}  // namespace mirelan::sync
