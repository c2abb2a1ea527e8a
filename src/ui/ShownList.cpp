#include "ui/ShownList.h"

#include <QApplication>
#include <QCheckBox>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>
#include <optional>

#include "platform/Clock.h"
#include "platform/DataRoot.h"
#include "platform/qt/Prompts.h"
#include "storage/ChangeJournal.h"
#include "storage/TaskFile.h"
#include "storage/TextFiles.h"
#include "ui/CDoneDlg.h"
#include "ui/CalendarPane.h"
#include "ui/ControlIds.h"
#include "ui/FileBoxes.h"
#include "ui/RepeatTasks.h"
#include "ui/StartWork.h"
#include "ui/StatusLine.h"
#include "ui/TaskRows.h"
#include "ui/WindowClosing.h"
#include "ui/WindowControls.h"

namespace mirelan {

ShownList::ShownList(const WindowSeams& seams, WindowControls& controls, TaskRows& rows, CalendarPane& calendar,
                     RepeatTasks& repeats, StatusLine& status)
    : m_seams(seams), m_controls(controls), m_rows(rows), m_calendar(calendar), m_repeats(repeats), m_status(status)
{
    m_editPause.setSingleShot(true);
    m_editPause.setInterval(kEditPauseMs);
    connect(&m_editPause, &QTimer::timeout, this, &ShownList::OnEditPause);
}

void ShownList::ConnectEdits()
{
    for (int r = 0; r < ctl::kRows; ++r) {
        const auto i = static_cast<size_t>(r);
        for (int id : {ctl::kRowText[i], ctl::kRowRemark[i]}) {
            // textEdited, not textChanged: a load filling the rows is no edit.
            connect(static_cast<QLineEdit*>(m_controls.At(id)), &QLineEdit::textEdited, this, &ShownList::OnRowEdited);
        }
    }
}

// ---- the shown list ------------------------------------------------------

bool ShownList::SideB() const { return !m_controls.SideA()->isChecked(); }

void ShownList::ShowSideControls(bool sideB)
{
    m_controls.SideA()->setChecked(!sideB);
    m_controls.SideB()->setChecked(sideB);
    m_controls.Button(ctl::kMoveOtherSide)->setText(sideB ? QStringLiteral("Ａ面へ") : QStringLiteral("Ｂ面へ"));
    m_controls.At(ctl::kCarryForward)->setEnabled(!sideB);
}

void ShownList::LoadTaskFile()
{
    m_rawRecords.Clear();
    // Shown while the file is read: repainted now, without handling input.
    m_status.Show(QStringLiteral("読み込み中"), m_status.SyncDetail());
    m_status.RepaintNow();
    const std::string previous = m_taskFilePath;
    const bool sideA = !SideB();
    m_taskFilePath = sideA ? MakeDayFileName(m_calendar.ShownDay()) : std::string(kSideBFileName);
    // A later day's occurrence is written when its list is first shown.
    if (sideA) m_repeats.WriteOccurrences(m_calendar.ShownDay());
    // A copy may have arrived from the sync tool while the window was open.
    const std::vector<ConflictNotice> notices = MergeConflictCopies(m_seams.text, m_taskFilePath);
    ReadRawRecords(m_seams.text, m_taskFilePath, m_rawRecords, &m_taskFileUnreadable);
    m_status.Show(m_status.SyncNote(), m_status.SyncDetail());
    // A list loaded while the start's work runs is that work's no more.
    if (m_startWork) m_startWork->Opened(m_taskFilePath);
    // The start's own load: its boxes wait for the window to be drawn, for
    // them to stand over it rather than over nothing.
    if (m_startWork && m_startWork->HoldsNotices())
        m_startWork->Hold(notices);
    else
        TellConflictNotices(notices);
    if (!m_taskFileUnreadable.empty()) {
        m_seams.Message(UnreadableOnLoadBox(m_taskFileUnreadable));
        return;
    }
    // Told when the list is opened, not again when a save of it reloads it.
    const size_t hidden = TasksInBytes(m_rawRecords.rest).size();
    if (hidden > 0 && m_taskFilePath != previous) m_seams.Message(HiddenTasksBox(static_cast<int>(hidden)));
}

void ShownList::TellConflictNotices(const std::vector<ConflictNotice>& notices)
{
    m_conflictNotices.Tell(m_seams.prompts, &m_seams.window, notices);
}

void ShownList::BuildTaskList()
{
    m_taskList.Build(m_rawRecords);
    const bool sideB = SideB();
    // The day whose list this is, which the calendar need not be showing.
    const Date& day = m_calendar.ShownDay();
    m_rows.SetRepeatSlots(m_repeats.MarkedSlots(m_taskList, day, !sideB));
    m_rows.ClearCurrentRows();
    m_rows.ShowPage(1, m_taskList);
    m_controls.Title()->setText(
        QString::fromStdU16String(TaskListTitle(sideB, m_seams.clock.Today(), day.year, day.month, day.day)));
    m_calendar.ShowHolidayButtonForShownDay();
}

bool ShownList::WriteShownList(std::string& error)
{
    m_rows.WriteBackAll(m_taskList);
    // A file that could not be read may hold tasks that were never shown:
    // neither replace nor delete it.
    if (!m_taskFileUnreadable.empty()) {
        error = UnreadableOnSaveDescription(m_taskFileUnreadable);
        return false;
    }
    // A save on its own is the typed text's; a command around it names itself.
    ChangeScope change(m_seams.root, "edit");
    if (!WriteTaskFile(m_seams.text, m_taskFilePath, m_taskList, &error)) return false;
    // What was typed is in the file now: no pause in typing needs to save it.
    m_editPending = false;
    m_editPause.stop();
    m_calendar.MarkDayFileOf(m_taskFilePath);
    return true;
}

bool ShownList::SaveTaskFile()
{
    std::string error;
    if (WriteShownList(error)) return true;
    m_seams.Message(SaveFailedBox(error));
    return false;
}

void ShownList::CheckAllDone()
{
    if (m_taskList.AnyOpen()) return;
    // Another day's list, finished, is named: "today" would be untrue.
    const Date& day = m_calendar.ShownDay();
    const bool otherDay = !SideB() && !(day == m_seams.clock.Today());
    CDoneDlg done(&m_seams.window, otherDay ? std::optional<Date>(day) : std::nullopt);
    m_seams.prompts.RunDialog(done);
}

bool ShownList::TakeOut(int row)
{
    m_rows.m_rowText[static_cast<size_t>(row)]->setText(QString());
    if (!SaveTaskFile()) return false;
    LoadTaskFile();
    BuildTaskList();
    return true;
}

// ---- the window's own syncs ---------------------------------------------
// The sync writes a list only when the rows hold nothing unsaved, and the
// shown list is read again in the same step, before any key or click, so the
// next save cannot write the old rows over what the sync brought.

bool ShownList::SyncMayWriteNow() const
{
    // After "CLOSE" the rows are saved and nobody types any more.
    if (g_closing == 1) return true;
    return !m_editPending && !m_composing && !QApplication::activeModalWidget();
}

void ShownList::ShowListWrittenBySync(const std::string& path)
{
    if (g_closing == 1) return;
    m_calendar.MarkDayFileOf(path);
    if (path != m_taskFilePath) return;
    // Quietly: the boxes of opening a list were said when it was opened.
    m_rawRecords.Clear();
    ReadRawRecords(m_seams.text, m_taskFilePath, m_rawRecords, &m_taskFileUnreadable);
    const int row = m_rows.CurrentRow();
    BuildTaskList();
    if (row >= 0) m_rows.SetCurrentRow(row);
}

// ---- the rows' commands --------------------------------------------------

void ShownList::OnTaskTick(int row)
{
    m_rows.ApplyTaskFont(row);
    m_rows.WriteBackVisibleTasks(m_taskList);
    // The tick is in the file before the congratulation asks for anything.
    // A tick on a row without a task changes nothing a file holds.
    if (!m_rows.m_rowText[static_cast<size_t>(row)]->text().isEmpty()) {
        ChangeScope change(m_seams.root, "tick");
        SaveAsYouGo();
    }
    CheckAllDone();
}

void ShownList::OnRowFocus(int row)
{
    if (row != m_rows.CurrentRow()) FinishEdit();
    m_rows.SetCurrentRow(row);
    m_lastFocusRow = row;
}

void ShownList::OnScrollDown()
{
    m_rows.WriteBackAll(m_taskList);
    const int first = NextPageStart(m_rows.RowSlotNumber(0));
    m_rows.ClearCurrentRows();
    m_rows.ShowPage(first, m_taskList);
    FocusTitle();
}

void ShownList::OnScrollUp()
{
    m_rows.WriteBackAll(m_taskList);
    // The current row stays where it is, now showing another slot.
    m_rows.ShowPage(PrevPageStart(m_rows.RowSlotNumber(0)), m_taskList);
    FocusTitle();
}

void ShownList::FocusTitle()
{
    if (!m_rows.m_rowText[0]) return;  // not bound yet: nothing to type into
    int row = m_rows.CurrentRow();
    if (row < 0) {
        row = m_lastFocusRow;
        OnRowFocus(row);
    }
    m_rows.m_rowText[static_cast<size_t>(row)]->setFocus(Qt::OtherFocusReason);
}

void ShownList::FocusFirstRow()
{
    m_rows.SetCurrentRow(0);
    m_rows.m_rowText[0]->setFocus(Qt::OtherFocusReason);
}

void ShownList::ShowRow(int slot)
{
    slot = std::clamp(slot, 1, TaskList::kSlots);
    const int first = (slot - 1) / TaskRows::kRows * TaskRows::kRows + 1;
    if (first != 1) m_rows.ShowPage(first, m_taskList);
    const int row = slot - first;
    m_rows.SetCurrentRow(row);
    m_lastFocusRow = row;
    m_rows.m_rowText[static_cast<size_t>(row)]->setFocus(Qt::OtherFocusReason);
}

// ---- saving as you go ----------------------------------------------------

int ShownList::RowOfEdit(const QObject* edit) const
{
    if (!edit) return -1;
    for (int r = 0; r < ctl::kRows; ++r) {
        const auto i = static_cast<size_t>(r);
        if (edit == m_controls.At(ctl::kRowText[i]) || edit == m_controls.At(ctl::kRowRemark[i])) return r;
    }
    return -1;
}

void ShownList::OnRowEdited()
{
    m_editPending = true;
    m_editPause.start();
}

void ShownList::OnEditPause()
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

void ShownList::FinishEdit()
{
    if (!m_editPending || g_closing == 1) return;
    m_editPending = false;
    m_editPause.stop();
    SaveAsYouGo();
    emit EditFinished();
}

void ShownList::SaveAsYouGo()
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
    m_seams.Message(SaveFailedBox(error));
}

