#pragma once

// The plan's own workings, shared by the files it is written in; no one
// else includes this.

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "sync/SyncPlan.h"
#include "sync/TodoMapping.h"

namespace mirelan::sync::planning {

using Kind = StateRecord::Kind;
using Op = Operation::Kind;

inline TaskEntry EntryOf(const TaskForm& form)
{
    return TaskEntry {std::u16string(1, form.done ? kDoneMark : kOpenMark), form.text, form.remark};
}

inline TaskForm FormOf(const std::string& list, const TaskEntry& entry)
{
    return TaskForm {list, entry.text, entry.remark, !entry.IsOpen()};
}

inline Operation Write(Op kind, const std::string& href, const std::string& ifMatch, const std::string& ics)
{
    Operation op;
    op.kind = kind;
    op.href = href;
    op.ifMatch = ifMatch;
    op.ics = ics;
    return op;
}

inline Operation OfList(Op kind, const std::string& list, const std::vector<TaskEntry>& tasks = {})
{
    Operation op;
    op.kind = kind;
    op.list = list;
    op.tasks = tasks;
    return op;
}

// What the server did to an item since the last sync.
enum class ServerChange { None, Changed, Removed, Malformed };
// What the lists did to a task since the last sync.
enum class LocalChange { None, Changed, Removed, Retired, Unknown };

// One item the state knew (or one found on both sides as copies of a
// repeating task's occurrence), and where the sync takes it.
struct Course {
    bool inState = true;  // false: the state has no record of it to fall back to
    StateRecord before;   // as the state had it, with what the server showed since that changes nothing shown
    StateRecord after;    // as the state will have it
    bool keep = true;     // false: the item leaves the state
    ServerChange server = ServerChange::None;
    RemoteItem item;  // when fetched
    ItemView view;    // of `item`
    LocalChange local = LocalChange::None;
    TaskForm localForm;              // when Changed
    std::vector<std::string> lists;  // the lists this course changes
    int operation = -1;
};

class Planner {
public:
    Planner(const PlanInput& in, PlanContext& context) : m_in(in), m_context(context) { m_plan.lists = in.lists; }

    SyncPlan Run();

private:
    // What must be fetched or read before anything can be decided, as
    // operations of the plan; true when nothing must.
    bool Known();
    // Whether a record of the state takes part (a pending one only when the
    // server has it, and is not an occurrence another folder may have sent).
    bool Kept(const StateRecord& r, std::map<std::string, std::string>::const_iterator found) const;
    // The courses of the state's items and the items new to it.
    void ReadServer();
    // Which lists changed on disk; those not read yet are to be read.
    void NameLists();
    void MatchLocal();
    void Decide();
    void DecideOne(Course& c);
    void DecideNew();
    void WriteFor(Course& c);

    LocalList* Work(const std::string& list);
    bool Room(const std::string& list, int wanted);
    bool RemoveTask(const std::string& list, const TaskForm& form, const TaskForm* replacement = nullptr);
    void AddTask(const std::string& list, const TaskForm& form);
    // The one place a list is left to the next sync: it keeps no stamp, so
    // the next sync reads it whatever its file's size and time.
    void Leave(const std::string& list);
    void Unresolved(Course& c);
    void NoteFull(const std::string& list);
    void NoteMalformed(const std::string& href, const std::string& problem);
    std::optional<Date> CutOff();

    void SetServerItem(Course& c, const RemoteItem& item);
    void PlaceFromServer(Course& c, const TaskForm& form);
    // A new item for the task; `occurrence` the identity of the repeating
    // task's occurrence it is, when it is one, taken as the item's UID while
    // no item of the collection has it yet.
    void CreateFor(const TaskForm& form, const std::string& occurrence = {});
    // The server's item of a repeating task's occurrence and this folder's
    // own copy, both new to the state: one task, whose common form is the
    // occurrence as its rule wrote it.
    void PairOccurrence(const TaskForm& mine, const RemoteItem& item, const ItemView& view);

    const PlanInput& m_in;
    PlanContext& m_context;
    SyncPlan m_plan;

    std::map<std::string, std::string> m_listed;  // href -> ETag, the gone left out
    std::set<std::string> m_wanted;               // the state's items whose server side is to be seen
    std::set<std::string> m_wantedNew;            // items new to the state
    std::set<std::string> m_withTasks;            // lists the state agreed tasks in
    std::map<std::string, bool> m_changedOnDisk;
    std::set<std::string> m_toRead;
    std::optional<std::optional<Date>> m_cutOff;

    std::vector<Course> m_courses;
    std::vector<RemoteItem> m_newItems;  // items the state did not know
    std::vector<ItemView> m_newViews;
    std::vector<TaskForm> m_newLocal;  // tasks the lists hold that the state did not know
    std::vector<Operation> m_creates;  // new items to send
    std::vector<StateRecord> m_created;
    std::vector<StateRecord> m_placed;       // server items newly written into the lists or kept aside
    std::set<std::string> m_occurrenceUids;  // the UIDs of m_created that are occurrences' identities
};

}  // namespace mirelan::sync::planning
