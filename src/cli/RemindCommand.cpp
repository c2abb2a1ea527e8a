/*
 * Shows or changes the reminder settings of this computer. The request is checked in full before
 * the stored settings are read, so a refused option changes nothing; the reply is then built from
 * the settings as they stand after the change.
 */
#include "cli/RemindCommand.h"

#include "language/TerminalLanguage.h"
#include "desktop/ReminderPlan.h"
#include "desktop/ReminderSettings.h"

namespace mirelan::cli {

CommandResult RunRemind(const CommandRequest& request, const Environment&)
{
    if (!request.operands.empty()) return CommandResult::Usage(Fill(Tr("Terminal", "unexpected operand: %1"), {request.operands.front()}));
    if (request.remindOn && request.remindOff) return CommandResult::Usage(Tr("Terminal", "give --on or --off, not both"));
    std::optional<int> lead;
    if (request.lead) {
        const std::string& text = *request.lead;
        // At most two digits and no sign keep std::stoi from throwing: "" and "-5" are refused
        // before it runs, while "05" reads as 5.
        const bool digits = !text.empty() && text.size() <= 2 &&
                            text.find_first_not_of("0123456789") == std::string::npos;
        if (!digits || !desktop::IsReminderLead(std::stoi(text)))
            return CommandResult::Usage(Fill(Tr("Terminal", "bad lead: %1 (use 0, 5, 10, 15 or 30)"), {text}));
        lead = std::stoi(text);
    }
    const std::string path = desktop::ReminderSettingsPath();
    desktop::ReminderSettings settings = desktop::ReadReminderSettings(path);
    // Without an option nothing is written and the command only reports. --lead alone leaves on or
    // off as it was read.
    if (request.remindOn || request.remindOff || lead) {
        if (request.remindOn) settings.on = true;
        if (request.remindOff) settings.on = false;
        if (lead) settings.leadMinutes = *lead;
        std::string error;
        if (!desktop::WriteReminderSettings(settings, &error, path)) return CommandResult::Refused(error);
    }
    CommandResult result;
    result.out = settings.on ? Fill(Tr("Terminal", "reminders are on, %1 minutes ahead of a task's time"),
                                    {std::to_string(settings.leadMinutes)})
                             : Tr("Terminal", "reminders are off");
    result.out += "\n";
    return result;
}

}  // namespace mirelan::cli
