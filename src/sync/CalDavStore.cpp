#include "sync/CalDavStore.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <functional>

#include "language/TerminalLanguage.h"
#include "sync/CalDavXml.h"
#include "sync/NetworkReasons.h"
#include "sync/SyncText.h"

namespace mirelan::sync {

struct CalDavStore::Answer {
    int status = 0;       // 0: no HTTP answer came; `error` says why
    std::string body;
    std::string etag;
    std::string date;  // the server's Date header
    std::string error;
};

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

bool IsLoopbackHost(const QString& host)
{
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0) return true;
    QHostAddress address;
    return address.setAddress(host) && address.isLoopback();
}

// scheme://host[:port], the part of a URL credentials are bound to.
std::string Origin(const QUrl& url)
{
    return url.adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::RemoveUserInfo)
        .toString(QUrl::FullyEncoded)
        .toStdString();
}

// The path of an href (a path or a whole URL), with "." and ".." taken out,
// so that what is checked is what would be asked for.
std::string PathOf(const std::string& href)
{
    const QUrl url = QUrl(QStringLiteral("http://h/")).resolved(QUrl::fromEncoded(QByteArray::fromStdString(href)));
    return url.path(QUrl::FullyEncoded).toStdString();
}

constexpr const char* kPropfindCollection =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
    "<D:propfind xmlns:D=\"DAV:\" xmlns:C=\"urn:ietf:params:xml:ns:caldav\"><D:prop>"
    "<D:resourcetype/><D:displayname/><C:supported-calendar-component-set/>"
    "<D:current-user-principal/><C:calendar-home-set/>"
    "</D:prop></D:propfind>\n";

constexpr const char* kPropfindModified =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
    "<D:propfind xmlns:D=\"DAV:\"><D:prop><D:getlastmodified/></D:prop></D:propfind>\n";

constexpr const char* kPropfindEtags =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
    "<D:propfind xmlns:D=\"DAV:\"><D:prop><D:resourcetype/><D:getetag/></D:prop></D:propfind>\n";

}  // namespace

bool CheckServerUrl(const std::string& text, std::string* error)
{
    const QUrl url(Q(text), QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty()) {
        *error = Fill(Tr("Terminal", "not a server URL: %1"), {text});
        return false;
    }
    if (!url.password().isEmpty()) {
        // Said without the URL: it holds the password.
        *error = Tr("Terminal", "the URL holds a password; give it through the secret store, --password-command or the prompt instead");
        return false;
    }
    const QString scheme = url.scheme().toLower();
    if (scheme != QLatin1String("https") && scheme != QLatin1String("http")) {
        *error = Fill(Tr("Terminal", "not an http or https URL: %1"), {text});
        return false;
    }
    if (scheme == QLatin1String("http") && !IsLoopbackHost(url.host())) {
        *error = Fill(Tr("Terminal", "%1 is plain http to another computer: the password and the tasks would travel "
                                     "unencrypted; use https"),
                      {text});
        return false;
    }
    return true;
}

CalDavStore::CalDavStore(CalDavAccount account) : m_account(std::move(account)), m_net(new QNetworkAccessManager)
{
    QUrl url(Q(m_account.url));
    if (m_account.user.empty() && !url.userName().isEmpty()) m_account.user = url.userName().toStdString();
    url.setUserInfo(QString());
    m_base = Origin(url);
    m_path = url.path(QUrl::FullyEncoded).toStdString();
    if (m_path.empty() || m_path.back() != '/') m_path += '/';
    // Answers are handled here; nothing is kept between requests.
    m_net->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
    m_net->setCookieJar(nullptr);
}

CalDavStore::~CalDavStore() = default;

std::string CalDavStore::Describe() const { return m_base + m_path; }

std::string CalDavStore::HrefFor(const std::string& uid) const
{
    // Every character outside the unreserved ones is escaped, a "/" too, so a
    // UID can never name a place outside the collection.
    return m_path + QUrl::toPercentEncoding(Q(uid)).toStdString() + ".ics";
}

bool CalDavStore::IsMember(const std::string& href) const
{
    const std::string path = PathOf(href);
    return path.size() > m_path.size() && path.compare(0, m_path.size(), m_path) == 0;
}

