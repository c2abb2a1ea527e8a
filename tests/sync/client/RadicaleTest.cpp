// One short run of the client against a real Radicale on 127.0.0.1 with a
// user and a password: what the scripted servers only imitate.
#include <gtest/gtest.h>

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

#include <signal.h>
#include <sys/wait.h>

#include <fstream>

#include "support/Spawn.h"
#include "support/TempRoot.h"
#include "sync/CalDavStore.h"

namespace mirelan::sync {
namespace {

class Radicale {
public:
    Radicale()
    {
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        m_port = probe.serverPort();
        probe.close();
        m_dir.Write("users", "alice:s3cret-Pw\n");
        m_dir.Write("config", "[server]\nhosts = 127.0.0.1:" + std::to_string(m_port) +
                                  "\n[auth]\ntype = htpasswd\nhtpasswd_filename = " + m_dir.Path("users") +
                                  "\nhtpasswd_encryption = plain\n[storage]\nfilesystem_folder = " + m_dir.Path("collections") +
                                  "\n[rights]\ntype = owner_only\n[logging]\nlevel = warning\n");
        m_pid = test::Spawn({"/usr/bin/radicale", "--config", m_dir.Path("config")}, m_dir.Path("out.log"), m_dir.Path("err.log"));
        for (int i = 0; i < 100 && m_pid > 0; ++i) {
            QTcpSocket socket;
            socket.connectToHost(QHostAddress::LocalHost, static_cast<quint16>(m_port));
            if (socket.waitForConnected(200)) return;
            QThread::msleep(100);
        }
        ADD_FAILURE() << "Radicale did not start: " << m_dir.Read("err.log");
    }
    ~Radicale()
    {
        if (m_pid > 0) {
            ::kill(m_pid, SIGTERM);
            test::WaitFor(m_pid);
        }
    }
    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(m_port) + path; }

private:
    test::TempRoot m_dir;
    int m_port = 0;
    pid_t m_pid = -1;
};

// Makes a task collection the way a calendar program does.
int MakeTaskCollection(const std::string& url)
{
    QNetworkAccessManager net;
    QNetworkRequest request(QUrl(QString::fromStdString(url)));
    request.setRawHeader("Authorization", "Basic " + QByteArray("alice:s3cret-Pw").toBase64());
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

std::string Todo(const std::string& uid, const std::string& summary)
{
    return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//EN\r\nBEGIN:VTODO\r\nUID:" + uid +
           "\r\nDTSTAMP:20261214T000000Z\r\nSUMMARY:" + summary + "\r\nEND:VTODO\r\nEND:VCALENDAR\r\n";
}

TEST(CalDavRadicale, DiscoverWriteListFetchAndConditions)
{
    Radicale server;
    ASSERT_EQ(MakeTaskCollection(server.Url("/alice/tasks/")), 201);
    CalDavAccount account;
    account.url = server.Url("/alice/");
    account.user = "alice";
    account.password = "s3cret-Pw";
    std::vector<TaskCollection> choices;
    std::string error;
    ASSERT_EQ(CalDavStore(account).Discover(&choices, &error), CalDavStore::Kind::Choices) << error;
    ASSERT_EQ(choices.size(), 1u);
    EXPECT_EQ(choices[0].url, server.Url("/alice/tasks/"));
    EXPECT_EQ(choices[0].name, "Tasks");

    account.url = choices[0].url;
    CalDavStore store(account);
    ASSERT_EQ(store.Discover(&choices, &error), CalDavStore::Kind::Tasks) << error;

    const std::string href = store.HrefFor("one@mirelan");
    const WriteOutcome made = store.Put(href, Todo("one@mirelan", "Milk"), "");
    ASSERT_EQ(made.status, WriteStatus::Done) << made.error;
    EXPECT_EQ(store.Put(href, Todo("one@mirelan", "Milk again"), "").status, WriteStatus::PreconditionFailed);

    auto all = store.List("", &error);
    ASSERT_TRUE(all) << error;
    EXPECT_TRUE(all->complete);
    ASSERT_EQ(all->changed.size(), 1u);
    EXPECT_EQ(all->changed[0].href, href);
    ASSERT_FALSE(all->token.empty());

    const std::string etag = made.etag.empty() ? all->changed[0].etag : made.etag;
    const WriteOutcome changed = store.Put(href, Todo("one@mirelan", "Milk and bread"), etag);
    ASSERT_EQ(changed.status, WriteStatus::Done) << changed.error;
    EXPECT_EQ(store.Delete(href, etag).status, WriteStatus::PreconditionFailed);

    const int before = store.RequestCount();
    auto since = store.List(all->token, &error);
    ASSERT_TRUE(since) << error;
    EXPECT_EQ(store.RequestCount() - before, 1);
    EXPECT_FALSE(since->complete);
    ASSERT_EQ(since->changed.size(), 1u);
    auto items = store.Fetch({href}, &error);
    ASSERT_TRUE(items) << error;
    ASSERT_EQ(items->size(), 1u);
    EXPECT_NE(items->front().ics.find("SUMMARY:Milk and bread"), std::string::npos) << items->front().ics;

    ASSERT_EQ(store.Delete(href, items->front().etag).status, WriteStatus::Done);
    auto removed = store.List(since->token, &error);
    ASSERT_TRUE(removed) << error;
    EXPECT_EQ(removed->removed, std::vector<std::string> {href});
    // A token the server never gave: the whole collection again.
    auto fresh = store.List("http://radicale.org/ns/sync/bogus", &error);
    ASSERT_TRUE(fresh) << error;
    EXPECT_TRUE(fresh->complete);
    EXPECT_TRUE(fresh->changed.empty());

    account.password = "wrong";
    EXPECT_FALSE(CalDavStore(account).List("", &error));
    EXPECT_NE(error.find("refused the login of alice"), std::string::npos) << error;
}

}  // namespace
}  // namespace mirelan::sync
