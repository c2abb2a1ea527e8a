/*
 * Turns a task list into reminders sorted by minute of the day, then picks from that plan what is
 * due and when the next one comes. It holds no state, so the caller keeps the plan and the last
 * minute handled.
 */
#include "desktop/ReminderPlan.h"

#include <algorithm>

namespace mirelan::desktop {

bool IsReminderLead(int minutes)
{
    return std::find(std::begin(kReminderLeads), std::end(kReminderLeads), minutes) != std::end(kReminderLeads);
}

std::vector<TimedTask> PlanReminders(const TaskList& list, int leadMinutes)
{
    std::vector<TimedTask> plan;
    for (int i = 0; i < TaskList::kSlots; ++i) {
        const TaskEntry& slot = list.Slot(i);
        if (!slot.IsOpen()) continue;
        const std::optional<TimeOfDay> time = TaskTimeOf(slot.text);
        if (!time) continue;
        plan.push_back({std::max(0, time->Minutes() - leadMinutes), *time, slot.text});
    }
    std::stable_sort(plan.begin(), plan.end(),
                     [](const TimedTask& a, const TimedTask& b) { return a.remindAt < b.remindAt; });
    return plan;
}

// A reminder at midnight has minute 0, so it is found only when `after` is negative.
std::vector<TimedTask> RemindersDue(const std::vector<TimedTask>& plan, int after, int upTo)
{
    std::vector<TimedTask> due;
    for (const TimedTask& task : plan)
        if (task.remindAt > after && task.remindAt <= upTo) due.push_back(task);
    return due;
}

std::optional<int> NextReminderMinute(const std::vector<TimedTask>& plan, int after)
{
    // The first match is the earliest only because PlanReminders sorted the plan.
    for (const TimedTask& task : plan)
        if (task.remindAt > after) return task.remindAt;
    return std::nullopt;
}

}  // namespace mirelan::desktop
