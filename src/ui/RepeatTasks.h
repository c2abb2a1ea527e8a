#pragma once

#include <QObject>
#include <QStringList>

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "calendar/Repeat.h"
#include "ui/WindowSeams.h"
#include "values/Date.h"
#include "values/TaskList.h"

namespace mirelan {

struct RepeatDamage;
struct RepeatOutcome;

// What is wrong with the rules file, in the window's words: each damaged line
// (kept as it is), or why the file cannot be used at all (`error`, empty when
// it can; a link or a folder in its place said as such).
QStringList RepeatFileProblems(const std::string& path, const std::vector<RepeatDamage>& damage, bool notPlainFile,
                               const std::string& error);

// Repeating tasks in the window: their occurrences written (today's before
// the first frame, the rest of the week once the window is drawn, a later
// day's when its list is loaded), and which rows of a list are one.
class RepeatTasks : public QObject {
    Q_OBJECT

public:
    RepeatTasks(const WindowSeams& seams, CalendarPane& calendar);

    // The occurrences due on `day` (today at start-up, `day` none) written
    // into their lists, and the rest of the week queued; what could not be
    // written is said.
    void WriteOccurrences(std::optional<Date> day);
    // The coming week's occurrences written (WriteRestOfWeek) once control is
    // back in the event loop, the first time once the window's first frame
    // is on the screen (or after a second, should no frame come); several
    // asks before it runs make one write.
    void QueueWeek();
    bool WeekPending() const { return m_weekQueued; }
    // Never the shown list's file: today's was written before the first
    // frame, and any other day shown since had its own written as its list
    // was read.
    void WriteRestOfWeek();
    // What writing occurrences has to tell the user (a full day, a missed
    // one, a file that cannot be written), in one box.
    void TellOutcome(const RepeatOutcome& outcome);
    // The rules file is there now: the window made it.
    void NotePresent() { m_present = true; }
    // Whether the rules file is there, looked at again (after an undo).
    void LookAgain();

    // The slots of `day`'s list that hold an occurrence; none on Side B.
    std::array<bool, TaskList::kSlots> MarkedSlots(const TaskList& list, const Date& day, bool sideA) const;
    // The holidays a rule's dates are shifted by.
    HolidayCalendar Calendar() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void RunWeek();

    WindowSeams m_seams;
    CalendarPane& m_calendar;
    // Whether the data folder has a rules file, looked at once at start-up:
    // while the window holds the lock, only the window itself can add one,
    // so a day click need not look again.
    bool m_present = false;
    bool m_problemsTold = false;
    bool m_weekQueued = false;
    bool m_framed = false;
};

}  // namespace mirelan
