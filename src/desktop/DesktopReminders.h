#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>
#include <string>
#include <vector>

#include "desktop/ReminderPlan.h"
#include "platform/DataRoot.h"

class QFileSystemWatcher;

namespace mirelan::desktop {

class Notifier;

// Today's notice and the reminders at a task's time, for one data folder,
// while the program runs and the user has them on. It reads the day's list
// when it starts, when a file of the folder changes and when a reminder is
// due, never takes the folder's lock, and sleeps in one timer until the next
// reminder or the next day (at most ten minutes, so a computer woken from
// sleep catches up soon).
class DesktopReminders final : public QObject {
    Q_OBJECT

public:
    explicit DesktopReminders(const DataRoot& root, QObject* parent = nullptr);
    ~DesktopReminders() override;

    // What the clock says; tests set it.
    void SetNow(std::function<QDateTime()> now) { m_now = std::move(now); }
    // Asked before anything is shown: while it says so, another program (the
    // window) speaks for the folder, and what falls due meanwhile is left to
    // it rather than shown twice.
    void SetStandDown(std::function<bool()> standDown) { m_standDown = std::move(standDown); }
    // Run by the background rather than the window: today's notice waits for
    // the time set in "設定", when one is.
    void SetInBackground(bool inBackground) { m_inBackground = inBackground; }

    // Reads this computer's settings and, when the reminders are on, shows
    // today's notice if it has not been shown today and plans the day; from
    // then on it follows the settings as they change.
    void Start();

    // The snooze's wait.
    static constexpr int kSnoozeMinutes = 5;

signals:
    // The notice was clicked: the user wants the window, on today.
    void OpenTodayRequested();

private:
    void WatchSettings();
    void Stop();
    void ShowDailyNotice();
    void Reread();
    void Wake();
    void Schedule();
    void OnAction(const QString& tag, const QString& key);
    void Remind(const std::u16string& text);
    bool StandingDown() const { return m_standDown && m_standDown(); }
    // The minute today's notice waits for, or -1 when it waits for none.
    int DailyAt() const { return m_inBackground ? m_dailyAt : -1; }
    std::vector<TimedTask> TodaysPlan(const QDate& day) const;

    DataRoot m_root;
    std::function<QDateTime()> m_now;
    std::function<bool()> m_standDown;
    bool m_inBackground = false;
    int m_dailyAt = -1;
    // The day this process last asked the service to show today's notice:
    // asked once, whichever of the start, the day's turn or its set time
    // comes to it first.
    QDate m_noticeAsked;
    Notifier* m_notifier = nullptr;
    QFileSystemWatcher* m_watcher = nullptr;
    QFileSystemWatcher* m_settingsWatcher = nullptr;
    QTimer m_timer;
    bool m_on = false;
    int m_lead = 0;
    QDate m_day;
    // The last minute of m_day whose reminders have been shown (-1: none).
    int m_doneUpTo = -1;
    std::vector<TimedTask> m_plan;
};

}  // namespace mirelan::desktop
