// What the window's own syncs need of it. The sync writes a list only when
// the rows hold nothing unsaved, and the shown list is read again in the same
// step, before any key or click, so the next save cannot write the old rows
// over what the sync brought.

#include <QApplication>
#include <QLabel>

#include "storage/TaskFile.h"
#include "ui/CTaskDlg.h"

namespace mirelan {

bool CTaskDlg::SyncMayWriteNow() const
{
    // After "CLOSE" the rows are saved and nobody types any more.
    if (g_closing == 1) return true;
    return !m_editPending && !QApplication::activeModalWidget();
}

void CTaskDlg::ShowListWrittenBySync(const std::string& path)
{
    if (g_closing == 1) return;
    MarkDayFileOf(path);
    if (path != m_taskFilePath) return;
    // Quietly: the boxes of opening a list were said when it was opened.
    m_rawRecords.Clear();
    ReadRawRecords(m_text, m_taskFilePath, m_rawRecords, &m_taskFileUnreadable);
    const int row = m_rows.CurrentRow();
    BuildTaskList();
    if (row >= 0) m_rows.SetCurrentRow(row);
}

void CTaskDlg::SetSyncNote(const QString& note, const QString& detail)
{
    m_syncNote = note;
    m_statusLabel->setText(note);
    m_statusLabel->setToolTip(detail);
}

}  // namespace mirelan
