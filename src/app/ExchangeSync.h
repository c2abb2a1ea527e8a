#pragma once

#include <functional>
#include <string>

// The window's syncs, carried out by the exchange library: the window loads
// it only when a sync is due, so that a window without an account, and every
// window until its first sync, maps neither Qt Network nor libical.
namespace mirelan {

class Clock;
class DataRoot;

// What the window lends a sync: its thread, on which every list of the data
// folder is read and written, and its say on when a list may be written.
class WindowSyncHost {
public:
    // Runs `work` on the window's thread and returns once it has run.
    virtual void OnWindowThread(const std::function<void()>& work) = 0;
    // On the window's thread: false while a row is being typed into or a
    // command's box is open; the list is then left to the next sync.
    virtual bool MayWriteNow() = 0;
    // On the window's thread: the sync has just written this file (a name
    // inside the data folder).
    virtual void Written(const std::string& fileName) = 0;
    // On the sync's thread, which must not wait for the window: `moved` of
    // `total` items have gone to or come from the server.
    virtual void Progress(int moved, int total) = 0;

protected:
    ~WindowSyncHost() = default;
};

struct WindowSyncOutcome {
    bool ok = false;
    std::string error;  // when !ok: one line naming the server or file and the reason
};

}  // namespace mirelan

extern "C" {

// One whole sync of the data folder `root` with its account, on the calling
// thread (the window's worker), under the window's lock. The account is read
// again here: it may have been removed or changed since the window started.
typedef void (*MirelanWindowSyncRun)(const mirelan::DataRoot* root, const mirelan::Clock* clock,
                                     mirelan::WindowSyncHost* host, mirelan::WindowSyncOutcome* outcome);

__attribute__((visibility("default"))) void mirelan_window_sync_run(const mirelan::DataRoot* root,
                                                                     const mirelan::Clock* clock,
                                                                     mirelan::WindowSyncHost* host,
                                                                     mirelan::WindowSyncOutcome* outcome);
}
