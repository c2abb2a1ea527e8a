#include "ui/FrontDoor.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QWidget>

#include <fcntl.h>
#include <sys/time.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/CommandSocket.h"

namespace mirelan {

namespace {

constexpr char kKnock[] = "front\n";

// The socket's address; false when the name does not fit in one.
bool SocketAddress(const QByteArray& path, sockaddr_un* address)
{
    *address = {};
    address->sun_family = AF_UNIX;
    if (path.isEmpty() || static_cast<size_t>(path.size()) >= sizeof address->sun_path) return false;
    std::memcpy(address->sun_path, path.constData(), static_cast<size_t>(path.size()));
    return true;
}


}  // namespace

QString FrontDoorName(const std::string& dataFolder)
{
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (runtime.isEmpty()) return {};
    // The folder as the lock sees it: two spellings of one folder share a door.
    const QString folder = QString::fromStdString(dataFolder);
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    const QByteArray key = (canonical.isEmpty() ? QDir::cleanPath(QDir(folder).absolutePath()) : canonical).toUtf8();
    // A digest keeps the path short (sockets allow about a hundred bytes) and
    // free of whatever characters the folder's name holds.
    const QString digest = QString::fromLatin1(QCryptographicHash::hash(key, QCryptographicHash::Sha1).toHex().left(16));
    return runtime + QStringLiteral("/mirelan-") + digest + QStringLiteral(".sock");
}

void BringToFront(QWidget* window)
{
    window->setWindowState((window->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    window->show();
    window->raise();
    window->activateWindow();
}

FrontDoor::FrontDoor(QWidget* window, QString name) : QObject(window), m_window(window), m_name(std::move(name)) {}

FrontDoor::~FrontDoor()
{
    if (m_socket < 0) return;
    // The door goes with the copy.
    ::close(m_socket);
    ::unlink(QFile::encodeName(m_name).constData());
}

bool FrontDoor::Open(QString* error)
{
    if (m_name.isEmpty()) {
        if (error) *error = QStringLiteral("no runtime folder for the socket");
        return false;
    }
    // A plain socket and a notifier of the event loop: the window links no
    // network library for one knock.
    // Made under a name of its own and readable by this user alone before it
    // takes the door's name, so that nobody else can knock meanwhile. Holding
    // the lock means no other copy uses the name: what is there was left by a
    // copy that was killed.
    std::string reason;
    const int fd = ListenUserSocket(QFile::encodeName(m_name).toStdString(), &reason);
    if (fd < 0) {
        if (error) *error = QString::fromLocal8Bit(reason.c_str());
        return false;
    }
    m_socket = fd;
    m_notifier = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &FrontDoor::OnConnection);
    return true;
}

void FrontDoor::OnConnection()
{
    // What is sent does not matter: a knock is a knock.
    bool knocked = false;
    for (int knock; (knock = ::accept4(m_socket, nullptr, nullptr, SOCK_CLOEXEC)) >= 0;) {
        ::close(knock);
        knocked = true;
    }
    if (!knocked) return;
    BringToFront(m_window);
    emit Knocked();
}

bool KnockFrontDoor(const QString& name, int timeoutMs)
{
    sockaddr_un address {};
    if (name.isEmpty() || !SocketAddress(QFile::encodeName(name), &address)) return false;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    // A copy too busy to take the knock (its backlog full) is waited for, but
    // not for ever: the send time-out bounds the connect of a local socket too.
    const timeval limit {timeoutMs / 1000, (timeoutMs % 1000) * 1000};
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
    const bool connected = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    if (connected) ::send(fd, kKnock, sizeof kKnock - 1, MSG_NOSIGNAL);
    ::close(fd);
    return connected;
}

}  // namespace mirelan
