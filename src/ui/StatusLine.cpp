// The status line, and the window's own syncs as the user learns of them:
// quietly, on the line, never in a box that comes by itself.

#include "ui/StatusLine.h"

#include <QKeyEvent>
#include <QLabel>

#include <algorithm>

#include "platform/qt/Prompts.h"
#include "ui/ControlIds.h"
#include "ui/WindowControls.h"

namespace mirelan {

StatusLine::StatusLine(const WindowSeams& seams, WindowControls& controls)
    : m_seams(seams), m_controls(controls)
{
}

void StatusLine::Bind() { m_controls.Status()->installEventFilter(this); }

void StatusLine::RepaintNow() { m_controls.Status()->repaint(); }

void StatusLine::SetSyncNote(const QString& note, const QString& detail)
{
    m_syncNote = note;
    m_syncDetail = detail;
    Show(note, detail);
    // Where the keyboard and a screen reader reach it, not in the tooltip
    // alone: Tab stops at the note, which says the whole of it, and Enter,
    // Space or a click shows it in a box.
    QLabel* line = m_controls.Status();
    line->setAccessibleDescription(detail.isEmpty() ? QStringLiteral("状態") : detail);
    line->setFocusPolicy(note.isEmpty() ? Qt::NoFocus : Qt::StrongFocus);
    if (note.isEmpty() && line->hasFocus()) emit FocusGiven();
}

void StatusLine::SetLastSync(const QString& said)
{
    QWidget* button = m_controls.At(ctl::kRedisplay);
    if (m_redisplayTip.isNull()) m_redisplayTip = button->toolTip();
    button->setAccessibleDescription(said);
    button->setToolTip(m_redisplayTip.isEmpty() ? said : m_redisplayTip + QLatin1Char('\n') + said);
}

void StatusLine::Show(const QString& text, const QString& tip)
{
    QLabel* const label = m_controls.Status();
    QLabel* const title = m_controls.Title();
    // The line is narrow: a long text takes the room the heading's text
    // leaves on its left as well, and what still does not fit ends in "…"
    // on screen; a screen reader and the tooltip have all of it.
    const QRect place = label->property("place").toRect();
    QRect line = place.isValid() ? place : label->geometry();
    if (!place.isValid()) label->setProperty("place", line);
    const QFontMetrics metrics = label->fontMetrics();
    if (metrics.horizontalAdvance(text) > line.width()) {
        const int headingEnd = title->x() + title->fontMetrics().horizontalAdvance(title->text()) + metrics.averageCharWidth();
        line.setLeft(std::max(std::min(headingEnd, line.left()), line.right() + 1 - metrics.horizontalAdvance(text)));
    }
    label->setGeometry(line);
    label->setText(metrics.elidedText(text, Qt::ElideRight, label->contentsRect().width()));
    label->setAccessibleName(text);
    label->setToolTip(tip);
}

void StatusLine::ShowSyncDetail()
{
    if (m_syncDetail.isEmpty()) return;
    m_seams.Message({m_syncDetail, QStringLiteral("Mirelan"), PromptButtons::Ok, PromptIcon::Information});
}

bool StatusLine::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_controls.Status()) return false;
    QLabel* const label = m_controls.Status();
    switch (event->type()) {
    case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key != Qt::Key_Return && key != Qt::Key_Enter && key != Qt::Key_Space) return false;
        ShowSyncDetail();
        return true;
    }
    case QEvent::MouseButtonRelease: ShowSyncDetail(); return true;
    // A label draws no focus of its own: a frame shows where the focus is.
    case QEvent::FocusIn: label->setFrameShape(QFrame::Box); return false;
    case QEvent::FocusOut: label->setFrameShape(QFrame::NoFrame); return false;
    default: return false;
    }
}

}  // namespace mirelan
