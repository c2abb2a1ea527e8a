// What the window's own syncs need of it. The sync writes a list only when
// the rows hold nothing unsaved, and the shown list is read again in the same
// step, before any key or click, so the next save cannot write the old rows
// over what the sync brought.

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>

#include "platform/qt/Prompts.h"
#include "storage/TaskFile.h"
#include "ui/CTaskDlg.h"

namespace mirelan {

bool CTaskDlg::SyncMayWriteNow() const
{
    // After "CLOSE" the rows are saved and nobody types any more.
    if (g_closing == 1) return true;
    return !m_editPending && !m_composing && !QApplication::activeModalWidget();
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
    m_syncDetail = detail;
    ShowStatus(note, detail);
    // Where the keyboard and a screen reader reach it, not in the tooltip
    // alone: Tab stops at the note, which says the whole of it, and Enter,
    // Space or a click shows it in a box.
    m_statusLabel->setAccessibleDescription(detail.isEmpty() ? QStringLiteral("状態") : detail);
    m_statusLabel->setFocusPolicy(note.isEmpty() ? Qt::NoFocus : Qt::StrongFocus);
    if (note.isEmpty() && m_statusLabel->hasFocus()) FocusTitle();
}

void CTaskDlg::ShowStatus(const QString& text, const QString& tip)
{
    // The line is narrow: a long text takes the room the heading's text
    // leaves on its left as well, and what still does not fit ends in "…"
    // on screen; a screen reader and the tooltip have all of it.
    const QRect place = m_statusLabel->property("place").toRect();
    QRect line = place.isValid() ? place : m_statusLabel->geometry();
    if (!place.isValid()) m_statusLabel->setProperty("place", line);
    const QFontMetrics metrics = m_statusLabel->fontMetrics();
    if (metrics.horizontalAdvance(text) > line.width()) {
        const int headingEnd = m_titleLabel->x() + m_titleLabel->fontMetrics().horizontalAdvance(m_titleLabel->text()) + metrics.averageCharWidth();
        line.setLeft(std::max(std::min(headingEnd, line.left()), line.right() + 1 - metrics.horizontalAdvance(text)));
    }
    m_statusLabel->setGeometry(line);
    m_statusLabel->setText(metrics.elidedText(text, Qt::ElideRight, m_statusLabel->contentsRect().width()));
    m_statusLabel->setAccessibleName(text);
    m_statusLabel->setToolTip(tip);
}

void CTaskDlg::ShowSyncDetail()
{
    if (m_syncDetail.isEmpty()) return;
    m_prompts.Message(this, {m_syncDetail, QStringLiteral("Mirelan"), PromptButtons::Ok, PromptIcon::Information});
}

bool CTaskDlg::StatusLineEvent(QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key != Qt::Key_Return && key != Qt::Key_Enter && key != Qt::Key_Space) return false;
        ShowSyncDetail();
        return true;
    }
    case QEvent::MouseButtonRelease: ShowSyncDetail(); return true;
    // A label draws no focus of its own: a frame shows where the focus is.
    case QEvent::FocusIn: m_statusLabel->setFrameShape(QFrame::Box); return false;
    case QEvent::FocusOut: m_statusLabel->setFrameShape(QFrame::NoFrame); return false;
    default: return false;
    }
}

}  // namespace mirelan
