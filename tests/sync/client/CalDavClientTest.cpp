// The CalDAV client's own behaviour against scripted servers on 127.0.0.1:
// what a well-behaved real server never does.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QSslKey>

#include <cstdlib>
#include <map>
#include <set>

#include "support/TempRoot.h"

#include "ScriptedServer.h"
#include "sync/CalDavStore.h"
#include "sync/CalDavXml.h"

namespace mirelan::sync {
namespace {

using test::EtagResponse;
using test::MultiStatus;
using test::ScriptedReply;
using test::ScriptedServer;
using test::SeenRequest;

constexpr char kPassword[] = "s3cret-Pw";

CalDavAccount AccountAt(const std::string& url)
{
    CalDavAccount account;
    account.url = url;
    account.user = "alice";
    account.password = kPassword;
    return account;
}

TEST(CalDavUrl, OnlyHttpsOrPlainHttpToThisComputer)
{
    struct Case {
        const char* url;
        bool accepted;
    };
    const Case cases[] = {
        {"https://dav.example.org/alice/tasks/", true},
        {"http://127.0.0.1:5232/alice/tasks/", true},
        {"http://127.8.9.1/tasks/", true},
        {"http://localhost:5232/tasks/", true},
        {"http://[::1]:5232/tasks/", true},
        {"http://dav.example.org/alice/tasks/", false},
        {"http://10.0.0.2/tasks/", false},
        {"http://0.0.0.0:5232/tasks/", false},
        {"ftp://127.0.0.1/tasks/", false},
        {"dav.example.org/tasks", false},
        {"https://alice:s3cret-Pw@dav.example.org/tasks/", false},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_EQ(CheckServerUrl(c.url, &error), c.accepted) << c.url << ": " << error;
        EXPECT_EQ(error.find(kPassword), std::string::npos) << error;
    }
}

TEST(CalDavUrl, PlainHttpElsewhereIsRefusedBeforeAnyConnection)
{
    // 0.0.0.0 reaches this computer's listening sockets, but is no loopback
    // address: the refusal must come before the connection, not after.
    ScriptedServer server([](const SeenRequest&) { return ScriptedReply {207, {}, MultiStatus("")}; });
    CalDavStore store(AccountAt("http://0.0.0.0:" + std::to_string(server.Port()) + "/alice/tasks/"));
    std::string error;
    EXPECT_FALSE(store.List("", &error));
    EXPECT_NE(error.find("plain http"), std::string::npos) << error;
    const WriteOutcome put = store.Put("/alice/tasks/a.ics", "BEGIN:VCALENDAR\r\nEND:VCALENDAR\r\n", "");
    EXPECT_EQ(put.status, WriteStatus::Failed);
    EXPECT_EQ(server.Connections(), 0);
}

TEST(CalDavTls, AnUntrustedCertificateGetsNothingAndItsOwnAuthorityCanBeGiven)
{
    test::TempRoot dir;
    const std::string make = "openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=127.0.0.1 -addext subjectAltName=IP:127.0.0.1"
                             " -keyout '" + dir.Path("key.pem") + "' -out '" + dir.Path("cert.pem") + "' 2>/dev/null";
    ASSERT_EQ(std::system(make.c_str()), 0);
    QFile cert(QString::fromStdString(dir.Path("cert.pem"))), key(QString::fromStdString(dir.Path("key.pem")));
    ASSERT_TRUE(cert.open(QIODevice::ReadOnly) && key.open(QIODevice::ReadOnly));
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setLocalCertificate(QSslCertificate(&cert, QSsl::Pem));
    tls.setPrivateKey(QSslKey(&key, QSsl::Rsa, QSsl::Pem));
    ScriptedServer server([](const SeenRequest&) { return ScriptedReply {207, {}, MultiStatus("", "tok")}; }, &tls);

    std::string error;
    CalDavStore untrusted(AccountAt(server.Url("/alice/tasks/")));
    EXPECT_FALSE(untrusted.List("", &error));
    EXPECT_EQ(error.rfind(server.Url("/alice/tasks/") + ": ", 0), 0u) << error;
    EXPECT_TRUE(server.Seen().empty()) << "the login went to a server nobody vouched for";

    CalDavAccount account = AccountAt(server.Url("/alice/tasks/"));
    account.caFile = dir.Path("cert.pem");
    auto listing = CalDavStore(account).List("", &error);
    ASSERT_TRUE(listing) << error;
    EXPECT_EQ(listing->token, "tok");
    ASSERT_EQ(server.Seen().size(), 1u);

    account.caFile = dir.Path("key.pem");  // no certificate in it
    EXPECT_FALSE(CalDavStore(account).List("", &error));
    EXPECT_NE(error.find("no certificate could be read"), std::string::npos) << error;
}

TEST(CalDavRedirect, SameServerIsFollowedAnotherIsNotGivenTheLogin)
{
    ScriptedServer elsewhere([](const SeenRequest&) { return ScriptedReply {207, {}, MultiStatus("")}; });
    const std::string calendar = "<D:resourcetype><D:collection/><C:calendar/></D:resourcetype>";
    ScriptedServer server([&](const SeenRequest& r) {
        if (r.target == "/moved/tasks/")
            return ScriptedReply {301, {{"Location", "/alice/tasks/"}}, {}};
        if (r.target == "/away/tasks/")
            return ScriptedReply {307, {{"Location", elsewhere.Url("/alice/tasks/?pw=1")}}, {}};
        if (r.target == "/alice/tasks" || r.target == "/alice/tasks/b.ics")
            return ScriptedReply {301, {{"Location", r.target == "/alice/tasks" ? "/alice/tasks/" : "/alice/tasks/c.ics"}}, {}};
        if (r.method == "PROPFIND")
            return ScriptedReply {207, {}, MultiStatus("<D:response><D:href>/alice/tasks/</D:href><D:propstat><D:prop>" + calendar +
                                                       "</D:prop><D:status>HTTP/1.1 200 OK</D:status></D:propstat></D:response>")};
        if (r.method == "PUT") return ScriptedReply {201, {{"ETag", "\"2\""}}, {}};
        return ScriptedReply {207, {}, MultiStatus(EtagResponse("/alice/tasks/a.ics", "\"1\""), "tok-1")};
    });

    // At set-up, a collection that has moved is found at its new place.
    CalDavStore moved(AccountAt(server.Url("/moved/tasks/")));
    std::string error;
    std::vector<TaskCollection> choices;
    ASSERT_EQ(moved.Discover(&choices, &error), CalDavStore::Kind::Tasks) << error;
    EXPECT_EQ(moved.Describe(), server.Url("/alice/tasks/"));
    ASSERT_EQ(server.Seen().size(), 2u);
    EXPECT_EQ(server.Seen()[1].target, "/alice/tasks/");
    EXPECT_EQ(server.Seen()[1].headers.at("authorization"), "Basic " + QByteArray("alice:s3cret-Pw").toBase64().toStdString());

    // A redirect within the collection (its own name without the slash, one
    // member to another) is followed as it always was.
    CalDavStore slash(AccountAt(server.Url("/alice/tasks")));
    auto listing = slash.List("", &error);
    ASSERT_TRUE(listing) << error;
    ASSERT_EQ(listing->changed.size(), 1u);
    EXPECT_EQ(listing->changed[0].href, "/alice/tasks/a.ics");
    EXPECT_EQ(slash.Put("/alice/tasks/b.ics", "BEGIN:VCALENDAR\r\nEND:VCALENDAR\r\n", "").status, WriteStatus::Done);

    CalDavStore away(AccountAt(server.Url("/away/tasks/")));
    EXPECT_FALSE(away.List("", &error));
    EXPECT_EQ(elsewhere.Connections(), 0);
    EXPECT_NE(error.find("another server"), std::string::npos) << error;
    EXPECT_NE(error.find(server.Url("/away/tasks/")), std::string::npos) << error;
    EXPECT_EQ(error.find(kPassword), std::string::npos);
}

// Once set up, a collection that moves is not followed in the middle of a
// sync: the state's hrefs name the old place, and taking the items at the
// new one for new items would double every task. The sync says where it went.
TEST(CalDavRedirect, ACollectionThatMovedAfterSetUpIsNamedNotFollowed)
{
    ScriptedServer server([](const SeenRequest& r) {
        if (r.target.rfind("/alice/tasks/", 0) == 0)
            return ScriptedReply {301, {{"Location", "/alice/moved/" + r.target.substr(13)}}, {}};
        return ScriptedReply {207, {}, MultiStatus(EtagResponse("/alice/moved/a.ics", "\"1\""), "tok-1")};
    });
    CalDavStore store(AccountAt(server.Url("/alice/tasks/")));
    std::string error;
    EXPECT_FALSE(store.List("", &error));
    EXPECT_NE(error.find(server.Url("/alice/moved/")), std::string::npos) << error;
    EXPECT_NE(error.find("--setup"), std::string::npos) << error;
    EXPECT_EQ(store.Describe(), server.Url("/alice/tasks/"));
    EXPECT_EQ(store.HrefFor("x"), "/alice/tasks/x.ics");
    EXPECT_EQ(store.Put("/alice/tasks/x.ics", "BEGIN:VCALENDAR\r\nEND:VCALENDAR\r\n", "").status, WriteStatus::Failed);
    for (const SeenRequest& r : server.Seen()) EXPECT_EQ(r.target.rfind("/alice/moved/", 0), std::string::npos) << r.target;
}

TEST(CalDavBounds, AHugeAnswerIsAbandoned)
{
    const std::string huge(300 * 1024, 'x');
    for (bool noLength : {false, true}) {
        ScriptedServer server([&](const SeenRequest&) {
            ScriptedReply reply {207, {}, "<D:multistatus xmlns:D=\"DAV:\">" + huge};
            reply.noLength = noLength;
            return reply;
        });
        CalDavAccount account = AccountAt(server.Url("/alice/tasks/"));
        account.maxAnswerBytes = 64 * 1024;
        CalDavStore store(account);
        std::string error;
        EXPECT_FALSE(store.Fetch({"/alice/tasks/a.ics"}, &error));
        EXPECT_NE(error.find("larger than"), std::string::npos) << "no length: " << noLength << ": " << error;
        EXPECT_EQ(error.rfind(server.Url("/alice/tasks/"), 0), 0u) << error;
    }
}

TEST(CalDavBounds, AnAnswerThatStopsComingIsAbandoned)
{
    ScriptedServer server([](const SeenRequest&) {
        ScriptedReply reply;
        reply.silent = true;
        return reply;
    });
    CalDavAccount account = AccountAt(server.Url("/alice/tasks/"));
    account.quietLimitMs = 400;
    CalDavStore store(account);
    QElapsedTimer clock;
    clock.start();
    std::string error;
    EXPECT_FALSE(store.List("", &error));
    EXPECT_LT(clock.elapsed(), 5000);
    EXPECT_NE(error.find("no answer"), std::string::npos) << error;
}

// An answer that keeps coming a byte at a time never goes quiet: every
// request has a time limit for its whole answer, and a sync for all of them,
// so that a server cannot hold a sync (and the data folder's lock) for ever.
TEST(CalDavBounds, AnAnswerThatTricklesIsAbandonedAtItsTimeLimit)
{
    ScriptedServer server([](const SeenRequest&) {
        ScriptedReply reply {207, {}, MultiStatus(std::string(200, ' '))};
        reply.dripMs = 100;
        return reply;
    });
    CalDavAccount account = AccountAt(server.Url("/alice/tasks/"));
    account.quietLimitMs = 1000;
    account.requestLimitMs = 1500;
    CalDavStore store(account);
    QElapsedTimer clock;
    clock.start();
    std::string error;
    EXPECT_FALSE(store.List("", &error));
    EXPECT_LT(clock.elapsed(), 5000);
    EXPECT_NE(error.find("no whole answer within 1 s"), std::string::npos) << error;
    EXPECT_EQ(error.rfind(server.Url("/alice/tasks/"), 0), 0u) << error;
}

TEST(CalDavBounds, ASyncsRequestsTogetherHaveATimeLimit)
{
    ScriptedServer server([](const SeenRequest&) {
        ScriptedReply reply {207, {}, MultiStatus("", "tok")};
        reply.delayMs = 300;
        return reply;
    });
    CalDavAccount account = AccountAt(server.Url("/alice/tasks/"));
    account.syncLimitMs = 1000;
    CalDavStore store(account);
    QElapsedTimer clock;
    clock.start();
    std::string error;
    int answered = 0;
    while (answered < 10 && store.List("tok", &error)) ++answered;
    EXPECT_GE(answered, 1);
    EXPECT_LT(answered, 10);
    EXPECT_LT(clock.elapsed(), 4000);
    EXPECT_NE(error.find("the sync took longer than 1 s"), std::string::npos) << error;
    // Nothing more goes out once the time is up. The request cut off at the
    // limit may reach the server's thread late on a loaded machine: count
    // what it saw once that has settled.
    const auto settle = [] {
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < 500) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    };
    settle();
    const size_t seen = server.Seen().size();
    EXPECT_FALSE(store.List("tok", &error));
    settle();
    EXPECT_EQ(server.Seen().size(), seen);
}

// Each answer is bounded, and so are all of a sync's answers together: a
// collection of thousands of huge items fetched in batches would otherwise
// fill the memory batch by batch.
TEST(CalDavBounds, TheAnswersOfOneSyncAreBoundedTogether)
{
    ScriptedServer server([](const SeenRequest&) {
        return ScriptedReply {207, {}, MultiStatus(EtagResponse("/alice/tasks/a.ics", "\"e\"", std::string(50 * 1024, 'x')))};
    });
    std::vector<std::string> hrefs;
    for (int i = 0; i < 3 * static_cast<int>(CalDavStore::kFetchBatch); ++i) hrefs.push_back("/alice/tasks/" + std::to_string(i) + ".ics");
    CalDavAccount account = AccountAt(server.Url("/alice/tasks/"));
    account.maxAnswerBytes = 64 * 1024;
    account.maxTotalBytes = 128 * 1024;
    CalDavStore store(account);
    std::string error;
    EXPECT_FALSE(store.Fetch(hrefs, &error));
    EXPECT_NE(error.find("larger than"), std::string::npos) << error;
    EXPECT_LE(server.Seen().size(), 3u);
}

// A server may spell an href one way in its listing and another in the
// multiget's answer (a whole URL, escapes of other case, an unreserved
// character escaped or not): both are read to one spelling, or the sync
// would take the item for gone and new.
TEST(CalDavFetch, AnHrefSpelledAnotherWayIsTheOneAskedFor)
{
    // As listed, as the multiget's answer spells it.
    const std::map<std::string, std::string> spellings {
        {"/alice/tasks/%E3%81%82.ics", "/alice/tasks/%e3%81%82.ics"},
        {"/alice/tasks/a%20b.ics", "/alice/tasks/a b.ics"},
        {"/alice/tasks/c~d.ics", "/alice/tasks/c%7Ed.ics"},
        {"/alice/tasks/e%7ef.ics", "/alice/tasks/e~f.ics"},
        {"/alice/tasks/g.ics", "http://127.0.0.1:1/alice/tasks/g.ics"},
    };
    ScriptedServer server([&](const SeenRequest& r) {
        const bool multiget = r.body.find("calendar-multiget") != std::string::npos;
        std::string responses;
        for (const auto& [listed, answered] : spellings)
            responses += multiget ? EtagResponse(answered, "\"e\"", "BEGIN:VCALENDAR&#13;\nEND:VCALENDAR&#13;\n") : EtagResponse(listed, "\"e\"");
        return ScriptedReply {207, {}, MultiStatus(responses, multiget ? "" : "tok")};
    });
    CalDavStore store(AccountAt(server.Url("/alice/tasks/")));
    std::string error;
    const auto listing = store.List("", &error);
    ASSERT_TRUE(listing) << error;
    std::vector<std::string> hrefs;
    for (const RemoteEntry& e : listing->changed) hrefs.push_back(e.href);
    ASSERT_EQ(hrefs.size(), spellings.size());
    const auto items = store.Fetch(hrefs, &error);
    ASSERT_TRUE(items) << error;
    std::set<std::string> got;
    for (const RemoteItem& item : *items) got.insert(item.href);
    EXPECT_EQ(got, std::set<std::string>(hrefs.begin(), hrefs.end()));
}

TEST(CalDavAnswers, MalformedOrWrongAnswersAreClearErrors)
{
    struct Case {
        const char* what;
        ScriptedReply reply;
        const char* expected;
    };
    const Case cases[] = {
        {"cut XML", {207, {}, "<D:multistatus xmlns:D=\"DAV:\"><D:response><D:href>/alice/tasks/a.ics</D:href>"}, "not well-formed"},
        {"wrong tags", {207, {}, "<D:multistatus xmlns:D=\"DAV:\"><D:response></D:multistatus>"}, "not well-formed"},
        {"not a multistatus", {207, {}, "<html><body>Welcome</body></html>"}, "not a WebDAV multistatus"},
        {"empty", {207, {}, ""}, "empty"},
        {"login refused", {401, {{"WWW-Authenticate", "Basic realm=\"x\""}}, "no"}, "refused the login of alice"},
        {"server failure", {500, {}, "boom"}, "failed (500)"},
    };
    for (const Case& c : cases) {
        ScriptedServer server([&](const SeenRequest&) { return c.reply; });
        CalDavStore store(AccountAt(server.Url("/alice/tasks/")));
        std::string error;
        EXPECT_FALSE(store.List("", &error)) << c.what;
        EXPECT_NE(error.find(c.expected), std::string::npos) << c.what << ": " << error;
        EXPECT_EQ(error.rfind(server.Url("/alice/tasks/"), 0), 0u) << c.what << ": " << error;
        EXPECT_EQ(error.find(kPassword), std::string::npos) << c.what;
    }
}

TEST(CalDavListing, ChangesSinceATokenAndAnExpiredTokenFallsBackToEverything)
{
    ScriptedServer server([](const SeenRequest& r) {
        if (r.body.find("<D:sync-token>expired</D:sync-token>") != std::string::npos)
            return ScriptedReply {403, {}, "<D:error xmlns:D=\"DAV:\"><D:valid-sync-token/></D:error>"};
        if (r.body.find("<D:sync-token>tok-1</D:sync-token>") != std::string::npos)
            return ScriptedReply {207, {},
                                  MultiStatus(EtagResponse("/alice/tasks/b.ics", "\"2\"") +
                                                  "<D:response><D:href>/alice/tasks/gone.ics</D:href>"
                                                  "<D:status>HTTP/1.1 404 Not Found</D:status></D:response>",
                                              "tok-2")};
        return ScriptedReply {207, {},
                              MultiStatus(EtagResponse("/alice/tasks/a.ics", "\"1\"") + EtagResponse("/alice/tasks/b.ics", "\"2\""),
                                          "tok-2")};
    });
    CalDavStore store(AccountAt(server.Url("/alice/tasks/")));
    std::string error;

    auto changes = store.List("tok-1", &error);
    ASSERT_TRUE(changes) << error;
    EXPECT_FALSE(changes->complete);
    ASSERT_EQ(changes->changed.size(), 1u);
    EXPECT_EQ(changes->changed[0].href, "/alice/tasks/b.ics");
    EXPECT_EQ(changes->changed[0].etag, "\"2\"");
    EXPECT_EQ(changes->removed, std::vector<std::string> {"/alice/tasks/gone.ics"});
    EXPECT_EQ(changes->token, "tok-2");
    EXPECT_EQ(server.Seen().size(), 1u);

    auto everything = store.List("expired", &error);
    ASSERT_TRUE(everything) << error;
    EXPECT_TRUE(everything->complete);
    EXPECT_EQ(everything->changed.size(), 2u);
    EXPECT_EQ(everything->token, "tok-2");
    ASSERT_EQ(server.Seen().size(), 3u);
    EXPECT_NE(server.Seen()[2].body.find("<D:sync-token></D:sync-token>"), std::string::npos);
}

TEST(CalDavListing, AServerWithoutSyncReportGivesItsEtags)
{
    ScriptedServer server([](const SeenRequest& r) {
        if (r.method == "REPORT") return ScriptedReply {501, {}, "no"};
        // The collection itself and a sub-collection are no items.
        return ScriptedReply {207, {},
                              MultiStatus("<D:response><D:href>/alice/tasks/</D:href><D:propstat><D:prop><D:resourcetype><D:collection/>"
                                          "</D:resourcetype><D:getetag>\"c\"</D:getetag></D:prop><D:status>HTTP/1.1 200 OK</D:status>"
                                          "</D:propstat></D:response>" +
                                          EtagResponse("http://127.0.0.1/alice/tasks/a%20b.ics", "\"1\"") +
                                          EtagResponse("/elsewhere/x.ics", "\"9\""))};
    });
    CalDavStore store(AccountAt(server.Url("/alice/tasks")));
    std::string error;
    auto listing = store.List("", &error);
    ASSERT_TRUE(listing) << error;
    EXPECT_TRUE(listing->complete);
    ASSERT_EQ(listing->changed.size(), 1u);
    EXPECT_EQ(listing->changed[0].href, "/alice/tasks/a%20b.ics");
    EXPECT_TRUE(listing->token.empty());
    ASSERT_EQ(server.Seen().size(), 2u);
    EXPECT_EQ(server.Seen()[1].method, "PROPFIND");
    EXPECT_EQ(server.Seen()[1].headers.at("depth"), "1");
}

TEST(CalDavFetch, ItemsComeInBatchesWithTheirTextUnescaped)
{
    ScriptedServer server([](const SeenRequest& r) {
        std::string responses;
        for (size_t at = r.body.find("<D:href>"); at != std::string::npos; at = r.body.find("<D:href>", at + 1)) {
            const std::string href = r.body.substr(at + 8, r.body.find("</D:href>", at) - at - 8);
            if (href == "/alice/tasks/gone.ics") {
                responses += "<D:response><D:href>" + href + "</D:href><D:status>HTTP/1.1 404 Not Found</D:status></D:response>";
                continue;
            }
            responses += EtagResponse(href, "\"e\"", "BEGIN:VCALENDAR&#13;\nSUMMARY:Milk &amp; bread &lt;2&gt;&#13;\nEND:VCALENDAR&#13;\n");
        }
        return ScriptedReply {207, {}, MultiStatus(responses)};
    });
    std::vector<std::string> hrefs;
    for (int i = 0; i < 250; ++i) hrefs.push_back("/alice/tasks/" + std::to_string(i) + ".ics");
    hrefs.push_back("/alice/tasks/gone.ics");
    CalDavStore store(AccountAt(server.Url("/alice/tasks/")));
    std::string error;
    auto items = store.Fetch(hrefs, &error);
    ASSERT_TRUE(items) << error;
    EXPECT_EQ(items->size(), 250u);
    EXPECT_EQ(server.Seen().size(), 3u);
    EXPECT_EQ(items->front().ics, "BEGIN:VCALENDAR\r\nSUMMARY:Milk & bread <2>\r\nEND:VCALENDAR\r\n");
    EXPECT_EQ(items->front().etag, "\"e\"");
}

TEST(CalDavWrites, ConditionsAndTheirAnswers)
{
    struct Case {
        const char* what;
        bool put;
        std::string ifMatch;
        int status;
        WriteStatus expected;
    };
    const Case cases[] = {
        {"new item", true, "", 201, WriteStatus::Done},
        {"new item already made elsewhere", true, "", 412, WriteStatus::PreconditionFailed},
        {"change", true, "\"1\"", 204, WriteStatus::Done},
        {"change of an item changed elsewhere", true, "\"1\"", 412, WriteStatus::PreconditionFailed},
        {"change of an item deleted elsewhere", true, "\"1\"", 404, WriteStatus::NotFound},
        {"change the server fails", true, "\"1\"", 500, WriteStatus::Failed},
        {"delete", false, "\"1\"", 204, WriteStatus::Done},
        {"delete of an item changed elsewhere", false, "\"1\"", 412, WriteStatus::PreconditionFailed},
        {"delete of an item already gone", false, "\"1\"", 404, WriteStatus::NotFound},
    };
    for (const Case& c : cases) {
        ScriptedServer server([&](const SeenRequest&) { return ScriptedReply {c.status, {{"ETag", "\"new\""}}, {}}; });
        CalDavStore store(AccountAt(server.Url("/alice/tasks/")));
        const std::string href = store.HrefFor("uid/with space@x");
        EXPECT_EQ(href, "/alice/tasks/uid%2Fwith%20space%40x.ics");
        const WriteOutcome outcome = c.put ? store.Put(href, "BEGIN:VCALENDAR\r\nEND:VCALENDAR\r\n", c.ifMatch)
                                           : store.Delete(href, c.ifMatch);
        EXPECT_EQ(outcome.status, c.expected) << c.what << ": " << outcome.error;
        ASSERT_EQ(server.Seen().size(), 1u) << c.what;
        const SeenRequest& seen = server.Seen()[0];
        EXPECT_EQ(seen.target, href) << c.what;
        if (c.ifMatch.empty()) {
            EXPECT_EQ(seen.headers.count("if-match"), 0u) << c.what;
            EXPECT_EQ(seen.headers.at("if-none-match"), "*") << c.what;
        } else {
            EXPECT_EQ(seen.headers.at("if-match"), c.ifMatch) << c.what;
            EXPECT_EQ(seen.headers.count("if-none-match"), 0u) << c.what;
        }
        if (c.expected == WriteStatus::Done && c.put) {
            EXPECT_EQ(outcome.etag, "\"new\"") << c.what;
        }
        if (c.expected == WriteStatus::Failed) {
            EXPECT_EQ(outcome.error.rfind(store.Describe(), 0), 0u) << outcome.error;
        }
    }
    // An href from outside the collection is never written to.
    ScriptedServer server([](const SeenRequest&) { return ScriptedReply {204, {}, {}}; });
    CalDavStore store(AccountAt(server.Url("/alice/tasks/")));
    EXPECT_EQ(store.Put("/bob/tasks/x.ics", "x", "").status, WriteStatus::Failed);
    EXPECT_EQ(store.Delete("/alice/tasks/../other/x.ics", "\"1\"").status, WriteStatus::Failed);
    EXPECT_EQ(server.Connections(), 0);
}

// PutMany goes on to more requests on their way only while the server takes
// the items faster for it: one that answers each in its own time gets more;
// one that works through them one at a time, and loses time to a request
// that waits beside the one it works on (one interpreter taking turns),
// stays at one.
TEST(CalDavWrites, NewItemsGoUpAsManyAtOnceAsTheServerKeepsUp)
{
    for (const bool serial : {false, true}) {
        SCOPED_TRACE(serial ? "a server that takes one at a time" : "a server that works on each at once");
        QElapsedTimer clock;
        clock.start();
        qint64 busyUntil = 0;
        ScriptedServer server([&](const SeenRequest&) {
            constexpr int kWorkMs = 30;
            int delay = kWorkMs;
            if (serial) {
                const qint64 now = clock.elapsed();
                busyUntil = std::max(busyUntil, now) + (busyUntil > now ? 2 * kWorkMs : kWorkMs);
                delay = static_cast<int>(busyUntil - now);
            }
            return ScriptedReply {201, {{"ETag", "\"e\""}}, {}, false, false, delay};
        });
        CalDavStore store(AccountAt(server.Url("/alice/tasks/")));
        for (int batch = 0; batch < 6; ++batch) {
            std::vector<PutRequest> puts;
            for (int i = 0; i < 16; ++i)
                puts.push_back({store.HrefFor("b" + std::to_string(batch) + "-" + std::to_string(i)), "BEGIN:VCALENDAR\r\nEND:VCALENDAR\r\n", ""});
            const std::vector<WriteOutcome> outcomes = store.PutMany(puts);
            for (const WriteOutcome& o : outcomes) ASSERT_EQ(o.status, WriteStatus::Done) << o.error;
        }
        if (serial)
            EXPECT_EQ(store.PutsInFlight(), 1u);
        else
            EXPECT_GT(store.PutsInFlight(), 1u);
        EXPECT_LE(store.PutsInFlight(), CalDavStore::kMaxPutsInFlight);
        for (const SeenRequest& seen : server.Seen()) EXPECT_EQ(seen.headers.at("if-none-match"), "*");
    }
}

TEST(CalDavDiscovery, ACollectionOrAHomeListingItsTaskCollections)
{
    const std::string calendar =
        "<D:resourcetype><D:collection/><C:calendar/></D:resourcetype>";
    auto collection = [&](const std::string& href, const std::string& name, const std::string& comps) {
        return "<D:response><D:href>" + href + "</D:href><D:propstat><D:prop>" + calendar + "<D:displayname>" + name +
               "</D:displayname>" + (comps.empty() ? "" : "<C:supported-calendar-component-set>" + comps + "</C:supported-calendar-component-set>") +
               "</D:prop><D:status>HTTP/1.1 200 OK</D:status></D:propstat></D:response>";
    };
    ScriptedServer server([&](const SeenRequest& r) {
        if (r.target == "/alice/tasks/") return ScriptedReply {207, {}, MultiStatus(collection(r.target, "Tasks", "<C:comp name=\"VTODO\"/>"))};
        if (r.target == "/alice/events/") return ScriptedReply {207, {}, MultiStatus(collection(r.target, "Events", "<C:comp name=\"VEVENT\"/>"))};
        if (r.target == "/") // the server's root names the user's principal
            return ScriptedReply {207, {}, MultiStatus("<D:response><D:href>/</D:href><D:propstat><D:prop><D:current-user-principal>"
                                                        "<D:href>/principals/alice/</D:href></D:current-user-principal></D:prop>"
                                                        "<D:status>HTTP/1.1 200 OK</D:status></D:propstat></D:response>")};
        if (r.target == "/principals/alice/")
            return ScriptedReply {207, {}, MultiStatus("<D:response><D:href>/principals/alice/</D:href><D:propstat><D:prop>"
                                                        "<C:calendar-home-set><D:href>/alice/</D:href></C:calendar-home-set></D:prop>"
                                                        "<D:status>HTTP/1.1 200 OK</D:status></D:propstat></D:response>")};
        return ScriptedReply {207, {},
                              MultiStatus("<D:response><D:href>/alice/</D:href><D:propstat><D:prop><D:resourcetype><D:collection/>"
                                          "</D:resourcetype></D:prop><D:status>HTTP/1.1 200 OK</D:status></D:propstat></D:response>" +
                                          collection("/alice/tasks/", "Tasks &amp; more", "<C:comp name=\"VTODO\"/>") +
                                          collection("/alice/events/", "Events", "<C:comp name=\"VEVENT\"/>") +
                                          collection("/alice/any/", "Anything", ""))};
    });
    std::vector<TaskCollection> choices;
    std::string error;
    EXPECT_EQ(CalDavStore(AccountAt(server.Url("/alice/tasks/"))).Discover(&choices, &error), CalDavStore::Kind::Tasks) << error;
    EXPECT_EQ(CalDavStore(AccountAt(server.Url("/alice/events/"))).Discover(&choices, &error), CalDavStore::Kind::Failed);
    EXPECT_NE(error.find("holds no to-dos"), std::string::npos) << error;
    for (const char* start : {"/alice/", "/"}) {
        choices.clear();
        ASSERT_EQ(CalDavStore(AccountAt(server.Url(start))).Discover(&choices, &error), CalDavStore::Kind::Choices) << start << error;
        ASSERT_EQ(choices.size(), 2u) << start;
        EXPECT_EQ(choices[0].url, server.Url("/alice/tasks/"));
        EXPECT_EQ(choices[0].name, "Tasks & more");
        EXPECT_EQ(choices[1].url, server.Url("/alice/any/"));
    }
}

}  // namespace
}  // namespace mirelan::sync