std::string CalDavStore::Scrub(std::string text) const
{
    // Last guard: no text this client gives out may carry the password,
    // whatever a library or a server put in it.
    const std::string& secret = m_account.password;
    if (secret.empty()) return text;
    for (size_t at = text.find(secret); at != std::string::npos; at = text.find(secret, at)) text.replace(at, secret.size(), "***");
    return text;
}

CalDavStore::Answer CalDavStore::Send(const std::string& method, const std::string& target, const std::string& body,
                                      const std::map<std::string, std::string>& headers)
{
    return SendMany({Outgoing {method, target, body, headers}}, 1).front();
}

std::vector<CalDavStore::Answer> CalDavStore::SendMany(const std::vector<Outgoing>& requests, size_t depth)
{
    std::vector<Answer> answers(requests.size());
    if (requests.empty()) return answers;
    std::string refused;
    if (!QCoreApplication::instance()) refused = "no QCoreApplication";
    // The whole sync has a time limit, so that no server can hold it (and the
    // data folder's lock) for ever, however it answers.
    using Clock = std::chrono::steady_clock;
    if (!m_firstRequest) m_firstRequest = Clock::now();
    const std::string outOfTime = Fill(Tr("Terminal", "the sync took longer than %1 s"), {std::to_string(m_account.syncLimitMs / 1000)});
    auto syncLeftMs = [&] {
        const auto spent = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - *m_firstRequest).count();
        return static_cast<long long>(m_account.syncLimitMs) - spent;
    };
    if (refused.empty() && syncLeftMs() <= 0) refused = outOfTime;
    // Checked at every request, not only at set-up: an account file edited
    // by hand must not send the password in the clear either.
    if (refused.empty()) CheckServerUrl(m_account.url, &refused);
    // Even an empty TLS configuration loads the TLS library and seeds its
    // random numbers (20 M instructions): only for https.
    const bool secure = QUrl(Q(m_base)).scheme() == QLatin1String("https");
    std::optional<QSslConfiguration> ssl;
    if (secure) ssl = QSslConfiguration::defaultConfiguration();
    if (refused.empty() && secure && !m_account.caFile.empty()) {
        QFile file(Q(m_account.caFile));
        QList<QSslCertificate> certificates;
        if (file.open(QIODevice::ReadOnly)) certificates = QSslCertificate::fromData(file.readAll(), QSsl::Pem);
        if (certificates.isEmpty())
            refused = Fill(Tr("Terminal", "no certificate could be read from %1"), {m_account.caFile});
        else
            ssl->addCaCertificates(certificates);
    }
    if (!refused.empty()) {
        for (Answer& a : answers) a.error = refused;
        return answers;
    }

    // Each request in flight, with what has come of it so far. A request
    // that is redirected goes out again from its slot.
    struct Flight {
        QUrl url;
        int hops = 0;
        QNetworkReply* reply = nullptr;
        std::unique_ptr<QTimer> quiet;
        std::unique_ptr<QTimer> whole;  // the request's own limit, or what is left of the sync's
        QByteArray received;
        bool timedOut = false, tooBig = false, done = false;
        bool tooBigInAll = false, wholeTimedOut = false, syncTimedOut = false;
    };
    std::vector<Flight> flights(requests.size());
    const qint64 limit = m_account.maxAnswerBytes;
    // What this store received before this call, against the bound for all.
    const qint64 totalLimit = m_account.maxTotalBytes;
    const qint64 before = m_receivedTotal;
    QEventLoop loop;
    size_t next = 0, open = 0;
    bool broken = false;  // no answer came to one: the rest are not sent
    const std::string notSent = Tr("Terminal", "not sent: an earlier request failed");

    std::function<void(size_t)> launch;
    std::function<void(size_t)> land;
    auto startMore = [&] {
        while (!broken && open < std::max<size_t>(depth, 1) && next < requests.size()) launch(next++);
        if (open == 0) loop.quit();
    };
    launch = [&](size_t i) {
        Flight& f = flights[i];
        const Outgoing& out = requests[i];
        if (f.hops == 0) f.url = QUrl(Q(m_base)).resolved(QUrl::fromEncoded(QByteArray::fromStdString(out.target)));
        ++m_requests;
        ++open;
        QNetworkRequest request(f.url);
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
        request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
        if (ssl && f.url.scheme() == QLatin1String("https")) request.setSslConfiguration(*ssl);
        if (!m_account.user.empty()) {
            const QByteArray pair = QByteArray::fromStdString(m_account.user + ":" + m_account.password);
            request.setRawHeader("Authorization", "Basic " + pair.toBase64());
        }
        for (const auto& [name, value] : out.headers) request.setRawHeader(QByteArray::fromStdString(name), QByteArray::fromStdString(value));

        f.received.clear();
        f.timedOut = f.tooBig = f.tooBigInAll = f.wholeTimedOut = f.syncTimedOut = false;
        f.quiet = std::make_unique<QTimer>();
        f.quiet->setSingleShot(true);
        // An answer that trickles in never goes quiet: it has a time to be
        // whole in, and so has the sync.
        const long long left = std::max(1LL, syncLeftMs());
        const bool syncFirst = left < m_account.requestLimitMs;
        f.whole = std::make_unique<QTimer>();
        f.whole->setSingleShot(true);
        QNetworkReply* reply = m_net->sendCustomRequest(request, QByteArray::fromStdString(out.method), QByteArray::fromStdString(out.body));
        f.reply = reply;
        QTimer* quiet = f.quiet.get();
        auto progress = [quiet, this] { quiet->start(m_account.quietLimitMs); };
        QObject::connect(quiet, &QTimer::timeout, reply, [&f, reply] {
            f.timedOut = true;
            reply->abort();
        });
        QObject::connect(f.whole.get(), &QTimer::timeout, reply, [&f, reply, syncFirst] {
            f.timedOut = true;
            (syncFirst ? f.syncTimedOut : f.wholeTimedOut) = true;
            reply->abort();
        });
        f.whole->start(static_cast<int>(syncFirst ? left : m_account.requestLimitMs));
        // Bytes of the other answers of this call that have landed.
        auto landed = [&flights, &f, before] {
            qint64 sum = before;
            for (const Flight& other : flights)
                if (&other != &f && other.done) sum += other.received.size();
            return sum;
        };
        QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [&f, reply, progress, limit, totalLimit, landed] {
            progress();
            const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
            if (length.isValid() && length.toLongLong() > limit) {
                f.tooBig = true;
                reply->abort();
            } else if (length.isValid() && landed() + length.toLongLong() > totalLimit) {
                f.tooBig = f.tooBigInAll = true;
                reply->abort();
            }
        });
        QObject::connect(reply, &QNetworkReply::readyRead, reply, [&f, reply, progress, limit, totalLimit, landed] {
            progress();
            f.received += reply->readAll();
            if (f.received.size() > limit) {
                f.tooBig = true;
                reply->abort();
            } else if (landed() + f.received.size() > totalLimit) {
                f.tooBig = f.tooBigInAll = true;
                reply->abort();
            }
        });
        QObject::connect(reply, &QNetworkReply::uploadProgress, reply, progress);
        // Queued: a reply that finishes at once must not land before this returns.
        QObject::connect(reply, &QNetworkReply::finished, &loop, [&land, i] { land(i); }, Qt::QueuedConnection);
        progress();
    };
    land = [&](size_t i) {
        Flight& f = flights[i];
        Answer& answer = answers[i];
        --open;
        QNetworkReply* reply = f.reply;
        f.quiet->stop();
        f.whole->stop();
        if (!f.tooBig && !f.timedOut) f.received += reply->readAll();

        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const QString location = QString::fromUtf8(reply->rawHeader("Location"));
        answer.etag = reply->rawHeader("ETag").toStdString();
        answer.date = reply->rawHeader("Date").toStdString();
        const QNetworkReply::NetworkError netError = reply->error();
        const QString netText = reply->errorString();
        reply->disconnect();
        reply->deleteLater();
        f.reply = nullptr;

        if (f.tooBigInAll) {
            answer.error = Fill(Tr("Terminal", "the answers of this sync are larger than %1 MiB in all"), {std::to_string(totalLimit >> 20)});
        } else if (f.tooBig) {
            answer.error = Fill(Tr("Terminal", "the answer is larger than %1 MiB"), {std::to_string(limit >> 20)});
        } else if (f.syncTimedOut) {
            answer.error = outOfTime;
        } else if (f.wholeTimedOut) {
            answer.error = Fill(Tr("Terminal", "no whole answer within %1 s"), {std::to_string(m_account.requestLimitMs / 1000)});
        } else if (f.timedOut) {
            answer.error = Fill(Tr("Terminal", "no answer for %1 s"), {std::to_string(m_account.quietLimitMs / 1000)});
        } else if (status == 0) {
            answer.error = Scrub(NetworkFailureReason(netError, netText.toStdString()));
        } else if ((status == 301 || status == 302 || status == 303 || status == 307 || status == 308) && !location.isEmpty()) {
            const QUrl nextUrl = f.url.resolved(QUrl(location));
            if (Origin(nextUrl) != m_base) {
                answer.error = Fill(Tr("Terminal", "the server sent the request on to %1, another server; it was not "
                                                   "followed, so the login was not sent there"),
                                    {Origin(nextUrl)});
            } else if (++f.hops >= 5) {
                answer.error = Tr("Terminal", "too many redirects");
            } else if (const std::string moved = MovedTo(f.url, nextUrl); !moved.empty()) {
                answer.error = moved;
            } else {
                // The collection itself has moved (only while it is being
                // set up): its members are named under the new path from
                // now on, and are asked for there.
                if (f.url.path(QUrl::FullyEncoded).toStdString() == m_path) {
                    m_path = nextUrl.path(QUrl::FullyEncoded).toStdString();
                    if (m_path.empty() || m_path.back() != '/') m_path += '/';
                }
                f.url = nextUrl;
                answer.etag.clear();
                launch(i);
                return;
            }
        } else {
            answer.status = status;
            answer.body = f.received.toStdString();
        }
        f.done = true;
        m_receivedTotal += f.received.size();
        if (answer.status == 0) broken = true;
        startMore();
    };

    startMore();
    if (open > 0) loop.exec();
    for (size_t i = 0; i < requests.size(); ++i) {
        if (!flights[i].done && answers[i].error.empty()) answers[i].error = notSent;
    }
    return answers;
}

