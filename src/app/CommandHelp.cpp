#include "app/CommandHelp.h"

#include <QtGlobal>

#include <algorithm>

#include "cli/TerminalLanguage.h"

namespace mirelan {

namespace {

constexpr const char* kDates = QT_TRANSLATE_NOOP("Help",
    "DATE is YYYY-MM-DD, today, tomorrow or +N (N days from today); without one\n"
    "the command works on today's list. --side-b works on the undated list instead.\n");

const CommandOption kSideB {"side-b", nullptr, QT_TRANSLATE_NOOP("Help", "the undated list (Side B) instead of a day"), nullptr};

const std::vector<CommandSpec>& Specs()
{
    static const std::vector<CommandSpec> specs {
        {"list", "list [DATE | --side-b] [--all-open] [--format text|tsv]",
         QT_TRANSLATE_NOOP("Help", "print a list, open tasks first, numbered as in the window"),
         QT_TRANSLATE_NOOP("Help",
         "Prints the list as the window shows it: open tasks first, then done ones,\n"
         "numbered by their place. --format tsv prints slot, open|done, text and remark\n"
         "separated by TABs. --all-open prints every open task of every day, oldest\n"
         "day first. An empty list prints nothing. Tasks a file holds past the 30 the\n"
         "window shows follow them, numbered from 31.\n"),
         {kSideB,
          {"all-open", nullptr, QT_TRANSLATE_NOOP("Help", "every open task of every day"), nullptr},
          {"format", "FORMAT", QT_TRANSLATE_NOOP("Help", "text or tsv"), QT_TRANSLATE_NOOP("Terminal", "--format needs text or tsv")}}},
        {"add", "add [DATE | --side-b] TEXT [--remark R] [--done]", QT_TRANSLATE_NOOP("Help", "add a task"),
         QT_TRANSLATE_NOOP("Help",
         "Adds a task at the end of the list. A text over 99 characters or a remark\n"
         "over 19 is cut as the window cuts it, with a warning. A full list (30 tasks)\n"
         "refuses with status 1.\n"),
         {kSideB,
          {"remark", "R", QT_TRANSLATE_NOOP("Help", "the remark"), QT_TRANSLATE_NOOP("Terminal", "--remark needs a text")},
          {"done", nullptr, QT_TRANSLATE_NOOP("Help", "add it as done"), nullptr}}},
        {"done", "done [DATE | --side-b] N", QT_TRANSLATE_NOOP("Help", "tick task N"),
         QT_TRANSLATE_NOOP("Help",
         "Marks task N (as `list` numbers it) done.\n"), {kSideB}},
        {"undone", "undone [DATE | --side-b] N", QT_TRANSLATE_NOOP("Help", "untick task N"),
         QT_TRANSLATE_NOOP("Help",
         "Marks task N open again.\n"), {kSideB}},
        {"remove", "remove [DATE | --side-b] N", QT_TRANSLATE_NOOP("Help", "remove task N"),
         QT_TRANSLATE_NOOP("Help",
         "Removes task N; a list left empty leaves no file.\n"), {kSideB}},
        {"carry", "carry [DATE] N [--to DATE]", QT_TRANSLATE_NOOP("Help", "carry task N on to the next day"),
         QT_TRANSLATE_NOOP("Help",
         "Moves task N to the end of the next day's list (or of the day --to names),\n"
         "open or done as it is, as the window's \"明日へ\" does. A day that already\n"
         "holds 30 records refuses with status 1.\n"),
         {{"to", "DATE", QT_TRANSLATE_NOOP("Help", "the day to carry it to"), QT_TRANSLATE_NOOP("Terminal", "--to needs a date")}}},
        {"move", "move [DATE | --side-b] N [--to DATE]", QT_TRANSLATE_NOOP("Help", "move task N between a day and Side B"),
         QT_TRANSLATE_NOOP("Help",
         "Moves task N of a day to the undated list (Side B), or with --side-b task N\n"
         "of Side B to today (or the day --to names). A full list (30) refuses with\n"
         "status 1.\n"),
         {kSideB, {"to", "DATE", QT_TRANSLATE_NOOP("Help", "with --side-b: the day to move it to"), QT_TRANSLATE_NOOP("Terminal", "--to needs a date")}}},
        {"search", "search TEXT... [--from DATE] [--to DATE] [--open | --done] [--format text|tsv]",
         QT_TRANSLATE_NOOP("Help", "find tasks by their text or remark"),
         QT_TRANSLATE_NOOP("Help",
         "Prints every task of every day and of Side B whose text or remark holds all\n"
         "the words of TEXT: Side B first, then the days, newest first, each task with\n"
         "the number `list` gives it. Letter case, full-width and half-width forms and\n"
         "hiragana and katakana do not count: full-width ABC finds abc, and half-width\n"
         "katakana and hiragana find katakana. --from and --to keep to those days and\n"
         "leave Side B out. --format tsv\n"
         "prints date (side-b for Side B), number, open|done, text and remark separated\n"
         "by TABs. A list that cannot be read is named and the others are searched\n"
         "(status 1).\n"),
         {{"from", "DATE", QT_TRANSLATE_NOOP("Help", "the first day"), QT_TRANSLATE_NOOP("Terminal", "--from needs a date")},
          {"to", "DATE", QT_TRANSLATE_NOOP("Help", "the last day"), QT_TRANSLATE_NOOP("Terminal", "--to needs a date")},
          {"open", nullptr, QT_TRANSLATE_NOOP("Help", "only open tasks"), nullptr},
          {"done", nullptr, QT_TRANSLATE_NOOP("Help", "only done tasks"), nullptr},
          {"format", "FORMAT", QT_TRANSLATE_NOOP("Help", "text or tsv"), QT_TRANSLATE_NOOP("Terminal", "--format needs text or tsv")}}},
        {"export", "export --ics FILE|- [--from DATE] [--to DATE] [--side-b]",
         QT_TRANSLATE_NOOP("Help", "write the tasks as an iCalendar file"),
         QT_TRANSLATE_NOOP("Help",
         "Writes an iCalendar 2.0 calendar with one to-do per task of the days from\n"
         "--from to --to (every day when not given), due on its day, done ones as\n"
         "completed; --side-b adds the undated tasks without a due date. FILE - writes\n"
         "to standard output. With no task to export nothing is written, and the\n"
         "status is 1.\n"),
         {{"ics", "FILE", QT_TRANSLATE_NOOP("Help", "the file to write, - for standard output"), QT_TRANSLATE_NOOP("Terminal", "--ics needs a file name or -")},
          {"from", "DATE", QT_TRANSLATE_NOOP("Help", "the first day"), QT_TRANSLATE_NOOP("Terminal", "--from needs a date")},
          {"to", "DATE", QT_TRANSLATE_NOOP("Help", "the last day"), QT_TRANSLATE_NOOP("Terminal", "--to needs a date")},
          {"side-b", nullptr, QT_TRANSLATE_NOOP("Help", "add the undated tasks (Side B) to the days"), nullptr}}},
        {"holidays", "holidays YEAR", QT_TRANSLATE_NOOP("Help", "print the holidays of a year"),
         QT_TRANSLATE_NOOP("Help",
         "Prints the holidays the calendar marks in YEAR, one date per line: the\n"
         "holiday file's line for the year; when it has none, the Sundays and the\n"
         "national holidays by the law of that year, which the calendar adds to the\n"
         "file when it reaches the year. YEAR is 1948 to 2099.\n"),
         {}},
    };
    return specs;
}

}  // namespace

const CommandSpec* FindCommandSpec(const std::string& name)
{
    for (const CommandSpec& spec : Specs())
        if (name == spec.name) return &spec;
    return nullptr;
}

std::string CommandSummaries()
{
    std::string text;
    for (const CommandSpec& spec : Specs()) {
        std::string name = spec.name;
        name.resize(std::max<size_t>(name.size(), 8), ' ');
        text += "  " + name + " " + Tr("Help", spec.summary) + "\n";
    }
    return text;
}

std::string CommandHelpText(const CommandSpec& spec)
{
    std::string text = Fill(Tr("Help", "Usage: mirelan [--root DIR] %1"), {spec.synopsis}) + "\n\n" + Tr("Help", spec.details);
    // Appended piece by piece: GCC 12 warns wrongly about "\n" + string.
    if (std::string(spec.synopsis).find("[DATE") != std::string::npos) {
        text += '\n';
        text += Tr("Help", kDates);
    }
    text += "\n";
    for (const CommandOption& o : spec.options) {
        std::string left = std::string("--") + o.name + (o.valueName ? std::string(" ") + o.valueName : "");
        left.resize(std::max<size_t>(left.size(), 16), ' ');
        text += "  " + left + " " + Tr("Help", o.help) + "\n";
    }
    text += '\n';
    text += Tr("Help", "Status: 0 done, 1 refused, 2 bad command line, 3 the window is open on the\n"
                       "data folder (a command that writes refuses then and changes nothing).\n");
    return text;
}

}  // namespace mirelan
