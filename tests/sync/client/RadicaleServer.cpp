#include "RadicaleServer.h"

#include <gtest/gtest.h>

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>

#include <signal.h>

#include <chrono>
#include <cstdlib>

#include "support/Spawn.h"

namespace mirelan::test {

namespace {

// Makes a task collection the way a calendar program does.
int MakeTaskCollection(const std::string& url)
{
    QNetworkAccessManager net;
    QNetworkRequest request(QUrl(QString::fromStdString(url)));
    request.setRawHeader("Authorization", "Basic " + QByteArray("alice:").append(kRadicalePassword).toBase64());
    request.setRawHeader("Content-Type", "application/xml");
    QNetworkReply* reply = net.sendCustomRequest(
        request, "MKCOL",
        "<?xml version=\"1.0\"?><D:mkcol xmlns:D=\"DAV:\" xmlns:C=\"urn:ietf:params:xml:ns:caldav\"><D:set><D:prop>"
        "<D:resourcetype><D:collection/><C:calendar/></D:resourcetype><D:displayname>Tasks</D:displayname>"
        "<C:supported-calendar-component-set><C:comp name=\"VTODO\"/></C:supported-calendar-component-set>"
        "</D:prop></D:set></D:mkcol>");
    // Not for ever: a server that takes the request and never answers fails
    // the test here instead of holding it to the test's own time limit.
    QEventLoop loop;
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, reply, &QNetworkReply::abort);
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    limit.start(30000);
    loop.exec();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    reply->deleteLater();
    return status;
}

}  // namespace

RadicaleServer::RadicaleServer()
{
    // Port 0: the server takes a free port itself and names it in its log. A
    // port chosen here and released could be taken by another test's server
    // before this one binds it, and the test would then talk to that one.
    m_dir.Write("users", std::string("alice:") + kRadicalePassword + "\n");
    m_dir.Write("config", "[server]\nhosts = 127.0.0.1:0\n[auth]\ntype = htpasswd\nhtpasswd_filename = " +
                              m_dir.Path("users") + "\nhtpasswd_encryption = plain\n[storage]\nfilesystem_folder = " +
                              m_dir.Path("collections") +
                              "\n[rights]\ntype = owner_only\n[logging]\nlevel = info\nmask_passwords = True\n");
    m_pid = Spawn({"/usr/bin/radicale", "--config", m_dir.Path("config")}, m_dir.Path("out.log"), m_dir.Path("err.log"));
    // "Listening on '[127.0.0.1]:40123'", then "Radicale server ready" once it takes requests.
    const std::string listening = "Listening on '[127.0.0.1]:";
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (m_pid > 0 && std::chrono::steady_clock::now() < until) {
        const std::string log = m_dir.Read("err.log");
        const size_t at = log.find(listening);
        if (at != std::string::npos && log.find("Radicale server ready") != std::string::npos) {
            m_port = std::atoi(log.c_str() + at + listening.size());
            m_started = m_port > 0;
            break;
        }
        if (EndedWithin(m_pid, std::chrono::milliseconds(100))) {
            m_pid = -1;
            break;
        }
    }
    if (!m_started) {
        ADD_FAILURE() << "Radicale did not start within 30 s: " << m_dir.Read("err.log");
        return;
    }
    const int made = MakeTaskCollection(Url("/alice/tasks/"));
    if (made != 201) ADD_FAILURE() << "Radicale made no task collection: " << made;
}

RadicaleServer::~RadicaleServer()
{
    if (m_pid > 0) {
        ::kill(m_pid, SIGTERM);
        WaitFor(m_pid);
    }
}

}  // namespace mirelan::test
