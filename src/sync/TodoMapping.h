#pragma once

#include <libical/ical.h>

#include <ctime>
#include <optional>
#include <string>

#include "sync/TaskForm.h"
#include "values/Date.h"

namespace mirelan::sync {

// What one item of the collection is to the task book.
struct ItemView {
    enum class Kind {
        Task,       // a to-do shown as `form`
        Cancelled,  // a cancelled to-do: left on the server, not shown
        NotATask,   // no to-do in it (an event, a journal entry): not ours
        Malformed,  // not iCalendar, or parts the reader could not make out
    };
    Kind kind = Kind::Malformed;
    std::string uid;
    TaskForm form;
    std::string problem;  // for Malformed: what was wrong
};

// Reads an item's VCALENDAR text. The to-do's day is its DUE (a date-time
// taken in local time), else its DTSTART, else it is a Side B task; a
// recurring to-do is shown on its next occurrence on or after `today`.
ItemView ReadItem(const std::string& ics, const Date& today);

// Whether an item shown as `shown` shows the task `local`: the same, or the
// same once cut and fitted as a row takes it (a list file edited by hand can
// hold a text longer than a row).
bool ShowsAs(const TaskForm& shown, const TaskForm& local);

// A new item holding the one to-do.
std::string NewItem(const std::string& uid, const TaskForm& form, std::time_t now);

// The item's text with its to-do changed to show `to`: only the properties
// whose shown value differs are set (SUMMARY, DESCRIPTION, DUE, STATUS,
// COMPLETED), plus the stamps every change carries; every other property and
// component stays as the server had it. None, with `error`, when the item
// cannot be read (a malformed item is never written back). `shownIn`, when
// given, is the list the item was shown in: a task still there was not
// moved, whatever day a repeating to-do's next occurrence is by now.
std::optional<std::string> ChangeItem(const std::string& ics, const TaskForm& to, const Date& today, std::time_t now,
                                      std::string* error,
                                      const std::string* shownIn = nullptr);

// A fresh UID for a new item, unguessable enough that two devices never pick
// the same one.
std::string NewUid();

// How a to-do's own properties read, for every reader of to-dos (the sync's
// and the import's): the first occurrence on or after today of one repeating
// from `base`, and whether it is completed.
Date NextOccurrence(icalcomponent* todo, const Date& base, const Date& today);
bool IsDone(icalcomponent* todo);

}  // namespace mirelan::sync
