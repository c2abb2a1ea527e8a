/*
 * Maps command names to the functions that run them, and joins that to the process: environment
 * variables, clock, output streams and exit status. RunTerminalCommand picks the data folder,
 * offers the command to a window where it is of the kind a window takes, and otherwise calls
 * RunCommand. Either way one CommandResult comes back, and it is printed in one place.
 */
#include "cli/Terminal.h"

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <optional>

#include "cli/CopyMerge.h"
#include "cli/EditCommands.h"
#include "cli/ExportCommand.h"
#include "cli/HolidaysCommand.h"
#include "cli/RemindCommand.h"
#include "cli/ImportCommand.h"
#include "cli/ListCommand.h"
#include "cli/MoveCommands.h"
#include "cli/OneChange.h"
#include "cli/RepeatCommand.h"
#include "cli/SearchCommand.h"
#include "cli/SyncCommand.h"
#include "cli/UndoCommand.h"
#include "cli/WindowHandOver.h"
#include "language/TerminalLanguage.h"
#include "platform/DataRoot.h"

namespace mirelan::cli {

namespace {

using Runner = CommandRunner;

const std::map<std::string, Runner>& Runners()
{
    // Built at the first call and kept, so the iterator RunCommand takes from it stays valid.
    static const std::map<std::string, Runner> runners {
        {"list", RunList},     {"add", RunAdd},       {"done", RunDone},
        {"undone", RunUndone}, {"remove", RunRemove}, {"export", RunExport},
        {"carry", RunCarry},   {"move", RunMove},     {"holidays", RunHolidays},
        {"sync", RunSyncCommand},
        {"edit", RunEdit},
        {"undo", RunUndo},     {"redo", RunRedo},
        {"search", RunSearch},
        {"repeat", RunRepeat},
        {"import", RunImport},
        {"remind", RunRemind},
    };
    return runners;
}

void WriteAll(std::FILE* stream, const std::string& text)
{
    // Written by length, so a NUL byte in the text doesn't cut it short.
    if (!text.empty()) std::fwrite(text.data(), 1, text.size(), stream);
    std::fflush(stream);
}

}  // namespace

bool IsCommandName(const std::string& name) { return Runners().count(name) != 0; }

CommandResult RunCommand(const CommandRequest& request, const Environment& env)
{
    auto it = Runners().find(request.command);
    // Checked before RunAsOneChange, so an unknown name ends here as a usage error.
    if (it == Runners().end()) return CommandResult::Usage(Fill(Tr("Terminal", "unknown command: %1"), {request.command}));
    return RunAsOneChange(request, env, it->second);
}

int RunTerminalCommand(const CommandRequest& request, const std::string& rootOption)
{
    const char* envRoot = std::getenv("MIRELAN_ROOT");
    // An empty MIRELAN_ROOT counts as not set, so a missing folder is then not reported as a
    // mistake.
    const bool named = !rootOption.empty() || (envRoot && *envRoot);
    const DataRoot root(ChooseDataRootDir(rootOption));
    // A window that holds the data folder carries a writing command out
    // itself; without one the command runs here.
    std::optional<CommandResult> handed;
    // `handed` stays empty when no window took the command, and the command then runs in this
    // process.
    if (IsHandedToWindow(request)) handed = HandToWindow(request, root.Dir());
    SystemClock clock;
    const CommandResult result = handed ? *handed : RunCommand(request, Environment {root, clock, named});
    // Standard output is flushed before any error text is written, so the two keep this order on a
    // shared terminal.
    WriteAll(stdout, result.out);
    WriteAll(stderr, result.err);
    return result.status;
}

}  // namespace mirelan::cli
