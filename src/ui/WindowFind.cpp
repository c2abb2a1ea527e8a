// Finding a task anywhere in the book and showing it where it lives.

#include "ui/WindowFind.h"

#include <QLineEdit>

#include "platform/qt/Prompts.h"
#include "storage/BookSearch.h"
#include "ui/CFindDlg.h"
#include "ui/CalendarPane.h"
#include "ui/ShownList.h"
#include "ui/TaskRows.h"

namespace mirelan {

WindowFind::WindowFind(const WindowSeams& seams, TaskRows& rows, ShownList& list, CalendarPane& calendar)
    : m_seams(seams), m_rows(rows), m_list(list), m_calendar(calendar)
{
}

void WindowFind::OnFind()
{
    // What the rows hold goes to the file first, so that the search sees the
    // task that was typed a moment ago. When it cannot, the box has said so;
    // a day shown from the dialog would have to save it all the same.
    if (!m_list.SaveTaskFile()) return;
    CFindDlg find(m_seams.root, &m_seams.window);
    if (m_seams.prompts.RunDialog(find) != QDialog::Accepted || !find.Chosen()) return;
    ShowFoundTask(*find.Chosen());
}

void WindowFind::ShowFoundTask(const BookTask& task)
{
    // As a day click: the shown list goes back to its own file first, and
    // the holiday flags of the year shown when the year changes; if either
    // fails the box has said so and nothing moves.
    const int shownYear = m_calendar.Position().year;
    const bool otherYear = !task.sideB && shownYear != task.date.year;
    if (otherYear && !m_calendar.SaveHolidayYear(shownYear)) return;
    if (!m_list.SaveTaskFile()) return;
    m_list.ShowSideControls(task.sideB);
    m_list.ClearTaskList();
    if (!task.sideB) m_calendar.SetShownDay(task.date);
    m_list.LoadTaskFile();
    if (!task.sideB && m_calendar.Position() != task.date) {
        if (otherYear) m_calendar.LoadHolidayYear(task.date.year);
        m_calendar.BuildMonthGrid(task.date.year, task.date.month, task.date.day);
    }
    m_list.BuildTaskList();

    // The number is the task's place in its file; the list shows open tasks
    // first. Should the file have changed since the search read it, the task
    // is looked for by what it says.
    int slot = SlotOfTaskNumber(m_list.RawRecords(), task.number);
    const auto same = [&](int s) {
        const TaskEntry& entry = m_list.Tasks().Slot(s);
        return entry.text == task.entry.text && entry.remark == task.entry.remark;
    };
    if (slot < 0 || !same(slot)) {
        slot = -1;
        for (int s = 0; s < TaskList::kSlots && slot < 0; ++s)
            if (same(s)) slot = s;
    }
    // A task past the slots a list shows has no row; the load has said that
    // the file holds such tasks.
    if (slot < 0) {
        m_rows.SetCurrentRow(0);
        m_rows.m_rowText[0]->setFocus(Qt::OtherFocusReason);
        return;
    }
    const int firstSlot = slot / TaskRows::kRows * TaskRows::kRows + 1;
    const int row = slot - (firstSlot - 1);
    m_rows.ShowPage(firstSlot, m_list.Tasks());
    m_rows.SetCurrentRow(row);
    m_rows.m_rowText[static_cast<size_t>(row)]->setFocus(Qt::OtherFocusReason);
}

}  // namespace mirelan
