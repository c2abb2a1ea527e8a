// The commands of the main window that go to another day's list, reload what
// is shown, or open a dialog or the help.

#include "ui/WindowCommands.h"

#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QUrl>

#include "calendar/DateMath.h"
#include "calendar/MonthGrid.h"
#include "platform/Clock.h"
#include "platform/DataRoot.h"
#include "platform/qt/Prompts.h"
#include "storage/ChangeJournal.h"
#include "storage/Retention.h"
#include "ui/CAboutDlg.h"
#include "ui/CSettingsDlg.h"
#include "ui/CThemeDlg.h"
#include "ui/CalendarPane.h"
#include "ui/ControlIds.h"
#include "ui/DesktopSettings.h"
#include "ui/DesktopBoxes.h"
#include "ui/HelpPage.h"
#include "ui/ShownList.h"
#include "ui/TaskRows.h"

namespace mirelan {

WindowCommands::WindowCommands(const WindowSeams& seams, TaskRows& rows, ShownList& list, CalendarPane& calendar)
    : m_seams(seams), m_rows(rows), m_list(list), m_calendar(calendar)
{
}

void WindowCommands::TellKeptOpenDays(int keptOpen)
{
    // Said once, not at every start: again only when the number changes.
    DesktopSettings desktop;
    const QString folder = QString::fromStdString(m_seams.root.Dir());
    const int told = desktop.KeptOpenTold(folder);
    if (keptOpen == told) return;
    desktop.SetKeptOpenTold(folder, keptOpen);
    if (keptOpen > 0) m_seams.Message(KeptOpenDaysBox(keptOpen));
}

void WindowCommands::OnToday()
{
    const Date today = m_seams.clock.Today();
    const Date at = m_calendar.Position();
    const bool otherYear = at.year != today.year;
    // Both writes come before anything changes: when either file cannot be
    // written, the command ends with the window as it was, instead of one that
    // claims today while it still shows and saves the other list or year.
    if (otherYear && !m_calendar.SaveHolidayYear(at.year)) return;
    if (!m_list.SaveTaskFile()) return;
    m_list.ShowSideControls(false);
    m_list.ClearTaskList();
    m_calendar.SetShownDay(today);
    m_list.LoadTaskFile();
    if (at.year != today.year || at.month != today.month || at.day != today.day) {
        if (otherYear) m_calendar.LoadHolidayYear(today.year);
        m_calendar.BuildMonthGrid(today.year, today.month, today.day);
    }
    m_list.BuildTaskList();
    m_list.FocusFirstRow();
}

void WindowCommands::OnRedisplay()
{
    if (!m_list.SaveTaskFile()) return;
    m_list.LoadTaskFile();
    m_list.BuildTaskList();
    m_list.FocusFirstRow();
    // With a sync account: the server's changes follow, shown as they come.
    if (m_afterRedisplay) m_afterRedisplay();
}

void WindowCommands::OnHelp()
{
    const QString page = FindHelpPage(QCoreApplication::applicationDirPath());
    if (page.isEmpty() || !m_seams.prompts.OpenDocument(QUrl::fromLocalFile(page)))
        m_seams.Message(HelpNotOpenedBox(page));
    m_list.FocusTitle();
}

void WindowCommands::OnVersion()
{
    CAboutDlg about(&m_seams.window);
    m_seams.prompts.RunDialog(about);
    m_list.FocusTitle();
}

void WindowCommands::OnSettings()
{
    CSettingsDlg settings(m_seams.root, m_seams.clock, m_seams.prompts, &m_seams.window, m_syncSetup);
    ChangeScope change(m_seams.root, "settings");
    m_seams.prompts.RunDialog(settings);
    m_list.FocusTitle();
}

void WindowCommands::OnThemes()
{
    CThemeDlg themes(m_seams.root, m_seams.prompts, &m_seams.window);
    ChangeScope change(m_seams.root, "theme");
    m_seams.prompts.RunDialog(themes);
    m_list.FocusTitle();
}

// ---- going to a day -------------------------------------------------------

void WindowCommands::OnDayCell(int cell)
{
    const int day = m_calendar.DayOfCell(cell);
    if (day == 0) return;

    // The shown list goes back to its own file first (the Side B file when
    // Side B is shown); if that fails the box has said so and nothing moves.
    if (!m_list.SaveTaskFile()) return;
    m_list.ClearTaskList();

    m_calendar.SelectDayCell(cell, day);
    m_list.ShowSideControls(false);
    m_list.LoadTaskFile();
    m_list.BuildTaskList();
    m_rows.SetCurrentRow(0);
}

void WindowCommands::OnPrevDay() { ShowDayByKey(PreviousDay(m_calendar.ShownDay())); }

void WindowCommands::OnNextDay() { ShowDayByKey(NextDay(m_calendar.ShownDay())); }

void WindowCommands::ShowDayByKey(const Date& day)
{
    if (!IsValidDate(day)) return;
    const Date at = m_calendar.Position();
    if (day.year != at.year || day.month != at.month) {
        // The day's month comes first, as the month buttons bring it: the
        // flags of a year left behind are written before the next is read.
        if (day.year != at.year) {
            if (!m_calendar.SaveHolidayYear(at.year)) return;
            m_calendar.LoadHolidayYear(day.year);
        }
        m_calendar.BuildMonthGrid(day.year, day.month, 1);
    }
    // Then the day's cell, clicked: the shown list is saved first.
    OnDayCell(LayOutMonth(day.year, day.month).CellOfDay(day.day));
    m_list.FocusTitle();
}

}  // namespace mirelan
