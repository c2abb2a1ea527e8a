#pragma once

#include <ctime>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "sync/HistoryReach.h"
#include "sync/RemoteStore.h"
#include "sync/SyncState.h"
#include "values/Date.h"
#include "values/TaskList.h"

namespace mirelan::sync {

// A sync decides before it sends: `Plan` takes what the state agreed, what
// the lists hold and what the server holds, and gives every operation the
// sync is to carry out, each with the condition the server must meet. It
// reads nothing and writes nothing, so it is the same for the same inputs;
// what it cannot decide without (an item's text, a list's tasks) it asks for
// as operations of their own, and the sync asks again with the answers.

// The server's collection as far as this sync has seen it.
struct ServerView {
    // True: `listed` names every item, and one the state knew that is not
    // named is gone. False: the changes since the state's token only.
    bool complete = true;
    std::vector<RemoteEntry> listed;  // in the server's order; an empty ETag is unknown: to be fetched
    std::set<std::string> removed;    // gone: listed so, not found when fetched, a 404
    std::vector<RemoteItem> fetched;  // in the order the server gave them

    // The item is there with this ETag (empty: not known, so fetched again).
    void Listed(const std::string& href, const std::string& etag);
    // The items are there as fetched.
    void Fetched(std::vector<RemoteItem> items);
    // The items are there as this sync wrote them.
    void Written(std::vector<RemoteItem> items);
    void Gone(const std::string& href);
};

// One list as the plan sees it.
struct LocalList {
    enum class State { Unread, Read, Unreadable };
    State state = State::Unread;
    std::vector<TaskEntry> tasks;  // when Read: in slot order
    ListStamp stamp;               // its file's when the sync began, to compare with the state's
    ListStamp read;                // its file's when read: a write must still find it so
    bool touched = false;          // this sync changed its tasks: they differ from the file's
};

// What the plan asks of the world besides its inputs: where a new item goes,
// a new UID, the retention sweep's day, a repeating task's occurrence.
class PlanContext {
public:
    virtual ~PlanContext() = default;
    virtual std::string HrefFor(const std::string& uid) const = 0;
    virtual std::string NewUid() = 0;
    virtual std::optional<Date> RetentionCutOff() = 0;
    virtual std::string OccurrenceOf(const TaskForm& form) = 0;
};

struct PlanInput {
    SyncState state;                         // as the last sync left it, with this sync's writes done so far
    std::map<std::string, LocalList> lists;  // by list: every list with a file now, and those read
    ServerView server;
    Date today;
    std::time_t now = 0;
    // The done tasks of how many past days go up (kAllHistory: all); the
    // state's `history` is the one its lists' stamps were taken under.
    int history = kAllHistory;
    std::string serverName;  // for notes: "https://host/path"
    // What the server answered earlier writes of this sync.
    std::set<std::string> leftAlone;        // items refused (412) too often: left to the next sync
    std::vector<TaskForm> refusedNew;       // new tasks whose new item was refused: sent next time
    std::map<std::string, TaskForm> raced;  // href -> this folder's occurrence another device sent first
};

struct Operation {
    enum class Kind {
        Fetch,      // read the item at `href`
        ReadList,   // read the tasks of `list`
        PutNew,     // send `ics` to `href` as a new item: If-None-Match: *
        PutChange,  // send `ics` to `href` over the item: If-Match `ifMatch`
        Delete,     // delete the item at `href`: If-Match `ifMatch`
        WriteList,  // make `list` hold `tasks`, if its file still has the stamp it was read with
    };
    Kind kind = Kind::Fetch;
    std::string href;
    std::string ifMatch;
    std::string ics;
    std::string list;
    std::vector<TaskEntry> tasks;
    ListStamp stamp;          // WriteList: the stamp its file must still have
    bool occurrence = false;  // PutNew: its UID is a repeating task's occurrence's, which another folder may send too

    bool IsServerWrite() const { return kind == Kind::PutNew || kind == Kind::PutChange || kind == Kind::Delete; }
};

// One item of the state to be, and what it waits for.
struct PlannedRecord {
    std::optional<StateRecord> after;   // none: the item leaves the state
    std::optional<StateRecord> before;  // as the state had it; none for an item new to it
    int operation = -1;                 // the server write it waits for: `after` once done, `before` when refused
    std::vector<std::string> lists;     // the lists whose writing `after` relies on
};

struct SyncPlan {
    // Reads first (Fetch, ReadList: when there are any, nothing else is
    // decided yet); else the server's writes (changes and deletes, then new
    // items), then the lists' writes.
    std::vector<Operation> operations;
    std::vector<PlannedRecord> records;
    std::map<std::string, LocalList> lists;  // the lists as they are to be
    std::set<std::string> leftForNext;       // lists the next sync reads again, whatever their stamps
    bool unresolved = false;                 // something waits for the next sync: keep the state's token
    std::map<std::string, int> waiting;      // full lists: how many to-dos stay on the server
    std::vector<std::string> notes;          // malformed items skipped
    int received = 0;
    int conflicts = 0;

    bool Reads() const
    {
        return !operations.empty() &&
               (operations.front().kind == Operation::Kind::Fetch || operations.front().kind == Operation::Kind::ReadList);
    }
};

SyncPlan Plan(const PlanInput& input, PlanContext& context);

// How the UID of a repeating task's occurrence begins.
inline constexpr std::string_view kOccurrencePrefix = "mirelan-occurrence-";

}  // namespace mirelan::sync
