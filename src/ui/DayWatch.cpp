#include "ui/DayWatch.h"

#include <QApplication>
#include <QLabel>

#include "platform/Clock.h"
#include "ui/CalendarPane.h"
#include "ui/ShownList.h"
#include "ui/WindowClosing.h"
#include "ui/WindowControls.h"
#include "values/TaskList.h"

namespace mirelan {

DayWatch::DayWatch(Clock& clock, ShownList& list, CalendarPane& calendar, WindowControls& controls)
    : m_clock(clock), m_list(list), m_calendar(calendar), m_controls(controls)
{
    m_timer.setInterval(kDayWatchMs);
    connect(&m_timer, &QTimer::timeout, this, &DayWatch::OnDayWatch);
    // A new day came while a row was being typed into: show it now, once the
    // command that finished the edit is done with the rows.
    connect(&m_list, &ShownList::EditFinished, this, [this] {
        if (m_daySwitchWaiting) Soon();
    });
}

void DayWatch::Start(const Date& today)
{
    m_knownToday = today;
    m_timer.start();
}

void DayWatch::Soon() { QMetaObject::invokeMethod(this, &DayWatch::OnDayWatch, Qt::QueuedConnection); }

void DayWatch::OnDayWatch()
{
    // Before the start-up has shown a list, and while the window ends, there
    // is no day to follow.
    if (g_closing == 1 || m_knownToday.year == 0) return;
    const Date today = m_clock.Today();
    if (today != m_knownToday) {
        // Only a window that showed today's list follows the date; another
        // day's list or the undated side stays where the user put it.
        const bool sideB = m_list.SideB();
        m_daySwitchWaiting = !sideB && m_calendar.ShownDay() == m_knownToday;
        m_knownToday = today;
        m_calendar.ShowTodayFrame();
        // The heading says "today" by comparing with the clock: from now on it
        // names the shown day, or says today for a list that has become it.
        // The shown list's day, not the calendar's: paged to another month,
        // the calendar holds a day whose list is not the one shown.
        const Date& shown = m_calendar.ShownDay();
        m_controls.Title()->setText(
            QString::fromStdU16String(TaskListTitle(sideB, today, shown.year, shown.month, shown.day)));
    }
    if (!m_daySwitchWaiting || m_list.EditPending() || m_list.Composing() || QApplication::activeModalWidget()) return;
    m_daySwitchWaiting = false;
    emit TodayWanted();
}

}  // namespace mirelan
