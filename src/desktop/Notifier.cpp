#include "desktop/Notifier.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QVariantMap>

#include <cstdlib>

#include "platform/DataRoot.h"

namespace mirelan::desktop {

namespace {

constexpr char kService[] = "org.freedesktop.Notifications";
constexpr char kPath[] = "/org/freedesktop/Notifications";
constexpr char kInterface[] = "org.freedesktop.Notifications";
// Long enough for a busy desktop, short enough that a hung service costs
// nothing the user sees: the call never blocks.
constexpr int kCallTimeoutMs = 25000;
constexpr size_t kKeptClosed = 16;

#ifndef MIRELAN_APP_ID
#define MIRELAN_APP_ID "org.mirelan.Mirelan"
#endif

}  // namespace

Notifier::Notifier(QObject* parent) : QObject(parent)
{
    if (!SessionBusAnnounced()) return;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return;
    m_hasBus = true;
    bus.connect(kService, kPath, kInterface, QStringLiteral("ActionInvoked"), this,
                SLOT(OnActionInvoked(uint, QString)));
    bus.connect(kService, kPath, kInterface, QStringLiteral("NotificationClosed"), this, SLOT(OnClosed(uint, uint)));
}

void Notifier::Show(const QString& summary, const QString& body, const QStringList& actions, const QString& tag,
                    std::function<void()> shown)
{
    if (!m_hasBus) return;
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Notify"));
    QVariantMap hints;
    hints.insert(QStringLiteral("desktop-entry"), QStringLiteral(MIRELAN_APP_ID));
    // Bodies are plain text: a task's "<" or "&" is shown as typed, never
    // taken as markup by a service that reads it.
    QString plain = body.toHtmlEscaped();
    call << QStringLiteral("Mirelan") << uint(0) << QStringLiteral(MIRELAN_APP_ID) << summary << plain << actions
         << hints << int(-1);
    auto* watcher = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(call, kCallTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, tag, shown = std::move(shown)](QDBusPendingCallWatcher* w) {
                w->deleteLater();
                const QDBusPendingReply<uint> reply = *w;
                if (reply.isError()) return;
                m_tags[reply.value()] = tag;
                if (shown) shown();
            });
}

void Notifier::OnActionInvoked(uint id, const QString& actionKey)
{
    const auto it = m_tags.find(id);
    if (it == m_tags.end()) return;  // another program's notification
    emit ActionInvoked(it->second, actionKey);
}

void Notifier::OnClosed(uint id, uint)
{
    // Some services say a notification is closed before they say which of
    // its actions closed it: its tag is kept a little longer, as the oldest
    // of the few kept.
    m_closed.push_back(id);
    while (m_closed.size() > kKeptClosed) {
        m_tags.erase(m_closed.front());
        m_closed.pop_front();
    }
}

}  // namespace mirelan::desktop