std::string CalDavStore::MovedTo(const QUrl& from, const QUrl& to) const
{
    if (m_followMoves) return {};
    std::string path = to.path(QUrl::FullyEncoded).toStdString();
    const std::string asked = from.path(QUrl::FullyEncoded).toStdString();
    if (asked == m_path || asked + "/" == m_path) {
        // The collection's own name with or without its last slash is still it.
        if (path.empty() || path.back() != '/') path += '/';
        if (path == m_path) return {};
        const std::string there = m_base + path;
        return Fill(Tr("Terminal", "the task collection has moved to %1; nothing was synced (to sync with it there, set it "
                                   "up again: mirelan sync --setup %1)"),
                    {there});
    }
    // A member sent on to another member is followed; one sent out of the
    // collection would be written or read where the state does not look.
    if (IsMember(path)) return {};
    return Fill(Tr("Terminal", "the server sent %1 on to %2, outside the task collection; it was not followed (if the "
                               "collection has moved, set it up again: mirelan sync --setup URL)"),
                {asked, path});
}

std::string CalDavStore::Reason(const Answer& answer) const
{
    std::string reason;
    const int s = answer.status;
    if (s == 0)
        reason = answer.error;
    else if (s == 401) {
        m_loginRefused = true;
        reason = m_account.user.empty() ? Tr("Terminal", "the server asks for a login (401); set up with --user")
                                        : Fill(Tr("Terminal", "the server refused the login of %1 (401)"), {m_account.user});
    } else if (s == 403)
        reason = Tr("Terminal", "the server forbids it (403)");
    else if (s == 404)
        reason = Tr("Terminal", "there is nothing at this URL (404)");
    else if (s >= 500)
        reason = Fill(Tr("Terminal", "the server failed (%1)"), {std::to_string(s)});
    else
        reason = Fill(Tr("Terminal", "unexpected answer %1"), {std::to_string(s)});
    return Describe() + ": " + Scrub(reason);
}

