#pragma once

#include <QObject>
#include <QTimer>

#include "values/Date.h"

namespace mirelan {

class CalendarPane;
class Clock;
class ShownList;
class WindowControls;

// Following the date: a window left open overnight moves on to the new day's
// list by itself, once nobody is typing. The clock's date is compared with the
// day the window last knew as today on a timer and whenever the window
// becomes active, so that a suspend over midnight is noticed too.
class DayWatch : public QObject {
    Q_OBJECT

public:
    static constexpr int kDayWatchMs = 30000;

    DayWatch(Clock& clock, ShownList& list, CalendarPane& calendar, WindowControls& controls);

    // From the start-up on, `today` being the day shown.
    void Start(const Date& today);
    void OnDayWatch();
    // The same, once the event loop has finished what it is doing.
    void Soon();
    const QTimer& Timer() const { return m_timer; }

signals:
    // Today's list is to be shown: the date changed under today's list.
    void TodayWanted();

private:
    Clock& m_clock;
    ShownList& m_list;
    CalendarPane& m_calendar;
    WindowControls& m_controls;
    QTimer m_timer;
    // The date the window takes as today, and whether the move to a new
    // today's list waits for an edit to finish.
    Date m_knownToday;
    bool m_daySwitchWaiting = false;
};

}  // namespace mirelan
