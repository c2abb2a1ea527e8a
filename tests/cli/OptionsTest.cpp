// The command line reader, on the forms the process tests do not spell out:
// values after "=", dashes that are operands, one-letter option runs, and
// which of several errors is reported.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/Options.h"

namespace {

using mirelan::Options;
using mirelan::ParseOptions;

// Each row goes through ParseOptions and is judged on the action and on the first line of text
// alone, so whatever follows the first newline can change without touching this table.
TEST(Options, ErrorsSayTheFirstProblemInOurWords)
{
    // The arguments start after the program's name. A row has no name of its own, so the expected
    // line doubles as the label printed when it fails.
    struct Case {
        std::vector<std::string> args;
        const char* firstLine;
    };
    // Rows differ in where the fault stands. Once a command has been read, the message ends with a
    // pointer to that command's help: "--root" alone gives "needs a folder", while "list --root"
    // gives the same words plus "(see mirelan help list)". In "list --frob --format" both options
    // are faulty, and the leftmost is the one reported. In "-hx" the letter h is accepted and x is
    // named by itself, whereas "-frob" after a command is read as one long name.
    const Case cases[] = {
        {{"--root=", "list"}, "mirelan: --root needs a folder"},
        {{"--root"}, "mirelan: --root needs a folder"},
        {{"--help=1"}, "mirelan: Unexpected value after '--help'."},
        {{"-hx"}, "mirelan: unknown option: -x"},
        {{"-h=1"}, "mirelan: Unexpected value after '-h'."},
        {{"--=a"}, "mirelan: unknown option: --"},
        {{"list", "--frob", "--format"}, "mirelan: unknown option: --frob (see mirelan help list)"},
        {{"list", "-frob"}, "mirelan: unknown option: --frob (see mirelan help list)"},
        {{"list", "--side-b=1"}, "mirelan: Unexpected value after '--side-b'. (see mirelan help list)"},
        {{"add", "--remark=", "x"}, "mirelan: --remark needs a text (see mirelan help add)"},
        {{"list", "--root"}, "mirelan: --root needs a folder (see mirelan help list)"},
        {{"list", "-root"}, "mirelan: Missing value after '-root'. (see mirelan help list)"},
        {{"--screenshot", "a.png", "list"}, "mirelan: --screenshot is for the window, not for list"},
        {{"help", "frob"}, "mirelan: unknown command: frob (see mirelan --help)"},
        {{"--quick-add", "--screenshot", "a.png"}, "mirelan: give --quick-add or --screenshot, not both"},
        {{"--quick-add", "add", "x"}, "mirelan: --quick-add opens its own box, not add"},
        {{"--background", "--quick-add"}, "mirelan: --background runs on its own, without --quick-add or --screenshot"},
        {{"--background", "--screenshot", "a.png"},
         "mirelan: --background runs on its own, without --quick-add or --screenshot"},
        {{"--background", "done", "1"}, "mirelan: --background runs on its own, not with done"},
    };
    for (const Case& c : cases) {
        const Options options = ParseOptions(c.args);
        EXPECT_EQ(options.action, Options::Action::Error) << c.firstLine;
        // For a message of one line, find returns npos and substr then gives the whole text, so
        // both kinds of message compare alike.
        EXPECT_EQ(options.text.substr(0, options.text.find('\n')), c.firstLine);
    }
}

TEST(Options, OperandsValuesAndFlagsInEveryForm)
{
    {
        // A lone dash is an operand but leaves the window's options open.
        EXPECT_EQ(ParseOptions({"-", "--version"}).action, Options::Action::Version);
        // Whatever follows a value option is its value.
        const Options window = ParseOptions({"--root", "--version"});
        // Run, not Version: the second word was used up as the folder's name and never looked at
        // as an option.
        EXPECT_EQ(window.action, Options::Action::Run);
        EXPECT_EQ(window.root, "--version");
        const Options quick = ParseOptions({"--quick-add", "--root", "/a"});
        EXPECT_EQ(quick.action, Options::Action::Run);
        EXPECT_TRUE(quick.quickAdd);
        // The flag has to stay off when it is not given, or the checks above would pass on a field
        // that is simply true.
        EXPECT_FALSE(ParseOptions({"--root", "/a"}).quickAdd);
        const Options background = ParseOptions({"--background", "--root", "/a"});
        EXPECT_EQ(background.action, Options::Action::Run);
        EXPECT_TRUE(background.background);
        EXPECT_EQ(background.root, "/a");
        EXPECT_FALSE(ParseOptions({"--root", "/a"}).background);
    }
    // A long option after the command may have one dash, as "-side-b" has, and a value may be
    // joined by "=" or stand as the next word.
    const Options list = ParseOptions({"--root=/a", "list", "-side-b", "--format=json", "--format", "tsv"});
    // Text holds the message when parsing fails, so printing it tells why; the assertion stops the
    // test before fields of a failed parse are read.
    ASSERT_EQ(list.action, Options::Action::Command) << list.text;
    EXPECT_EQ(list.root, "/a");
    EXPECT_TRUE(list.command.sideB);
    EXPECT_EQ(list.command.format, "tsv");  // the last one given

    // "-1" looks like an option but follows --to, so it is its value. The folder option is
    // accepted after the command as well as before it.
    const Options move = ParseOptions({"move", "--side-b", "1", "--to", "-1", "--root", "/b"});
    ASSERT_EQ(move.action, Options::Action::Command) << move.text;
    EXPECT_EQ(move.command.to, std::optional<std::string>("-1"));
    EXPECT_EQ(move.root, "/b");

    const Options add = ParseOptions({"add", "-5 kg", "-", "-牛乳", "--", "-x", "--done"});
    ASSERT_EQ(add.action, Options::Action::Command) << add.text;
    EXPECT_EQ(add.command.operands, (std::vector<std::string> {"-5 kg", "-", "-牛乳", "-x", "--done"}));
    // Three operands came before "--", which is itself dropped from the list. The two after it,
    // "-x" and "--done", are operands whatever they look like, so done stays false.
    EXPECT_EQ(add.command.operandsBeforeEnd, std::optional<size_t>(3));
    EXPECT_FALSE(add.command.done);

    const Options edit = ParseOptions({"edit", "1", "--remark="});
    ASSERT_EQ(edit.action, Options::Action::Command) << edit.text;
    // An empty remark is a value here, distinct from no remark at all, though add refuses the same
    // "--remark=" in the table above.
    EXPECT_EQ(edit.command.remark, std::optional<std::string>(""));

    // Text that is not UTF-8 reads as U+FFFD, as everywhere else.
    const Options latin1 = ParseOptions({"add", "caf\xE9"});
    ASSERT_EQ(latin1.action, Options::Action::Command);
    EXPECT_EQ(latin1.command.operands, (std::vector<std::string> {"caf\xEF\xBF\xBD"}));

    EXPECT_EQ(ParseOptions({"list", "-h"}).action, Options::Action::Help);
    EXPECT_EQ(ParseOptions({"list", "-h"}).text, ParseOptions({"help", "list"}).text);
}

}  // namespace
