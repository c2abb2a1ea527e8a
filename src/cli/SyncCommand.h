#pragma once

#include "cli/CommandRequest.h"
#include "cli/CommandResult.h"
#include "cli/TaskBook.h"
#include "sync/SyncAccount.h"

namespace mirelan::cli {

// `mirelan sync`, `sync --setup URL ...` and `sync --forget`. Makes the
// QCoreApplication that Qt Network needs when there is none yet.
CommandResult RunSyncCommand(const CommandRequest& request, const Environment& env);

// A set-up's account kept for the folder of `key`, by the terminal's
// `--setup` and by the window's: the password goes to the secret store when
// it takes it (the account then says so; otherwise it asks each time, and
// `notes` tells why), a new server or user starts from no state, and the
// file is written whole. False with the reason.
bool KeepAccount(const std::string& key, sync::SyncAccount& account, const std::string& password, std::string* notes,
                 std::string* error);

// `sync --forget`: the account, its password in the store and its state
// removed; every task file left as it is.
CommandResult ForgetAccount(const std::string& key, const std::string& rootDir);

}  // namespace mirelan::cli
