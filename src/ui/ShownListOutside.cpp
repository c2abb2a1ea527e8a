// A change made by a terminal command that the window carries out for it:
// the window is the one writer of the data folder while it runs, so the
// command runs here, between two of the window's own commands, and the
// shown list is read again at once.

#include <QApplication>
#include <QLineEdit>

#include <cstdlib>

#include "platform/qt/Prompts.h"
#include "storage/TaskFile.h"
#include "storage/TextFiles.h"
#include "ui/CalendarPane.h"
#include "ui/ControlIds.h"
#include "ui/RepeatTasks.h"
#include "ui/ShownList.h"
#include "ui/TaskRows.h"
#include "ui/WindowClosing.h"
#include "ui/WindowControls.h"

namespace mirelan {

namespace {

bool SameTask(const TaskEntry& a, const TaskEntry& b) { return a.status == b.status && a.text == b.text && a.remark == b.remark; }

}  // namespace

bool ShownList::OutsideChangeMayRunNow() const
{
    // A box belongs to a command half done, whose rows must not change under
    // it; a text still being composed cannot be saved yet; a window that is
    // ending has saved for the last time.
    return g_closing != 1 && !m_composing && !QApplication::activeModalWidget() && m_seams.prompts.OpenCount() == 0;
}

bool ShownList::TakeOutsideChange(const std::function<void()>& change, std::string* error)
{
    // What has been typed into a row goes to the file first, as a pause in
    // typing would save it: the change is then made over it.
    if (m_editPending && !WriteShownList(*error)) return false;
    // The task the focus is in, to follow when the change moves it: a task
    // added above a done one moves that one down a row.
    QWidget* focus = QApplication::focusWidget();
    auto* edit = qobject_cast<QLineEdit*>(focus);
    const int caret = edit ? edit->cursorPosition() : -1;
    const int focusRow = RowOfEdit(focus);
    const bool inRemark = focusRow >= 0 && focus == m_controls.Control(ctl::kRowRemark[static_cast<size_t>(focusRow)]);
    const int firstSlot = std::max(1, m_rows.RowSlotNumber(0));
    const int focusSlot = focusRow >= 0 ? m_rows.RowSlotNumber(focusRow) - 1 : -1;
    const TaskEntry focusTask = focusSlot >= 0 && focusSlot < TaskList::kSlots ? m_taskList.Slot(focusSlot) : TaskEntry {};
    const int row = m_rows.CurrentRow();

    change();

    if (g_closing == 1) return true;
    // Quietly, as after a sync: the boxes of opening the list were said
    // when it was opened, and a box now would keep the command waiting.
    m_rawRecords.Clear();
    ReadRawRecords(m_seams.text, m_taskFilePath, m_rawRecords, &m_taskFileUnreadable);
    // A rules file the command made is looked for from now on.
    m_repeats.LookAgain();
    BuildTaskList();
    m_calendar.MarkDayFileCells();

    // The task being typed into, where the change left it (the nearest of
    // equal ones); else the rows as they were.
    int slot = -1;
    if (focusTask.IsTask())
        for (int s = 0; s < TaskList::kSlots; ++s)
            if (SameTask(m_taskList.Slot(s), focusTask) && (slot < 0 || std::abs(s - focusSlot) < std::abs(slot - focusSlot))) slot = s;
    int first = firstSlot;
    if (slot >= 0 && (slot + 1 < first || slot + 1 >= first + TaskRows::kRows)) first = slot / TaskRows::kRows * TaskRows::kRows + 1;
    if (first != 1) m_rows.ShowPage(first, m_taskList);
    if (slot >= 0) {
        const auto r = static_cast<size_t>(slot + 1 - first);
        m_rows.SetCurrentRow(static_cast<int>(r));
        edit = static_cast<QLineEdit*>(m_controls.Control(inRemark ? ctl::kRowRemark[r] : ctl::kRowText[r]));
        focus = edit;
    } else if (row >= 0) {
        m_rows.SetCurrentRow(row);
    }
    if (focus) focus->setFocus();
    if (edit && caret >= 0) edit->setCursorPosition(std::min(caret, static_cast<int>(edit->text().size())));
    return true;
}

}  // namespace mirelan
