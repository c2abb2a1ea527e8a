/*
 * Turns the command line into an Options value: open the window, run a command, show help or the
 * version, or report an error. ParseOptions reads the words up to the first operand with one
 * LineReader; that operand names a command, and ParseCommand reads what follows with a second
 * LineReader built from the command's spec. A LineReader needs its options added first, then one
 * Read, and after that it answers IsSet, Value and Operands. Errors are not thrown: they are
 * gathered in the reader, worded by ParseError or EmptyValueError, and returned as an Options
 * whose action is Error.
 */
#include "app/Options.h"

#include <algorithm>
#include <cctype>
#include <map>

#include "app/CommandHelp.h"
#include "cli/TaskBook.h"
#include "language/TerminalLanguage.h"

// Marks a text for the translation file without translating it here.
#ifndef QT_TRANSLATE_NOOP
#define QT_TRANSLATE_NOOP(scope, x) x
#endif

namespace mirelan {

namespace {

// Options that take a value, and what a missing value is reported as.
struct ValueOption {
    // Without dashes, as LineReader stores names; ParseError adds the dashes when it searches for
    // it.
    const char* name;
    // Kept untranslated and passed through Tr only when the error is worded, so it follows the
    // language in force at that moment.
    const char* missing;
};

const ValueOption kRoot {"root", QT_TRANSLATE_NOOP("Terminal", "--root needs a folder")};
const ValueOption kScreenshot {"screenshot", QT_TRANSLATE_NOOP("Terminal", "--screenshot needs a file name")};

// The command line as the program has always read it: "--name", "--name=value"
// and "--name value"; "--" ends the options; a lone "-" is an operand. Words
// after one dash are either runs of one-letter options ("-h") or, for a
// command's own line, long names ("-root"). Every error is noted and the
// reading goes on, so the first unknown option is the one reported.
class LineReader {
public:
    // Names in one entry are aliases: setting any of them sets the option.
    struct Option {
        std::vector<std::string> names;
        bool takesValue = false;
    };

    // The first flag reads "-abc" as three one-letter options instead of one long name; the second
    // makes the first operand end the options, so everything after it is kept as it stands.
    LineReader(bool compactedShortOptions, bool operandEndsOptions)
        : m_compacted(compactedShortOptions), m_operandEndsOptions(operandEndsOptions)
    {
    }

    // Add every option before Read: the found values are keyed by pointers into m_options, which a
    // growing vector would invalidate.
    void Add(std::vector<std::string> names, bool takesValue) { m_options.push_back({std::move(names), takesValue}); }

    // plain[i]: args[i] is an operand or a value even though it starts with a dash.
    bool Read(const std::vector<std::string>& args, const std::vector<bool>& plain = {})
    {
        bool ok = true;
        // Once true it stays true: every later word, even "--" or "--root", is kept as an operand.
        bool onlyOperands = false;
        for (size_t i = 0; i < args.size(); ++i) {
            const std::string& arg = args[i];
            if (onlyOperands || (i < plain.size() && plain[i])) {
                m_operands.push_back(arg);
                if (!onlyOperands && m_operandEndsOptions) onlyOperands = true;
            } else if (arg.starts_with("--")) {
                if (arg.size() == 2) {
                    onlyOperands = true;
                    continue;
                }
                // Cuts the name out between the dashes and the "=": in "--root=/x" the sign is at
                // 6, so 6 - 2 = 4 characters give "root". Without a sign the rest of the word is
                // the name.
                const std::string name = arg.substr(2, arg.find('=') == std::string::npos ? std::string::npos : arg.find('=') - 2);
                // An unknown name skips TakeValue, so a word after it is not swallowed as its
                // value but read on its own in the next round.
                if (!Found(name) || !TakeValue(name, arg, args, i)) ok = false;
            } else if (arg.starts_with('-')) {
                // A lone dash is an operand that leaves the options open.
                if (arg.size() == 1) {
                    m_operands.push_back(arg);
                    continue;
                }
                if (m_compacted) {
                    if (!ReadShortOptions(arg, args, i)) ok = false;
                } else {
                    // The same cut with one dash: in "-root=/x" the sign is at 5, and 5 - 1 = 4
                    // characters give "root".
                    const std::string name = arg.substr(1, arg.find('=') == std::string::npos ? std::string::npos : arg.find('=') - 1);
                    if (!Found(name) || !TakeValue(name, arg, args, i)) ok = false;
                }
            } else {
                m_operands.push_back(arg);
                if (m_operandEndsOptions) onlyOperands = true;
            }
        }
        return ok;
    }

