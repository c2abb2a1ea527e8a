#include "cli/EditCommands.h"

#include "platform/CodePage.h"
#include "storage/TaskFile.h"
#include "storage/TextFiles.h"
#include "cli/TerminalLanguage.h"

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

// The operands [DATE] N, then the change to slot N, saved as the window saves
// the list it shows.
CommandResult ChangeSlot(const CommandRequest& request, const Environment& env, SlotChange change)
{
    std::vector<std::string> operands = request.operands;
    if (operands.empty()) return CommandResult::Usage(Tr("Terminal", "missing task number"));
    if (operands.size() > 2) return CommandResult::Usage(Fill(Tr("Terminal", "unexpected operand: %1"), {operands.back()}));
    std::string error;
    const auto target = TakeTarget(operands, request.sideB, operands.size() == 2, env.clock.Today(), &error);
    if (!target) return CommandResult::Usage(error);
    // "done today": the date was the only operand.
    if (operands.empty()) return CommandResult::Usage(Tr("Terminal", "missing task number"));
    const auto slot = ParseSlot(operands.front(), &error);
    if (!slot) return CommandResult::Usage(error);

    WriteSession session;
    if (auto stop = session.Begin(env)) return *stop;
    TextFiles files(env.root);
    std::optional<TaskList> loaded = LoadList(files, *target, &error);
    if (!loaded) return CommandResult::Refused(error);
    TaskList& list = *loaded;
    TaskEntry& entry = list.Slot(*slot - 1);
    if (!entry.IsTask())
        return CommandResult::Refused(Fill(Tr("Terminal", "%1 has no task %2"), {target->Describe(), std::to_string(*slot)}));
    std::string out;
    switch (change) {
    case SlotChange::Done:
    case SlotChange::Undone:
        entry.status = std::u16string(1, change == SlotChange::Done ? kDoneMark : kOpenMark);
        out = SlotLine(*slot, entry) + "\n";
        break;
    case SlotChange::Remove:
        out = Fill(Tr("Terminal", "removed: %1"), {Utf8(entry.text)}) + "\n";
        entry = TaskEntry {};
        break;
    }
    return Save(files, *target, list, std::move(out));
}

}  // namespace

CommandResult RunAdd(const CommandRequest& request, const Environment& env)
{
    std::vector<std::string> operands = request.operands;
    if (operands.size() > 2) return CommandResult::Usage(Tr("Terminal", "too many operands; quote a task text that has spaces"));
    std::string error;
    const auto target = TakeTarget(operands, request.sideB, operands.size() == 2, env.clock.Today(), &error);
    if (!target) return CommandResult::Usage(error);
    if (operands.empty()) return CommandResult::Usage(Tr("Terminal", "missing task text"));

    const std::u16string text = FromUtf8(operands.front());
    const std::u16string remark = FromUtf8(request.remark.value_or(std::string()));
    if (text.empty()) return CommandResult::Usage(Tr("Terminal", "the task text is empty"));

    WriteSession session;
    if (auto stop = session.Begin(env)) return *stop;
    TextFiles files(env.root);
    std::optional<TaskList> loaded = LoadList(files, *target, &error);
    if (!loaded) return CommandResult::Refused(error);
    TaskList& list = *loaded;
    int free = 0;
    while (free < TaskList::kSlots && list.Slot(free).IsTask()) ++free;
    if (free == TaskList::kSlots) return CommandResult::Refused(FullListMessage(*target));

    // Stored the way a row is stored, which cuts to the row limits.
    list.Store(free, request.done, text, remark);
    CommandResult result = Save(files, *target, list, {});
    if (result.status != kExitOk) return result;
    // Measured as stored: line breaks and TABs become single spaces first.
    if (OneLineField(text).size() > static_cast<size_t>(kMaxTaskChars))
        result.err += "mirelan: " + Fill(Tr("Terminal", "warning: the task text was cut to %1 characters"), {std::to_string(kMaxTaskChars)}) + "\n";
    if (OneLineField(remark).size() > static_cast<size_t>(kMaxRemarkChars))
        result.err += "mirelan: " + Fill(Tr("Terminal", "warning: the remark was cut to %1 characters"), {std::to_string(kMaxRemarkChars)}) + "\n";
    const TaskEntry& added = list.Slot(free);
    const Cp932Changes changes = FindCp932Changes(added.text + added.remark);
    for (size_t i = 0; i < changes.from.size(); ++i) {
        result.err += "mirelan: " +
                      Fill(Tr("Terminal", "warning: \"%1\" was written as its look-alike \"%2\", as the task files hold it"),
                           {Utf8(changes.from.substr(i, 1)), Utf8(changes.to.substr(i, 1))}) +
                      "\n";
    }
    if (changes.questionMarks)
        result.err += "mirelan: " + Tr("Terminal", "warning: characters the task files cannot hold were written as \"?\"") + "\n";
    return result;
}

CommandResult RunDone(const CommandRequest& request, const Environment& env)
{
    return ChangeSlot(request, env, SlotChange::Done);
}

CommandResult RunUndone(const CommandRequest& request, const Environment& env)
{
    return ChangeSlot(request, env, SlotChange::Undone);
}

CommandResult RunRemove(const CommandRequest& request, const Environment& env)
{
    return ChangeSlot(request, env, SlotChange::Remove);
}

}  // namespace mirelan::cli
