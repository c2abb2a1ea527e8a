// The shell completion as the shells load it: bash through the function it
// registers, zsh through its completion system.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/Spawn.h"
#include "support/TempRoot.h"

using mirelan::test::Outcome;
using mirelan::test::RunCaptured;
using mirelan::test::TempRoot;

namespace {

const std::string kDir = MIRELAN_SOURCE_DIR "/dist/completion";

// What bash offers for the words typed so far, the last one being completed.
std::string BashOffers(const TempRoot& logs, const std::string& line)
{
    const std::string script = "source " + kDir + "/mirelan.bash\n"
                               "COMP_LINE='" + line + "'; read -ra COMP_WORDS <<<\"$COMP_LINE\"\n"
                               "[[ $COMP_LINE == *' ' ]] && COMP_WORDS+=('')\n"
                               "COMP_CWORD=$((${#COMP_WORDS[@]} - 1))\n"
                               "_mirelan; ((${#COMPREPLY[@]})) && printf '%s\\n' \"${COMPREPLY[@]}\" | sort | tr '\\n' ' '; true\n";
    const Outcome run = RunCaptured({"/bin/bash", "--norc", "-c", script}, logs.Dir());
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    return run.out;
}

TEST(Completion, BashOffersCommandsOptionsAndDates)
{
    const TempRoot logs;
    struct Case {
        const char* line;
        const char* offers;
    };
    const Case cases[] = {
        {"mirelan ", "add carry done edit export help holidays import list move remove undone "},
        {"mirelan d", "done "},
        {"mirelan --root /tmp e", "edit export "},
        {"mirelan import --d", "--done --dry-run "},
        {"mirelan import x.ics --format ", "ics taskwarrior todotxt "},
        {"mirelan --v", "--version "},
        {"mirelan list --f", "--format "},
        {"mirelan list --format ", "json text tsv "},
        {"mirelan add t", "thu today tomorrow tue "},
        {"mirelan done y", "yesterday "},
        {"mirelan add tomorrow b", ""},  // the task's words: nothing to offer
        {"mirelan edit --", "--help --remark --root --side-b "},
        {"mirelan carry 1 --to f", "fri "},
        {"mirelan help ed", "edit "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(BashOffers(logs, c.line), c.offers);
    }
}

TEST(Completion, ZshLoadsItForTheProgram)
{
    const TempRoot logs;
    const Outcome syntax = RunCaptured({"/usr/bin/zsh", "-n", kDir + "/_mirelan"}, logs.Dir());
    EXPECT_EQ(syntax.status, 0) << syntax.err;
    const Outcome loaded = RunCaptured(
        {"/usr/bin/zsh", "-f", "-c",
         "fpath=(" + kDir + " $fpath); autoload -Uz compinit; compinit -u -d " + logs.Path("zcompdump") +
             "; print -r -- $_comps[mirelan]"},
        logs.Dir());
    EXPECT_EQ(loaded.status, 0) << loaded.err;
    EXPECT_EQ(loaded.out, "_mirelan\n");
}

}  // namespace
