#pragma once

#include <optional>
#include <string>
#include <vector>

#include "desktop/TaskTime.h"
#include "values/TaskList.h"

namespace mirelan::desktop {

// The leads a reminder can be given ahead of its task's time, in minutes.
inline constexpr int kReminderLeads[] = {0, 5, 10, 15, 30};
bool IsReminderLead(int minutes);

// An open task of today's list whose text begins with a time, and the minute
// of the day its reminder is due: the time less the lead, or midnight for a
// task earlier than the lead (a reminder is never for yesterday).
struct TimedTask {
    int remindAt = 0;
    TimeOfDay time;
    std::u16string text;
};

// The open tasks of the list that have a time, by the minute their reminder
// is due, then in list order; done tasks and tasks without a time have none.
std::vector<TimedTask> PlanReminders(const TaskList& list, int leadMinutes);

// The reminders due after minute `after` (exclusive) up to `upTo`
// (inclusive): what a wake-up at `upTo` shows when the last one was at
// `after`, so a late wake-up (a suspended laptop) still shows each once.
std::vector<TimedTask> RemindersDue(const std::vector<TimedTask>& plan, int after, int upTo);

// The first minute after `after` at which a reminder is due, if any today.
std::optional<int> NextReminderMinute(const std::vector<TimedTask>& plan, int after);

}  // namespace mirelan::desktop
