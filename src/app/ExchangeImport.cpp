#include "app/ExchangeImport.h"

#include "cli/ImportCommand.h"
#include "language/TerminalLanguage.h"
#include "storage/ChangeJournal.h"

void mirelan_window_import_run(const mirelan::DataRoot* root, const mirelan::Clock* clock, const char* file, bool dryRun,
                               mirelan::cli::CommandResult* result)
{
    using namespace mirelan;
    // The window speaks Japanese; the library's own texts return to the
    // terminal's language for the commands it runs later.
    const bool before = UseJapaneseTexts(true);
    cli::ImportRequest request;
    request.file = file;
    request.dryRun = dryRun;
    ChangeScope change(*root, "import");
    *result = cli::ImportFile(request, cli::Environment {*root, *clock, true}, true);
    change.Finish();
    if (!change.Problem().empty())
        result->err += Fill(Tr("Terminal", "warning: the change cannot be taken back: %1"), {change.Problem()}) + "\n";
    UseJapaneseTexts(before);
}