std::optional<DavMultiStatus> CalDavStore::AskMultiStatus(const std::string& method, const std::string& target,
                                                          const std::string& body, const char* depth, std::string* error,
                                                          int* httpStatus)
{
    const Answer a = Send(method, target, body, {{"Depth", depth}, {"Content-Type", "application/xml; charset=utf-8"}});
    if (httpStatus) *httpStatus = a.status;
    if (a.status != 207) {
        *error = Reason(a);
        return std::nullopt;
    }
    std::string why;
    auto parsed = ParseMultiStatus(a.body, &why);
    if (!parsed) *error = Describe() + ": " + why;
    return parsed;
}

const DavResponse* CalDavStore::CollectionsOwn(const DavMultiStatus& answer) const
{
    const DavResponse* me = nullptr;
    for (const DavResponse& r : answer.responses)
        if (PathOf(r.href) == m_path || PathOf(r.href) + "/" == m_path) me = &r;
    // A server may spell the URL it was asked for its own way; the only answer is its.
    if (!me && answer.responses.size() == 1) me = &answer.responses.front();
    return me;
}

CalDavStore::Kind CalDavStore::Discover(std::vector<TaskCollection>* choices, std::string* error)
{
    auto multistatus = [&](const std::string& target, const char* depth) {
        return AskMultiStatus("PROPFIND", target, kPropfindCollection, depth, error);
    };
    // Setting up is where a collection that moved is followed to its place.
    m_followMoves = true;
    struct Restore {
        bool& flag;
        ~Restore() { flag = false; }
    } restore {m_followMoves};

    auto self = multistatus(m_path, "0");
    if (!self) return Kind::Failed;
    const DavResponse* me = CollectionsOwn(*self);
    if (!me) {
        *error = Describe() + ": " + Tr("Terminal", "the server said nothing about this URL");
        return Kind::Failed;
    }
    if (me->isCalendar) {
        // A calendar that names its components must name VTODO; one that
        // names none takes every kind.
        if (me->compsGiven && !me->holdsTodos) {
            *error = Describe() + ": " + Tr("Terminal", "this calendar holds no to-dos");
            return Kind::Failed;
        }
        return Kind::Tasks;
    }

    // A principal or a home: find the home and list its calendars that take to-dos.
    std::string home = me->calendarHomeHref;
    if (home.empty() && !me->principalHref.empty() && PathOf(me->principalHref) != m_path) {
        auto principal = multistatus(PathOf(me->principalHref), "0");
        if (!principal) return Kind::Failed;
        for (const DavResponse& r : principal->responses)
            if (!r.calendarHomeHref.empty()) home = r.calendarHomeHref;
    }
    const std::string homePath = home.empty() ? m_path : PathOf(home);
    auto listing = multistatus(homePath, "1");
    if (!listing) return Kind::Failed;
    choices->clear();
    for (const DavResponse& r : listing->responses) {
        if (!r.isCalendar || (r.compsGiven && !r.holdsTodos)) continue;
        const std::string path = PathOf(r.href);
        choices->push_back({m_base + path, r.displayName});
    }
    if (choices->empty()) {
        *error = Describe() + ": " + Tr("Terminal", "no task collection here or under it");
        return Kind::Failed;
    }
    return Kind::Choices;
}

