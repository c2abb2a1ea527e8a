#include "cli/ListCommand.h"
#include "cli/RepeatCommand.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "cli/BookLists.h"
#include "cli/DateArg.h"
#include "language/TerminalLanguage.h"
#include "storage/TaskFile.h"
#include "storage/TextFiles.h"

namespace mirelan::cli {

namespace {

// A TAB can stand in a remark read from a hand-edited file; in a table it
// would move the columns, and other control characters would reach the
// terminal.
std::string TsvField(std::u16string_view text)
{
    std::string field = ForTerminal(text);
    std::replace(field.begin(), field.end(), '\t', ' ');
    return field;
}

std::string TsvLine(int slot, const TaskEntry& entry)
{
    return std::to_string(slot) + "\t" + (entry.IsOpen() ? "open" : "done") + "\t" + TsvField(entry.text) + "\t" +
           TsvField(entry.remark) + "\n";
}

enum class Format { Text, Tsv, Json };

// One task in the chosen format; `date` is empty for Side B.
std::string TaskLine(Format format, const std::string& date, int number, const TaskEntry& entry, bool indent)
{
    switch (format) {
    case Format::Text: return (indent ? "  " : "") + SlotLine(number, entry) + "\n";
    case Format::Tsv: return (indent ? date + "\t" : std::string()) + TsvLine(number, entry);
    case Format::Json: break;
    }
    return "{\"date\": " + (date.empty() ? std::string("null") : "\"" + date + "\"") +
           ", \"number\": " + std::to_string(number) + ", \"status\": \"" + (entry.IsOpen() ? "open" : "done") +
           "\", \"text\": " + JsonString(entry.text) + ", \"remark\": " + JsonString(entry.remark) + "}";
}

// The tasks of one list, each with its number (its place in the file; past
// the 30 the window shows, numbered on from 31), open ones first.
std::vector<std::pair<int, TaskEntry>> NumberedTasks(const TaskList& list, bool openOnly)
{
    std::vector<std::pair<int, TaskEntry>> tasks;
    for (int i = 0; i < TaskList::kSlots; ++i)
        if (list.Slot(i).IsTask()) tasks.emplace_back(i + 1, list.Slot(i));
    int number = TaskList::kSlots;
    for (const TaskEntry& entry : HiddenTasks(list)) tasks.emplace_back(++number, entry);
    std::stable_partition(tasks.begin(), tasks.end(), [](const auto& t) { return t.second.IsOpen(); });
    if (openOnly) std::erase_if(tasks, [](const auto& t) { return !t.second.IsOpen(); });
    return tasks;
}

}  // namespace

CommandResult RunList(const CommandRequest& request, const Environment& env)
{
    Format format = Format::Text;
    if (request.format == "tsv")
        format = Format::Tsv;
    else if (request.format == "json")
        format = Format::Json;
    else if (request.format != "text")
        return CommandResult::Usage(Fill(Tr("Terminal", "bad format: %1 (use text, tsv or json)"), {request.format}));
    std::vector<std::string> operands = request.operands;
    std::string error;
    const std::optional<ListTarget> target =
        TakeTarget(operands, request.sideB, !operands.empty(), env.clock.Today(), &error);
    if (!target) return CommandResult::Usage(error);
    if (!operands.empty()) return CommandResult::Usage(Fill(Tr("Terminal", "unexpected operand: %1"), {operands.front()}));
    if (request.allOpen && (request.sideB || !request.operands.empty()))
        return CommandResult::Usage(Tr("Terminal", "--all-open lists every day; give no date or --side-b with it"));

    // JSON is one array, whatever the number of lists.
    std::vector<std::string> objects;
    auto finish = [&](CommandResult result) {
        if (format != Format::Json || result.status != kExitOk) return result;
        result.out = "[";
        for (size_t i = 0; i < objects.size(); ++i) result.out += (i ? ",\n " : "") + objects[i];
        result.out += "]\n";
        return result;
    };

    // Silence would leave "list mon" unanswered: which day was that, and was
    // anything read? A table or JSON stays empty for the scripts.
    auto noTasks = [&]() -> std::string {
        if (format != Format::Text || request.allOpen) return {};
        return (target->sideB ? Tr("Terminal", "Side B has no tasks")
                              : Fill(Tr("Terminal", "%1 has no tasks"), {target->Describe()})) +
               "\n";
    };

    bool rootMissing = false;
    if (auto stop = CheckRootForReading(env, &rootMissing)) return *stop;
    if (rootMissing) return finish({kExitOk, noTasks(), {}});

    TextFiles files(env.root);
    CommandResult result;
    // A day within a repeating task's reach shows its occurrence, as the window would.
    if (!request.allOpen && !target->sideB) WriteOccurrencesBeforeReading(env, target->date, result.err);
    if (!request.allOpen) {
        const std::optional<TaskList> list = LoadList(env.Merges(), files, *target, &error);
        if (!list) return CommandResult::Refused(error);
        const std::string date = target->sideB ? std::string() : FormatIsoDate(target->date);
        const auto tasks = NumberedTasks(*list, false);
        for (const auto& [number, entry] : tasks) {
            if (format == Format::Json)
                objects.push_back(TaskLine(format, date, number, entry, false));
            else
                result.out += TaskLine(format, date, number, entry, false);
        }
        if (tasks.empty()) result.out = noTasks();
        return finish(result);
    }

    // Every open task of every day, oldest day first: what is still to do
    // anywhere, which no single view of the window shows. The days are read
    // over the cores, each into its own place, and put together in order.
    const BookLists book(files, env.Merges());
    std::vector<ListTarget> days;
    for (const Date& date : book.DayFileDates()) days.push_back(ListTarget {false, date});
    struct Day {
        std::string text;
        std::vector<std::string> objects;
        std::string unreadable;
    };
    std::vector<Day> shown(days.size());
    book.Read(days, [&](size_t i, const TaskList* list, const std::string& unreadable) {
        Day& day = shown[i];
        if (!list) {
            day.unreadable = unreadable;
            return;
        }
        const std::string iso = FormatIsoDate(days[i].date);
        for (const auto& [number, entry] : NumberedTasks(*list, true)) {
            if (format == Format::Json)
                day.objects.push_back(TaskLine(format, iso, number, entry, true));
            else
                day.text += TaskLine(format, iso, number, entry, true);
        }
        if (!day.text.empty() && format != Format::Tsv) day.text = iso + "\n" + day.text;
    });
    for (Day& day : shown) {
        // The oldest file that cannot be read stops the listing, as it always did.
        if (!day.unreadable.empty()) return CommandResult::Refused(day.unreadable);
        result.out += day.text;
        for (std::string& object : day.objects) objects.push_back(std::move(object));
    }
    return finish(result);
}

}  // namespace mirelan::cli
