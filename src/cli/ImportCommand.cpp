#include "cli/ImportCommand.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <vector>

#include "cli/DateArg.h"
#include "export/ImportRecords.h"
#include "language/TerminalLanguage.h"
#include "platform/CodePageFit.h"
#include "storage/TaskFile.h"
#include "storage/TextFiles.h"

// Marks a text for the translation file; Tr() translates it where it is shown.
#ifndef QT_TRANSLATE_NOOP
#define QT_TRANSLATE_NOOP(scope, x) x
#endif

namespace mirelan::cli {

namespace {

using exchange::ImportedTask;
using exchange::ImportRead;
using exchange::LeftOut;

// A day as one number that sorts as the dates do: 2026-12-13 gives 20261213, which is below
// 20270101. Used both for range checks and as the key of a list.
int DateKey(const Date& d) { return d.year * 10000 + d.month * 100 + d.day; }

// Reads at most kMaxImportBytes + 1 bytes, so that a larger file (or an
// endless stream) is told apart without being read whole.
bool ReadBounded(const std::string& file, std::string* bytes, bool* tooLarge, std::string* error)
{
    // Only the exact operand "-" means standard input; a file of that name needs a path such as
    // "./-".
    const bool standardInput = file == "-";
    const int fd = standardInput ? STDIN_FILENO : ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        *error = std::strerror(errno);
        return false;
    }
    bytes->clear();
    char buffer[65536];
    bool ok = true;
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0) {
            // A signal may interrupt a read before any byte came; that is no error, so the read is
            // tried again.
            if (errno == EINTR) continue;
            *error = std::strerror(errno);
            ok = false;
            break;
        }
        if (got == 0) break;
        bytes->append(buffer, static_cast<size_t>(got));
        // Checked after each chunk, so reading stops with the one that passes the bound. The
        // result is still true then: the caller has to look at tooLarge before it uses the bytes,
        // which are only the beginning of the input.
        if (bytes->size() > kMaxImportBytes) {
            *tooLarge = true;
            break;
        }
    }
    // Standard input was not opened here, so it stays open for the rest of the process.
    if (!standardInput) ::close(fd);
    return ok;
}

// True for no bytes at all too, so an empty file and one of nothing but spaces and line breaks get
// the same message.
bool IsBlank(std::string_view bytes)
{
    return std::all_of(bytes.begin(), bytes.end(), [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; });
}

std::optional<exchange::Format> FormatFromName(const std::string& file)
{
    std::string lower = file;
    for (char& c : lower) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    if (lower.ends_with(".ics")) return exchange::Format::Ics;
    if (lower.ends_with("todo.txt") || lower.ends_with("done.txt")) return exchange::Format::TodoTxt;
    return std::nullopt;
}

// A text or remark as a row stores it: one line, the characters the task
// files cannot hold taken as their look-alikes or left out, cut to the row.
struct Stored {
    std::u16string text;
    bool cut = false;
    bool replaced = false;
};

// The order matters. The text is made one line first, so that a line break turned into a space
// does not count as a replaced character. The length is measured after the fit, so that characters
// which were left out do not make a text count as cut.
Stored Store(const std::string& utf8, int maxChars)
{
    Stored stored;
    const std::u16string oneLine = OneLineField(FromUtf8(utf8));
    const Cp932Fit fit = FitToCp932(oneLine);
    stored.replaced = fit.text != oneLine;
    stored.cut = fit.text.size() > static_cast<size_t>(maxChars);
    stored.text = CutText(fit.text, maxChars);
    return stored;
}

// One list while the import builds it up. `list` is the whole list as it will be written; `added`
// holds copies of the new rows alone, for the dry run to print; `changed` keeps lists that gained
// nothing out of the write.
struct Pending {
    ListTarget target;
    TaskList list;
    std::vector<TaskEntry> added;
    bool changed = false;
};

std::string EntryLine(const TaskEntry& entry)
{
    std::string line = std::string("  [") + (entry.IsOpen() ? " " : "x") + "] " + ForTerminal(entry.text);
    if (!entry.remark.empty()) line += "  (" + ForTerminal(entry.remark) + ")";
    return line + "\n";
}

}  // namespace

