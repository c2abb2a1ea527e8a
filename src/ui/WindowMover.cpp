#include "ui/WindowMover.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

namespace mirelan {

WindowMover::WindowMover(QWidget& window)
    : m_window(window), m_startMove([](QWindow* handle) { return handle && handle->startSystemMove(); })
{
}

bool WindowMover::Press(QMouseEvent* event)
{
    m_armed = m_following = false;
    if (event->button() != Qt::LeftButton) return false;
    const QPoint pos = event->position().toPoint();
    // Labels pass their presses on to the window; only the bare background
    // moves it, so that a click on a calendar day or a heading stays a click.
    if (m_window.childAt(pos) != nullptr) return false;
    m_armed = true;
    m_pressPos = pos;
    m_grabOffset = event->globalPosition().toPoint() - m_window.frameGeometry().topLeft();
    return true;
}

bool WindowMover::Move(QMouseEvent* event)
{
    if (!(event->buttons() & Qt::LeftButton)) return false;
    if (m_following) {
        m_window.move(event->globalPosition().toPoint() - m_grabOffset);
        return true;
    }
    if (!m_armed) return false;
    if ((event->position().toPoint() - m_pressPos).manhattanLength() < QApplication::startDragDistance()) return true;
    m_armed = false;
    if (!m_startMove(m_window.windowHandle())) {
        m_following = true;
        m_window.move(event->globalPosition().toPoint() - m_grabOffset);
    }
    return true;
}

void WindowMover::Release() { m_armed = m_following = false; }

}  // namespace mirelan
