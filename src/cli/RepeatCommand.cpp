/*
 * Runs the repeating-task subcommands and fills in due occurrences before a day is listed.
 * RunRepeat takes the subcommand off the operands and hands the rest to its handler, which checks
 * what it can before touching the data folder. Adding and removing hold a WriteSession while they
 * read and change the rules; listing and asking for the next dates take none. A rule is addressed
 * by its position in the loaded book, counted from 1 with damaged entries included, so a number
 * shown by one subcommand fits the others. Warnings gather in err beside the normal output.
 */
#include "cli/RepeatCommand.h"

#include <algorithm>

#include "calendar/Repeat.h"
#include "cli/DateArg.h"
#include "language/TerminalLanguage.h"
#include "platform/File.h"
#include "storage/TaskFile.h"
#include "tasks/RepeatEdits.h"
#include "tasks/Repeats.h"
#include "tasks/TaskMoves.h"
#include "values/TaskRecord.h"

namespace mirelan::cli {

namespace {

constexpr int kDefaultNextCount = 5;
// Bounds the second operand of `next`. The digit check there admits three digits, so a maximum
// above 999 would need that check widened too.
constexpr int kMaxNextCount = 366;

std::string BadPatternMessage(const std::string& text)
{
    return Fill(Tr("Terminal",
                   "unknown repeat pattern: %1 (use daily, workdays, weekly:mon,thu, every:3d, every:2w, monthly:25, "
                   "monthly:last, monthly:2tue, yearly:12-24, or 毎日, 平日, 毎週月木, 3日ごと, 2週ごと, 毎月25日, "
                   "毎月末日, 毎月第2火曜, 毎年12月24日)"),
                {text});
}

// For people only: the notation follows the locale. The JSON output calls FormatRepeatPattern
// directly, so scripts see one spelling under every locale.
std::string PatternForUser(const RepeatPattern& pattern)
{
    return LocaleIsJapanese() ? Utf8(FormatRepeatPatternJa(pattern)) : FormatRepeatPattern(pattern);
}

// Which fields of the notice count depends on its kind: the full-day and failed-write kinds name
// `day`, the missed kinds name `missed`, and only a failed write carries `error`. A new kind needs
// its own case, or AddOutcome prints a line with nothing after the prefix.
std::string NoticeText(const RepeatNotice& n)
{
    const std::string text = ForTerminal(n.text);
    switch (n.kind) {
    case RepeatNotice::Kind::DayFull:
        return Fill(Tr("Terminal", "the list of %1 is full (30 tasks): the repeating task \"%2\" was not added to it"),
                    {FormatIsoDate(n.day), text});
    case RepeatNotice::Kind::MissedWritten:
        return Fill(Tr("Terminal", "the repeating task \"%1\" of %2, missed, was added to today's list"),
                    {text, FormatIsoDate(n.missed)});
    case RepeatNotice::Kind::MissedNoDate:
        return Fill(Tr("Terminal",
                       "the repeating task \"%1\" of %2, missed, was added to today's list (its remark has no room for the date)"),
                    {text, FormatIsoDate(n.missed)});
    case RepeatNotice::Kind::MissedDayFull:
        return Fill(Tr("Terminal", "the repeating task \"%1\" of %2 was missed, and today's list is full (30 tasks)"),
                    {text, FormatIsoDate(n.missed)});
    case RepeatNotice::Kind::WriteFailed:
        return Fill(Tr("Terminal", "the repeating task \"%1\" could not be added to %2: %3"),
                    {text, FormatIsoDate(n.day), n.error});
    }
    return {};
}

// The rules file's damaged lines, each a warning in the user's language.
std::string DamageWarnings(const std::string& path, const std::vector<RepeatDamage>& damage)
{
    std::string err;
    for (const RepeatDamage& d : damage) {
        const std::string line = Fill(Tr("Terminal", "\"%1\": line %2 is not a repeating task and is kept as it is: %3"),
                                      {path, std::to_string(d.line), ForTerminal(d.text)});
        err += "mirelan: " + Fill(Tr("Terminal", "warning: %1"), {line}) + "\n";
    }
    return err;
}

// Why the rules file cannot be used, in the user's language where the
// program knows the reason itself.
std::string LoadRefusal(const std::string& path, bool notPlainFile, const std::string& error)
{
    if (!notPlainFile) return error;
    return Fill(Tr("Terminal", "\"%1\": is not a plain file (a link or a folder); the repeating tasks are left alone"), {path});
}

// Appends to err and leaves the command's status alone, so trouble with single occurrences is told
// without turning a stored rule into a failure.
void AddOutcome(const RepeatOutcome& outcome, std::string& err)
{
    err += DamageWarnings(outcome.path, outcome.damage);
    for (const RepeatNotice& n : outcome.notices) err += "mirelan: " + NoticeText(n) + "\n";
    if (!outcome.error.empty()) err += "mirelan: " + LoadRefusal(outcome.path, outcome.notPlainFile, outcome.error) + "\n";
}

// A rule's text is kept whole for every occurrence, so what a single task
// would have cut or turned into "?" is refused here instead.
std::optional<std::string> TextProblem(std::u16string_view text, bool remark)
{
    // The `remark` flag goes into the check and also picks the wording of the length message: 19
    // characters for a remark, 99 for a task text. No value means the text can be kept.
    switch (RepeatTextProblem(text, remark)) {
    case RepeatTextFault::None: return std::nullopt;
    case RepeatTextFault::Blank: return Tr("Terminal", "the task text is empty");
    case RepeatTextFault::TooLong:
        return remark ? Tr("Terminal", "the remark is longer than 19 characters")
                      : Tr("Terminal", "the task text is longer than 99 characters");
    case RepeatTextFault::NotCp932:
        return Fill(Tr("Terminal", "%1 holds a character that the task files (CP932) cannot hold"), {Utf8(text)});
    }
    return std::nullopt;
}

// The rule numbered N as `repeat list` numbers them: its line in the file.
std::optional<size_t> RuleIndex(const RepeatBook& book, const std::string& text, std::string* error)
{
    // Four digits at most keep std::stoi in range. Anything else becomes 0, which the range check
    // below refuses with the same message as a number past the end.
    const bool digits = !text.empty() && text.size() <= 4 &&
                        std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
    const size_t n = digits ? static_cast<size_t>(std::stoi(text)) : 0;
    // The order matters: n must be known to lie between 1 and the entry count before entries[n -
    // 1] is looked at. With three entries, "3" gives index 2 and "4" is refused; a damaged entry
    // has a number but cannot be chosen.
    if (n < 1 || n > book.entries.size() || book.entries[n - 1].IsDamaged()) {
        *error = Fill(Tr("Terminal", "no repeating task %1 (see mirelan repeat list)"), {text});
        return std::nullopt;
    }
    return n - 1;
}

// `operands` is a copy because the pattern is taken off its front and the words left become the
// task text. All options are checked before the session begins, so a usage error takes no lock and
// writes nothing.
CommandResult Add(const CommandRequest& request, const Environment& env, std::vector<std::string> operands)
{
    if (operands.empty()) return CommandResult::Usage(Tr("Terminal", "give a pattern and a task text, e.g. mirelan repeat add workdays 日報"));
    const std::string patternText = operands.front();
    const auto pattern = ParseRepeatPattern(FromUtf8(patternText));
    if (!pattern) return CommandResult::Usage(BadPatternMessage(patternText));
    operands.erase(operands.begin());
    if (operands.empty()) return CommandResult::Usage(Tr("Terminal", "missing task text"));
    const Date today = env.clock.Today();
    RepeatEntry entry;
    entry.rule.pattern = *pattern;
    entry.rule.text = FromUtf8(JoinWords(operands));
    entry.rule.remark = FromUtf8(request.remark.value_or(std::string()));
    entry.rule.first = today;
    if (request.from) {
        const auto d = ParseDateArg(*request.from, today);
        if (!d) return CommandResult::Usage(BadDateMessage(*request.from));
        entry.rule.first = *d;
    }
    if (request.until) {
        const auto d = ParseDateArg(*request.until, today);
        if (!d) return CommandResult::Usage(BadDateMessage(*request.until));
        // Compared with the first day settled above, so --from has to be handled before --until.
        // The same day for both is allowed and gives a span of one day; only an earlier last day
        // is refused.
        if (DateBefore(*d, entry.rule.first))
            return CommandResult::Usage(Fill(Tr("Terminal", "the last day %1 is before the first day %2"),
                                             {FormatIsoDate(*d), FormatIsoDate(entry.rule.first)}));
        entry.rule.last = *d;
    }
    if (request.shift) {
        const auto shift = ParseRepeatShift(FromUtf8(*request.shift));
        if (!shift) return CommandResult::Usage(Fill(Tr("Terminal", "bad shift: %1 (use before, after or skip)"), {*request.shift}));
        // A shift that parses as None is accepted with any pattern, since it asks for no date to
        // be moved.
        if (*shift != RepeatShift::None && !pattern->TakesShift())
            return CommandResult::Usage(Tr("Terminal", "--shift is for the monthly and yearly patterns only"));
        entry.rule.shift = *shift;
    }
    if (auto problem = TextProblem(entry.rule.text, false)) return CommandResult::Usage(*problem);
    if (auto problem = TextProblem(entry.rule.remark, true)) return CommandResult::Usage(*problem);

    // Lives until the function returns, so the edit and the reading back of the book for the reply
    // both happen within one session.
    WriteSession session;
    if (auto stop = session.Begin(env)) return *stop;
    EnsureDataDirectory(env.root);
    HolidayCalendar calendar = CalendarOf(env.root);
    // The coming week's lists show it at once, as in the window.
    const RepeatEditOutcome added = AddRepeatRule(env.root, entry.rule, today, calendar);
    if (!added.Ok()) return CommandResult::Refused(LoadRefusal(added.path, added.notPlainFile, added.error));
    // Read back after the edit so that the entry count includes the new rule. With two rules and
    // one damaged entry there before, the reply says 4, the count `repeat list` uses too.
    RepeatBook book;
    LoadRepeatBook(env.root, book, nullptr);
    CommandResult result;
    // Asks for a single date from today on. An empty answer means the rule has no date left to
    // come, shown as "-".
    const auto next = NextRepeatDates(entry.rule, today, 1, calendar);
    result.out = Fill(Tr("Terminal", "repeating task %1 added: %2, next on %3"),
                      {std::to_string(book.entries.size()), PatternForUser(entry.rule.pattern),
                       next.empty() ? std::string("-") : FormatIsoDate(next.front())}) +
                 "\n";
    // The rule is already stored here, so problems with writing its coming occurrences are only
    // warnings beside the reply.
    AddOutcome(added.written, result.err);
    return result;
}

CommandResult List(const CommandRequest& request, const Environment& env)
{
    if (request.format != "text" && request.format != "tsv" && request.format != "json")
        return CommandResult::Usage(Fill(Tr("Terminal", "bad format: %1 (use text, tsv or json)"), {request.format}));
    bool rootMissing = false;
    if (auto stop = CheckRootForReading(env, &rootMissing)) return *stop;
    CommandResult result;
    // A missing folder counts as having no rules, not as an error. JSON still gets an empty array
    // so that a script can parse the output; the other formats stay empty.
    if (rootMissing) {
        if (request.format == "json") result.out = "[]\n";
        return result;
    }
    RepeatBook book;
    std::string error;
    if (!LoadRepeatBook(env.root, book, &error))
        return CommandResult::Refused(LoadRefusal(book.path, book.notPlainFile, error));
    result.err += DamageWarnings(book.path, book.damage);
    HolidayCalendar calendar = CalendarOf(env.root);
    const Date today = env.clock.Today();
    std::vector<std::string> objects;
    for (size_t i = 0; i < book.entries.size(); ++i) {
        const RepeatEntry& e = book.entries[i];
        // Skipped without renumbering: if entry 2 is damaged, the list shows 1 and 3, and `repeat
        // remove 3` still finds the right rule.
        if (e.IsDamaged()) continue;
        const auto next = NextRepeatDates(e.rule, today, 1, calendar);
        const std::string nextText = next.empty() ? "-" : FormatIsoDate(next.front());
        const std::string number = std::to_string(i + 1);
        std::string pattern = PatternForUser(e.rule.pattern);
        // Only the text and table formats show the shift as part of the pattern; JSON has a field
        // of its own for it.
        if (e.rule.shift != RepeatShift::None)
            pattern += LocaleIsJapanese() ? " " + Utf8(FormatRepeatShiftJa(e.rule.shift))
                                          : std::string(" (") + FormatRepeatShift(e.rule.shift) + ")";
        // Number, pattern, shift and dates come from the program's own formatters and are quoted
        // as they are. Text and remark are the user's words and must go through JsonString, or a
        // quote mark in them would break the array.
        if (request.format == "json") {
            objects.push_back("{\"number\": " + number + ", \"pattern\": \"" + FormatRepeatPattern(e.rule.pattern) +
                              "\", \"shift\": \"" + FormatRepeatShift(e.rule.shift) + "\", \"first\": \"" +
                              FormatIsoDate(e.rule.first) + "\", \"last\": " +
                              (e.rule.last ? "\"" + FormatIsoDate(*e.rule.last) + "\"" : std::string("null")) +
                              ", \"next\": " + (next.empty() ? std::string("null") : "\"" + nextText + "\"") +
                              ", \"text\": " + JsonString(e.rule.text) + ", \"remark\": " + JsonString(e.rule.remark) + "}");
        } else if (request.format == "tsv") {
            // A table needs one row per rule and fixed columns, hence the OneLineField step that
            // the text format does without.
            result.out += number + "\t" + pattern + "\t" + nextText + "\t" + ForTerminal(OneLineField(e.rule.text)) +
                          "\t" + ForTerminal(OneLineField(e.rule.remark)) + "\n";
        } else {
            result.out += number + "  " + pattern + "  " + nextText + "  " + ForTerminal(e.rule.text);
            if (!e.rule.remark.empty()) result.out += "  (" + ForTerminal(e.rule.remark) + ")";
            result.out += "\n";
        }
    }
    // The separator goes before each object but the first, so no rules gives "[]", the same reply
    // as for a missing folder.
    if (request.format == "json") {
        result.out = "[";
        for (size_t i = 0; i < objects.size(); ++i) result.out += (i ? ",\n " : "") + objects[i];
        result.out += "]\n";
    }
    return result;
}

CommandResult Remove(const CommandRequest& request, const Environment& env, const std::vector<std::string>& operands)
{
    if (operands.size() != 1) return CommandResult::Usage(Tr("Terminal", "give one number, as mirelan repeat list shows it"));
    // Begun before the book is loaded, so the number is looked up and the rule ended within the
    // same session.
    WriteSession session;
    if (auto stop = session.Begin(env)) return *stop;
    RepeatBook book;
    std::string error;
    if (!LoadRepeatBook(env.root, book, &error))
        return CommandResult::Refused(LoadRefusal(book.path, book.notPlainFile, error));
    const auto index = RuleIndex(book, operands.front(), &error);
    if (!index) return CommandResult::Refused(error);
    HolidayCalendar calendar = CalendarOf(env.root);
    // Unless the user asked to keep them, the open tasks of future days go with the rule;
    // `removed` is their count for the reply.
    const RepeatEditOutcome ended =
        EndRepeatRule(env.root, *index, book.entries[*index].rule, !request.keepFuture, env.clock.Today(), calendar);
    if (!ended.Ok()) return CommandResult::Refused(LoadRefusal(ended.path, ended.notPlainFile, ended.error));
    CommandResult result;
    // Reached only when the edit itself succeeded, so these problems are warnings and the removal
    // is still reported.
    for (const std::string& p : ended.problems) result.err += "mirelan: " + p + "\n";
    result.out = Fill(Tr("Terminal", "repeating task %1 removed (%2 open tasks of future days removed with it)"),
                      {operands.front(), std::to_string(ended.removed)}) +
                 "\n";
    return result;
}

CommandResult Next(const Environment& env, const std::vector<std::string>& operands)
{
    if (operands.empty() || operands.size() > 2)
        return CommandResult::Usage(Tr("Terminal", "give a number, as mirelan repeat list shows it, and how many dates"));
    int count = kDefaultNextCount;
    if (operands.size() == 2) {
        const std::string& c = operands[1];
        // Three digits at most keep std::stoi in range, and everything else becomes 0, so one
        // range check answers all bad counts: "0", "abc", "367" and "1000" are refused, "366"
        // passes.
        const bool digits = !c.empty() && c.size() <= 3 && std::all_of(c.begin(), c.end(), [](char ch) { return ch >= '0' && ch <= '9'; });
        count = digits ? std::stoi(c) : 0;
        if (count < 1 || count > kMaxNextCount)
            return CommandResult::Usage(Fill(Tr("Terminal", "bad count: %1 (use 1 to %2)"), {c, std::to_string(kMaxNextCount)}));
    }
    bool rootMissing = false;
    if (auto stop = CheckRootForReading(env, &rootMissing)) return *stop;
    RepeatBook book;
    std::string error;
    // With the folder missing, the book stays empty and RuleIndex refuses the number, so no
    // separate message is needed.
    if (!rootMissing && !LoadRepeatBook(env.root, book, &error))
        return CommandResult::Refused(LoadRefusal(book.path, book.notPlainFile, error));
    const auto index = RuleIndex(book, operands.front(), &error);
    if (!index) return CommandResult::Refused(error);
    HolidayCalendar calendar = CalendarOf(env.root);
    CommandResult result;
    // The count is an upper limit: a rule that ends sooner prints fewer lines, and one already
    // over prints none.
    for (const Date& d : NextRepeatDates(book.entries[*index].rule, env.clock.Today(), count, calendar))
        result.out += FormatIsoDate(d) + "\n";
    return result;
}

}  // namespace

CommandResult RunRepeat(const CommandRequest& request, const Environment& env)
{
    std::vector<std::string> operands = request.operands;
    if (operands.empty()) return CommandResult::Usage(Tr("Terminal", "give add, list, remove or next (see mirelan help repeat)"));
    const std::string what = operands.front();
    operands.erase(operands.begin());
    // Only `list` has its leftover operands checked here; the other handlers take operands and
    // judge them themselves.
    if (what == "add") return Add(request, env, operands);
    if (what == "list") {
        if (!operands.empty()) return CommandResult::Usage(Fill(Tr("Terminal", "unexpected operand: %1"), {operands.front()}));
        return List(request, env);
    }
    if (what == "remove") return Remove(request, env, operands);
    if (what == "next") return Next(env, operands);
    return CommandResult::Usage(Fill(Tr("Terminal", "unknown repeat command: %1 (use add, list, remove or next)"), {what}));
}

// Has to run before the caller loads the day's list, or the new occurrences would be missing from
// it. It returns no status: whatever goes wrong, the caller goes on and shows the list as it
// stands.
void WriteOccurrencesBeforeReading(const Environment& env, const Date& day, std::string& err)
{
    // Read first, lock only when the day has something to write: a list of a
    // day the rules have handled runs beside the window as it always did.
    RepeatBook book;
    // Without a rules file there is nothing to write. One that cannot be loaded is passed over
    // silently, so it does not keep a plain list from being shown.
    if (!FileExists(env.root, kRepeatFileName) || !LoadRepeatBook(env.root, book, nullptr)) return;
    HolidayCalendar calendar = CalendarOf(env.root);
    const Date today = env.clock.Today();
    // Past days are left as they are: with today 2024-05-10, the 9th returns here, while the 10th
    // and later days go on.
    if (DateBefore(day, today)) return;
    // A rule is due when this day is not yet marked as handled for it and its dates from `day` to
    // `day`, a range of one day, are not empty. One such rule is enough to take the lock.
    const bool due = std::any_of(book.entries.begin(), book.entries.end(), [&](const RepeatEntry& e) {
        return !e.IsDamaged() && !e.Handled(day) && !RepeatDates(e.rule, day, day, calendar).empty();
    });
    if (!due) return;
    WriteSession session;
    // Begin gives a result when the session cannot start. It is dropped here on purpose, as
    // reading the list needs no lock.
    if (session.Begin(env)) return;
    // The book read above is not handed over: it was read outside the session and only served to
    // decide whether to begin one.
    AddOutcome(WriteDueOccurrences(env.root, today, day, calendar), err);
}

}  // namespace mirelan::cli
