// The command buttons of the main window that open a dialog or the help, or
// return to today's list and reload what is shown.

#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QUrl>

#include "platform/Clock.h"
#include "platform/qt/Prompts.h"
#include "storage/ChangeJournal.h"
#include "storage/Retention.h"
#include "ui/CAboutDlg.h"
#include "ui/CSettingsDlg.h"
#include "ui/CTaskDlg.h"
#include "ui/CThemeDlg.h"
#include "ui/ControlIds.h"
#include "ui/DesktopSettings.h"
#include "ui/DesktopBoxes.h"
#include "ui/HelpPage.h"

namespace mirelan {

void CTaskDlg::TellKeptOpenDays(int keptOpen)
{
    // Said once, not at every start: again only when the number changes.
    DesktopSettings desktop;
    const QString folder = QString::fromStdString(m_root.Dir());
    const int told = desktop.KeptOpenTold(folder);
    if (keptOpen == told) return;
    desktop.SetKeptOpenTold(folder, keptOpen);
    if (keptOpen > 0) m_prompts.Message(this, KeptOpenDaysBox(keptOpen));
}

void CTaskDlg::FocusFirstRow()
{
    m_rows.SetCurrentRow(0);
    m_rows.m_rowText[0]->setFocus(Qt::OtherFocusReason);
}

void CTaskDlg::OnToday()
{
    const Date today = m_clock.Today();
    const bool otherYear = m_calYear != today.year;
    // Both writes come before anything changes: when either file cannot be
    // written, the command ends with the window as it was, instead of one that
    // claims today while it still shows and saves the other list or year.
    if (otherYear && !SaveHolidayYear(m_calYear)) return;
    if (!SaveTaskFile()) return;
    ShowSideControls(false);
    ClearTaskList();
    m_displayedDate = today;
    LoadTaskFile();
    if (m_calYear != today.year || m_calMonth != today.month || m_calDay != today.day) {
        if (otherYear) LoadHolidayYear(today.year);
        BuildMonthGrid(today.year, today.month, today.day);
    }
    BuildTaskList();
    FocusFirstRow();
}

void CTaskDlg::OnRedisplay()
{
    if (!SaveTaskFile()) return;
    LoadTaskFile();
    BuildTaskList();
    FocusFirstRow();
    // With a sync account: the server's changes follow, shown as they come.
    if (m_afterRedisplay) m_afterRedisplay();
}

void CTaskDlg::OnHelp()
{
    const QString page = FindHelpPage(QCoreApplication::applicationDirPath());
    if (page.isEmpty() || !m_prompts.OpenDocument(QUrl::fromLocalFile(page)))
        m_prompts.Message(this, HelpNotOpenedBox(page));
    FocusTitle();
}

void CTaskDlg::OnVersion()
{
    CAboutDlg about(this);
    m_prompts.RunDialog(about);
    FocusTitle();
}

void CTaskDlg::OnSettings()
{
    CSettingsDlg settings(m_root, m_clock, m_prompts, this);
    ChangeScope change(m_root, "settings");
    m_prompts.RunDialog(settings);
    FocusTitle();
}

void CTaskDlg::OnThemes()
{
    CThemeDlg themes(m_root, m_prompts, this);
    ChangeScope change(m_root, "theme");
    m_prompts.RunDialog(themes);
    FocusTitle();
}

}  // namespace mirelan
