#include "cli/EditCommands.h"

#include <algorithm>

#include "language/TerminalLanguage.h"
#include "platform/CodePage.h"
#include "storage/TaskFile.h"
#include "storage/TextFiles.h"

namespace mirelan::cli {

namespace {

// What the window says when a list has no free place, on one line.
std::string FullListMessage(const ListTarget& target)
{
    return target.sideB ? Tr("Terminal", "Side B already holds 30 tasks; the task was not added")
                        : Fill(Tr("Terminal", "%1 already holds 30 tasks; the task was not added"), {target.Describe()});
}

CommandResult Save(TextFiles& files, const ListTarget& target, const TaskList& list, std::string out)
{
    std::string error;
    if (!WriteTaskFile(files, target.FileName(), list, &error)) return CommandResult::Refused(error);
    return {kExitOk, std::move(out), {}};
}

enum class SlotChange { Done, Undone, Remove };

// "3", "12" or "5-7": a number or a range rather than a date.
bool LooksLikeSlots(std::string_view text)
{
    return !text.empty() && text.front() != '-' && text.back() != '-' &&
           std::all_of(text.begin(), text.end(), [](char c) { return (c >= '0' && c <= '9') || c == '-'; });
}

// [DATE | --side-b] at the front when the first of several operands is not a
// number: "done someday 1" is a bad date, not a bad number.
std::optional<ListTarget> TakeTargetBeforeSlots(std::vector<std::string>& operands, bool sideB, const Date& today,
                                                std::string* error)
{
    const bool dateFirst = operands.size() >= 2 && !LooksLikeSlots(operands.front());
    // "done -1" alone: the number is wrong, not missing after yesterday's date.
    if (operands.size() == 1 && IsSignedNumber(operands.front())) {
        std::vector<std::string> none;
        return TakeTarget(none, sideB, false, today, error);
    }
    return TakeTarget(operands, sideB, dateFirst, today, error);
}

// Warnings for what the store changed in a text and a remark as given.
std::string StoreWarnings(std::u16string_view text, std::u16string_view remark, const TaskEntry& stored)
{
    std::string err;
    // Measured as stored: line breaks and TABs become single spaces first.
    if (OneLineField(text).size() > static_cast<size_t>(kMaxTaskChars))
        err += "mirelan: " + Fill(Tr("Terminal", "warning: the task text was cut to %1 characters"), {std::to_string(kMaxTaskChars)}) + "\n";
    if (OneLineField(remark).size() > static_cast<size_t>(kMaxRemarkChars))
        err += "mirelan: " + Fill(Tr("Terminal", "warning: the remark was cut to %1 characters"), {std::to_string(kMaxRemarkChars)}) + "\n";
    const Cp932Changes changes = FindCp932Changes(stored.text + stored.remark);
    for (size_t i = 0; i < changes.from.size(); ++i) {
        err += "mirelan: " +
               Fill(Tr("Terminal", "warning: \"%1\" was written as its look-alike \"%2\", as the task files hold it"),
                    {Utf8(changes.from.substr(i, 1)), Utf8(changes.to.substr(i, 1))}) +
               "\n";
    }
    if (changes.questionMarks)
        err += "mirelan: " + Tr("Terminal", "warning: characters the task files cannot hold were written as \"?\"") + "\n";
    return err;
}

// The operands [DATE] N..., then the change to every task named, in one save:
// every number must name a task, or nothing is changed.
CommandResult ChangeSlots(const CommandRequest& request, const Environment& env, SlotChange change)
{
    std::vector<std::string> operands = request.operands;
    if (operands.empty()) return CommandResult::Usage(Tr("Terminal", "missing task number"));
    std::string error;
    const auto target = TakeTargetBeforeSlots(operands, request.sideB, env.clock.Today(), &error);
    if (!target) return CommandResult::Usage(error);
    // "done today": the date was the only operand.
    if (operands.empty()) return CommandResult::Usage(Tr("Terminal", "missing task number"));
    const auto numbers = ParseSlots(operands, &error);
    if (!numbers) return CommandResult::Usage(error);

    WriteSession session;
    if (auto stop = session.Begin(env)) return *stop;
    TextFiles files(env.root);
    std::optional<TaskList> loaded = LoadList(env.Merges(), files, *target, &error);
    if (!loaded) return CommandResult::Refused(error);
    TaskList& list = *loaded;
    for (int slot : *numbers) {
        if (const auto missing = NoTaskAt(*target, list, slot))
            return CommandResult::Refused(Fill(Tr("Terminal", "%1; nothing was changed"), {*missing}));
        if (request.expectedText && Utf8(list.Slot(slot - 1).text) != *request.expectedText)
            return CommandResult::Refused(Fill(Tr("Terminal", "task %1 of %2 is no longer \"%3\"; nothing was changed"),
                                               {std::to_string(slot), target->Describe(), ForTerminal(FromUtf8(*request.expectedText))}));
    }
    std::string out;
    for (int slot : *numbers) {
        TaskEntry& entry = list.Slot(slot - 1);
        switch (change) {
        case SlotChange::Done:
        case SlotChange::Undone: {
            const bool done = change == SlotChange::Done;
            // Said rather than done again: "done 1" run twice ticks one task once.
            if (entry.IsOpen() != done) {
                out += Fill(done ? Tr("Terminal", "already done: %1") : Tr("Terminal", "already open: %1"),
                            {SlotLine(slot, entry)}) +
                       "\n";
                break;
            }
            entry.status = std::u16string(1, done ? kDoneMark : kOpenMark);
            out += SlotLine(slot, entry) + "\n";
            break;
        }
        case SlotChange::Remove:
            out += Fill(Tr("Terminal", "removed: %1"), {Utf8(entry.text)}) + "\n";
            entry = TaskEntry {};
            break;
        }
    }
    return Save(files, *target, list, std::move(out));
}

}  // namespace

CommandResult RunAdd(const CommandRequest& request, const Environment& env)
{
    std::vector<std::string> operands = request.operands;
    std::string error;
    // A date only in the first place and only in a form a date takes; the
    // words after it are the task.
    // "add -- -5 kg": what follows "--" is all text.
    std::vector<std::string> text;
    if (request.operandsBeforeEnd && *request.operandsBeforeEnd < operands.size()) {
        text.assign(operands.begin() + static_cast<std::ptrdiff_t>(*request.operandsBeforeEnd), operands.end());
        operands.resize(*request.operandsBeforeEnd);
    }
    const auto target = TakeTarget(operands, request.sideB, false, env.clock.Today(), &error);
    if (!target) return CommandResult::Usage(error);
    operands.insert(operands.end(), text.begin(), text.end());
    if (operands.empty()) return CommandResult::Usage(Tr("Terminal", "missing task text"));

    const std::u16string task = FromUtf8(JoinWords(operands));
    const std::u16string remark = FromUtf8(request.remark.value_or(std::string()));
    if (IsBlankText(task)) return CommandResult::Usage(Tr("Terminal", "the task text is empty"));

    WriteSession session;
    if (auto stop = session.Begin(env)) return *stop;
    TextFiles files(env.root);
    std::optional<TaskList> loaded = LoadList(env.Merges(), files, *target, &error);
    if (!loaded) return CommandResult::Refused(error);
    TaskList& list = *loaded;
    int free = 0;
    while (free < TaskList::kSlots && list.Slot(free).IsTask()) ++free;
    if (free == TaskList::kSlots) return CommandResult::Refused(FullListMessage(*target));

    // Stored the way a row is stored, which cuts to the row limits.
    list.Store(free, request.done, task, remark);
    CommandResult result = Save(files, *target, list, {});
    if (result.status != kExitOk) return result;
    result.err += StoreWarnings(task, remark, list.Slot(free));
    return result;
}

CommandResult RunEdit(const CommandRequest& request, const Environment& env)
{
    std::vector<std::string> operands = request.operands;
    if (operands.empty()) return CommandResult::Usage(Tr("Terminal", "missing task number"));
    std::string error;
    const auto target = TakeTargetBeforeSlots(operands, request.sideB, env.clock.Today(), &error);
    if (!target) return CommandResult::Usage(error);
    if (operands.empty()) return CommandResult::Usage(Tr("Terminal", "missing task number"));
    const auto slot = ParseSlot(operands.front(), &error);
    if (!slot) return CommandResult::Usage(error);
    operands.erase(operands.begin());
    if (operands.empty() && !request.remark)
        return CommandResult::Usage(Tr("Terminal", "nothing to change: give a new text, --remark R, or both"));
    const std::optional<std::u16string> text =
        operands.empty() ? std::nullopt : std::optional<std::u16string>(FromUtf8(JoinWords(operands)));
    if (text && IsBlankText(*text)) return CommandResult::Usage(Tr("Terminal", "the task text is empty"));

    WriteSession session;
    if (auto stop = session.Begin(env)) return *stop;
    TextFiles files(env.root);
    std::optional<TaskList> loaded = LoadList(env.Merges(), files, *target, &error);
    if (!loaded) return CommandResult::Refused(error);
    TaskList& list = *loaded;
    if (const auto missing = NoTaskAt(*target, list, *slot)) return CommandResult::Refused(*missing);
    const TaskEntry entry = list.Slot(*slot - 1);
    const std::u16string newRemark = request.remark ? FromUtf8(*request.remark) : entry.remark;
    // In place: the task keeps its number and its tick.
    list.Store(*slot - 1, !entry.IsOpen(), text.value_or(entry.text), newRemark);
    const TaskEntry& stored = list.Slot(*slot - 1);
    CommandResult result = Save(files, *target, list, SlotLine(*slot, stored) + "\n");
    if (result.status != kExitOk) return result;
    // Only what was given now is warned about.
    result.err += StoreWarnings(text.value_or(std::u16string()), request.remark ? newRemark : std::u16string(),
                                TaskEntry {stored.status, text ? stored.text : std::u16string(),
                                           request.remark ? stored.remark : std::u16string()});
    return result;
}

CommandResult RunDone(const CommandRequest& request, const Environment& env)
{
    return ChangeSlots(request, env, SlotChange::Done);
}

CommandResult RunUndone(const CommandRequest& request, const Environment& env)
{
    return ChangeSlots(request, env, SlotChange::Undone);
}

CommandResult RunRemove(const CommandRequest& request, const Environment& env)
{
    return ChangeSlots(request, env, SlotChange::Remove);
}

}  // namespace mirelan::cli
