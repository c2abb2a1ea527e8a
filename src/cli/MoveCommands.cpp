#include "cli/MoveCommands.h"

#include "calendar/DateMath.h"
#include "calendar/TaskDateRange.h"
#include "cli/DateArg.h"
#include "language/TerminalLanguage.h"
#include "storage/TaskFile.h"
#include "storage/TextFiles.h"
#include "tasks/TaskMoves.h"

namespace mirelan::cli {

namespace {

// Where a task goes, and what the window says when that list is full.
struct Destination {
    ListTarget list;
    std::u16string dateField;
    bool countByDate = false;  // carry counts the records of the day; a side move counts task lines
    std::string fullMessage;
};

bool DestinationFull(TextFiles& files, const Destination& to)
{
    const std::string path = to.list.FileName();
    return to.countByDate ? CarryTargetFull(files, path, to.dateField) : SideTargetFull(files, path);
}

// Takes task `slot` out of `from` and puts it at the end of the destination,
// the way the window's carry forward and side moves do: the record is added
// to the destination first; when the source then cannot be saved without the
// task, the destination is put back, so the task is in exactly one place.
CommandResult MoveSlot(const Environment& env, const ListTarget& from, int slot, const Destination& to)
{
    // Past the last four-digit year there is no file the task could be found in.
    if (!to.list.sideB && !IsTaskDate(to.list.date))
        return CommandResult::Refused(Fill(Tr("Terminal", "no task can be kept for %1 (only %2 to %3); nothing was changed"),
                                           {to.list.Describe(), FormatIsoDate({kFirstTaskYear, 1, 1}),
                                            FormatIsoDate({kLastTaskYear, 12, 31})}));
    WriteSession session;
    if (auto stop = session.Begin(env)) return *stop;
    TextFiles files(env.root);
    std::string error;
    std::optional<TaskList> list = LoadList(env.Merges(), files, from, &error);
    if (!list) return CommandResult::Refused(error);
    if (const auto missing = NoTaskAt(from, *list, slot)) return CommandResult::Refused(*missing);
    TaskEntry& entry = list->Slot(slot - 1);
    if (DestinationFull(files, to)) return CommandResult::Refused(to.fullMessage);

    const std::string targetPath = to.list.FileName();
    TargetBackup before;
    const std::u16string line = MakeRecordLine(to.dateField, !entry.IsOpen(), entry.text, entry.remark);
    if (!AppendRecordLine(env.root, targetPath, line, &before, &error)) return CommandResult::Refused(error);

    const std::string moved = Utf8(entry.text);
    entry = TaskEntry {};
    if (!WriteTaskFile(files, from.FileName(), *list, &error)) {
        std::string restoreError;
        if (!RestoreTarget(env.root, targetPath, before, &restoreError)) error += "; " + restoreError;
        return CommandResult::Refused(error);
    }
    return {kExitOk, Fill(Tr("Terminal", "moved to %1: %2"), {to.list.Describe(), moved}) + "\n", {}};
}

std::u16string DateFieldOf(const Date& d) { return DateField(d.year, d.month, d.day); }

bool LoneNumber(const std::vector<std::string>& operands) { return operands.size() == 1 && IsSignedNumber(operands.front()); }

}  // namespace

CommandResult RunCarry(const CommandRequest& request, const Environment& env)
{
    std::vector<std::string> operands = request.operands;
    if (operands.empty()) return CommandResult::Usage(Tr("Terminal", "missing task number"));
    if (operands.size() > 2) return CommandResult::Usage(Fill(Tr("Terminal", "unexpected operand: %1"), {operands.back()}));
    const Date today = env.clock.Today();
    std::string error;
    // "carry -1" alone: the number is wrong, not missing after a date.
    std::vector<std::string> noDate;
    const auto from = TakeTarget(LoneNumber(operands) ? noDate : operands, false, operands.size() == 2, today, &error);
    if (!from) return CommandResult::Usage(error);
    if (operands.empty()) return CommandResult::Usage(Tr("Terminal", "missing task number"));  // a date alone
    const auto slot = ParseSlot(operands.front(), &error);
    if (!slot) return CommandResult::Usage(error);
    const Date nextDay = NextDay(from->date);
    Date day = nextDay;
    if (request.to) {
        const auto to = ParseDateArg(*request.to, today);
        if (!to) return CommandResult::Usage(BadDateMessage(*request.to));
        day = *to;
    }
    // Saving the day without the task would then drop the copy just added.
    if (day == from->date) return CommandResult::Refused(Tr("Terminal", "the task is already on that day"));
    const std::string full = day == nextDay
                                 ? Tr("Terminal", "the next day already holds 30 tasks; the task was not moved")
                                 : Fill(Tr("Terminal", "%1 already holds 30 tasks; the task was not moved"), {FormatIsoDate(day)});
    return MoveSlot(env, *from, *slot, Destination {ListTarget {false, day}, DateFieldOf(day), true, full});
}

CommandResult RunMove(const CommandRequest& request, const Environment& env)
{
    std::vector<std::string> operands = request.operands;
    if (operands.empty()) return CommandResult::Usage(Tr("Terminal", "missing task number"));
    if (operands.size() > 2) return CommandResult::Usage(Fill(Tr("Terminal", "unexpected operand: %1"), {operands.back()}));
    const Date today = env.clock.Today();
    std::string error;
    // "carry -1" alone: the number is wrong, not missing after a date.
    std::vector<std::string> noDate;
    const auto from = TakeTarget(LoneNumber(operands) ? noDate : operands, request.sideB, operands.size() == 2, today, &error);
    if (!from) return CommandResult::Usage(error);
    if (operands.empty()) return CommandResult::Usage(Tr("Terminal", "missing task number"));  // a date alone
    const auto slot = ParseSlot(operands.front(), &error);
    if (!slot) return CommandResult::Usage(error);

    if (!from->sideB) {
        if (request.to) return CommandResult::Usage(Tr("Terminal", "--to is for moving from --side-b to a day"));
        return MoveSlot(env, *from, *slot,
                        Destination {ListTarget {true, today}, std::u16string(kSideBDateField), false,
                                     Tr("Terminal", "Side B already holds 30 tasks; the task was not moved")});
    }
    Date day = today;
    if (request.to) {
        const auto to = ParseDateArg(*request.to, today);
        if (!to) return CommandResult::Usage(BadDateMessage(*request.to));
        day = *to;
    }
    return MoveSlot(env, *from, *slot,
                    Destination {ListTarget {false, day}, DateFieldOf(day), false,
                                 Fill(Tr("Terminal", "%1 already holds 30 tasks; the task was not moved"), {FormatIsoDate(day)})});
}

}  // namespace mirelan::cli
