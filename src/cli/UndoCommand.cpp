/*
 * Takes back or puts back a journalled change, lists the journal, and puts a journal entry into
 * words. RunUndo and RunRedo share Step, which takes the write lock, lets the journal do the work
 * and reports the outcome; `undo --list` goes to List, which only reads and takes no lock. All of
 * them word a change through DescribeChange, so a listing, a success and a refusal name the same
 * change alike. DescribeChange picks its sentence by the entry's kind first and falls back on a
 * summary of the tasks.
 */
#include "cli/UndoCommand.h"

#include <strings.h>

#include <cctype>
#include <cstdlib>
#include <cstring>

#include "calendar/HolidayFile.h"
#include "cli/DateArg.h"
#include "language/TerminalLanguage.h"
#include "platform/CodePage.h"
#include "storage/ChangeSummary.h"
#include "storage/Retention.h"
#include "storage/TaskFile.h"

namespace mirelan::cli {

namespace {

// "2026-12-14", "Side B", or the file's own name.
std::string ListLabel(const std::string& name)
{
    // Without a backslash rfind gives npos, and npos + 1 wraps to 0, so the whole name is kept.
    const std::string bare = name.substr(name.rfind('\\') + 1);
    // The date comes as digits in a row and is cut at 4 and 6: "20261214" becomes "2026-12-14".
    if (auto date = DayFileDate(bare)) return date->substr(0, 4) + "-" + date->substr(4, 2) + "-" + date->substr(6, 2);
    auto lower = [](std::string s) {
        for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return s;
    };
    // Compares the whole name, folder part included, and ignores the case of ASCII letters.
    if (lower(name) == lower(std::string(kSideBFileName))) return Tr("Terminal", "Side B");
    return "\"" + bare + "\"";
}

// The holiday file's saves: one day toggled is named, several are the year's.
std::string DescribeHolidays(const JournalEntry& entry)
{
    const int year = std::atoi(entry.detail.c_str());
    // Stays null when the entry holds no holiday file; the general sentence at the end then
    // serves.
    const JournalFile* file = nullptr;
    for (const JournalFile& f : entry.files)
        if (f.name.size() == std::strlen(kHolidayFileName) && strcasecmp(f.name.c_str(), kHolidayFileName) == 0) file = &f;
    // A side without bytes, such as the time before the file existed, is scanned as an empty line,
    // so both sides can be compared in the same way.
    const auto flags = [year](const std::optional<std::string>& bytes) {
        const std::string_view line = bytes ? YearLineBytes(*bytes, year) : std::string_view();
        return ScanYearLine(DecodeCp932(line)).flags;
    };
    if (file) {
        const HolidayFlags before = flags(file->before), after = flags(file->after);
        std::vector<Date> changed;
        for (int m = 1; m <= HolidayFlags::kMonths; ++m)
            for (int d = 1; d <= HolidayFlags::kDays; ++d)
                if (before.Get(m, d) != after.Get(m, d)) changed.push_back({year, m, d});
        // Just one differing day can be named. None, as when only other parts of the file changed,
        // or several fall through to the sentence for the year.
        if (changed.size() == 1) {
            const Date& day = changed.front();
            return Fill(after.Get(day.month, day.day) ? Tr("Terminal", "%1: made a holiday") : Tr("Terminal", "%1: made a working day"),
                        {FormatIsoDate(day)});
        }
    }
    return Fill(Tr("Terminal", "changed the holidays of %1"), {entry.detail});
}

std::string Subject(const ChangeSummary& s)
{
    const std::string task = Utf8(s.task);
    // The first task is quoted and the rest counted: three tasks give “Buy milk” and 2 more.
    if (s.tasks > 1) return Fill(Tr("Terminal", "“%1” and %2 more"), {task, std::to_string(s.tasks - 1)});
    return Fill(Tr("Terminal", "“%1”"), {task});
}

std::string Files(const JournalEntry& entry)
{
    std::string names;
    for (const JournalFile& f : entry.files) names += (names.empty() ? "" : ", ") + ListLabel(f.name);
    return names;
}

CommandResult Refusal(const UndoOutcome& outcome, bool undo)
{
    // Tested first, as there is no entry to describe in this case.
    if (outcome.status == UndoOutcome::Status::Nothing)
        return CommandResult::Refused(undo ? Tr("Terminal", "there is no change to take back")
                                           : Tr("Terminal", "there is no change to put back"));
    const std::string what = DescribeChange(outcome.entry);
    // A file named without an error text means that its contents no longer match the journal; with
    // an error text, the reason is shown instead.
    if (!outcome.file.empty() && outcome.error.empty())
        return CommandResult::Refused(
            Fill(undo ? Tr("Terminal", "cannot take back %1: %2 has changed since (nothing was changed)")
                      : Tr("Terminal", "cannot put back %1: %2 has changed since (nothing was changed)"),
                 {what, outcome.file}));
    // An entry with an empty kind has nothing to describe, so "the last change" stands in for it.
    return CommandResult::Refused(Fill(undo ? Tr("Terminal", "cannot take back %1: %2") : Tr("Terminal", "cannot put back %1: %2"),
                                       {outcome.entry.kind.empty() ? Tr("Terminal", "the last change") : what, outcome.error}));
}

CommandResult Step(const CommandRequest& request, const Environment& env, bool undo)
{
    // Refused before the session begins, so a mistyped command neither waits for the lock nor
    // creates a folder.
    if (!request.operands.empty()) return CommandResult::Usage(Fill(Tr("Terminal", "unexpected operand: %1"), {request.operands.front()}));
    // Lives until the return, so the outcome is put into words while the lock is still held.
    WriteSession session;
    if (auto stop = session.Begin(env)) return *stop;
    const UndoOutcome outcome = undo ? UndoLastChange(env.root) : RedoNextChange(env.root);
    if (outcome.status != UndoOutcome::Status::Done) return Refusal(outcome, undo);
    const std::string what = DescribeChange(outcome.entry);
    return {kExitOk, Fill(undo ? Tr("Terminal", "taken back: %1") : Tr("Terminal", "put back: %1"), {what}) + "\n", {}};
}

CommandResult List(const Environment& env)
{
    bool rootMissing = false;
    if (auto stop = CheckRootForReading(env, &rootMissing)) return *stop;
    CommandResult result;
    // An unnamed folder that doesn't exist yet has no changes: empty output and no error.
    if (rootMissing) return result;
    std::vector<std::string> problems;
    const std::vector<JournalEntry> entries = ReadJournal(env.root, &problems);
    // Walked from the back, so the last entry ReadJournal gives is printed first.
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
        std::string line = it->time + "  " + DescribeChange(*it);
        if (it->state == JournalEntry::State::Undone) line += "  " + Tr("Terminal", "[taken back]");
        // A sweep is left out because its own sentence already says that it cannot be taken back.
        if (it->state == JournalEntry::State::Note && it->kind != "sweep") line += "  " + Tr("Terminal", "[cannot be taken back]");
        result.out += line + "\n";
    }
    // Entries that can't be read become warnings beside the list; they don't keep the readable
    // ones from being shown.
    for (const std::string& p : problems)
        result.err += "mirelan: " + Fill(Tr("Terminal", "warning: a journal entry cannot be read: %1"), {p}) + "\n";
    return result;
}

}  // namespace

