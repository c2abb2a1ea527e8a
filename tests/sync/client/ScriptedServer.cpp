/*
 * Answers HTTP requests on a loopback port with whatever a test's script function returns. Bytes
 * from a socket gather in a buffer of its own until a whole request is there; the request is then
 * recorded, handed to the script, and its reply written at once, after a delay or byte by byte.
 * Everything runs on signals and timers, so an event loop must turn on this thread. Two free
 * functions build WebDAV XML bodies for such replies.
 */
#include "ScriptedServer.h"

#include <QHostAddress>
#include <QPointer>
#include <QSslServer>
#include <QTimer>

namespace mirelan::test {

ScriptedServer::ScriptedServer(std::function<ScriptedReply(const SeenRequest&)> script, const QSslConfiguration* tls)
    : m_script(std::move(script)), m_tls(tls != nullptr)
{
    if (tls) {
        auto* server = new QSslServer;
        server->setSslConfiguration(*tls);
        m_server.reset(server);
    } else {
        m_server = std::make_unique<QTcpServer>();
    }
    // Port 0 lets the system pick a free port, so the number can be read only after listening.
    m_server->listen(QHostAddress::LocalHost, 0);
    m_port = m_server->serverPort();
    // Offered once a connection is ready: for https, after its handshake.
    QObject::connect(m_server.get(), &QTcpServer::pendingConnectionAvailable, this, [this] {
        while (QTcpSocket* socket = m_server->nextPendingConnection()) {
            ++m_connections;
            // As children of this object, the sockets can be found by Close().
            socket->setParent(this);
            QObject::connect(socket, &QTcpSocket::readyRead, this, [this, socket] { Serve(socket); });
        }
    });
}

void ScriptedServer::Serve(QTcpSocket* socket)
{
    QByteArray& buffer = m_pending[socket];
    buffer += socket->readAll();
    for (;;) {
        const qsizetype end = buffer.indexOf("\r\n\r\n");
        if (end < 0) return;
        SeenRequest request;
        // Splitting at the line feed leaves a carriage return on each line, which the trimming
        // below takes off. Of a repeated header the last value stays.
        const QList<QByteArray> lines = buffer.left(end).split('\n');
        const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
        request.method = first.value(0).toStdString();
        request.target = first.value(1).toStdString();
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const qsizetype colon = lines[i].indexOf(':');
            if (colon > 0)
                request.headers[lines[i].left(colon).trimmed().toLower().toStdString()] = lines[i].mid(colon + 1).trimmed().toStdString();
        }
        const size_t length = request.headers.count("content-length") ? std::stoul(request.headers["content-length"]) : 0;
        // A body still on its way leaves the buffer untouched for the next readyRead. With the
        // blank line at 80 and a length of 5, parsing goes on once 89 bytes are there.
        if (static_cast<size_t>(buffer.size() - end - 4) < length) return;
        request.body = buffer.mid(end + 4, static_cast<qsizetype>(length)).toStdString();
        // Only this request is cut off; one sent right behind it is handled by the next turn of
        // the loop.
        buffer.remove(0, end + 4 + static_cast<qsizetype>(length));
        m_seen.push_back(request);

        const ScriptedReply reply = m_script(request);
        if (reply.silent) return;
        std::string head = "HTTP/1.1 " + std::to_string(reply.status) + " Scripted\r\n";
        for (const auto& [name, value] : reply.headers) head += name + ": " + value + "\r\n";
        if (reply.status == 207) head += "Content-Type: application/xml; charset=utf-8\r\n";
        if (reply.noLength)
            head += "Connection: close\r\n\r\n";
        else
            head += "Content-Length: " + std::to_string(reply.body.size()) + "\r\n\r\n";
        // Checked before the delay, so a reply with both set drips and its delayMs is not used.
        if (reply.dripMs > 0) {
            socket->write(QByteArray::fromStdString(head));
            Drip(socket, QByteArray::fromStdString(reply.body), reply.dripMs);
            return;
        }
        if (reply.delayMs > 0) {
            QPointer<QTcpSocket> later(socket);
            const QByteArray bytes = QByteArray::fromStdString(head + reply.body);
            // The socket may be gone when the timer fires, hence the guarded pointer.
            QTimer::singleShot(reply.delayMs, this, [later, bytes] {
                if (later) later->write(bytes);
            });
            continue;
        }
        socket->write(QByteArray::fromStdString(head + reply.body));
        if (reply.noLength) {
            socket->disconnectFromHost();
            return;
        }
    }
}

void ScriptedServer::Drip(QTcpSocket* socket, QByteArray rest, int everyMs)
{
    // Each call sends one byte and passes on the rest: "abc" at 10 ms goes out at about 10, 20 and
    // 30 ms.
    if (rest.isEmpty()) return;
    QPointer<QTcpSocket> later(socket);
    QTimer::singleShot(everyMs, this, [this, later, rest, everyMs] {
        if (!later || later->state() != QAbstractSocket::ConnectedState) return;
        later->write(rest.left(1));
        Drip(later, rest.mid(1), everyMs);
    });
}

void ScriptedServer::Close()
{
    m_server->close();
    // abort() drops unsent data too. The port number is kept, so Url() still names the old
    // address.
    for (QTcpSocket* socket : findChildren<QTcpSocket*>()) socket->abort();
}

std::string MultiStatus(const std::string& responses, const std::string& syncToken)
{
    return "<?xml version=\"1.0\"?>\n<D:multistatus xmlns:D=\"DAV:\" xmlns:C=\"urn:ietf:params:xml:ns:caldav\">" + responses +
           (syncToken.empty() ? "" : "<D:sync-token>" + syncToken + "</D:sync-token>") + "</D:multistatus>";
}

std::string EtagResponse(const std::string& href, const std::string& etag, const std::string& calendarData)
{
    // The etag goes in as given, so the caller supplies its quotes.
    std::string prop = "<D:getetag>" + etag + "</D:getetag>";
    if (!calendarData.empty()) prop += "<C:calendar-data>" + calendarData + "</C:calendar-data>";
    return "<D:response><D:href>" + href + "</D:href><D:propstat><D:prop>" + prop +
           "</D:prop><D:status>HTTP/1.1 200 OK</D:status></D:propstat></D:response>";
}

}  // namespace mirelan::test
