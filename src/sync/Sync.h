#pragma once

#include <string>
#include <vector>

#include "sync/RemoteStore.h"

namespace mirelan {
class Clock;
class DataRoot;
}  // namespace mirelan

namespace mirelan::sync {

class LocalSide;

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

// One whole sync of the tasks that `local` reads and writes with `remote`,
// under the state kept in `stateDir` (created when missing). Runs to its end
// on the calling thread; the remote's requests are the only waits.
SyncReport RunSync(RemoteStore& remote, LocalSide& local, const std::string& stateDir, const Clock& clock);

}  // namespace mirelan::sync
