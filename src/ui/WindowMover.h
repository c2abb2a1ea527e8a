#pragma once

#include <QPoint>

#include <functional>

class QMouseEvent;
class QWidget;
class QWindow;

namespace mirelan {

// Moves a frameless window when the user drags its bare background: a left
// press on the window itself (not on one of its controls) that then travels
// the platform's drag distance hands the move to the window system, which
// works the same on X11 and Wayland.
class WindowMover {
public:
    using StartMove = std::function<bool(QWindow*)>;

    explicit WindowMover(QWidget& window);

    // Feed the window's own mouse events; true when the event was used.
    bool Press(QMouseEvent* event);
    bool Move(QMouseEvent* event);
    void Release();

    // The step that asks the window system to move the window; tests put a
    // recorder here.
    void SetStartMove(StartMove startMove) { m_startMove = std::move(startMove); }

private:
    QWidget& m_window;
    StartMove m_startMove;
    bool m_armed = false;
    QPoint m_pressPos;
};

}  // namespace mirelan
