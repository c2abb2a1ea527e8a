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

// The window's sync dialog: what is at an address, and the account kept or
// removed as the terminal's set-up and forget do it.
typedef void (*MirelanWindowAccountCheck)(const mirelan::WindowAccountForm* form, mirelan::WindowAccountCheck* check);
typedef bool (*MirelanWindowAccountSave)(const mirelan::DataRoot* root, const mirelan::WindowAccountForm* form,
                                         std::string* notes, std::string* error);
typedef bool (*MirelanWindowAccountForget)(const mirelan::DataRoot* root, std::string* error);

__attribute__((visibility("default"))) void mirelan_window_account_check(const mirelan::WindowAccountForm* form,
                                                                          mirelan::WindowAccountCheck* check);
__attribute__((visibility("default"))) bool mirelan_window_account_save(const mirelan::DataRoot* root,
                                                                         const mirelan::WindowAccountForm* form,
                                                                         std::string* notes, std::string* error);
__attribute__((visibility("default"))) bool mirelan_window_account_forget(const mirelan::DataRoot* root, std::string* error);
}
