// The shell completion as the shells load it: bash through the function it
// registers, zsh through its completion system; and the manual pages, which
// must describe the same commands.

#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <sys/stat.h>

#include <fstream>

#include "support/Spawn.h"
#include "support/TempRoot.h"

using mirelan::test::Outcome;
using mirelan::test::RunCaptured;
using mirelan::test::TempRoot;

namespace {

// The literals are joined at compile time, so MIRELAN_SOURCE_DIR has to be a string literal.
const std::string kDir = MIRELAN_SOURCE_DIR "/dist/completion";

// What bash offers for the words typed so far, the last one being completed.
std::string BashOffers(const TempRoot& logs, const std::string& line)
{
    // Sets by hand the variables bash fills before it calls a completion function. read drops a
    // trailing blank, so a line that ends in one gets an empty last word: "mirelan " becomes two
    // words with COMP_CWORD 1, as "mirelan d" does. Words are split at blanks only, so monthly:25
    // stays whole. The line stands between single quotes and must not hold one. The last "true"
    // keeps the status 0 when nothing is offered.
    const std::string script = "source " + kDir + "/mirelan.bash\n"
                               "COMP_LINE='" + line + "'; read -ra COMP_WORDS <<<\"$COMP_LINE\"\n"
                               "[[ $COMP_LINE == *' ' ]] && COMP_WORDS+=('')\n"
                               "COMP_CWORD=$((${#COMP_WORDS[@]} - 1))\n"
                               "_mirelan; ((${#COMPREPLY[@]})) && printf '%s\\n' \"${COMPREPLY[@]}\" | sort | tr '\\n' ' '; true\n";
    const Outcome run = RunCaptured({"/bin/bash", "--norc", "-c", script}, logs.Dir());
    EXPECT_EQ(run.status, 0) << run.err;
    // Anything a completion function writes to stderr would land in the middle of the line being
    // typed.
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
    // Offers are in sorted order, each followed by a space, the last one too; an empty string
    // means that nothing may be offered.
    const Case cases[] = {
        {"mirelan ", "add carry done edit export help holidays import list move redo remind remove repeat search sync undo undone "},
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
        {"mirelan search --format ", "text tsv "},
        {"mirelan search x --f", "--format --from "},
        {"mirelan search ", ""},  // the words to find: no date goes here
        {"mirelan sync --ca /nonexistent/", ""},
        {"mirelan undo --l", "--list "},
        {"mirelan repeat ", "add list next remove "},
        {"mirelan repeat add mo", "monthly: "},
        {"mirelan repeat add monthly:25 x --shift ", "after before skip "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // The whole string is compared, so an offer too many fails just as a missing one does. A
        // new command or option has to be added to the rows it matches.
        EXPECT_EQ(BashOffers(logs, c.line), c.offers);
    }
}

// What zsh's completion function hands to the completion system for the
// words typed so far: the commands it describes and the option specs it
// gives _arguments, one a line, with both stood in for by printing.
std::string ZshOffers(const TempRoot& logs, const std::vector<std::string>& words)
{
    std::string array;
    // The quotes keep an empty word as an element: {"mirelan", ""} gives two words, the second
    // being the one under the cursor.
    for (const std::string& w : words) array += " '" + w + "'";
    const std::string script = "fpath=(" + kDir + " $fpath); autoload -Uz _mirelan\n"
                               "_describe() { print -rl -- ${(P)${@[-1]}} }\n"
                               "_arguments() { print -rl -- \"$@\" }\n"
                               "words=(" + array + "); CURRENT=${#words}; _mirelan\n";
    const Outcome run = RunCaptured({"/usr/bin/zsh", "-f", "-c", script}, logs.Dir());
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    return run.out;
}

// The words of the lines that begin with two spaces and `prefix`, up to the
// first space: the commands of --help, the options of help COMMAND.
std::vector<std::string> Listed(const std::string& help, const std::string& prefix)
{
    std::vector<std::string> names;
    std::istringstream lines(help);
    for (std::string line; std::getline(lines, line);) {
        // A third blank marks a line indented further, such as the rest of a description, which
        // names nothing. The length is tested first, so that line[2] exists.
        if (line.rfind("  " + prefix, 0) != 0 || line.size() < 3 || line[2] == ' ') continue;
        // For "  add DATE" the search from 2 finds the blank at 5, and 5 - 2 = 3 characters give
        // "add". With no blank after the name, the huge count left by npos takes the rest of the
        // line.
        names.push_back(line.substr(2, line.find(' ', 2) - 2));
    }
    return names;
}

// The program's own help is the measure here: a command or option added to it fails this test
// until both shells' completions know it.
TEST(Completion, BothShellsOfferEveryCommandAndOptionTheProgramHas)
{
    const TempRoot logs;
    // The heading looked for below is English, so the language is fixed. LC_ALL and LC_MESSAGES
    // would win over LANG, and empty values count as unset.
    const Outcome help = RunCaptured({MIRELAN_BINARY, "--help"}, logs.Dir(), {"LANG=C.UTF-8", "LC_ALL=", "LC_MESSAGES="});
    ASSERT_EQ(help.status, 0) << help.err;
    // Starts at the heading, so that indented lines above it, such as usage, are not taken for
    // commands.
    const std::string commandsPart = help.out.substr(help.out.find("Commands"));
    const std::vector<std::string> commands = Listed(commandsPart, "");
    // Without a lower bound, a changed help layout could give an empty list, and the loop below
    // would pass having checked nothing.
    ASSERT_GE(commands.size(), 14u) << help.out;

    // The added blank, like the newline for zsh, lets the first name be found with a mark on both
    // sides. The marks matter: "done" must not be found inside "undone".
    const std::string bashCommands = " " + BashOffers(logs, "mirelan ");
    const std::string zshCommands = "\n" + ZshOffers(logs, {"mirelan", ""});
    for (const std::string& command : commands) {
        SCOPED_TRACE(command);
        EXPECT_NE(bashCommands.find(" " + command + " "), std::string::npos) << bashCommands;
        EXPECT_NE(zshCommands.find("\n" + command + ":"), std::string::npos) << zshCommands;

        const Outcome options = RunCaptured({MIRELAN_BINARY, "help", command}, logs.Dir(), {"LANG=C.UTF-8", "LC_ALL="});
        ASSERT_EQ(options.status, 0) << options.err;
        const std::string bash = " " + BashOffers(logs, "mirelan " + command + " --");
        // The specs come one a line, and the pattern below wants "[", a line end or the end of the
        // text after the option, so a longer option that begins the same way does not count.
        const std::string zsh = ZshOffers(logs, {"mirelan", command, "--"});
        for (const std::string& option : Listed(options.out, "--")) {
            SCOPED_TRACE(option);
            EXPECT_NE(bash.find(" " + option + " "), std::string::npos) << bash;
            // A spec names its option after any group of options it excludes.
            EXPECT_TRUE(std::regex_search(zsh, std::regex("(^|\n)(\\([^)]*\\))?" + option + "(\\[|\n|$)"))) << zsh;
        }
    }
}

// The sections of a manual page's source ("# NAME" ...), each heading with
// its lines.
std::vector<std::pair<std::string, std::vector<std::string>>> Sections(const std::string& path)
{
    // A vector rather than a map keeps the sections in page order, and two with the same heading
    // apart.
    std::vector<std::pair<std::string, std::vector<std::string>>> sections;
    std::ifstream in(path);
    EXPECT_TRUE(in) << path;
    for (std::string line; std::getline(in, line);) {
        // Only "# " opens a section: a "## " line is kept among the lines of the section it is in.
        // Lines before the first heading are dropped.
        if (line.rfind("# ", 0) == 0)
            sections.emplace_back(line.substr(2), std::vector<std::string> {});
        else if (!sections.empty())
            sections.back().second.push_back(line);
    }
    return sections;
}

TEST(ManualPages, DescribeEveryCommandAndPutEachFileUnderFiles)
{
    const TempRoot logs;
    const Outcome help = RunCaptured({MIRELAN_BINARY, "--help"}, logs.Dir(), {"LANG=C.UTF-8", "LC_ALL=", "LC_MESSAGES="});
    ASSERT_EQ(help.status, 0) << help.err;
    const std::vector<std::string> commands = Listed(help.out.substr(help.out.find("Commands")), "");
    ASSERT_GE(commands.size(), 14u) << help.out;
    struct Page {
        const char* source;
        const char* commandsHeading;
        const char* filesHeading;
    };
    // Each page is held to the same command list under its own headings, so a command described in
    // one language only fails.
    for (const Page& page : {Page {"mirelan.1.scd", "COMMANDS", "FILES"}, Page {"mirelan.ja.1.scd", "コマンド", "ファイル"}}) {
        SCOPED_TRACE(page.source);
        const auto sections = Sections(MIRELAN_SOURCE_DIR "/dist/man/" + std::string(page.source));
        // An entry starts a line: "*list* [DATE ...", "*done*|*undone*|*remove* ...".
        std::set<std::string> described;
        for (const auto& [heading, lines] : sections) {
            if (heading != page.commandsHeading) continue;
            for (const std::string& line : lines) {
                if (line.empty() || line[0] != '*') continue;
                // Only the part before the first blank is split: "*done*|*undone*|*remove* ..."
                // gives three names. They keep their asterisks, which is why the lookup below adds
                // them.
                std::istringstream names(line.substr(0, line.find(' ')));
                for (std::string name; std::getline(names, name, '|');) described.insert(name);
            }
        }
        for (const std::string& command : commands)
            EXPECT_TRUE(described.count("*" + command + "*")) << command << " has no entry under " << page.commandsHeading;
        // A file's entry is a line that starts with its underlined name.
        for (const auto& [heading, lines] : sections) {
            for (const std::string& line : lines) {
                // Underlined words can also be arguments; a path through /mirelan/ or a name
                // ending in .txt marks a file.
                const bool file = line.find("/mirelan/") != std::string::npos || line.find(".txt_") != std::string::npos;
                if (line.rfind("_", 0) == 0 && file) {
                    EXPECT_EQ(heading, page.filesHeading) << line;
                }
            }
        }
    }
}

// scripts/check-package's verdict on what lintian says, with a stand-in for
// lintian: the package itself is not built here.
TEST(PackageCheck, PassesOnlyWhatLintianPassedAndTheListExplains)
{
    const TempRoot logs;
    logs.Write("lintian", "#!/bin/sh\nprintf '%s\\n' \"$FAKE_REPORT\"\nexit \"$FAKE_STATUS\"\n");
    // The script is run by its path, which needs the execute bit.
    ASSERT_EQ(::chmod(logs.Path("lintian").c_str(), 0755), 0);
    logs.Write("mirelan_1.0_amd64.deb", "not looked at by the stand-in");
    struct Case {
        const char* name;
        const char* status;
        const char* report;
        bool passes;
        const char* says;
    };
    // The status alone does not decide: an E: line fails the check even with status 0, and a W: or
    // I: line passes only when its tag is in the list of explained ones.
    const Case cases[] = {
        {"clean", "0", "", true, "lintian passed"},
        {"an explained information tag", "0", "I: mirelan: binary-has-unneeded-section [usr/bin/mirelan]", true, "lintian passed"},
        {"lintian could not run", "1", "internal error: cannot unpack", false, "status 1"},
        {"an error", "2", "E: mirelan: no-copyright-file", false, "status 2"},
        {"an error lintian ended well on", "0", "E: mirelan: no-copyright-file", false, "reports errors"},
        // Named in docs/packaging.md, but not in the list of explained tags.
        {"a warning no one explained", "0", "W: mirelan: web-url-expected x", false,
         "not explained in dist/debian/lintian-explained: web-url-expected"},
        {"an information tag no one explained", "0", "I: mirelan: spare-manual-page", false, "spare-manual-page"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome run = RunCaptured(
            {"/bin/bash", MIRELAN_SOURCE_DIR "/scripts/check-package", "--deb", logs.Path("mirelan_1.0_amd64.deb"),
             "--lintian-only"},
            logs.Dir(), {"MIRELAN_LINTIAN=" + logs.Path("lintian"), std::string("FAKE_STATUS=") + c.status,
                         std::string("FAKE_REPORT=") + c.report});
        EXPECT_EQ(run.status == 0, c.passes) << run.out << run.err;
        // The message is checked along with the verdict, so a case cannot pass by failing for
        // another reason. It may come on either stream.
        EXPECT_NE((run.out + run.err).find(c.says), std::string::npos) << run.out << run.err;
    }
}

TEST(Completion, ZshLoadsItForTheProgram)
{
    const TempRoot logs;
    // With -n zsh only parses the file, so a syntax error shows without any of it being run.
    const Outcome syntax = RunCaptured({"/usr/bin/zsh", "-n", kDir + "/_mirelan"}, logs.Dir());
    EXPECT_EQ(syntax.status, 0) << syntax.err;
    // compinit goes through fpath and records in _comps which function completes which command, so
    // this fails if the file no longer declares itself for mirelan. -d keeps the dump file in the
    // temporary folder instead of the home directory, and -u stops compinit from asking about
    // directory ownership, which no one could answer here.
    const Outcome loaded = RunCaptured(
        {"/usr/bin/zsh", "-f", "-c",
         "fpath=(" + kDir + " $fpath); autoload -Uz compinit; compinit -u -d " + logs.Path("zcompdump") +
             "; print -r -- $_comps[mirelan]"},
        logs.Dir());
    EXPECT_EQ(loaded.status, 0) << loaded.err;
    EXPECT_EQ(loaded.out, "_mirelan\n");
}

}  // namespace
