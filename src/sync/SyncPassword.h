#pragma once

#include <optional>
#include <string>

#include "sync/SyncAccount.h"

namespace mirelan::sync {

// The desktop's secret store (the Secret Service, through libsecret loaded
// only when asked for, so no other command loads D-Bus). Entries are found
// by the account's key.
class SecretStore {
public:
    // Whether a session bus is there to ask at all. Without one no store is
    // looked for, and nothing is started to provide one.
    static bool SessionBusKnown();

    // nullopt with `error` when there is no store or it cannot be asked;
    // nullopt with `error` empty when the store holds no such entry.
    static std::optional<std::string> Lookup(const std::string& key, std::string* error);
    static bool Save(const std::string& key, const std::string& label, const std::string& password, std::string* error);
    static bool Clear(const std::string& key, std::string* error);
};

// Runs the password command (split into words as a shell would, but run
// without one) and gives the first line of its output. Its standard error and
// the terminal stay the user's, so a command that asks for a passphrase can.
std::optional<std::string> RunPasswordCommand(const std::string& command, std::string* error);

// Asks on the controlling terminal with echo off; nullopt when there is no
// terminal or the user gave nothing.
std::optional<std::string> AskPassword(const std::string& prompt, std::string* error);

// The password of an account as its file says to get it; nullopt with the
// reason when there is none to be had. An account that asks each time is
// asked on the terminal with `askPrompt`; with no prompt given (the window)
// it has none to be had.
std::optional<std::string> AccountPassword(const SyncAccount& account, const std::string& key,
                                           const std::string& askPrompt, std::string* error);

}  // namespace mirelan::sync