bool ShownList::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::InputMethod && type != QEvent::FocusOut && type != QEvent::FocusIn) return false;
    const int row = RowOfEdit(watched);
    if (row < 0) return false;
    switch (type) {
    case QEvent::InputMethod:
        // Text being composed through an input method is in no edit's text
        // yet: nothing may read the list again under it, which would end it.
        m_composing = !static_cast<QInputMethodEvent*>(event)->preeditString().isEmpty();
        break;
    case QEvent::FocusOut: {
        // Leaving the edit ends any composition in it.
        m_composing = false;
        // Leaving the row for another control of this window finishes its
        // edit; moving between the row's two edits does not. A box or another
        // window taking the focus is left to the pause in typing.
        // "CLOSE" saves the rows itself and says a failure once, then asks
        // whether to end: a box from here would come up under the press and
        // take its release, and the click would be lost.
        const QWidget* next = QApplication::focusWidget();
        if (next && next->window() == &m_seams.window && RowOfEdit(next) != row && next != m_controls.At(ctl::kClose))
            FinishEdit();
        break;
    }
    // Rows are bound during start-up; focus before that means nothing.
    case QEvent::FocusIn:
        if (m_rows.m_rowText[static_cast<size_t>(row)]) OnRowFocus(row);
        break;
    default: break;
    }
    return false;
}

}  // namespace mirelan
