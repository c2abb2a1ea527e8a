#pragma once

#include <QSslConfiguration>
#include <QTcpServer>
#include <QTcpSocket>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace mirelan::test {

// An HTTP/1.1 server on 127.0.0.1 that answers as a test scripts it, for
// what a real server will not do. Served by whatever event loop runs on the
// test's thread, the client's own included.
struct SeenRequest {
    std::string method;
    std::string target;
    std::map<std::string, std::string> headers;  // names in lower case
    std::string body;
};

struct ScriptedReply {
    int status = 207;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    bool silent = false;     // accept and never answer
    bool noLength = false;   // no Content-Length: the body ends when the connection closes
    int delayMs = 0;         // the whole answer only after this long
    int dripMs = 0;          // the body one byte at a time, this long apart: never quiet, never done
};

class ScriptedServer : public QObject {
public:
    // With `tls`, it speaks https with that certificate and key.
    explicit ScriptedServer(std::function<ScriptedReply(const SeenRequest&)> script, const QSslConfiguration* tls = nullptr);

    int Port() const { return m_port; }
    std::string Url(const std::string& path) const
    {
        return std::string(m_tls ? "https" : "http") + "://127.0.0.1:" + std::to_string(Port()) + path;
    }
    const std::vector<SeenRequest>& Seen() const { return m_seen; }
    int Connections() const { return m_connections; }
    // Stops taking connections and drops the open ones: a server gone away.
    void Close();

private:
    void Serve(QTcpSocket* socket);
    void Drip(QTcpSocket* socket, QByteArray rest, int everyMs);

    std::function<ScriptedReply(const SeenRequest&)> m_script;
    std::unique_ptr<QTcpServer> m_server;
    bool m_tls = false;
    std::vector<SeenRequest> m_seen;
    std::map<QTcpSocket*, QByteArray> m_pending;
    int m_connections = 0;
    int m_port = 0;
};

// A multistatus body from its <response> elements.
std::string MultiStatus(const std::string& responses, const std::string& syncToken = {});
// One <response> with a getetag (and calendar-data when given).
std::string EtagResponse(const std::string& href, const std::string& etag, const std::string& calendarData = {});

}  // namespace mirelan::test
