// The program's side of `export` and `sync`: their code is not linked in but
// loaded with its library, which alone maps Qt and libical.

#include <dlfcn.h>

#include "app/ExchangeMain.h"
#include "app/ModuleLoader.h"
#include "cli/ExportCommand.h"
#include "cli/ImportCommand.h"
#include "cli/SyncCommand.h"
#include "language/TerminalLanguage.h"

namespace mirelan::cli {

namespace {

// The whole command runs in the library, which journals its change and takes
// the lock with its own copy of that code; the scope the program opened around
// it sees no file change and leaves no entry.
CommandResult RunInExchangeModule(const CommandRequest& request, const Environment& env)
{
    std::string reason;
    if (void* library = OpenProgramModule(MIRELAN_EXCHANGE_LIBRARY, &reason)) {
        if (auto entry = reinterpret_cast<MirelanExchangeRun>(::dlsym(library, "mirelan_exchange_run"))) {
            CommandResult result;
            entry(&request, &env, &result);
            return result;
        }
        reason = MIRELAN_EXCHANGE_LIBRARY ": no command entry";
    }
    return CommandResult::Refused(Fill(Tr("Terminal", "cannot load the command %1 (%2)"), {request.command, reason}));
}

}  // namespace

CommandResult RunExport(const CommandRequest& request, const Environment& env) { return RunInExchangeModule(request, env); }

CommandResult RunImport(const CommandRequest& request, const Environment& env) { return RunInExchangeModule(request, env); }

CommandResult RunSyncCommand(const CommandRequest& request, const Environment& env) { return RunInExchangeModule(request, env); }

}  // namespace mirelan::cli
