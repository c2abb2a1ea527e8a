#pragma once

#include <array>
#include <optional>

#include "calendar/Repeat.h"
#include "ui/WindowSeams.h"
#include "values/Date.h"
#include "values/TaskList.h"


namespace mirelan {


// Repeating tasks in the window: their occurrences written at start-up and
// when a day's list is loaded, and which rows of a list are one.
class RepeatTasks {
public:
    RepeatTasks(const WindowSeams& seams, const CalendarPane& calendar);

    // The occurrences due for the coming week (and on `day`, a later day being
    // shown) written into their lists; what could not be written is said.
    void WriteOccurrences(std::optional<Date> day);
    // The slots of `day`'s list that hold an occurrence; none on Side B.
    std::array<bool, TaskList::kSlots> MarkedSlots(const TaskList& list, const Date& day, bool sideA) const;
    // The holidays a rule's dates are shifted by.
    HolidayCalendar Calendar() const;

private:
    WindowSeams m_seams;
    const CalendarPane& m_calendar;
    // Whether the data folder has a rules file, looked at once at start-up:
    // while the window holds the lock, only the window itself can add one,
    // so a day click need not look again.
    bool m_present = false;
    bool m_problemsTold = false;
};

}  // namespace mirelan
