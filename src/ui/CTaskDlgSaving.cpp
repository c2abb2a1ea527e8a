// Saving as you go and following the date: a desktop program runs for days and
// can be killed or lose power at any moment, so a tick or a finished edit goes
// to the file at once, and a window left open overnight moves on to the new
// day's list by itself.

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include "platform/Clock.h"
#include "platform/File.h"
#include "platform/qt/Prompts.h"
#include "storage/TaskFile.h"
#include "ui/CTaskDlg.h"
#include "ui/CalendarGrid.h"
#include "ui/ControlIds.h"
#include "ui/FileBoxes.h"

namespace mirelan {

void CTaskDlg::ConnectSaveAsYouGo()
{
    m_editPause.setSingleShot(true);
    m_editPause.setInterval(kEditPauseMs);
    connect(&m_editPause, &QTimer::timeout, this, &CTaskDlg::OnEditPause);
    m_dayWatch.setInterval(kDayWatchMs);
    connect(&m_dayWatch, &QTimer::timeout, this, &CTaskDlg::OnDayWatch);
    for (int r = 0; r < ctl::kRows; ++r) {
        const auto i = static_cast<size_t>(r);
        for (int id : {ctl::kRowText[i], ctl::kRowRemark[i]}) {
            // textEdited, not textChanged: a load filling the rows is no edit.
            connect(static_cast<QLineEdit*>(m_controls.at(id)), &QLineEdit::textEdited, this, &CTaskDlg::OnRowEdited);
        }
    }
}

int CTaskDlg::RowOfEdit(const QObject* edit) const
{
    if (!edit) return -1;
    for (int r = 0; r < TaskRows::kRows; ++r) {
        const auto i = static_cast<size_t>(r);
        if (edit == m_controls.at(ctl::kRowText[i]) || edit == m_controls.at(ctl::kRowRemark[i])) return r;
    }
    return -1;
}

void CTaskDlg::OnRowEdited()
{
    m_editPending = true;
    m_editPause.start();
}

void CTaskDlg::OnEditPause()
{
    if (!m_editPending || g_closing == 1) return;
    // A box is up: the command that opened it saves or keeps the window as it
    // is, and a second box from here would stack on top of it. Try again later.
    // So is a button held down: its click comes with the release, which a
    // box opened now would take.
    if (QApplication::activeModalWidget() || QApplication::mouseButtons() != Qt::NoButton) {
        m_editPause.start();
        return;
    }
    FinishEdit();
}

void CTaskDlg::FinishEdit()
{
    if (!m_editPending || g_closing == 1) return;
    m_editPending = false;
    m_editPause.stop();
    SaveAsYouGo();
    // A new day came while the row was being typed into: show it now, once the
    // command that finished the edit is done with the rows.
    if (m_daySwitchWaiting) QMetaObject::invokeMethod(this, &CTaskDlg::OnDayWatch, Qt::QueuedConnection);
}

void CTaskDlg::SaveAsYouGo()
{
    std::string error;
    if (WriteShownList(error)) {
        m_lastSaveAsYouGoError.clear();
        return;
    }
    // Every tick and every pause in typing saves; one box per cause is enough
    // to say that the list is not reaching its file.
    if (error == m_lastSaveAsYouGoError) return;
    m_lastSaveAsYouGoError = error;
    m_prompts.Message(this, SaveFailedBox(error));
}

void CTaskDlg::MarkDayFileOf(std::string_view path)
{
    for (int cell = 0; cell < MonthPane::kCells; ++cell) {
        const QString text = m_month.m_cells->CellText(cell);
        if (text.isEmpty()) continue;
        if (MakeDayFileName({m_calYear, m_calMonth, text.toInt()}) != path) continue;
        const std::uint8_t mark = FileExists(m_root, path) ? 1 : 0;
        if (m_month.m_cellHasDayFile[static_cast<size_t>(cell)] != mark) {
            m_month.m_cellHasDayFile[static_cast<size_t>(cell)] = mark;
            m_month.m_cells->SetCellHasDayFile(cell, mark == 1);
            update();
        }
        return;
    }
}

void CTaskDlg::OnDayWatch()
{
    // Before the start-up has shown a list, and while the window ends, there
    // is no day to follow.
    if (g_closing == 1 || m_knownToday.year == 0) return;
    const Date today = m_clock.Today();
    if (today != m_knownToday) {
        // Only a window that showed today's list follows the date; another
        // day's list or the undated side stays where the user put it.
        m_daySwitchWaiting = m_radioSideA->isChecked() && m_displayedDate == m_knownToday;
        m_knownToday = today;
        ShowTodayFrame();
        // The heading says "today" by comparing with the clock: from now on it
        // names the shown day, or says today for a list that has become it.
        const bool sideB = !m_radioSideA->isChecked();
        m_titleLabel->setText(
            QString::fromStdU16String(TaskListTitle(sideB, today, m_calYear, m_calMonth, m_calDay)));
    }
    if (!m_daySwitchWaiting || m_editPending || m_composing || QApplication::activeModalWidget()) return;
    m_daySwitchWaiting = false;
    OnToday();
}

void CTaskDlg::changeEvent(QEvent* event)
{
    // Waking from a suspend makes the window active again long before the
    // next tick of the day watch.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        QMetaObject::invokeMethod(this, &CTaskDlg::OnDayWatch, Qt::QueuedConnection);
    QDialog::changeEvent(event);
}

}  // namespace mirelan
