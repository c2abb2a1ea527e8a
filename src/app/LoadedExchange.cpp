/*
 * Passes the window's sync, account and import calls on to the exchange library, whose entries are
 * looked up by name with dlsym at each call. HasSyncAccount and ReadAccount are the exception:
 * they read the account file right here and load nothing. The other methods open the library
 * through OpenProgramModule, and a failure to open it or to find the entry comes back as a reason
 * in the caller's error text or outcome. The pointer types must match the exported functions
 * exactly, since the casts check nothing.
 */
#include "app/LoadedExchange.h"

#include <dlfcn.h>

#include "app/ExchangeImport.h"
#include "app/ExchangeSync.h"
#include "app/ModuleLoader.h"
#include "cli/CommandResult.h"
#include "language/TerminalLanguage.h"
#include "platform/DataRoot.h"
#include "sync/SyncAccount.h"

namespace mirelan {

namespace {

// The sync's code, from the exchange library. Null, with one line saying why,
// when the library is missing or is not ours.
MirelanWindowSyncRun LoadSyncRun(std::string* error)
{
    std::string reason;
    // No handle is kept between calls: dlopen returns the same handle for a library that is
    // already loaded, so asking again is cheap.
    if (void* library = OpenProgramModule(MIRELAN_EXCHANGE_LIBRARY, &reason)) {
        if (auto run = reinterpret_cast<MirelanWindowSyncRun>(::dlsym(library, "mirelan_window_sync_run"))) return run;
        reason = MIRELAN_EXCHANGE_LIBRARY ": no sync entry";
    }
    *error = Fill(Tr("Terminal", "cannot load the command %1 (%2)"), {"sync", reason});
    return nullptr;
}

// The import's code from the exchange library, which alone reads iCalendar
// and JSON. Null, with the reason, when it cannot be loaded.
MirelanWindowImportRun LoadImportRun(std::string* reason)
{
    // The loader writes its own reason straight into the caller's text; only a library that opens
    // without the entry gets the wording below.
    if (void* library = OpenProgramModule(MIRELAN_EXCHANGE_LIBRARY, reason)) {
        if (auto run = reinterpret_cast<MirelanWindowImportRun>(::dlsym(library, "mirelan_window_import_run"))) return run;
        *reason = MIRELAN_EXCHANGE_LIBRARY ": no import entry";
    }
    return nullptr;
}

}  // namespace

bool LoadedExchange::HasSyncAccount(const DataRoot& root, std::string* error)
{
    // The account file alone, on Qt Core: known at the start without loading
    // the sync's code.
    bool missing = false;
    std::string reason;
    const auto account = sync::ReadAccount(sync::AccountFilePath(sync::AccountKey(root.Dir())), &missing, &reason);
    // No account file is the normal case of a window that does not sync, so it gives false with
    // `error` untouched; only a file that exists but cannot be read gives a reason.
    if (!account && !missing) *error = reason;
    return account.has_value();
}

void LoadedExchange::Sync(const DataRoot& root, const Clock& clock, const std::string& password, WindowSyncHost& host,
                          WindowSyncOutcome& outcome)
{
    // When loading fails, only the error text of the outcome is set here; the other fields stay as
    // the caller made them.
    if (const MirelanWindowSyncRun run = LoadSyncRun(&outcome.error)) run(&root, &clock, &password, &host, &outcome);
}

bool LoadedExchange::KeepPassword(const DataRoot& root, const std::string& password, std::string* error)
{
    std::string reason;
    if (void* library = OpenProgramModule(MIRELAN_EXCHANGE_LIBRARY, &reason)) {
        if (auto keep = reinterpret_cast<MirelanWindowKeepPassword>(::dlsym(library, "mirelan_window_keep_password")))
            return keep(&root, &password, error);
        reason = MIRELAN_EXCHANGE_LIBRARY ": no password entry";
    }
    *error = reason;
    return false;
}

namespace {

// One of the exchange library's entries by name; null with the reason.
void* ExchangeEntry(const char* name, std::string* reason)
{
    // The result is untyped, so each caller casts it to the type that belongs to the name it asked
    // for.
    if (void* library = OpenProgramModule(MIRELAN_EXCHANGE_LIBRARY, reason)) {
        if (void* entry = ::dlsym(library, name)) return entry;
        *reason = std::string(MIRELAN_EXCHANGE_LIBRARY ": no entry ") + name;
    }
    return nullptr;
}

}  // namespace

bool LoadedExchange::ReadAccount(const DataRoot& root, WindowAccountForm& form)
{
    bool missing = false;
    std::string reason;
    const auto account = sync::ReadAccount(sync::AccountFilePath(sync::AccountKey(root.Dir())), &missing, &reason);
    if (!account) return false;
    // The file is not asked for a password, so the form's third field stays empty. On false the
    // form is left as it was.
    form = WindowAccountForm {account->url, account->user, {}};
    return true;
}

void LoadedExchange::CheckAccount(const WindowAccountForm& form, WindowAccountCheck& check)
{
    if (auto run = reinterpret_cast<MirelanWindowAccountCheck>(ExchangeEntry("mirelan_window_account_check", &check.error)))
        run(&form, &check);
}

bool LoadedExchange::SaveAccount(const DataRoot& root, const WindowAccountForm& form, std::string* notes, std::string* error)
{
    // A null entry has already put its reason in `error`; the && then returns false without
    // calling through the null pointer.
    auto run = reinterpret_cast<MirelanWindowAccountSave>(ExchangeEntry("mirelan_window_account_save", error));
    return run && run(&root, &form, notes, error);
}

bool LoadedExchange::ForgetAccount(const DataRoot& root, std::string* error)
{
    auto run = reinterpret_cast<MirelanWindowAccountForget>(ExchangeEntry("mirelan_window_account_forget", error));
    return run && run(&root, error);
}

// Loads the library as a side effect, so a later Import finds it already mapped.
bool LoadedExchange::ReadyToImport(std::string* reason) { return LoadImportRun(reason) != nullptr; }

void LoadedExchange::Import(const DataRoot& root, const Clock& clock, const std::string& file, bool dryRun,
                            WindowImportOutcome& outcome)
{
    std::string reason;
    const MirelanWindowImportRun run = LoadImportRun(&reason);
    if (!run) {
        outcome = WindowImportOutcome {false, {}, reason};
        return;
    }
    cli::CommandResult result;
    run(&root, &clock, file.c_str(), dryRun, &result);
    // Success is judged by the exit status alone; both output texts are passed on either way, so a
    // failed import can still show what it printed.
    outcome = WindowImportOutcome {result.status == cli::kExitOk, result.out, result.err};
}

}  // namespace mirelan
