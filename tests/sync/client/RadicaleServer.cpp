#include "RadicaleServer.h"

#include <gtest/gtest.h>

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

#include <signal.h>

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
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    reply->deleteLater();
    return status;
}

}  // namespace

RadicaleServer::RadicaleServer()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    m_port = probe.serverPort();
    probe.close();
    m_dir.Write("users", std::string("alice:") + kRadicalePassword + "\n");
    m_dir.Write("config", "[server]\nhosts = 127.0.0.1:" + std::to_string(m_port) +
                              "\n[auth]\ntype = htpasswd\nhtpasswd_filename = " + m_dir.Path("users") +
                              "\nhtpasswd_encryption = plain\n[storage]\nfilesystem_folder = " + m_dir.Path("collections") +
                              "\n[rights]\ntype = owner_only\n[logging]\nlevel = warning\n");
    m_pid = Spawn({"/usr/bin/radicale", "--config", m_dir.Path("config")}, m_dir.Path("out.log"), m_dir.Path("err.log"));
    for (int i = 0; i < 150 && m_pid > 0 && !m_started; ++i) {
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, static_cast<quint16>(m_port));
        m_started = socket.waitForConnected(200);
        if (!m_started) QThread::msleep(100);
    }
    if (!m_started) {
        ADD_FAILURE() << "Radicale did not start: " << m_dir.Read("err.log");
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
