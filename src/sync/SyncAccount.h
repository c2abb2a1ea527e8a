#pragma once

#include <optional>
#include <string>

#include "sync/HistoryReach.h"

namespace mirelan::sync {

// Where the password of an account comes from at each sync.
enum class PasswordSource {
    None,     // no login
    Store,    // the desktop's secret store, under the account's key
    Command,  // the first line the password command prints
    Ask,      // asked on the terminal each time
};

// One data folder's account, as kept in its file outside the data folder.
struct SyncAccount {
    std::string url;
    std::string user;
    PasswordSource passwordFrom = PasswordSource::None;
    std::string passwordCommand;
    std::string caFile;
    // The done tasks of how many past days go up. An account file from
    // before this was chosen has none: it was set up to send everything.
    int history = kAllHistory;
};

// The key of a data folder: a digest of its canonical path, so that two
// folders on one computer never share an account or a state.
std::string AccountKey(const std::string& rootDir);

// $XDG_CONFIG_HOME/mirelan/sync/KEY.conf and $XDG_STATE_HOME/mirelan/sync/KEY.
std::string AccountFilePath(const std::string& key);
std::string StateDirPath(const std::string& key);

// The account file: nullopt with `missing` set when there is none, or with
// `error` naming the file and the reason when it cannot be read or is damaged.
std::optional<SyncAccount> ReadAccount(const std::string& path, bool* missing, std::string* error);

// Writes the whole file at once, readable by its owner only, making its
// folders (owner only) as needed.
bool WriteAccount(const std::string& path, const SyncAccount& account, std::string* error);

// Removes a file or a folder with everything in it; true when gone (or never there).
bool RemoveTree(const std::string& path, std::string* error);

}  // namespace mirelan::sync
