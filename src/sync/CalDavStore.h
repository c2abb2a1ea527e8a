#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "sync/CalDavXml.h"
#include "sync/RemoteStore.h"

class QNetworkAccessManager;
class QUrl;

namespace mirelan::sync {

struct CalDavAccount {
    std::string url;       // the collection (or, for Discover, a home or principal)
    std::string user;      // empty: no login
    std::string password;
    std::string caFile;    // PEM certificates of the server's own authority, added to the system's
    int quietLimitMs = 30000;                  // an answer that makes no progress this long is abandoned
    int requestLimitMs = 120000;               // nor one that is not whole this long after it was asked
    int syncLimitMs = 600000;                  // all the requests of one store (one sync) together
    std::int64_t maxAnswerBytes = std::int64_t {32} << 20;
    std::int64_t maxTotalBytes = std::int64_t {128} << 20;  // all its answers together
};

// Whether the URL may be used at all: http or https, a host, no password in
// it, and plain http only to this computer. The reason otherwise.
bool CheckServerUrl(const std::string& url, std::string* error);

// One calendar collection found under a home.
struct TaskCollection {
    std::string url;
    std::string name;
};

// A RemoteStore over one CalDAV collection. Each call runs its requests to
// their end on the calling thread (a local event loop: a QCoreApplication
// must exist). Credentials go only to the collection's own scheme, host and
// port. One store serves one sync: the account's time and size bounds for
// all requests together count from its first request.
class CalDavStore : public RemoteStore {
public:
    explicit CalDavStore(CalDavAccount account);
    ~CalDavStore() override;

    // What the account's URL is. Tasks: a collection that holds to-dos.
    // Choices: a home or principal; `choices` lists its task collections.
    // Failed: `error` says why (also for a calendar without to-dos). A
    // collection that moved on the same server is followed: Describe() then
    // names its new place.
    enum class Kind { Tasks, Choices, Failed };
    Kind Discover(std::vector<TaskCollection>* choices, std::string* error);

    CollectionMark Mark(std::string* error) override;
    std::optional<RemoteListing> List(const std::string& token, std::string* error) override;
    std::optional<std::vector<RemoteItem>> Fetch(const std::vector<std::string>& hrefs, std::string* error) override;
    WriteOutcome Put(const std::string& href, const std::string& ics, const std::string& ifMatch) override;
    std::vector<WriteOutcome> PutMany(const std::vector<PutRequest>& puts) override;
    WriteOutcome Delete(const std::string& href, const std::string& ifMatch) override;
    std::string HrefFor(const std::string& uid) const override;
    std::string Describe() const override;

    // Requests sent so far, for tests of what a sync costs.
    int RequestCount() const { return m_requests; }
    // Items per calendar-multiget.
    static constexpr size_t kFetchBatch = 100;
    // PUTs of a PutMany on their way at once: as many as the server keeps up
    // with, at most kMaxPutsInFlight. It starts at one: a server that is one
    // Python process (Radicale) serves a second request only by taking its
    // interpreter from the first, and a year's first sync took 2.5 % longer
    // with two on their way than with one. Each PutMany of at least
    // kProbeBatch items tries one more on its way than the last, and keeps it
    // only while that took the items at least a tenth faster.
    static constexpr size_t kMaxPutsInFlight = 4;
    static constexpr size_t kProbeBatch = 8;
    size_t PutsInFlight() const { return m_putDepth; }
    // Whether the server has refused the login (401) to any request so far.
    bool LoginRefused() const { return m_loginRefused; }

    struct Answer;

private:
    struct Outgoing {
        std::string method, target, body;
        std::map<std::string, std::string> headers;
    };
    // Up to `depth` requests at a time, answers in the order asked. Once one
    // gets no answer at all (network error, time-out), the rest are not sent.
    std::vector<Answer> SendMany(const std::vector<Outgoing>& requests, size_t depth);
    static std::map<std::string, std::string> PutHeaders(const std::string& ifMatch);
    // What a PutMany of `count` writes that took `took` says of the depth.
    void LearnPutDepth(size_t count, std::chrono::steady_clock::duration took, bool allWritten);
    WriteOutcome PutOutcome(const Answer& answer, const std::string& ifMatch) const;
    Answer Send(const std::string& method, const std::string& target, const std::string& body,
                const std::map<std::string, std::string>& headers);
    std::string Reason(const Answer& answer) const;
    // Why a redirect from `from` to `to` (same server) is not followed, or
    // empty when it is.
    std::string MovedTo(const QUrl& from, const QUrl& to) const;
    // A request whose answer must be a multistatus (207), parsed.
    std::optional<DavMultiStatus> AskMultiStatus(const std::string& method, const std::string& target, const std::string& body,
                                                 const char* depth, std::string* error, int* httpStatus = nullptr);
    std::string Scrub(std::string text) const;
    std::optional<RemoteListing> ListBySync(const std::string& token, std::string* error, int* httpStatus);
    std::optional<RemoteListing> ListByEtags(std::string* error);
    bool IsMember(const std::string& href) const;
    // The answer's response about the collection itself (depth 0), if any.
    const DavResponse* CollectionsOwn(const DavMultiStatus& answer) const;

    CalDavAccount m_account;
    std::string m_base;  // scheme://host[:port]
    std::string m_path;  // the collection's path, ending in "/"
    std::unique_ptr<QNetworkAccessManager> m_net;
    int m_requests = 0;
    // Only while the account is being set up is a collection that moved
    // followed to its new place: later, the sync state names its items at
    // the old one.
    bool m_followMoves = false;
    // A store serves one sync: its time and its answers' bytes are counted
    // from its first request on.
    std::optional<std::chrono::steady_clock::time_point> m_firstRequest;
    std::int64_t m_receivedTotal = 0;
    // PutMany's requests on their way at once, and what it has learnt: the
    // items a second at the depth it keeps, and whether it tries no further.
    size_t m_putDepth = 1;
    mutable bool m_loginRefused = false;  // learnt where a refusal is put in words
    double m_putRate = 0;
    bool m_putDepthSettled = false;
    bool m_putProbing = false;
};

}  // namespace mirelan::sync
