/*
 * Holds the help of the terminal commands in one table and builds two kinds of text from it: the
 * short list of commands and the full help of a single one. The table keeps its prose in English
 * and merely marked for translation; the translating is done by Tr() each time a text is put
 * together, so the table can be built before the language is settled. A caller looks a command up
 * by name, gets a pointer into the table or null, and hands the found entry back for its full
 * help. Nothing here parses or runs a command: the texts describe behaviour that lives elsewhere
 * and has to be kept in step by hand.
 */
#include "app/CommandHelp.h"

#include <algorithm>

#include "language/TerminalLanguage.h"

// Marks a text for the translation file; Tr() translates it where it is shown.
#ifndef QT_TRANSLATE_NOOP
#define QT_TRANSLATE_NOOP(scope, x) x
#endif

namespace mirelan {

namespace {

// Shared by the commands whose synopsis has an optional date in the place of an argument, so that
// the forms are described once. CommandHelpText puts it after the command's own details, which is
// why the details of `add` can speak of "the forms below". Its last sentences, on today's list and
// --side-b, would be untrue for commands such as `import` or `search`, where dates come only as
// option values.
constexpr const char* kDates = QT_TRANSLATE_NOOP("Help",
    "DATE is YYYY-MM-DD, YYYY/MM/DD or \"YYYY年MM月DD日\"; MM/DD or \"MM月DD日\"\n"
    "(the next such day from today on, today included); today, tomorrow,\n"
    "yesterday, +N or -N (N days from today); or a weekday, mon ... sun or its\n"
    "one-kanji Japanese name (the next such day after today). Without one the\n"
    "command works on today's list. --side-b works on the undated list instead.\n");

// Copied into the entry of each command where Side B stands in place of a day. `export` has a
// side-b option of its own instead, because there it adds the undated tasks to the days rather
// than replacing them. The name is kept without its dashes; CommandHelpText puts them in front.
const CommandOption kSideB {"side-b", nullptr, QT_TRANSLATE_NOOP("Help", "the undated list (Side B) instead of a day"), nullptr};

// The table sits inside a function so that it is built on the first call, once, and shared by the
// lookups and both text builders. Its order is the order in which CommandSummaries prints the
// commands, so a new entry belongs beside its relatives and not simply at the end.
const std::vector<CommandSpec>& Specs()
{
    // An entry gives name, synopsis, one-line summary, details and options. An option gives its
    // name, the word for its value, its help and a message for the "Terminal" scope; a plain flag
    // has null for both the value word and the message. Details are printed with the line breaks
    // written here and must end in a newline, since the layout below counts on it. Limits in the
    // prose, such as 30 tasks or 99 characters, are plain words that follow no constant. The
    // English text is also the key of its translation, so rewording it means updating the
    // translation file too.
    static const std::vector<CommandSpec> specs {
        {"list", "list [DATE | --side-b] [--all-open] [--format text|tsv|json]",
         QT_TRANSLATE_NOOP("Help", "print a list, open tasks first, each with its number"),
         QT_TRANSLATE_NOOP("Help",
         "Prints the list, open tasks first, then done ones. A task's number is its\n"
         "place in the file: ticking never changes it, only removing or moving a task\n"
         "above it. --format tsv prints number, open|done, text and remark separated\n"
         "by TABs; --format json prints one array of objects with date, number,\n"
         "status, text and remark. --all-open prints every open task of every day,\n"
         "oldest day first. An empty list says so (as text; tsv prints nothing and\n"
         "json an empty array). Tasks a file holds past the 30 the window shows are\n"
         "numbered from 31: they are listed, but a command changes only the first 30.\n"),
         {kSideB,
          {"all-open", nullptr, QT_TRANSLATE_NOOP("Help", "every open task of every day"), nullptr},
          {"format", "FORMAT", QT_TRANSLATE_NOOP("Help", "text, tsv or json"), QT_TRANSLATE_NOOP("Terminal", "--format needs text, tsv or json")}}},
        {"add", "add [DATE | --side-b] TEXT... [--remark R] [--done]", QT_TRANSLATE_NOOP("Help", "add a task"),
         QT_TRANSLATE_NOOP("Help",
         "Adds a task at the end of the list; the words of TEXT need no quotes. The\n"
         "first word is the date when it is one of the forms below: add 12/20 text\n"
         "adds to the next 20 December. A first word shaped like a date that does not\n"
         "exist (2026/13/40, 12/32) is refused with status 2. A text that begins\n"
         "with - or with a date follows --, as in: mirelan add -- -5 kg. A blank text\n"
         "is refused. A text over 99 characters or a remark over 19 is cut as the\n"
         "window cuts it, with a warning. A full list (30 tasks) refuses with status 1.\n"),
         {kSideB,
          {"remark", "R", QT_TRANSLATE_NOOP("Help", "the remark"), QT_TRANSLATE_NOOP("Terminal", "--remark needs a text")},
          {"done", nullptr, QT_TRANSLATE_NOOP("Help", "add it as done"), nullptr}}},
        {"done", "done [DATE | --side-b] N...", QT_TRANSLATE_NOOP("Help", "tick tasks"),
         QT_TRANSLATE_NOOP("Help",
         "Marks the tasks N (as `list` numbers them; several, and ranges such as 5-7)\n"
         "done, in one change. A number with no task refuses them all. A task already\n"
         "done is said so and left as it is.\n"), {kSideB}},
        {"undone", "undone [DATE | --side-b] N...", QT_TRANSLATE_NOOP("Help", "untick tasks"),
         QT_TRANSLATE_NOOP("Help",
         "Marks the tasks N (several, and ranges such as 5-7) open again, in one\n"
         "change. A number with no task refuses them all.\n"), {kSideB}},
        {"remove", "remove [DATE | --side-b] N...", QT_TRANSLATE_NOOP("Help", "remove tasks"),
         QT_TRANSLATE_NOOP("Help",
         "Removes the tasks N (several, and ranges such as 5-7) in one change; the\n"
         "tasks below them move up. A number with no task refuses them all. A list\n"
         "left empty leaves no file.\n"), {kSideB}},
        {"edit", "edit [DATE | --side-b] N [TEXT...] [--remark R]", QT_TRANSLATE_NOOP("Help", "change the text or remark of task N"),
         QT_TRANSLATE_NOOP("Help",
         "Changes the text of task N to TEXT (its words need no quotes), its remark to\n"
         "R (--remark \"\" clears it), or both, in place: the task keeps its number and\n"
         "its tick. A blank text is refused.\n"),
         {kSideB,
          {"remark", "R", QT_TRANSLATE_NOOP("Help", "the new remark"), QT_TRANSLATE_NOOP("Terminal", "--remark needs a text")}}},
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
        {"import", "import FILE|- [--format ics|todotxt|taskwarrior] [--dry-run] [--done] [--from DATE] [--to DATE]",
         QT_TRANSLATE_NOOP("Help", "bring in the tasks of an iCalendar, todo.txt or Taskwarrior file"),
         QT_TRANSLATE_NOOP("Help",
         "Adds the tasks of FILE (- reads standard input) to their days: an iCalendar\n"
         "file's to-dos on their due day (else their start day), todo.txt lines on\n"
         "their due: day (else their t: day), a Taskwarrior export's tasks on their\n"
         "due day in local time; a task without a day goes to Side B. The format is\n"
         "told from the content unless --format names it. Cancelled and deleted tasks\n"
         "stay out, and done ones unless --done is given; a repeating to-do comes in\n"
         "on its next occurrence. Texts are cut to 99 characters and remarks to 19,\n"
         "and characters the task files cannot hold are replaced, as in the window.\n"
         "\n"
         "A task whose list already holds the same text is not added again, so the\n"
         "same file imported twice adds nothing the second time. A day that would\n"
         "pass 30 tasks takes what fits; the rest are named and the status is 1. The\n"
         "whole import is one change for undo. --dry-run prints what would be added,\n"
         "day by day, and writes nothing. A file that cannot be read as its format\n"
         "(or larger than 16 MiB, or not UTF-8) is refused whole, status 1.\n"),
         {{"format", "FORMAT", QT_TRANSLATE_NOOP("Help", "ics, todotxt or taskwarrior"), QT_TRANSLATE_NOOP("Terminal", "--format needs ics, todotxt or taskwarrior")},
          {"dry-run", nullptr, QT_TRANSLATE_NOOP("Help", "print what would be added and write nothing"), nullptr},
          {"done", nullptr, QT_TRANSLATE_NOOP("Help", "bring the done tasks too"), nullptr},
          {"from", "DATE", QT_TRANSLATE_NOOP("Help", "only tasks on this day or later"), QT_TRANSLATE_NOOP("Terminal", "--from needs a date")},
          {"to", "DATE", QT_TRANSLATE_NOOP("Help", "only tasks on this day or earlier"), QT_TRANSLATE_NOOP("Terminal", "--to needs a date")}}},
        {"sync", "sync [--setup URL [--user NAME] [--password-command CMD] [--ca FILE]] [--history DAYS|all] | --forget",
         QT_TRANSLATE_NOOP("Help", "sync the tasks with a CalDAV server, both ways"),
         QT_TRANSLATE_NOOP("Help",
         "Syncs the tasks with a task collection on a CalDAV server, both ways, and\n"
         "prints what it did. A task changed on both sides is kept in both forms.\n"
         "Status 1: the server could not be reached, refused the login or answered\n"
         "wrongly; the line names it and nothing was changed.\n"
         "\n"
         "--setup URL checks the collection at URL (a calendar home lists its task\n"
         "collections to choose from, status 2), keeps the account of this data folder\n"
         "under $XDG_CONFIG_HOME/mirelan/sync, outside the data folder, and makes the\n"
         "first sync. The password is asked without echo and kept in the desktop's\n"
         "secret store; without a store it is asked at each sync. --password-command\n"
         "gives it instead, each time: the first line CMD prints. CMD is split into\n"
         "words as a shell would, but no shell runs it (write sh -c '...' for a pipe).\n"
         "Plain http is refused except to this computer. --forget removes the account,\n"
         "its password and its sync state, and no task.\n"
         "\n"
         "--history DAYS (90 unless given at --setup) sends the done tasks of the last\n"
         "DAYS days only; every open task, every task of Side B and every task of\n"
         "today and later go up whatever their day, and a to-do from the server is\n"
         "always taken. Years of finished tasks would make the first sync long and\n"
         "fill the other devices with rows nobody looks at again. A task already on\n"
         "the server stays there when it ages out. --history all sends everything.\n"
         "Without --setup, --history changes the account's history and syncs\n"
         "nothing: the next sync sends what a longer history brings within it.\n"
         "On a terminal the sync shows how far it has come on one line.\n"),
         {{"setup", "URL", QT_TRANSLATE_NOOP("Help", "set up the collection at URL and sync"), QT_TRANSLATE_NOOP("Terminal", "--setup needs a URL")},
          {"user", "NAME", QT_TRANSLATE_NOOP("Help", "with --setup: the user name to log in with"), QT_TRANSLATE_NOOP("Terminal", "--user needs a name")},
          {"password-command", "CMD", QT_TRANSLATE_NOOP("Help", "with --setup: a command that prints the password"),
           QT_TRANSLATE_NOOP("Terminal", "--password-command needs a command")},
          {"ca", "FILE", QT_TRANSLATE_NOOP("Help", "with --setup: the certificates of the server's own authority (PEM)"),
           QT_TRANSLATE_NOOP("Terminal", "--ca needs a file name")},
          {"history", "DAYS", QT_TRANSLATE_NOOP("Help", "send the done tasks of the last DAYS days (or all)"),
           QT_TRANSLATE_NOOP("Terminal", "--history needs a number of days or all")},
          {"forget", nullptr, QT_TRANSLATE_NOOP("Help", "remove the account, its password and its state"), nullptr}}},
        {"holidays", "holidays YEAR", QT_TRANSLATE_NOOP("Help", "print the holidays of a year"),
         QT_TRANSLATE_NOOP("Help",
         "Prints the holidays the calendar marks in YEAR, one date per line: the\n"
         "holiday file's line for the year; when it has none, the Sundays and the\n"
         "national holidays by the law of that year, which the calendar adds to the\n"
         "file when it reaches the year. YEAR is 1948 to 2099.\n"),
         {}},
        {"repeat", "repeat add PATTERN TEXT... [--remark R] [--from DATE] [--until DATE] [--shift before|after|skip] | repeat list [--format text|tsv|json] | repeat remove N [--keep-future] | repeat next N [COUNT]",
         QT_TRANSLATE_NOOP("Help", "tasks that come back by themselves"),
         QT_TRANSLATE_NOOP("Help",
         "A repeating task is written into each day's list it falls on as an open\n"
         "task, for today and the next seven days and for a later day when its list\n"
         "is read; from then on it is a task of that day like any other, and a day it\n"
         "was written to never gets it again. PATTERN is daily, workdays (Monday to\n"
         "Friday but the calendar's holidays), weekly:mon,thu, every:3d, every:2w,\n"
         "monthly:25 (a day past the month's end means its last day), monthly:last,\n"
         "monthly:2tue, yearly:12-24, or in Japanese 毎日, 平日, 毎週月木, 3日ごと,\n"
         "2週ごと, 毎月25日, 毎月末日, 毎月第2火曜, 毎年12月24日. --shift moves a monthly or\n"
         "yearly task off a day that is no working day: to the working day before, the\n"
         "one after, or skips it. --from is the first day (today when not given),\n"
         "--until the last. list prints number, pattern, next date and text; remove\n"
         "ends a rule and takes its open tasks of future days out of their lists\n"
         "(--keep-future leaves them); next prints the next COUNT dates (5).\n"),
         {{"remark", "R", QT_TRANSLATE_NOOP("Help", "the remark"), QT_TRANSLATE_NOOP("Terminal", "--remark needs a text")},
          {"from", "DATE", QT_TRANSLATE_NOOP("Help", "the first day"), QT_TRANSLATE_NOOP("Terminal", "--from needs a date")},
          {"until", "DATE", QT_TRANSLATE_NOOP("Help", "the last day"), QT_TRANSLATE_NOOP("Terminal", "--until needs a date")},
          {"shift", "SHIFT", QT_TRANSLATE_NOOP("Help", "before, after or skip"), QT_TRANSLATE_NOOP("Terminal", "--shift needs before, after or skip")},
          {"keep-future", nullptr, QT_TRANSLATE_NOOP("Help", "with remove: leave the tasks already written"), nullptr},
          {"format", "FORMAT", QT_TRANSLATE_NOOP("Help", "text, tsv or json"), QT_TRANSLATE_NOOP("Terminal", "--format needs text, tsv or json")}}},
        {"remind", "remind [--on | --off] [--lead MINUTES]", QT_TRANSLATE_NOOP("Help", "turn this computer's reminders on or off"),
         QT_TRANSLATE_NOOP("Help",
         "Turns the reminders on or off for this computer's user, as the window's\n"
         "settings do, and says how they stand. While they are on, the window shows\n"
         "today's tasks once a day through the desktop's notifications, and each open\n"
         "task of today whose text begins with a time (10:00 会議, 9時半 歯医者) at that\n"
         "time less the lead: 0, 5, 10, 15 or 30 minutes. They are kept under\n"
         "$XDG_CONFIG_HOME/mirelan, not in the data folder, and are off until turned on.\n"),
         {{"on", nullptr, QT_TRANSLATE_NOOP("Help", "turn the reminders on"), nullptr},
          {"off", nullptr, QT_TRANSLATE_NOOP("Help", "turn the reminders off"), nullptr},
          {"lead", "MINUTES", QT_TRANSLATE_NOOP("Help", "remind this many minutes ahead: 0, 5, 10, 15 or 30"),
           QT_TRANSLATE_NOOP("Terminal", "--lead needs 0, 5, 10, 15 or 30")}}},
        {"undo", "undo [--list]", QT_TRANSLATE_NOOP("Help", "take back the last change"),
         QT_TRANSLATE_NOOP("Help",
         "Takes back the last change to the data folder, whether the window or a\n"
         "command made it: each file it touched gets its bytes from before the change.\n"
         "When a file has changed since, nothing is changed and the file is named\n"
         "(status 1). The last 100 changes are kept. --list shows them, newest first;\n"
         "day files the keeping setting removed are listed but cannot be taken back.\n"),
         {{"list", nullptr, QT_TRANSLATE_NOOP("Help", "show the recent changes"), nullptr}}},
        {"redo", "redo", QT_TRANSLATE_NOOP("Help", "put back what undo took back"),
         QT_TRANSLATE_NOOP("Help",
         "Puts back the change the last undo took back, on the same terms. A new\n"
         "change ends what can be put back.\n"),
         {}},
    };
    // The vector is const and lives until the program ends, so references and pointers to its
    // entries stay good after the call. FindCommandSpec relies on this when it returns the address
    // of an entry.
    return specs;
}

}  // namespace

// The result points into the shared table: the caller neither owns nor frees it. Null means there
// is no such command and has to be ruled out before the entry goes to CommandHelpText, which takes
// a reference.
const CommandSpec* FindCommandSpec(const std::string& name)
{
    // A plain walk from the top is enough for a table this short. The whole name must match,
    // letter case included: "done" finds its entry, while "Done", "don" and an empty name find
    // none. Were a name entered twice, the first entry would win.
    for (const CommandSpec& spec : Specs())
        if (name == spec.name) return &spec;
    return nullptr;
}

// Gives one line per command, each ending in a newline, with no heading before and no blank line
// after; whoever prints it supplies what surrounds the list.
std::string CommandSummaries()
{
    std::string text;
    for (const CommandSpec& spec : Specs()) {
        // A copy, because the padding below changes it and the table is const.
        std::string name = spec.name;
        // Pads to 8 columns, the length of "holidays", the longest name in the table. Taking the
        // maximum matters because resize() also shortens: a plain resize to 8 would cut a longer
        // name. The explicit size_t is needed since size() and the literal 8 differ in type, and
        // std::max could not deduce one from both.
        name.resize(std::max<size_t>(name.size(), 8), ' ');
        // For `add` this gives two spaces, "add" with its 5 spaces of padding, one more space,
        // then the summary, which so starts after 11 columns. The space after the name keeps the
        // two apart even when the name fills its column. Padding counts bytes, which works for the
        // ASCII names; the translated summary may be of any width, as nothing is lined up after
        // it.
        text += "  " + name + " " + Tr("Help", spec.summary) + "\n";
    }
    return text;
}

// Builds the page from top to bottom: usage line, details, the date forms where they apply, the
// options, and the exit statuses. Each part ends its own last line, so the single newlines added
// between the parts come out as blank lines.
std::string CommandHelpText(const CommandSpec& spec)
{
    // The synopsis is filled in after the translation, so one translated usage sentence serves all
    // the commands and the synopsis itself stays as typed on the command line. The first newline
    // ends the usage line and the second leaves a blank one before the details.
    std::string text = Fill(Tr("Help", "Usage: mirelan [--root DIR] %1"), {spec.synopsis}) + "\n\n" + Tr("Help", spec.details);
    // Appended piece by piece: GCC 12 warns wrongly about "\n" + string.
    if (std::string(spec.synopsis).find("[DATE") != std::string::npos) {
        // The test above looks for the opening bracket together with the word, so it picks a date
        // given as an argument and passes over one that is an option's value: "carry [DATE] N
        // [--to DATE]" matches by its first bracket, while "[--from DATE]" in `search` does not.
        // Rewriting a synopsis can therefore add or drop the date forms. The newline here leaves a
        // blank line, as the details have already ended theirs.
        text += '\n';
        // Looked up under "Help", the scope the text was marked with above; under another scope Qt
        // would not find its translation.
        text += Tr("Help", kDates);
    }
    // Sets the options apart from whatever came before, be it the details or the date forms, both
    // of which end in a newline.
    text += "\n";
    // Options appear in the order of the table. For commands without any, such as `holidays` and
    // `redo`, the loop adds nothing.
    for (const CommandOption& o : spec.options) {
        // Gives "--lead MINUTES" for an option with a value and "--on" for a flag. The null test
        // comes first because a string cannot be made from a null pointer, and the brackets around
        // the choice are needed because + binds tighter than ?:.
        std::string left = std::string("--") + o.name + (o.valueName ? std::string(" ") + o.valueName : "");
        // Short options are padded to 16 columns: "--format FORMAT" has 15 characters and gets one
        // space. "--password-command CMD" has 22 and is kept whole, so its help starts 6 columns
        // further right than the others; a plain resize to 16 would cut it off in the middle.
        left.resize(std::max<size_t>(left.size(), 16), ' ');
        // The help text is translated here, while the option's name and value word are printed as
        // the table has them, matching the synopsis in the usage line.
        text += "  " + left + " " + Tr("Help", o.help) + "\n";
    }
    text += '\n';
    // Printed for every command alike, those that only read included, so the wording has to stay
    // general; what a status means for one command, such as 1 for a full list, belongs in that
    // command's details. The adjoining literals form one string and so one translation key:
    // changing a single word or line break changes the key for all of it.
    text += Tr("Help", "Status: 0 done, 1 refused, 2 bad command line, 3 the window is open on the\n"
                       "data folder and did not take the command (nothing was changed); a window\n"
                       "that answers carries a writing command out itself.\n");
    return text;
}

}  // namespace mirelan
