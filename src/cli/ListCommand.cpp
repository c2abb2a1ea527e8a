#include "cli/ListCommand.h"

#include "cli/DateArg.h"
#include "storage/TextFiles.h"
#include "cli/TerminalLanguage.h"

namespace mirelan::cli {

namespace {

// A TAB can stand in a remark read from a hand-edited file; in a table it
// would move the columns.
std::string TsvField(std::u16string_view text)
{
    std::string field = Utf8(text);
    for (char& c : field)
        if (c == '\t' || c == '\n' || c == '\r') c = ' ';
    return field;
}

std::string TsvLine(int slot, const TaskEntry& entry)
{
    return std::to_string(slot) + "\t" + (entry.IsOpen() ? "open" : "done") + "\t" + TsvField(entry.text) + "\t" +
           TsvField(entry.remark) + "\n";
}

}  // namespace

CommandResult RunList(const CommandRequest& request, const Environment& env)
{
    const bool tsv = request.format == "tsv";
    if (!tsv && request.format != "text") return CommandResult::Usage(Fill(Tr("Terminal", "bad format: %1 (use text or tsv)"), {request.format}));
    std::vector<std::string> operands = request.operands;
    std::string error;
    const std::optional<ListTarget> target =
        TakeTarget(operands, request.sideB, !operands.empty(), env.clock.Today(), &error);
    if (!target) return CommandResult::Usage(error);
    if (!operands.empty()) return CommandResult::Usage(Fill(Tr("Terminal", "unexpected operand: %1"), {operands.front()}));
    if (request.allOpen && (request.sideB || !request.operands.empty()))
        return CommandResult::Usage(Tr("Terminal", "--all-open lists every day; give no date or --side-b with it"));

    bool rootMissing = false;
    if (auto stop = CheckRootForReading(env, &rootMissing)) return *stop;
    if (rootMissing) return {};

    TextFiles files(env.root);
    CommandResult result;
    if (!request.allOpen) {
        const std::optional<TaskList> list = LoadList(files, *target, &error);
        if (!list) return CommandResult::Refused(error);
        for (int i = 0; i < TaskList::kSlots; ++i) {
            const TaskEntry& entry = list->Slot(i);
            if (!entry.IsTask()) continue;
            result.out += tsv ? TsvLine(i + 1, entry) : SlotLine(i + 1, entry) + "\n";
        }
        // Past the 30 the window shows, numbered on from there.
        int number = TaskList::kSlots;
        for (const TaskEntry& entry : list->HiddenTasks()) {
            ++number;
            result.out += tsv ? TsvLine(number, entry) : SlotLine(number, entry) + "\n";
        }
        return result;
    }

    // Every open task of every day, oldest day first: what is still to do
    // anywhere, which no single view of the window shows.
    for (const Date& date : DayFileDates(env.root)) {
        const std::optional<TaskList> list = LoadList(files, ListTarget {false, date}, &error);
        if (!list) return CommandResult::Refused(error);
        std::string day;
        for (int i = 0; i < TaskList::kSlots; ++i) {
            const TaskEntry& entry = list->Slot(i);
            if (!entry.IsOpen()) continue;
            day += tsv ? FormatIsoDate(date) + "\t" + TsvLine(i + 1, entry) : "  " + SlotLine(i + 1, entry) + "\n";
        }
        int number = TaskList::kSlots;
        for (const TaskEntry& entry : list->HiddenTasks()) {
            ++number;
            if (!entry.IsOpen()) continue;
            day += tsv ? FormatIsoDate(date) + "\t" + TsvLine(number, entry) : "  " + SlotLine(number, entry) + "\n";
        }
        if (day.empty()) continue;
        result.out += tsv ? day : FormatIsoDate(date) + "\n" + day;
    }
    return result;
}

}  // namespace mirelan::cli