// Checks the operands and options before the file is opened, then hands over to ImportFile, which
// takes the write lock itself since none is held here.
CommandResult RunImport(const CommandRequest& request, const Environment& env)
{
    if (request.operands.empty()) return CommandResult::Usage(Tr("Terminal", "missing FILE to import (or - for standard input)"));
    if (request.operands.size() > 1) return CommandResult::Usage(Fill(Tr("Terminal", "unexpected operand: %1"), {request.operands[1]}));
    ImportRequest import;
    import.file = request.operands.front();
    if (!request.format.empty()) {
        if (!exchange::FormatNamed(request.format))
            return CommandResult::Usage(Tr("Terminal", "--format needs ics, todotxt or taskwarrior"));
        import.format = request.format;
    }
    import.dryRun = request.dryRun;
    import.done = request.done;
    const Date today = env.clock.Today();
    for (auto [text, into] : {std::pair {&request.from, &import.from}, std::pair {&request.to, &import.to}}) {
        if (!*text) continue;
        *into = ParseDateArg(**text, today);
        if (!*into) return CommandResult::Usage(BadDateMessage(**text));
    }
    if (import.from && import.to && DateKey(*import.from) > DateKey(*import.to))
        return CommandResult::Usage(Tr("Terminal", "--from is after --to"));
    return ImportFile(import, env, false);
}

