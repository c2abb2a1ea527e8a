#include "ui/FrontDoor.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QWidget>

namespace mirelan {

namespace {

constexpr char kKnock[] = "front\n";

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
    if (m_server) m_server->close();
}

bool FrontDoor::Open(QString* error)
{
    if (m_name.isEmpty()) {
        if (error) *error = QStringLiteral("no runtime folder for the socket");
        return false;
    }
    m_server = new QLocalServer(this);
    // Only this user may knock.
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    // Holding the lock means no other copy uses the name: what is there was
    // left by a copy that was killed.
    QLocalServer::removeServer(m_name);
    if (!m_server->listen(m_name)) {
        if (error) *error = m_name + QStringLiteral(": ") + m_server->errorString();
        return false;
    }
    connect(m_server, &QLocalServer::newConnection, this, &FrontDoor::OnConnection);
    return true;
}

void FrontDoor::OnConnection()
{
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        // What is sent does not matter: a knock is a knock.
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        socket->disconnectFromServer();
    }
    BringToFront(m_window);
    emit Knocked();
}

bool KnockFrontDoor(const QString& name, int timeoutMs)
{
    if (name.isEmpty()) return false;
    QLocalSocket socket;
    socket.connectToServer(name);
    if (!socket.waitForConnected(timeoutMs)) return false;
    socket.write(kKnock);
    socket.waitForBytesWritten(timeoutMs);
    socket.disconnectFromServer();
    return true;
}

}  // namespace mirelan
