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
    if (!account && !missing) *error = reason;
    return account.has_value();
}

void LoadedExchange::Sync(const DataRoot& root, const Clock& clock, const std::string& password, WindowSyncHost& host,
                          WindowSyncOutcome& outcome)
{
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
    outcome = WindowImportOutcome {result.status == cli::kExitOk, result.out, result.err};
}

}  // namespace mirelan
