#include "cli/ExportCommand.h"

#include <QSaveFile>

#include <algorithm>
#include <ctime>
#include <iterator>
#include <map>
#include <set>
#include <tuple>
#include <utility>
#include <vector>

#include "cli/BookLists.h"
#include "cli/DateArg.h"
#include "export/IcsWriter.h"
#include "language/TerminalLanguage.h"
#include "storage/TaskFile.h"
#include "storage/TextFiles.h"
#include "tasks/Repeats.h"

namespace mirelan::cli {

namespace {

int DateKey(const Date& d) { return d.year * 10000 + d.month * 100 + d.day; }

// FNV-1a, 64 bits: a short, stable digest; nothing secret rides on it.
std::string Digest(std::string_view bytes)
{
    std::uint64_t h = 14695981039346656037ull;
    for (unsigned char c : bytes) {
        h ^= c;
        h *= 1099511628211ull;
    }
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(h));
    return text;
}

// The identities of the repeating tasks' occurrences written on the days
// exported, by day, text and remark: the UID the sync gives each, so that a
// calendar holding both an export and the synced to-dos holds each once.
using OccurrenceIds = std::map<std::tuple<int, std::u16string, std::u16string>, std::string>;

OccurrenceIds OccurrencesOf(const DataRoot& root, const std::vector<ListTarget>& targets)
{
    OccurrenceIds ids;
    std::optional<Date> from, to;
    for (const ListTarget& t : targets) {
        if (t.sideB) continue;
        if (!from || DateKey(t.date) < DateKey(*from)) from = t.date;
        if (!to || DateKey(t.date) > DateKey(*to)) to = t.date;
    }
    RepeatBook book;
    // Rules that cannot be read leave the occurrences their usual UIDs; the
    // rules' own commands name the fault.
    if (!from || !LoadRepeatBook(root, book, nullptr) || book.entries.empty()) return ids;
    HolidayCalendar calendar = CalendarOf(root);
    for (const RepeatEntry& entry : book.entries) {
        if (entry.IsDamaged()) continue;
        for (const Date& day : RepeatDates(entry.rule, *from, *to, calendar)) {
            if (entry.Handled(day))
                ids.emplace(std::tuple {DateKey(day), entry.rule.text, entry.rule.remark}, OccurrenceId(entry.rule, day));
        }
    }
    return ids;
}

// The tasks of one list. The UID stands for the list and the task's text
// (with its place among tasks of the same text), so it stays the same from
// export to export while the task stays, and also when ticking or a save
// moves it to another place in the file. Tasks of the same text take their
// places in the order of their remarks, not of the file: ticking one of them
// puts it behind the others in the file, and its UID must not pass to the
// next one. An occurrence of a repeating task (the first task of its text
// and remark on its day) has its occurrence's identity instead.
void AddList(const TaskList* list, const ListTarget& target, const OccurrenceIds& occurrences,
             std::vector<ics::TodoItem>& items)
{
    const std::string listKey = target.sideB ? "sideb" : FormatIsoDate(target.date);
    // The 30 the window shows, then those the file holds beyond them.
    std::vector<TaskEntry> entries;
    for (int i = 0; i < TaskList::kSlots; ++i)
        if (list->Slot(i).IsTask()) entries.push_back(list->Slot(i));
    // In the window's order, open ones first, as the calendar exported before.
    std::stable_partition(entries.begin(), entries.end(), [](const TaskEntry& e) { return e.IsOpen(); });
    for (TaskEntry& hidden : HiddenTasks(*list)) entries.push_back(std::move(hidden));
    std::map<std::u16string, std::vector<std::pair<std::u16string, size_t>>> sameText;  // text → (remark, place)
    for (size_t i = 0; i < entries.size(); ++i) sameText[entries[i].text].emplace_back(entries[i].remark, i);
    for (auto& [text, tasks] : sameText) std::stable_sort(tasks.begin(), tasks.end());
    std::set<std::pair<std::u16string, std::u16string>> occurrenceTaken;
    for (size_t i = 0; i < entries.size(); ++i) {
        const TaskEntry& entry = entries[i];
        const std::string summary = Utf8(entry.text);
        const auto& tasks = sameText[entry.text];
        const int nth = static_cast<int>(std::find(tasks.begin(), tasks.end(), std::pair {entry.remark, i}) - tasks.begin());
        ics::TodoItem item;
        item.uid = listKey + "-" + Digest(summary + "\n" + std::to_string(nth)) + "@mirelan";
        if (!target.sideB) {
            const auto occurrence = occurrences.find(std::tuple {DateKey(target.date), entry.text, entry.remark});
            if (occurrence != occurrences.end() && occurrenceTaken.emplace(entry.text, entry.remark).second)
                item.uid = occurrence->second;
        }
        item.summary = summary;
        item.description = Utf8(entry.remark);
        if (!target.sideB) item.due = target.date;
        item.completed = !entry.IsOpen();
        items.push_back(std::move(item));
    }
}

}  // namespace

