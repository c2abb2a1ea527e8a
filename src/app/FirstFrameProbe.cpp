#include "app/FirstFrameProbe.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <utility>

namespace mirelan {

namespace {

class FirstFrameProbe final : public QObject {
public:
    // Owned by the application: a run that stays ends with it as usual.
    FirstFrameProbe(QWidget* window, bool stay, std::function<void()> settle)
        : QObject(QCoreApplication::instance()), m_window(window), m_stay(stay), m_settle(std::move(settle))
    {
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!m_armed || event->type() != QEvent::Paint || !watched->isWidgetType()) return false;
        if (static_cast<QWidget*>(watched)->window() != m_window) return false;
        m_armed = false;
        // The paint of this frame is still running; the frame is on screen
        // once control is back in the event loop.
        QTimer::singleShot(0, [this] {
            timespec now {};
            clock_gettime(CLOCK_MONOTONIC, &now);
            std::printf("first-frame-ns %lld\n", static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
            std::fflush(stdout);
            if (m_stay) return;
            // A start cut off before its own read has ended would leave the
            // next start without what this one found, which no user's start
            // lacks: a session that ends writes it too.
            if (m_settle) m_settle();
            std::_Exit(0);
        });
        return false;
    }

private:
    QWidget* m_window;
    bool m_stay;
    std::function<void()> m_settle;
    bool m_armed = true;
};

}  // namespace

void ArmFirstFrameProbe(QWidget* window, std::function<void()> settle)
{
    const char* flag = std::getenv("MIRELAN_FIRST_FRAME");
    if (!flag || !*flag) return;
    QCoreApplication::instance()->installEventFilter(new FirstFrameProbe(window, std::strcmp(flag, "stay") == 0, std::move(settle)));
}

}  // namespace mirelan
