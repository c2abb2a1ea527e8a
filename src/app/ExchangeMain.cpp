/*
 * Entry points that run one terminal command inside the exchange library and copy its result into
 * the caller's object. One takes a ready environment; the other builds it from the window's data
 * root and clock.
 */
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

void mirelan_window_command_run(const mirelan::cli::CommandRequest* request, const mirelan::DataRoot* root,
                                const mirelan::Clock* clock, bool japanese, mirelan::cli::CommandResult* result)
{
    using namespace mirelan;
    // The call hands back the previous choice, which is restored after the command so that later
    // texts are not left in this terminal's language.
    const bool before = UseJapaneseTexts(japanese);
    *result = cli::RunCommand(*request, cli::Environment {*root, *clock, true, nullptr, true});
    UseJapaneseTexts(before);
}