    bool IsSet(const std::string& name) const
    {
        const Option* option = Find(name);
        // Compares the options and not the spellings, so "-h" on the line answers IsSet("help"). A
        // name that was never added gives false.
        return option && std::any_of(m_found.begin(), m_found.end(), [&](const std::string& f) { return Find(f) == option; });
    }

    // The last value given, or empty.
    std::string Value(const std::string& name) const
    {
        // Find gives null for a name that was never added; null is never stored as a key, so the
        // answer is then the empty string.
        auto it = m_values.find(Find(name));
        return it == m_values.end() || it->second.empty() ? std::string() : it->second.back();
    }

    const std::vector<std::string>& Operands() const { return m_operands; }
    const std::vector<std::string>& Unknown() const { return m_unknown; }
    const std::string& ErrorText() const { return m_error; }

private:
    const Option* Find(const std::string& name) const
    {
        for (const Option& o : m_options)
            if (std::find(o.names.begin(), o.names.end(), name) != o.names.end()) return &o;
        return nullptr;
    }

    bool Found(const std::string& name)
    {
        if (Find(name)) {
            // Noted before its value is looked at, so an option counts as set even if its value
            // turns out to be missing.
            m_found.push_back(name);
            return true;
        }
        m_unknown.push_back(name);
        return false;
    }

    // The value after "=" in arg, else the next argument whatever it is.
    bool TakeValue(const std::string& name, const std::string& arg, const std::vector<std::string>& args, size_t& i)
    {
        const Option* option = Find(name);
        // Reached from ReadShortOptions when the last letter is unknown; that letter has already
        // been noted and has made the reading fail.
        if (!option) return true;
        const size_t assign = arg.find('=');
        if (option->takesValue) {
            if (assign == std::string::npos) {
                // `i` is the index of Read's own loop: moving it on here keeps the value from
                // being read again as an operand or option. "--root --help" therefore takes
                // "--help" as the folder.
                if (++i == args.size()) {
                    // ParseError finds the option by its quoted name in this text, so the quotes
                    // and the dashes must stay as they are.
                    m_error = "Missing value after '" + arg + "'.";
                    return false;
                }
                m_values[option].push_back(args[i]);
            } else {
                m_values[option].push_back(arg.substr(assign + 1));
            }
        } else if (assign != std::string::npos) {
            m_error = "Unexpected value after '" + arg.substr(0, assign) + "'.";
            return false;
        }
        return true;
    }

    // "-hx": one option per UTF-16 unit, as the names were always counted.
    bool ReadShortOptions(const std::string& arg, const std::vector<std::string>& args, size_t& i)
    {
        const std::u16string units = cli::FromUtf8(arg);
        bool ok = true;
        bool valueFound = false;
        std::string name;
        for (size_t pos = 1; pos < units.size(); ++pos) {
            name = cli::Utf8(units.substr(pos, 1));
            if (!Found(name)) {
                // Goes on with the next letter, so that all unknown ones are noted in order; in
                // "-xy" with neither known, "x" is the one reported.
                ok = false;
                continue;
            }
            const Option* option = Find(name);
            const bool assignNext = pos + 1 < units.size() && units[pos + 1] == u'=';
            if (option->takesValue) {
                if (pos + 1 < units.size()) {
                    m_values[option].push_back(cli::Utf8(units.substr(assignNext ? pos + 2 : pos + 1)));
                    valueFound = true;
                }
                break;
            }
            if (assignNext) break;
        }
        // Checks the last letter read against the whole word: "-h=1" stops at "h", and TakeValue
        // then refuses the value, since "h" takes none.
        if (!valueFound && !TakeValue(name, arg, args, i)) ok = false;
        return ok;
    }

