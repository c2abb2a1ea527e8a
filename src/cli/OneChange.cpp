#include "cli/OneChange.h"

#include <memory>
#include <optional>

#include "cli/CopyMerge.h"
#include "language/TerminalLanguage.h"
#include "storage/ChangeJournal.h"

namespace mirelan::cli {

CommandResult RunAsOneChange(const CommandRequest& request, const Environment& env, CommandRunner run)
{
    // Whatever the command writes is one change for undo; undo and redo
    // themselves are no change of their own, nor is remind, which writes this
    // computer's settings, not the folder.
    std::optional<ChangeScope> change;
    if (request.command != "undo" && request.command != "redo" && request.command != "remind")
        change.emplace(env.root, request.command);
    // The conflict copies are merged once for the whole command, and what
    // they have to tell is said once, after it.
    const Environment scoped {env.root, env.clock, env.rootNamed, std::make_shared<CopyMerges>(env.root), env.lockHeld};
    CommandResult result = run(request, scoped);
    result.err += scoped.merges->Notes();
    if (change) {
        change->Finish();
        if (!change->Problem().empty())
            result.err += "mirelan: " + Fill(Tr("Terminal", "warning: the change cannot be taken back: %1"), {change->Problem()}) + "\n";
    }
    return result;
}

}  // namespace mirelan::cli
