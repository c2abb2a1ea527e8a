#include "app/ExchangeMain.h"

#include "cli/Terminal.h"
#include "language/TerminalLanguage.h"

void mirelan_exchange_run(const mirelan::cli::CommandRequest* request, const mirelan::cli::Environment* env,
                          mirelan::cli::CommandResult* result)
{
    // This library has its own copy of the terminal's texts: choose their
    // language here too.
    mirelan::UseTerminalLanguage();
    *result = mirelan::cli::RunCommand(*request, *env);
}
