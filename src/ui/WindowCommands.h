#pragma once

#include <functional>
#include "ui/WindowSeams.h"

namespace mirelan {

struct Date;

// The commands that go to a day (a day cell, today, the day before or after)
// and those of the command buttons: reload, help, version, settings, themes.
class WindowCommands {
public:
    WindowCommands(const WindowSeams& seams, TaskRows& rows, ShownList& list, CalendarPane& calendar);

    // Says, once per number, how many old day files the retention sweep kept
    // for their open tasks.
    void TellKeptOpenDays(int keptOpen);

    // A click on day cell 0..41.
    void OnDayCell(int cell);
    void OnToday();
    void OnPrevDay();
    void OnNextDay();
    void OnRedisplay();
    void OnHelp();
    void OnVersion();
    void OnSettings();
    void OnThemes();
    // What follows "再表示" (the sync, with an account).
    void SetAfterRedisplay(std::function<void()> then) { m_afterRedisplay = std::move(then); }
    // What "同期の設定" in "設定" opens; without it "設定" has no such button.
    void SetSyncSetup(std::function<void(QWidget*)> open) { m_syncSetup = std::move(open); }

private:
    // A day click on `day`, after bringing its month to the calendar.
    void ShowDayByKey(const Date& day);

    WindowSeams m_seams;
    TaskRows& m_rows;
    ShownList& m_list;
    CalendarPane& m_calendar;
    std::function<void()> m_afterRedisplay;
    std::function<void(QWidget*)> m_syncSetup;
};

}  // namespace mirelan
