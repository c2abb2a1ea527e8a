#include "app/Options.h"

#include <QCommandLineParser>
#include <QStringList>
#include <QtGlobal>

#include <algorithm>

#include "app/CommandHelp.h"
#include "cli/TerminalLanguage.h"

namespace mirelan {

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }
std::string S(const QString& s) { return s.toStdString(); }

// Options that take a value, and what a missing value is reported as.
struct ValueOption {
    const char* name;
    const char* valueName;
    const char* help;
    const char* missing;
};

const ValueOption kRoot {"root", "DIR", "keep the data in DIR", QT_TRANSLATE_NOOP("Terminal", "--root needs a folder")};
const ValueOption kScreenshot {"screenshot", "FILE", "start, save a picture of the window as PNG to FILE, and end",
                               QT_TRANSLATE_NOOP("Terminal", "--screenshot needs a file name")};

QCommandLineOption MakeOption(const ValueOption& o)
{
    return QCommandLineOption(QString::fromLatin1(o.name), QString::fromUtf8(o.help), QString::fromLatin1(o.valueName));
}

// Qt's own wording of a parse error, turned into ours.
std::string ParseError(const QCommandLineParser& parser, const std::vector<ValueOption>& values)
{
    const QStringList unknown = parser.unknownOptionNames();
    if (!unknown.isEmpty()) {
        const QString& name = unknown.first();
        return Fill(Tr("Terminal", "unknown option: %1"),
                    {S((name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name)});
    }
    for (const ValueOption& o : values) {
        if (parser.errorText().contains(QStringLiteral("'--") + QString::fromLatin1(o.name) + QLatin1Char('\'')))
            return Tr("Terminal", o.missing);
    }
    return S(parser.errorText());
}

// An empty value ("--root=") is as good as none.
std::string EmptyValueError(const QCommandLineParser& parser, const std::vector<ValueOption>& values)
{
    for (const ValueOption& o : values) {
        const QString name = QString::fromLatin1(o.name);
        if (parser.isSet(name) && parser.value(name).isEmpty()) return Tr("Terminal", o.missing);
    }
    return {};
}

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
bool DashOperand(const QString& arg)
{
    if (!arg.startsWith(QLatin1Char('-')) || arg == QStringLiteral("--")) return false;
    if (arg.size() == 1) return true;
    const QChar second = arg.at(1);
    return second != QLatin1Char('-') && !(second.unicode() < 128 && second.isLetter());
}

// The rest of the line after the command name, against that command's options.
Options ParseCommand(const std::string& root, const std::string& name, const QStringList& given)
{
    // The parser would read a dash operand as an option: it sees a stand-in
    // that no option can look like, put back in operands and values below.
    QString mark = QStringLiteral("\x01");
    while (std::any_of(given.begin(), given.end(), [&](const QString& a) { return a.startsWith(mark); })) mark += QChar(1);
    QStringList rest;
    QStringList dashOperands;
    bool afterEnd = false;
    for (const QString& arg : given) {
        if (!afterEnd && DashOperand(arg)) {
            rest << mark + QString::number(dashOperands.size());
            dashOperands << arg;
        } else {
            rest << arg;
        }
        afterEnd = afterEnd || arg == QStringLiteral("--");
    }
    auto original = [&](const QString& arg) {
        if (arg.startsWith(mark)) {
            bool ok = false;
            const int index = arg.mid(mark.size()).toInt(&ok);
            if (ok && index >= 0 && index < dashOperands.size()) return dashOperands.at(index);
        }
        return arg;
    };

    const CommandSpec* spec = FindCommandSpec(name);
    if (!spec) return Fail("mirelan: " + Fill(Tr("Terminal", "unknown command: %1 (see mirelan --help)"), {name}) + "\n");
    auto fail = [&](const std::string& message) {
        return Fail("mirelan: " + Fill(Tr("Terminal", "%1 (see mirelan help %2)"), {message, name}) + "\n");
    };

    QCommandLineParser parser;
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.addOption(QCommandLineOption({QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("help")));
    std::vector<ValueOption> values {kRoot};
    parser.addOption(MakeOption(kRoot));
    for (const CommandOption& o : spec->options) {
        if (o.valueName) {
            values.push_back({o.name, o.valueName, o.help, o.missing});
            parser.addOption(MakeOption(values.back()));
        } else {
            parser.addOption(QCommandLineOption(QString::fromLatin1(o.name), QString::fromUtf8(o.help)));
        }
    }
    if (!parser.parse(QStringList {QStringLiteral("mirelan")} + rest)) return fail(ParseError(parser, values));
    if (parser.isSet(QStringLiteral("help"))) return Help(CommandHelpText(*spec));
    // An edit clears a remark with --remark "".
    if (name == "edit") std::erase_if(values, [](const ValueOption& o) { return std::string(o.name) == "remark"; });
    if (std::string e = EmptyValueError(parser, values); !e.empty()) return fail(e);

    Options options;
    options.action = Options::Action::Command;
    options.root = parser.isSet(QStringLiteral("root")) ? S(original(parser.value(QStringLiteral("root")))) : root;
    cli::CommandRequest& request = options.command;
    request.command = name;
    for (const QString& operand : parser.positionalArguments()) request.operands.push_back(S(original(operand)));
    if (const qsizetype end = given.indexOf(QStringLiteral("--")); end >= 0)
        request.operandsBeforeEnd = request.operands.size() - static_cast<size_t>(given.size() - end - 1);
    auto flag = [&](const char* n) { return parser.isSet(QString::fromLatin1(n)); };
    auto value = [&](const char* n) -> std::optional<std::string> {
        if (!flag(n)) return std::nullopt;
        return S(original(parser.value(QString::fromLatin1(n))));
    };
    auto known = [&](const char* n) {
        return std::any_of(spec->options.begin(), spec->options.end(),
                           [&](const CommandOption& o) { return std::string(o.name) == n; });
    };
    request.sideB = known("side-b") && flag("side-b");
    request.allOpen = known("all-open") && flag("all-open");
    request.done = known("done") && flag("done");
    if (known("format") && flag("format")) request.format = *value("format");
    if (known("remark")) request.remark = value("remark");
    if (known("from")) request.from = value("from");
    if (known("to")) request.to = value("to");
    if (known("ics")) request.ics = value("ics");
    // sync
    if (known("setup")) request.setup = value("setup");
    if (known("user")) request.user = value("user");
    if (known("password-command")) request.passwordCommand = value("password-command");
    if (known("ca")) request.ca = value("ca");
    request.forget = known("forget") && flag("forget");
    request.list = known("list") && flag("list");
    request.open = known("open") && flag("open");
    return options;
}

}  // namespace

Options ParseOptions(const std::vector<std::string>& args)
{
    QStringList list {QStringLiteral("mirelan")};
    for (const std::string& a : args) list << Q(a);

    // Up to the first operand: the window's options. An operand names a
    // terminal command, and the rest of the line is that command's.
    QCommandLineParser parser;
    parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsPositionalArguments);
    parser.addOption(QCommandLineOption({QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("help")));
    parser.addOption(QCommandLineOption(QStringLiteral("version"), QStringLiteral("version")));
    parser.addOption(MakeOption(kRoot));
    parser.addOption(MakeOption(kScreenshot));
    const std::vector<ValueOption> values {kRoot, kScreenshot};
    if (!parser.parse(list)) return Fail("mirelan: " + ParseError(parser, values) + "\n" + UsageText());
    if (parser.isSet(QStringLiteral("help"))) return Help(UsageText());
    if (parser.isSet(QStringLiteral("version"))) {
        Options options;
        options.action = Options::Action::Version;
        return options;
    }
    if (std::string e = EmptyValueError(parser, values); !e.empty()) return Fail("mirelan: " + e + "\n" + UsageText());
    const std::string root = S(parser.value(QStringLiteral("root")));

    QStringList operands = parser.positionalArguments();
    if (operands.isEmpty()) {
        Options options;
        options.root = root;
        options.screenshot = S(parser.value(QStringLiteral("screenshot")));
        return options;
    }
    const std::string name = S(operands.takeFirst());
    if (parser.isSet(QStringLiteral("screenshot")))
        return Fail("mirelan: " + Fill(Tr("Terminal", "--screenshot is for the window, not for %1"), {name}) + "\n");
    if (name == "help") {
        if (operands.isEmpty()) return Help(UsageText());
        const CommandSpec* spec = FindCommandSpec(S(operands.first()));
        if (!spec)
            return Fail("mirelan: " + Fill(Tr("Terminal", "unknown command: %1 (see mirelan --help)"), {S(operands.first())}) +
                        "\n");
        return Help(CommandHelpText(*spec));
    }
    return ParseCommand(root, name, operands);
}

std::string UsageText()
{
    return Tr("Help",
              "Usage: mirelan [--root DIR] [--screenshot FILE]\n"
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
              "  --help             show this text\n"
              "  --version          show the version\n"
              "\n"
              "Commands (they need no display; see mirelan help COMMAND):\n") +
           CommandSummaries();
}

}  // namespace mirelan
