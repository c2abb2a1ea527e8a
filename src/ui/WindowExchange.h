#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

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
    // When ok: what `mirelan sync` tells of it, for a sync the terminal asked for.
    int sent = 0, received = 0, conflicts = 0;
    std::vector<std::string> notes;
    // When !ok: the secret store could not give the account's password, or
    // the account asks for it each time; the window may ask the user. `user`
    // and `url` say whose password it is.
    bool needsPassword = false;
    std::string user, url;
    // Given a password from the window: a secret store answered that could
    // keep it (and holds none for this account yet).
    bool storeAnswers = false;
    // When !ok: the server refused the login.
    bool loginRefused = false;
};

// An account as the window's sync dialog has it.
struct WindowAccountForm {
    std::string url;  // a task list, or a calendar home to find them at
    std::string user;
    std::string password;
};

// What the server said to a form's address.
struct WindowAccountCheck {
    enum class Kind { Failed, Tasks, Choices } kind = Kind::Failed;
    std::string error;  // Failed: one line naming the server and the reason
    std::string url;    // Tasks: the task list's own address
    // Choices: the task lists found there, address and name.
    std::vector<std::pair<std::string, std::string>> lists;
};

// What an import of a dropped file came to, in the words `mirelan import`
// would print (Japanese).
struct WindowImportOutcome {
    bool ok = false;
    std::string out;
    std::string err;
};

// The sync and the import as the window asks for them. Both are carried out
// by code the window does not link (Qt Network, libical): the program hands
// the window one of these at its start, and loads that code only when a sync
// is first due or a file is first dropped.
class WindowExchange {
public:
    virtual ~WindowExchange() = default;

    // Whether the data folder has a sync account; read once, at the window's
    // start. An account file that is there but cannot be used gives false
    // with the reason in `error`.
    virtual bool HasSyncAccount(const DataRoot& root, std::string* error) = 0;

    // One whole sync of the data folder with its account, on the calling
    // thread (the window's worker), under the window's lock; a sync whose
    // code cannot be loaded fails with the reason in `outcome`. `password`,
    // when not empty, is the one the user gave the window this session,
    // used where the account's file would have the store give it or ask.
    virtual void Sync(const DataRoot& root, const Clock& clock, const std::string& password, WindowSyncHost& host,
                      WindowSyncOutcome& outcome) = 0;
    // Puts the password in the desktop's secret store for this folder's
    // account, which takes it from there from now on; false with the reason.
    virtual bool KeepPassword(const DataRoot& root, const std::string& password, std::string* error) = 0;

    // The account of the data folder as its file has it (never a password):
    // nothing when there is none or it cannot be read.
    virtual bool ReadAccount(const DataRoot& root, WindowAccountForm& form) = 0;
    // Asks the server at the form's address what is there, on the calling
    // thread (a worker of the window's: it may take the network's time).
    virtual void CheckAccount(const WindowAccountForm& form, WindowAccountCheck& check) = 0;
    // Keeps the form (its address a task list the check found) as the data
    // folder's account, as `mirelan sync --setup` keeps one: the password in
    // the secret store when it takes it, `notes` saying why not. False with
    // the reason.
    virtual bool SaveAccount(const DataRoot& root, const WindowAccountForm& form, std::string* notes,
                             std::string* error) = 0;
    // Removes the account, its password in the store and its state.
    virtual bool ForgetAccount(const DataRoot& root, std::string* error) = 0;

    // Loads the import's code; false with the reason when it cannot.
    virtual bool ReadyToImport(std::string* reason) = 0;
    // After ReadyToImport: imports `file` under the lock the window already
    // holds, as one change for undo; `dryRun` only tells what would be added.
    virtual void Import(const DataRoot& root, const Clock& clock, const std::string& file, bool dryRun,
                        WindowImportOutcome& outcome) = 0;
};

}  // namespace mirelan
