#pragma once

#include <optional>
#include <string>
#include <vector>

namespace mirelan::sync {

// The server's side of a sync as the sync engine sees it: one collection of
// iCalendar objects, each at an href with an ETag. The CalDAV client is one
// such store; the engine's own tests use one held in memory. Texts are UTF-8.

struct RemoteEntry {
    std::string href;  // as the server names it, path only ("/user/tasks/x.ics")
    std::string etag;  // with its quotes, exactly as the server sent it
};

struct RemoteItem {
    std::string href;
    std::string etag;
    std::string ics;  // the whole VCALENDAR text as the server holds it
};

// What the collection holds, or what changed in it since a token.
struct RemoteListing {
    // True: `changed` names every item the collection holds, and an item the
    // caller knew that is not named is gone. False: only the changes since
    // the token, with the gone ones in `removed`.
    bool complete = true;
    std::vector<RemoteEntry> changed;
    std::vector<std::string> removed;  // hrefs
    // The token to ask with next time; empty when the server offers none.
    std::string token;
};

enum class WriteStatus {
    Done,                // written; `etag` holds the new ETag when the server sent one
    PreconditionFailed,  // 412: another device changed or made it meanwhile
    NotFound,            // 404 on a delete or a conditional change: it is gone
    Failed,              // anything else; `error` says what
};

struct WriteOutcome {
    WriteStatus status = WriteStatus::Failed;
    std::string etag;
    std::string error;  // one line naming the server and the reason, never a secret
};

struct PutRequest {
    std::string href;
    std::string ics;
    std::string ifMatch;  // as for Put
};

// A cheap sign of whether the collection changed: its last-modified time as
// the server states it, with the server's own time of the answer. A server
// may have none (a collection's last-modified time is not required of it),
// and one that has it may not move it for every change of a member: the sync
// learns whether to believe it.
struct CollectionMark {
    enum class Kind { None, Given, Failed };
    Kind kind = Kind::None;
    std::string modified;       // exactly as the server wrote it
    long long modifiedAt = -1;  // seconds since 1970; -1 when unreadable
    long long answeredAt = -1;  // the server's clock at its answer; -1 when it gave none
};

class RemoteStore {
public:
    virtual ~RemoteStore() = default;

    // Everything (`token` empty) or what changed since `token`. A token the
    // server no longer accepts gives the complete listing, not a failure.
    // nullopt with `error` set (one line naming the server and the reason)
    // when the server cannot be asked or answers wrongly.
    virtual std::optional<RemoteListing> List(const std::string& token, std::string* error) = 0;

    // The collection's mark, with one small request. Failed, with `error`
    // set as for List, when the server cannot be asked; None when it has no
    // such time (it is not asked again).
    virtual CollectionMark Mark(std::string* /*error*/) { return {}; }

    // The items at these hrefs. An href the server no longer has is left
    // out of the answer; a failure of the whole request gives nullopt.
    virtual std::optional<std::vector<RemoteItem>> Fetch(const std::vector<std::string>& hrefs,
                                                         std::string* error) = 0;

    // Writes one item. `ifMatch` empty: it must be new (If-None-Match: *);
    // else it must still have that ETag (If-Match).
    virtual WriteOutcome Put(const std::string& href, const std::string& ics, const std::string& ifMatch) = 0;

    // Several writes, each as Put would make it, the outcomes in the same
    // order. A store may have several on their way at once; after one fails
    // outright, the later ones may be left unsent (Failed).
    virtual std::vector<WriteOutcome> PutMany(const std::vector<PutRequest>& puts)
    {
        std::vector<WriteOutcome> outcomes;
        for (const PutRequest& p : puts) outcomes.push_back(Put(p.href, p.ics, p.ifMatch));
        return outcomes;
    }

    // Deletes one item if it still has that ETag.
    virtual WriteOutcome Delete(const std::string& href, const std::string& ifMatch) = 0;

    // The href a new item with this UID gets in the collection.
    virtual std::string HrefFor(const std::string& uid) const = 0;

    // "https://host/path" for messages: no user name, no password.
    virtual std::string Describe() const = 0;
};

}  // namespace mirelan::sync
