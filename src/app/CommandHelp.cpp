#include "app/CommandHelp.h"

#include <cstdio>

namespace mirelan {

namespace {

constexpr char kDates[] =
    "DATE is YYYY-MM-DD, today, tomorrow or +N (N days from today); without one\n"
    "the command works on today's list. --side-b works on the undated list instead.\n";

const CommandOption kSideB {"side-b", nullptr, "the undated list (Side B) instead of a day", nullptr};

const std::vector<CommandSpec>& Specs()
{
    static const std::vector<CommandSpec> specs {
        {"list", "list [DATE | --side-b] [--all-open] [--format text|tsv]",
         "print a list, open tasks first, numbered as in the window",
         "Prints the list as the window shows it: open tasks first, then done ones,\n"
         "numbered by their place. --format tsv prints slot, open|done, text and remark\n"
         "separated by TABs. --all-open prints every open task of every day, oldest\n"
         "day first. An empty list prints nothing. Tasks a file holds past the 30 the\n"
         "window shows follow them, numbered from 31.\n",
         {kSideB,
          {"all-open", nullptr, "every open task of every day", nullptr},
          {"format", "FORMAT", "text or tsv", "--format needs text or tsv"}}},
        {"add", "add [DATE | --side-b] TEXT [--remark R] [--done]", "add a task",
         "Adds a task at the end of the list. A text over 99 characters or a remark\n"
         "over 19 is cut as the window cuts it, with a warning. A full list (30 tasks)\n"
         "refuses with status 1.\n",
         {kSideB,
          {"remark", "R", "the remark", "--remark needs a text"},
          {"done", nullptr, "add it as done", nullptr}}},
        {"done", "done [DATE | --side-b] N", "tick task N", "Marks task N (as `list` numbers it) done.\n", {kSideB}},
        {"undone", "undone [DATE | --side-b] N", "untick task N", "Marks task N open again.\n", {kSideB}},
        {"remove", "remove [DATE | --side-b] N", "remove task N",
         "Removes task N; a list left empty leaves no file.\n", {kSideB}},
        {"carry", "carry [DATE] N [--to DATE]", "carry task N on to the next day",
         "Moves task N to the end of the next day's list (or of the day --to names),\n"
         "open or done as it is, as the window's \"明日へ\" does. A day that already\n"
         "holds 30 records refuses with status 1.\n",
         {{"to", "DATE", "the day to carry it to", "--to needs a date"}}},
        {"move", "move [DATE | --side-b] N [--to DATE]", "move task N between a day and Side B",
         "Moves task N of a day to the undated list (Side B), or with --side-b task N\n"
         "of Side B to today (or the day --to names). A full list (30) refuses with\n"
         "status 1.\n",
         {kSideB, {"to", "DATE", "with --side-b: the day to move it to", "--to needs a date"}}},
        {"export", "export --ics FILE|- [--from DATE] [--to DATE] [--side-b]",
         "write the tasks as an iCalendar file",
         "Writes an iCalendar 2.0 calendar with one to-do per task of the days from\n"
         "--from to --to (every day when not given), due on its day, done ones as\n"
         "completed; --side-b adds the undated tasks without a due date. FILE - writes\n"
         "to standard output. With no task to export nothing is written, and the\n"
         "status is 1.\n",
         {{"ics", "FILE", "the file to write, - for standard output", "--ics needs a file name or -"},
          {"from", "DATE", "the first day", "--from needs a date"},
          {"to", "DATE", "the last day", "--to needs a date"},
          {"side-b", nullptr, "add the undated tasks (Side B) to the days", nullptr}}},
        {"holidays", "holidays YEAR", "print the holidays of a year",
         "Prints the holidays the calendar marks in YEAR, one date per line: the\n"
         "holiday file's line for the year; when it has none, the Sundays and the\n"
         "national holidays by the law of that year, which the calendar adds to the\n"
         "file when it reaches the year. YEAR is 1948 to 2099.\n",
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
        char line[160];
        std::snprintf(line, sizeof line, "  %-8s %s\n", spec.name, spec.summary);
        text += line;
    }
    return text;
}

std::string CommandHelpText(const CommandSpec& spec)
{
    std::string text = std::string("Usage: mirelan [--root DIR] ") + spec.synopsis + "\n\n" + spec.details;
    if (std::string(spec.synopsis).find("[DATE") != std::string::npos) text += std::string("\n") + kDates;
    text += "\n";
    for (const CommandOption& o : spec.options) {
        const std::string left = std::string("--") + o.name + (o.valueName ? std::string(" ") + o.valueName : "");
        char line[200];
        std::snprintf(line, sizeof line, "  %-16s %s\n", left.c_str(), o.help);
        text += line;
    }
    text += "\nStatus: 0 done, 1 refused, 2 bad command line, 3 the window is open on the\n"
            "data folder (a command that writes refuses then and changes nothing).\n";
    return text;
}

}  // namespace mirelan