// With lockHeld the caller already has the write session, so none is begun here and the root is
// only checked for reading. A dry run needs no session either, as it writes nothing.
CommandResult ImportFile(const ImportRequest& request, const Environment& env, bool lockHeld)
{
    const std::string name = request.file == "-" ? Tr("Terminal", "standard input") : request.file;
    std::string bytes, error;
    bool tooLarge = false;
    if (!ReadBounded(request.file, &bytes, &tooLarge, &error))
        return CommandResult::Refused(Fill(Tr("Terminal", "cannot read \"%1\": %2"), {name, error}));
    // Has to come before any parsing: the bytes end wherever reading stopped, and a reader would
    // take the cut file for the whole.
    if (tooLarge)
        return CommandResult::Refused(
            Fill(Tr("Terminal", "%1 is larger than %2 MiB, more than any list of tasks; nothing was imported"),
                 {name, std::to_string(kMaxImportBytes / (1024 * 1024))}));
    if (IsBlank(bytes)) return CommandResult::Refused(Fill(Tr("Terminal", "%1 is empty; nothing was imported"), {name}));
    if (const int line = exchange::FirstBadUtf8Line(bytes))
        return CommandResult::Refused(Fill(Tr("Terminal", "%1, line %2: bytes that are not UTF-8; nothing was imported (save it as UTF-8 first)"),
                                           {name, std::to_string(line)}));
    // A format given by the user is final: neither the content nor the name is asked then.
    std::optional<exchange::Format> format =
        request.format ? exchange::FormatNamed(*request.format) : exchange::RecogniseFormat(bytes);
    if (!format && !request.format) format = FormatFromName(request.file);
    if (!format)
        return CommandResult::Refused(
            Fill(Tr("Terminal", "cannot tell the format of %1: not iCalendar, todo.txt or a Taskwarrior export (give --format if it is one); nothing was imported"),
                 {name}));

    const Date today = env.clock.Today();
    ImportRead read;
    switch (*format) {
    case exchange::Format::Ics: read = exchange::ReadIcs(bytes, name, today); break;
    case exchange::Format::TodoTxt: read = exchange::ReadTodoTxt(bytes, name); break;
    case exchange::Format::Taskwarrior: read = exchange::ReadTaskwarrior(bytes, name); break;
    }
    // A refusal may quote the file's own text: shown with its control
    // characters masked, as every task text the terminal prints.
    if (!read.error.empty()) return CommandResult::Refused(ForTerminal(FromUtf8(read.error)));

    // What the user did not ask for is left out and counted.
    int leftDone = 0, leftOutside = 0, leftFull = 0, repeating = 0;
    // Points into read.tasks, so that vector must not grow or shrink from here to the end of the
    // placing loop.
    std::vector<const ImportedTask*> wanted;
    for (const ImportedTask& task : read.tasks) {
        // Tested before the days, so a done task outside the range is counted once, as done.
        if (task.done && !request.done) {
            ++leftDone;
            continue;
        }
        // Both ends are included. With --from 2026-12-10, a task of 2026-12-09 is left out
        // (20261209 < 20261210) and one of the 10th stays. A task without a day is in no range, so
        // either option alone leaves it out.
        if ((request.from || request.to) &&
            (!task.day || (request.from && DateKey(*task.day) < DateKey(*request.from)) ||
             (request.to && DateKey(*task.day) > DateKey(*request.to)))) {
            ++leftOutside;
            continue;
        }
        wanted.push_back(&task);
    }

    // Declared outside the branch so that it lasts until the function returns: the lists must not
    // change between being loaded and being written.
    WriteSession session;
    if (!request.dryRun && !lockHeld) {
        if (auto stop = session.Begin(env)) return *stop;
    } else {
        bool rootMissing = false;
        if (auto stop = CheckRootForReading(env, &rootMissing)) return *stop;
    }

    // Every list the file reaches, read before anything is written: one that
    // cannot be read refuses the whole import.
    TextFiles files(env.root);
    std::map<int, Pending> lists;  // by day; Side B under 0
    for (const ImportedTask* task : wanted) {
        const int key = task->day ? DateKey(*task->day) : 0;
        if (lists.count(key)) continue;
        // A task without a day goes to Side B; today's date only fills the field there.
        const ListTarget target {!task->day, task->day.value_or(today)};
        std::optional<TaskList> loaded = LoadList(env.Merges(), files, target, &error);
        if (!loaded) return CommandResult::Refused(Fill(Tr("Terminal", "%1; nothing was imported"), {error}));
        lists.emplace(key, Pending {target, std::move(*loaded), {}, false});
    }

    int added = 0, already = 0, cut = 0, replaced = 0;
    std::string fullLines;
    for (const ImportedTask* task : wanted) {
        // The loop above made an entry for every wanted task, so at() finds one.
        Pending& pending = lists.at(task->day ? DateKey(*task->day) : 0);
        Stored text = Store(task->text, kMaxTaskChars);
        const Stored remark = Store(task->remark, kMaxRemarkChars);
        if (IsBlankText(text.text)) {
            // Nothing of it can be shown: a row without text holds no task.
            if (IsBlankText(OneLineField(FromUtf8(task->text)))) {
                read.Leave(LeftOut::NoText);
                continue;
            }
            text.text = u"?";
        }
        // Safe to run twice: the same text in the same list is the same task.
        TaskList& list = pending.list;
        bool there = false;
        // Compared in the stored form, so a text that was cut or replaced in the first run is
        // found again in the second. Remark and tick are not compared. Tasks added earlier in this
        // run are in the list too, so a text repeated in the file for one day goes in once.
        for (int i = 0; i < TaskList::kSlots && !there; ++i) there = list.Slot(i).IsTask() && list.Slot(i).text == text.text;
        if (!there) {
            // Tasks the file holds beyond the 30 places count as there too.
            const std::vector<TaskEntry> hidden = HiddenTasks(list);
            there = std::any_of(hidden.begin(), hidden.end(), [&](const TaskEntry& e) { return e.text == text.text; });
        }
        if (there) {
            ++already;
            continue;
        }
        int free = 0;
        while (free < TaskList::kSlots && list.Slot(free).IsTask()) ++free;
        // A full list stops only its own tasks; the others still go in.
        if (free == TaskList::kSlots) {
            ++leftFull;
            fullLines += "mirelan: " +
                         Fill(Tr("Terminal", "%1 holds 30 tasks; not added: %2"), {pending.target.Describe(), ForTerminal(text.text)}) + "\n";
            continue;
        }
        list.Store(free, task->done, text.text, remark.text);
        pending.added.push_back(list.Slot(free));
        pending.changed = true;
        ++added;
        // Counts tasks, not fields: a task with both its text and its remark cut adds one. Tasks
        // already there or left out are not counted here.
        if (text.cut || remark.cut) ++cut;
        if (text.replaced || remark.replaced) ++replaced;
        if (task->repeating) ++repeating;
    }

    CommandResult result;
    if (request.dryRun) {
        // Day by day, Side B last, as the lists would take them.
        std::vector<const Pending*> order;
        // The map runs by key, which is day order, but Side B's 0 would come first; so it is
        // skipped here and added after the days.
        for (const auto& [key, pending] : lists)
            if (key != 0 && !pending.added.empty()) order.push_back(&pending);
        if (lists.count(0) && !lists.at(0).added.empty()) order.push_back(&lists.at(0));
        for (const Pending* pending : order) {
            result.out += pending->target.Describe() + "\n";
            for (const TaskEntry& entry : pending->added) result.out += EntryLine(entry);
        }
    } else {
        // Every list at once: a year's import is hundreds of lists, and one
        // flush for all of them instead of one each is what makes it quick.
        std::vector<FileReplacement> writes;
        for (auto& [key, pending] : lists)
            if (pending.changed) writes.push_back({pending.target.FileName(), TaskFileBytes(pending.target.FileName(), pending.list)});
        size_t written = 0;
        // A failure can come after some lists were replaced; `written` tells how many, so that the
        // message does not pass for "nothing changed".
        if (!ReplaceFilesTogether(env.root, writes, &error, &written)) {
            std::string message = error;
            if (written > 0)
                message += "; " + Fill(Tr("Terminal", "%1 lists were written before it (mirelan undo takes them back)"), {std::to_string(written)});
            return CommandResult::Refused(message);
        }
    }

    // The summary: what came in, what was there, what was left out and why.
    std::vector<std::string> reasons;
    auto reason = [&](int count, const char* text) {
        if (count > 0) reasons.push_back(Fill(Tr("Terminal", text), {std::to_string(count)}));
    };
    auto left = [&](LeftOut why) { return read.leftOut[static_cast<size_t>(why)]; };
    reason(left(LeftOut::Cancelled), QT_TRANSLATE_NOOP("Terminal", "%1 cancelled"));
    reason(left(LeftOut::Deleted), QT_TRANSLATE_NOOP("Terminal", "%1 deleted"));
    reason(left(LeftOut::RepeatingTemplate), QT_TRANSLATE_NOOP("Terminal", "%1 repeating templates"));
    reason(left(LeftOut::ChangedOccurrence), QT_TRANSLATE_NOOP("Terminal", "%1 changed occurrences"));
    reason(left(LeftOut::Unreadable), QT_TRANSLATE_NOOP("Terminal", "%1 unreadable"));
    reason(left(LeftOut::NoText), QT_TRANSLATE_NOOP("Terminal", "%1 without text"));
    reason(leftDone, QT_TRANSLATE_NOOP("Terminal", "%1 done (--done brings them)"));
    reason(leftOutside, QT_TRANSLATE_NOOP("Terminal", "%1 outside --from/--to"));
    reason(leftFull, QT_TRANSLATE_NOOP("Terminal", "%1 for full days"));
    // Tasks already there are not part of this sum; they have their own place in the summary.
    int leftOut = leftDone + leftOutside + leftFull;
    for (int count : read.leftOut) leftOut += count;
    std::string why;
    // One cancelled and two done give " (1 cancelled, 2 done (--done brings them))". The leading
    // space belongs to it because the pattern has none before %4, so with no reasons nothing is
    // left behind.
    for (const std::string& r : reasons) why += (why.empty() ? " (" : ", ") + r;
    if (!why.empty()) why += ")";
    const char* pattern = request.dryRun
                              ? QT_TRANSLATE_NOOP("Terminal", "dry run, nothing was written: %1 to add, %2 already there, %3 left out%4, %5 cut, %6 with characters replaced")
                              : QT_TRANSLATE_NOOP("Terminal", "%1 added, %2 already there, %3 left out%4, %5 cut, %6 with characters replaced");
    result.out += Fill(Tr("Terminal", pattern), {std::to_string(added), std::to_string(already), std::to_string(leftOut), why,
                                                 std::to_string(cut), std::to_string(replaced)}) +
                  "\n";
    if (repeating > 0)
        result.out += Fill(Tr("Terminal", "%1 repeating tasks were put on their next occurrence"), {std::to_string(repeating)}) + "\n";
    // Tasks a full day could not take are named, and the import says it is
    // not whole.
    if (leftFull > 0) {
        // The status is a refusal although the other tasks were written (unless this is a dry
        // run), so kExitRefused from here does not mean that the lists are unchanged.
        result.err += fullLines;
        result.status = kExitRefused;
    }
    return result;
}

}  // namespace mirelan::cli