    bool m_compacted;
    bool m_operandEndsOptions;
    std::vector<Option> m_options;
    std::vector<std::string> m_found;
    // Every value given is kept in order; Value answers with the last, so a repeated option
    // overrides the earlier one.
    std::map<const Option*, std::vector<std::string>> m_values;
    std::vector<std::string> m_operands;
    std::vector<std::string> m_unknown;
    std::string m_error;
};

// The reader's wording of an error, turned into ours.
std::string ParseError(const LineReader& reader, const std::vector<ValueOption>& values)
{
    // Unknown options come before a missing or unexpected value, even when that error stood
    // earlier on the line.
    if (!reader.Unknown().empty()) {
        const std::string& name = reader.Unknown().front();
        // Length is counted in UTF-16 units, not bytes: "é" is two bytes but one unit, and is
        // reported as "-é", while "bogus" becomes "--bogus".
        return Fill(Tr("Terminal", "unknown option: %1"), {(cli::FromUtf8(name).size() == 1 ? "-" : "--") + name});
    }
    for (const ValueOption& o : values) {
        if (reader.ErrorText().find(std::string("'--") + o.name + "'") != std::string::npos) return Tr("Terminal", o.missing);
    }
    return reader.ErrorText();
}

// An empty value ("--root=") is as good as none.
std::string EmptyValueError(const LineReader& reader, const std::vector<ValueOption>& values)
{
    for (const ValueOption& o : values) {
        // Looks at the last value only: "--root=/a --root=" is refused, because the empty one
        // would win.
        if (reader.IsSet(o.name) && reader.Value(o.name).empty()) return Tr("Terminal", o.missing);
    }
    return {};
}

// The text goes out as given, so callers add the "mirelan: " prefix and the line end themselves.
Options Fail(std::string text)
{
    Options options;
    options.action = Options::Action::Error;
    options.text = std::move(text);
    return options;
}

Options Help(std::string text)
{
    Options options;
    options.action = Options::Action::Help;
    options.text = std::move(text);
    return options;
}

// "-1" (a day back), "-5 kg", "-" or "-牛乳" is an operand, not an option:
// only a dash and an ASCII letter, or two dashes, start an option.
bool DashOperand(const std::string& arg)
{
    if (!arg.starts_with('-') || arg == "--") return false;
    if (arg.size() == 1) return true;
    // The cast keeps bytes above 127 from being negative, which isalpha does not allow. Such a
    // byte starts a character outside ASCII and so makes the word an operand.
    const unsigned char second = static_cast<unsigned char>(arg[1]);
    return second != '-' && !(second < 128 && std::isalpha(second));
}

// The rest of the line after the command name, against that command's options.
Options ParseCommand(const std::string& root, const std::string& name, const std::vector<std::string>& given)
{
    // Dash operands before "--" are read as operands (or as an option's value).
    std::vector<bool> plain;
    bool afterEnd = false;
    for (const std::string& arg : given) {
        // One entry per word, at the same index as in `given`: "-1 -- -2" gives true, false,
        // false. The last needs no mark, because the reader takes everything after "--" as
        // operands anyway.
        plain.push_back(!afterEnd && DashOperand(arg));
        afterEnd = afterEnd || arg == "--";
    }

    const CommandSpec* spec = FindCommandSpec(name);
    if (!spec) return Fail("mirelan: " + Fill(Tr("Terminal", "unknown command: %1 (see mirelan --help)"), {name}) + "\n");
    auto fail = [&](const std::string& message) {
        return Fail("mirelan: " + Fill(Tr("Terminal", "%1 (see mirelan help %2)"), {message, name}) + "\n");
    };

    // Long names after one dash, and operands do not end the options: a command's options may
    // stand before, between or after its operands.
    LineReader reader(false, false);
    reader.Add({"h", "help"}, false);
    std::vector<ValueOption> values {kRoot};
    reader.Add({kRoot.name}, true);
    for (const CommandOption& o : spec->options) {
        // Only options that take a value join `values`, the list from which both error wordings
        // are chosen.
        if (o.valueName) values.push_back({o.name, o.missing});
        reader.Add({o.name}, o.valueName != nullptr);
    }
    if (!reader.Read(given, plain)) return fail(ParseError(reader, values));
    // After the reading, so an unknown option is reported even beside --help; before the check for
    // empty values, so "--help --root=" still shows the help.
    if (reader.IsSet("help")) return Help(CommandHelpText(*spec));
    // An edit clears a remark with --remark "".
    if (name == "edit") std::erase_if(values, [](const ValueOption& o) { return std::string(o.name) == "remark"; });
    if (std::string e = EmptyValueError(reader, values); !e.empty()) return fail(e);

    Options options;
    options.action = Options::Action::Command;
    // A --root after the command name wins over one given before it.
    options.root = reader.IsSet("root") ? reader.Value("root") : root;
    cli::CommandRequest& request = options.command;
    request.command = name;
    request.operands = reader.Operands();
    // Counts the operands in front of "--" by taking away the words behind it: for "a -- b c"
    // there are 3 operands and 4 - 1 - 1 = 2 words behind, which leaves 1. Without "--" the field
    // keeps its default.
    if (auto end = std::find(given.begin(), given.end(), "--"); end != given.end())
        request.operandsBeforeEnd = request.operands.size() - static_cast<size_t>(given.end() - end - 1);
    auto known = [&](const char* n) {
        return std::any_of(spec->options.begin(), spec->options.end(),
                           [&](const CommandOption& o) { return std::string(o.name) == n; });
    };
    auto flag = [&](const char* n) { return known(n) && reader.IsSet(n); };
    // Nullopt means the option was not given, which is different from an empty value; "edit
    // --remark=" arrives here as an empty string.
    auto value = [&](const char* n) -> std::optional<std::string> {
        if (!reader.IsSet(n)) return std::nullopt;
        return reader.Value(n);
    };
    request.sideB = flag("side-b");
    request.allOpen = flag("all-open");
    request.done = flag("done");
    // An import without --format recognises the format from the file.
    if (name == "import") request.format.clear();
    // Assigned only when given, so the default, or the empty text set above for an import,
    // survives otherwise. The flag test also guarantees that the optional holds a value.
    if (flag("format")) request.format = *value("format");
    // The test for `known` leaves the field at its default for commands that do not have the
    // option.
    if (known("remark")) request.remark = value("remark");
    if (known("from")) request.from = value("from");
    if (known("to")) request.to = value("to");
    if (known("ics")) request.ics = value("ics");
    // sync
    if (known("setup")) request.setup = value("setup");
    if (known("user")) request.user = value("user");
    if (known("password-command")) request.passwordCommand = value("password-command");
    if (known("ca")) request.ca = value("ca");
    if (known("history")) request.history = value("history");
    request.forget = flag("forget");
    request.list = flag("list");
    request.open = flag("open");
    if (known("until")) request.until = value("until");
    if (known("shift")) request.shift = value("shift");
    request.keepFuture = flag("keep-future");
    request.dryRun = flag("dry-run");
    request.remindOn = flag("on");
    request.remindOff = flag("off");
    if (known("lead")) request.lead = value("lead");
    return options;
}

}  // namespace

Options ParseOptions(const std::vector<std::string>& given)
{
    // Text that is not UTF-8 reads as U+FFFD, as every other text does.
    std::vector<std::string> args;
    for (const std::string& a : given) args.push_back(cli::Utf8(cli::FromUtf8(a)));

    // Up to the first operand: the window's options. An operand names a
    // terminal command, and the rest of the line is that command's.
    LineReader reader(true, true);
    reader.Add({"h", "help"}, false);
    reader.Add({"version"}, false);
    reader.Add({kRoot.name}, true);
    reader.Add({kScreenshot.name}, true);
    reader.Add({"quick-add"}, false);
    reader.Add({"background"}, false);
    const std::vector<ValueOption> values {kRoot, kScreenshot};
    // For "--root /d add -1 --done" this yields the root "/d" and the operands "add", "-1" and
    // "--done": after "add" nothing is interpreted, so the command's reader gets its words
    // unchanged.
    if (!reader.Read(args)) return Fail("mirelan: " + ParseError(reader, values) + "\n" + UsageText());
    // Help comes before version, and both before the check for empty values, so either is answered
    // even beside "--root=".
    if (reader.IsSet("help")) return Help(UsageText());
    if (reader.IsSet("version")) {
        Options options;
        options.action = Options::Action::Version;
        return options;
    }
    if (std::string e = EmptyValueError(reader, values); !e.empty()) return Fail("mirelan: " + e + "\n" + UsageText());
    const std::string root = reader.Value("root");

    std::vector<std::string> operands = reader.Operands();
    // No command: this is a start of the program itself, and the action stays at the default of
    // Options.
    if (operands.empty()) {
        Options options;
        options.root = root;
        options.screenshot = reader.Value("screenshot");
        options.quickAdd = reader.IsSet("quick-add");
        options.background = reader.IsSet("background");
        if (options.quickAdd && !options.screenshot.empty())
            return Fail("mirelan: " + Tr("Terminal", "give --quick-add or --screenshot, not both") + "\n");
        if (options.background && (options.quickAdd || !options.screenshot.empty()))
            return Fail("mirelan: " + Tr("Terminal", "--background runs on its own, without --quick-add or --screenshot") + "\n");
        return options;
    }
    const std::string name = operands.front();
    // Takes the command's name off, so that the operands handed to ParseCommand are the command's
    // own words.
    operands.erase(operands.begin());
    // Of the options before a command only --root carries over; the three for the window are
    // refused before the name is even looked up.
    if (reader.IsSet("screenshot"))
        return Fail("mirelan: " + Fill(Tr("Terminal", "--screenshot is for the window, not for %1"), {name}) + "\n");
    if (reader.IsSet("quick-add"))
        return Fail("mirelan: " + Fill(Tr("Terminal", "--quick-add opens its own box, not %1"), {name}) + "\n");
    if (reader.IsSet("background"))
        return Fail("mirelan: " + Fill(Tr("Terminal", "--background runs on its own, not with %1"), {name}) + "\n");
    // Answered here from the command specs; "help" alone gives the same text as --help.
    if (name == "help") {
        if (operands.empty()) return Help(UsageText());
        const CommandSpec* spec = FindCommandSpec(operands.front());
        if (!spec)
            return Fail("mirelan: " + Fill(Tr("Terminal", "unknown command: %1 (see mirelan --help)"), {operands.front()}) +
                        "\n");
        return Help(CommandHelpText(*spec));
    }
    return ParseCommand(root, name, operands);
}
std::string UsageText()
{
    // One text for the translators, line breaks included; the command list is appended from
    // CommandSummaries and not written out here.
    return Tr("Help",
              "Usage: mirelan [--root DIR] [--screenshot FILE | --quick-add | --background]\n"
              "       mirelan [--root DIR] COMMAND [ARGUMENTS]\n"
              "       mirelan --help | --version | help COMMAND\n"
              "\n"
              "A daily task book. The data folder is DIR, else $MIRELAN_ROOT, else\n"
              "$XDG_DATA_HOME/mirelan (~/.local/share/mirelan). The window creates it when\n"
              "missing, readable by its owner only. A command refuses a folder named by --root\n"
              "or $MIRELAN_ROOT that does not exist (status 2), and creates the default one at\n"
              "its first write.\n"
              "\n"
              "  --root DIR         keep the data in DIR\n"
              "  --screenshot FILE  start, save a picture of the window as PNG to FILE, and end\n"
              "                     without saving anything else\n"
              "  --quick-add        a one-line box at the pointer: Enter adds the task to\n"
              "                     today, or to the day its first word names (tomorrow ...)\n"
              "  --background       no window: an icon in the tray with today's tasks, and\n"
              "                     the reminders (what \"ログイン時に起動\" starts)\n"
              "  --help             show this text\n"
              "  --version          show the version\n"
              "\n"
              "Commands (they need no display; see mirelan help COMMAND):\n") +
           CommandSummaries();
}

}  // namespace mirelan