CollectionMark CalDavStore::Mark(std::string* error)
{
    CollectionMark mark;
    const Answer a = Send("PROPFIND", m_path, kPropfindModified, {{"Depth", "0"}, {"Content-Type", "application/xml; charset=utf-8"}});
    if (a.status != 207) {
        // Down, a refused login, a missing collection or a failing server
        // fail the sync here as the listing would; any other refusal only
        // means there is no such time to be had.
        if (a.status == 0 || a.status == 401 || a.status == 403 || a.status == 404 || a.status >= 500) {
            mark.kind = CollectionMark::Kind::Failed;
            *error = Reason(a);
        }
        return mark;
    }
    std::string why;
    const auto parsed = ParseMultiStatus(a.body, &why);
    if (!parsed) {
        mark.kind = CollectionMark::Kind::Failed;
        *error = Describe() + ": " + why;
        return mark;
    }
    const DavResponse* me = CollectionsOwn(*parsed);
    if (!me || me->lastModified.empty()) return mark;
    mark.kind = CollectionMark::Kind::Given;
    mark.modified = me->lastModified;
    mark.modifiedAt = ParseHttpDate(me->lastModified);
    // A Date sent twice (a proxy that adds its own) comes joined by ", ":
    // the first one is read.
    const size_t joined = a.date.find(" GMT, ");
    mark.answeredAt = ParseHttpDate(joined == std::string::npos ? a.date : a.date.substr(0, joined + 4));
    return mark;
}

