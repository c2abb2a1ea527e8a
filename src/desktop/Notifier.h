#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <deque>
#include <functional>
#include <map>

namespace mirelan::desktop {

// The desktop's notification service (org.freedesktop.Notifications on the
// session bus). Every call is asynchronous: with no service, or no bus at
// all, nothing is shown, nothing fails and nothing waits.
class Notifier final : public QObject {
    Q_OBJECT

public:
    explicit Notifier(QObject* parent = nullptr);

    // Whether a session bus is there to ask; false without one, so that no
    // bus is started on the user's behalf.
    bool HasBus() const { return m_hasBus; }

    // Shows a notification with actions given as key and label pairs;
    // `shown` hears once the service has taken it (never when none did).
    // An action the user picks on it comes back through ActionInvoked with
    // `tag`.
    void Show(const QString& summary, const QString& body, const QStringList& actions, const QString& tag,
              std::function<void()> shown = {});

signals:
    void ActionInvoked(const QString& tag, const QString& actionKey);

private slots:
    void OnActionInvoked(uint id, const QString& actionKey);
    void OnClosed(uint id, uint reason);

private:
    bool m_hasBus = false;
    // Our notifications on the screen and the last few closed, by the
    // service's id.
    std::map<uint, QString> m_tags;
    std::deque<uint> m_closed;
};

}  // namespace mirelan::desktop
