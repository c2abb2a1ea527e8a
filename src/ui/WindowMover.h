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
// works the same on X11 and Wayland. Where the window system cannot do it (an
// X server without a window manager), the window follows the pointer itself.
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
    bool m_following = false;  // moving the window ourselves
    QPoint m_pressPos;
    QPoint m_grabOffset;  // pointer position inside the window at the press
};

}  // namespace mirelan