std::optional<RemoteListing> CalDavStore::ListBySync(const std::string& token, std::string* error, int* httpStatus)
{
    RemoteListing listing;
    listing.complete = token.empty();
    std::string asked = token;
    // A server may cut a long answer (507 on the collection itself) and give a
    // token to go on from: ask again until it is whole.
    for (int round = 0; round < 100; ++round) {
        const std::string body = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                                 "<D:sync-collection xmlns:D=\"DAV:\"><D:sync-token>" +
                                 XmlEscape(asked) +
                                 "</D:sync-token><D:sync-level>1</D:sync-level>"
                                 "<D:prop><D:getetag/></D:prop></D:sync-collection>\n";
        auto parsed = AskMultiStatus("REPORT", m_path, body, "0", error, httpStatus);
        if (!parsed) return std::nullopt;
        bool truncated = false;
        for (const DavResponse& r : parsed->responses) {
            if (!IsMember(r.href)) {
                if (r.status == 507) truncated = true;
                continue;
            }
            const std::string href = PathOf(r.href);
            if (r.status == 404) {
                listing.removed.push_back(href);
            } else if (!r.isCollection && !r.etag.empty()) {
                listing.changed.push_back({href, r.etag});
            }
        }
        listing.token = parsed->syncToken;
        if (!truncated || parsed->syncToken.empty() || parsed->syncToken == asked) return listing;
        asked = parsed->syncToken;
    }
    return listing;
}

std::optional<RemoteListing> CalDavStore::ListByEtags(std::string* error)
{
    auto parsed = AskMultiStatus("PROPFIND", m_path, kPropfindEtags, "1", error);
    if (!parsed) return std::nullopt;
    RemoteListing listing;
    for (const DavResponse& r : parsed->responses)
        if (IsMember(r.href) && !r.isCollection && !r.etag.empty()) listing.changed.push_back({PathOf(r.href), r.etag});
    return listing;
}

std::optional<RemoteListing> CalDavStore::List(const std::string& token, std::string* error)
{
    // The answers by which a server says it cannot do this REPORT, or not
    // with this token (403 valid-sync-token, 409, 410): anything else is a
    // failure that asking another way would only repeat.
    auto cannot = [](int s) { return s == 400 || s == 403 || s == 405 || s == 409 || s == 410 || s == 415 || s == 422 || s == 501; };
    int status = 0;
    if (auto listing = ListBySync(token, error, &status)) return listing;
    if (!cannot(status)) return std::nullopt;
    if (!token.empty()) {
        if (auto listing = ListBySync("", error, &status)) return listing;
        if (!cannot(status)) return std::nullopt;
    }
    // A server without sync-collection: the ETags of the whole collection.
    return ListByEtags(error);
}

std::optional<std::vector<RemoteItem>> CalDavStore::Fetch(const std::vector<std::string>& hrefs, std::string* error)
{
    std::vector<RemoteItem> items;
    for (size_t start = 0; start < hrefs.size(); start += kFetchBatch) {
        std::string body = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                           "<C:calendar-multiget xmlns:D=\"DAV:\" xmlns:C=\"urn:ietf:params:xml:ns:caldav\">"
                           "<D:prop><D:getetag/><C:calendar-data/></D:prop>";
        const size_t end = std::min(hrefs.size(), start + kFetchBatch);
        for (size_t i = start; i < end; ++i) body += "<D:href>" + XmlEscape(hrefs[i]) + "</D:href>";
        body += "</C:calendar-multiget>\n";
        auto parsed = AskMultiStatus("REPORT", m_path, body, "1", error);
        if (!parsed) return std::nullopt;
        for (const DavResponse& r : parsed->responses) {
            if (!IsMember(r.href) || !r.hasCalendarData) continue;
            items.push_back({PathOf(r.href), r.etag, r.calendarData});
        }
    }
    return items;
}

