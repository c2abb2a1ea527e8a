#pragma once

#include "ui/WindowExchange.h"

// The window's syncs, carried out by the exchange library: the window loads
// it only when a sync is due, so that a window without an account, and every
// window until its first sync, maps neither Qt Network nor libical.
// The window's side of them (WindowSyncHost, WindowSyncOutcome) is declared
// with the window, which calls the sync through WindowExchange.

extern "C" {

// One whole sync of the data folder `root` with its account, on the calling
// thread (the window's worker), under the window's lock. The account is read
// again here: it may have been removed or changed since the window started.
// `password` is the one the user gave the window, or empty.
typedef void (*MirelanWindowSyncRun)(const mirelan::DataRoot* root, const mirelan::Clock* clock, const std::string* password,
                                     mirelan::WindowSyncHost* host, mirelan::WindowSyncOutcome* outcome);

__attribute__((visibility("default"))) void mirelan_window_sync_run(const mirelan::DataRoot* root,
                                                                     const mirelan::Clock* clock,
                                                                     const std::string* password,
                                                                     mirelan::WindowSyncHost* host,
                                                                     mirelan::WindowSyncOutcome* outcome);

// Puts `password` in the secret store for the account of `root`, and makes
// the account take it from there; false with the reason in `error`.
typedef bool (*MirelanWindowKeepPassword)(const mirelan::DataRoot* root, const std::string* password, std::string* error);

__attribute__((visibility("default"))) bool mirelan_window_keep_password(const mirelan::DataRoot* root,
                                                                          const std::string* password,
                                                                          std::string* error);
}