std::string DescribeChange(const JournalEntry& entry)
{
    const std::string& kind = entry.kind;
    // The kinds with a sentence of their own come first and return before SummarizeChange is
    // asked, which looks for changed tasks.
    if (kind == "holiday") return DescribeHolidays(entry);
    if (kind == "theme") return Tr("Terminal", "changed the themes");
    if (kind == "settings") return Tr("Terminal", "changed how long day files are kept");
    if (kind == "sweep")
        return Fill(Tr("Terminal", "removed %1 old day files as the keeping setting says (cannot be taken back)"),
                    {std::to_string(entry.files.size())});
    if (kind == "sync") return Fill(Tr("Terminal", "synchronised: %1"), {Files(entry)});
    if (kind == "repeat" || kind.starts_with("repeat-")) return Fill(Tr("Terminal", "repeating tasks: %1"), {Files(entry)});
    // An import reaches many days at once: one of them would stand for all.
    if (kind == "import" && entry.files.size() > 1)
        return Fill(Tr("Terminal", "imported into %1 lists"), {std::to_string(entry.files.size())});
    // An import into a single list also arrives here and is described like any other change to
    // that list.
    const ChangeSummary s = SummarizeChange(entry);
    // No list in the summary means that no single one can be named, so the files are listed
    // instead.
    if (s.list.empty()) return Fill(Tr("Terminal", "changed %1"), {Files(entry)});
    const std::string list = ListLabel(s.list);
    // The move is tested before added and removed, so a summary with a destination is worded as
    // one move.
    if (!s.to.empty()) return Fill(Tr("Terminal", "%1: moved %2 to %3"), {list, Subject(s), ListLabel(s.to)});
    if (s.added) return Fill(Tr("Terminal", "%1: added %2"), {list, Subject(s)});
    if (s.removed) return Fill(Tr("Terminal", "%1: removed %2"), {list, Subject(s)});
    // Ticking is told apart from editing: only when nothing but marks changed does `doneAfter`
    // choose between ticked and unticked.
    if (s.marksOnly)
        return Fill(s.doneAfter ? Tr("Terminal", "%1: ticked %2") : Tr("Terminal", "%1: unticked %2"), {list, Subject(s)});
    return Fill(Tr("Terminal", "%1: changed %2"), {list, Subject(s)});
}

CommandResult RunUndo(const CommandRequest& request, const Environment& env)
{
    if (request.list) {
        // The listing has its own operand check because it doesn't pass through Step.
        if (!request.operands.empty()) return CommandResult::Usage(Fill(Tr("Terminal", "unexpected operand: %1"), {request.operands.front()}));
        return List(env);
    }
    return Step(request, env, true);
}

CommandResult RunRedo(const CommandRequest& request, const Environment& env) { return Step(request, env, false); }

}  // namespace mirelan::cli