CommandResult RunExport(const CommandRequest& request, const Environment& env)
{
    if (!request.operands.empty()) return CommandResult::Usage(Fill(Tr("Terminal", "unexpected operand: %1"), {request.operands.front()}));
    if (!request.ics || request.ics->empty()) return CommandResult::Usage(Tr("Terminal", "missing --ics FILE (or --ics - for standard output)"));
    const Date today = env.clock.Today();
    std::optional<Date> from, to;
    for (auto [text, into] : {std::pair {&request.from, &from}, std::pair {&request.to, &to}}) {
        if (!*text) continue;
        *into = ParseDateArg(**text, today);
        if (!*into) return CommandResult::Usage(BadDateMessage(**text));
    }
    if (from && to && DateKey(*from) > DateKey(*to)) return CommandResult::Usage(Tr("Terminal", "--from is after --to"));

    bool rootMissing = false;
    if (auto stop = CheckRootForReading(env, &rootMissing)) return *stop;

    std::vector<ics::TodoItem> items;
    if (!rootMissing) {
        TextFiles files(env.root);
        const BookLists book(files, env.Merges());
        std::vector<ListTarget> targets;
        for (const Date& date : book.DayFileDates()) {
            if ((from && DateKey(date) < DateKey(*from)) || (to && DateKey(date) > DateKey(*to))) continue;
            targets.push_back(ListTarget {false, date});
        }
        if (request.sideB) targets.push_back(ListTarget {true, today});
        const OccurrenceIds occurrences = OccurrencesOf(env.root, targets);
        // Each list into its own place, read over the cores; put together in order.
        std::vector<std::vector<ics::TodoItem>> lists(targets.size());
        std::vector<std::string> unreadable(targets.size());
        book.Read(targets, [&](size_t i, const TaskList* list, const std::string& problem) {
            if (list)
                AddList(list, targets[i], occurrences, lists[i]);
            else
                unreadable[i] = problem;
        });
        for (size_t i = 0; i < targets.size(); ++i) {
            // A calendar with a day silently missing would look complete.
            if (!unreadable[i].empty()) return CommandResult::Refused(unreadable[i]);
            std::move(lists[i].begin(), lists[i].end(), std::back_inserter(items));
        }
    }
    // A calendar must hold at least one component, so there is no valid file
    // to write: the status and the message say so, and FILE is left alone.
    if (items.empty())
        return CommandResult::Refused(request.sideB ? Tr("Terminal", "nothing to export: no task in the days asked for or on Side B; no file was written")
                                                     : Tr("Terminal", "nothing to export: no task in the days asked for; no file was written"));
    const std::string calendar = ics::WriteCalendar(items, std::time(nullptr));
    if (*request.ics == "-") return {kExitOk, calendar, {}};

    // Written whole or not at all, like the program's own files.
    QSaveFile file(QString::fromStdString(*request.ics));
    if (!file.open(QIODevice::WriteOnly) || file.write(calendar.data(), static_cast<qint64>(calendar.size())) < 0 ||
        !file.commit())
        return CommandResult::Refused(Fill(Tr("Terminal", "cannot write \"%1\": %2"), {*request.ics, file.errorString().toStdString()}));
    return {};
}

}  // namespace mirelan::cli