std::map<std::string, std::string> CalDavStore::PutHeaders(const std::string& ifMatch)
{
    std::map<std::string, std::string> headers {{"Content-Type", "text/calendar; charset=utf-8"}};
    if (ifMatch.empty())
        headers["If-None-Match"] = "*";
    else
        headers["If-Match"] = ifMatch;
    return headers;
}

WriteOutcome CalDavStore::PutOutcome(const Answer& a, const std::string& ifMatch) const
{
    WriteOutcome outcome;
    if (a.status >= 200 && a.status < 300) {
        outcome.status = WriteStatus::Done;
        outcome.etag = a.etag;
    } else if (a.status == 412) {
        outcome.status = WriteStatus::PreconditionFailed;
    } else if (a.status == 404 && !ifMatch.empty()) {
        outcome.status = WriteStatus::NotFound;
    } else {
        outcome.error = Reason(a);
    }
    return outcome;
}

void CalDavStore::LearnPutDepth(size_t count, std::chrono::steady_clock::duration took, bool allWritten)
{
    if (m_putDepthSettled || count < kProbeBatch) return;
    // A batch with refusals says nothing of how fast the server writes.
    if (!allWritten) return;
    const double seconds = std::chrono::duration<double>(took).count();
    const double rate = seconds > 0 ? static_cast<double>(count) / seconds : 0;
    if (m_putProbing) {
        m_putProbing = false;
        if (rate < m_putRate * 1.1) {
            // Not faster with one more: the server does not keep up with it.
            --m_putDepth;
            m_putDepthSettled = true;
            return;
        }
    }
    m_putRate = rate;
    if (m_putDepth >= kMaxPutsInFlight) {
        m_putDepthSettled = true;
        return;
    }
    ++m_putDepth;
    m_putProbing = true;
}

WriteOutcome CalDavStore::Put(const std::string& href, const std::string& ics, const std::string& ifMatch)
{
    return PutMany({PutRequest {href, ics, ifMatch}}).front();
}

std::vector<WriteOutcome> CalDavStore::PutMany(const std::vector<PutRequest>& puts)
{
    std::vector<WriteOutcome> outcomes(puts.size());
    std::vector<Outgoing> requests;
    std::vector<size_t> sent;
    for (size_t i = 0; i < puts.size(); ++i) {
        if (!IsMember(puts[i].href)) {
            outcomes[i].error = Describe() + ": " + Fill(Tr("Terminal", "%1 is outside the collection"), {puts[i].href});
            continue;
        }
        requests.push_back({"PUT", PathOf(puts[i].href), puts[i].ics, PutHeaders(puts[i].ifMatch)});
        sent.push_back(i);
    }
    const auto began = std::chrono::steady_clock::now();
    const std::vector<Answer> answers = SendMany(requests, m_putDepth);
    for (size_t k = 0; k < sent.size(); ++k) outcomes[sent[k]] = PutOutcome(answers[k], puts[sent[k]].ifMatch);
    LearnPutDepth(requests.size(), std::chrono::steady_clock::now() - began,
                  std::all_of(answers.begin(), answers.end(), [](const Answer& a) { return a.status >= 200 && a.status < 300; }));
    return outcomes;
}

WriteOutcome CalDavStore::Delete(const std::string& href, const std::string& ifMatch)
{
    WriteOutcome outcome;
    if (!IsMember(href)) {
        outcome.error = Describe() + ": " + Fill(Tr("Terminal", "%1 is outside the collection"), {href});
        return outcome;
    }
    std::map<std::string, std::string> headers;
    if (!ifMatch.empty()) headers["If-Match"] = ifMatch;
    const Answer a = Send("DELETE", PathOf(href), {}, headers);
    if (a.status >= 200 && a.status < 300)
        outcome.status = WriteStatus::Done;
    else if (a.status == 412)
        outcome.status = WriteStatus::PreconditionFailed;
    else if (a.status == 404)
        outcome.status = WriteStatus::NotFound;
    else
        outcome.error = Reason(a);
    return outcome;
}

}  // namespace mirelan::sync
