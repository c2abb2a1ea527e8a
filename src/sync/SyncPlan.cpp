#include "sync/SyncPlan.h"

#include <algorithm>

#include "sync/TaskMatching.h"
#include "sync/TodoMapping.h"

namespace mirelan::sync {

namespace {

using Kind = StateRecord::Kind;
using Op = Operation::Kind;

TaskEntry EntryOf(const TaskForm& form)
{
    return TaskEntry {std::u16string(1, form.done ? kDoneMark : kOpenMark), form.text, form.remark};
}

TaskForm FormOf(const std::string& list, const TaskEntry& entry)
{
    return TaskForm {list, entry.text, entry.remark, !entry.IsOpen()};
}

Operation Write(Op kind, const std::string& href, const std::string& ifMatch, const std::string& ics)
{
    Operation op;
    op.kind = kind;
    op.href = href;
    op.ifMatch = ifMatch;
    op.ics = ics;
    return op;
}

Operation OfList(Op kind, const std::string& list, const std::vector<TaskEntry>& tasks = {})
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
    // The courses of the state's items and the items new to it; false when
    // items are still to be fetched.
    bool ReadServer();
    // Which lists changed on disk; false when some of them are still to be read.
    bool NameLists();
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

LocalList* Planner::Work(const std::string& list)
{
    LocalList& w = m_plan.lists[list];
    switch (w.state) {
    case LocalList::State::Read: return &w;
    case LocalList::State::Unreadable: Leave(list); return nullptr;
    case LocalList::State::Unread: break;
    }
    // Decided once it is read; until then taken for empty, so that the
    // rest of the plan tells every other list it needs.
    m_toRead.insert(list);
    return &w;
}

bool Planner::Room(const std::string& list, int wanted)
{
    LocalList* w = Work(list);
    return w && static_cast<int>(w->tasks.size()) + wanted <= TaskList::kSlots;
}

bool Planner::RemoveTask(const std::string& list, const TaskForm& form, const TaskForm* replacement)
{
    LocalList* w = Work(list);
    if (!w) return false;
    const TaskEntry wanted = EntryOf(form);
    for (auto it = w->tasks.begin(); it != w->tasks.end(); ++it) {
        if (it->text == wanted.text && it->remark == wanted.remark && it->status == wanted.status) {
            // A task changed in its own list keeps its place there.
            if (replacement) *it = EntryOf(*replacement);
            else w->tasks.erase(it);
            w->touched = true;
            return true;
        }
    }
    return false;
}

void Planner::AddTask(const std::string& list, const TaskForm& form)
{
    LocalList* w = Work(list);
    w->tasks.push_back(EntryOf(form));
    w->touched = true;
}

void Planner::Leave(const std::string& list) { m_plan.leftForNext.insert(list); }

void Planner::Unresolved(Course& c)
{
    c.after = c.before;
    c.keep = true;
    m_plan.unresolved = true;
    if (IsList(c.before.form.list)) Leave(c.before.form.list);
    if (c.local == LocalChange::Changed) Leave(c.localForm.list);
}

void Planner::NoteFull(const std::string& list)
{
    ++m_plan.waiting[list];
    m_plan.unresolved = true;
    Leave(list);
}

void Planner::NoteMalformed(const std::string& href, const std::string& problem)
{
    m_plan.notes.push_back("skipped the item " + href + " on " + m_in.serverName + ": " + problem);
    m_plan.unresolved = true;
}

std::optional<Date> Planner::CutOff()
{
    if (!m_cutOff) m_cutOff = m_context.RetentionCutOff();
    return *m_cutOff;
}

bool Planner::ReadServer()
{
    const ServerView& server = m_in.server;
    std::map<std::string, std::string> listed;
    for (const RemoteEntry& e : server.listed) listed[e.href] = e.etag;
    std::vector<std::string> wanted;
    std::set<std::string> wantedKnown;
    std::map<std::string, size_t> courseOf;
    m_courses.reserve(m_in.state.records.size());
    for (const StateRecord& r : m_in.state.records) {
        Course c;
        c.before = r;
        const auto found = server.removed.count(r.href) ? listed.end() : listed.find(r.href);
        if (r.kind == Kind::Pending) {
            // Sent before a sync was cut short, or never: adopted when the
            // server has it, else its task is new again. An occurrence's
            // item there may be another folder's copy that won the race:
            // both are new again, and paired as copies of one occurrence.
            if (found == listed.end() || r.uid.starts_with(kOccurrencePrefix)) continue;
            c.before.kind = Kind::Agreed;
            c.before.etag.clear();
        }
        c.after = c.before;
        if (found != listed.end()) {
            if (found->second != c.before.etag || found->second.empty()) {
                wanted.push_back(r.href);
                wantedKnown.insert(r.href);
            }
        } else if (server.complete || server.removed.count(r.href)) {
            c.server = ServerChange::Removed;
        }
        courseOf[r.href] = m_courses.size();
        m_courses.push_back(std::move(c));
    }
    std::set<std::string> wantedNew;
    for (const auto& [href, etag] : server.listed) {
        if (!courseOf.count(href) && !server.removed.count(href)) wantedNew.insert(href);
    }
    std::set<std::string> got, asked;
    for (const RemoteItem& item : server.fetched) {
        if (!got.insert(item.href).second) continue;
        const auto course = courseOf.find(item.href);
        if (course == courseOf.end()) {
            if (!wantedNew.count(item.href)) continue;
            m_newViews.push_back(ReadItem(item.ics, m_in.today));
            m_newItems.push_back(item);
        } else if (wantedKnown.count(item.href)) {
            SetServerItem(m_courses[course->second], item);
        }
    }
    bool whole = true;
    for (const std::string& href : wanted) {
        if (got.count(href)) continue;
        if (server.removed.count(href)) {
            // Listed but gone by the time it was fetched.
            m_courses[courseOf[href]].server = ServerChange::Removed;
            continue;
        }
        if (asked.insert(href).second) m_plan.operations.push_back(Write(Op::Fetch, href, {}, {}));
        whole = false;
    }
    for (const auto& [href, etag] : server.listed) {
        if (!wantedNew.count(href) || got.count(href)) continue;
        if (asked.insert(href).second) m_plan.operations.push_back(Write(Op::Fetch, href, {}, {}));
        whole = false;
    }
    return whole;
}

void Planner::SetServerItem(Course& c, const RemoteItem& item)
{
    c.item = item;
    c.view = ReadItem(item.ics, m_in.today);
    switch (c.view.kind) {
    case ItemView::Kind::Malformed: c.server = ServerChange::Malformed; return;
    case ItemView::Kind::Cancelled:
    case ItemView::Kind::NotATask: c.server = ServerChange::Removed; return;
    case ItemView::Kind::Task: break;
    }
    const bool shown = c.before.kind == Kind::Agreed || c.before.kind == Kind::Pending;
    if (shown && ShowsAs(c.view.form, c.before.form)) {
        // Only what the task book does not show changed (an alarm, a
        // category): the agreement stands on the item's new text.
        c.server = ServerChange::None;
        c.before.etag = c.after.etag = item.etag;
        c.before.ics = c.after.ics = item.ics;
        c.before.uid = c.after.uid = c.view.uid.empty() ? c.before.uid : c.view.uid;
        return;
    }
    c.server = ServerChange::Changed;
}

bool Planner::NameLists()
{
    std::set<std::string> names;
    for (const auto& [list, w] : m_in.lists) names.insert(list);
    for (const auto& [list, stamp] : m_in.state.lists) names.insert(list);
    std::set<std::string> withTasks;
    for (const Course& c : m_courses) {
        if (c.before.kind == Kind::Agreed) withTasks.insert(c.before.form.list);
    }
    names.insert(withTasks.begin(), withTasks.end());
    for (const std::string& list : names) {
        LocalList& w = m_plan.lists[list];
        const auto before = m_in.state.lists.find(list);
        bool changed = before == m_in.state.lists.end() || !w.stamp.Unchanged(before->second);
        // No file and nothing agreed in it: nothing to read.
        if (w.stamp.size < 0 && w.stamp.sure && !withTasks.count(list)) changed = false;
        m_changedOnDisk[list] = changed;
        if (changed) Work(list);
    }
    return m_toRead.empty();
}

void Planner::MatchLocal()
{
    std::vector<TaskForm> agreed, current;
    std::vector<size_t> agreedCourse;
    for (size_t i = 0; i < m_courses.size(); ++i) {
        Course& c = m_courses[i];
        if (c.before.kind != Kind::Agreed) continue;
        const LocalList& w = m_plan.lists[c.before.form.list];
        if (w.state == LocalList::State::Unreadable) {
            c.local = LocalChange::Unknown;
        } else if (m_changedOnDisk[c.before.form.list]) {
            agreed.push_back(c.before.form);
            agreedCourse.push_back(i);
        }
    }
    for (const auto& [list, w] : m_plan.lists) {
        if (!m_changedOnDisk[list] || w.state != LocalList::State::Read) continue;
        for (const TaskEntry& e : w.tasks) current.push_back(FormOf(list, e));
    }
    const std::vector<int> match = MatchTasks(agreed, current);
    std::vector<bool> used(current.size(), false);
    for (size_t a = 0; a < agreed.size(); ++a) {
        Course& c = m_courses[agreedCourse[a]];
        if (match[a] < 0) {
            c.local = LocalChange::Removed;
            continue;
        }
        used[static_cast<size_t>(match[a])] = true;
        c.localForm = current[static_cast<size_t>(match[a])];
        c.local = c.localForm == c.before.form ? LocalChange::None : LocalChange::Changed;
    }
    // A task the server changed that the lists already hold in its new form
    // (written by a sync cut short before it kept its state) is that item.
    for (size_t a = 0; a < agreed.size(); ++a) {
        Course& c = m_courses[agreedCourse[a]];
        if (c.local != LocalChange::Removed || c.server != ServerChange::Changed) continue;
        for (size_t k = 0; k < current.size(); ++k) {
            if (!used[k] && ShowsAs(c.view.form, current[k])) {
                used[k] = true;
                c.local = LocalChange::Changed;
                c.localForm = current[k];
                break;
            }
        }
    }
    for (size_t k = 0; k < current.size(); ++k) {
        if (!used[k]) m_newLocal.push_back(current[k]);
    }
    // A day file gone from before the retention cut-off with nothing open in
    // it went to the retention sweep: its finished tasks stay on the server
    // and are not shown again.
    std::map<std::string, bool> allDone;
    for (const Course& c : m_courses) {
        if (c.local != LocalChange::Removed) continue;
        auto [it, fresh] = allDone.emplace(c.before.form.list, true);
        it->second = it->second && c.before.form.done;
    }
    for (Course& c : m_courses) {
        if (c.local != LocalChange::Removed || !allDone[c.before.form.list]) continue;
        const LocalList& w = m_plan.lists[c.before.form.list];
        const auto date = DateOfList(c.before.form.list);
        if (!date || (w.state == LocalList::State::Read ? w.read : w.stamp).size >= 0) continue;
        if (const auto cutOff = CutOff(); cutOff && c.before.form.list < ListOfDate(*cutOff)) c.local = LocalChange::Retired;
    }
}

void Planner::PlaceFromServer(Course& c, const TaskForm& form)
{
    if (!Room(form.list, 1)) {
        if (Work(form.list)) NoteFull(form.list);
        Unresolved(c);
        return;
    }
    AddTask(form.list, form);
    c.lists.push_back(form.list);
    ++m_plan.received;
}

void Planner::CreateFor(const TaskForm& form, const std::string& occurrence)
{
    StateRecord r;
    r.kind = Kind::Agreed;
    r.form = form;
    bool isOccurrence = false;
    if (!occurrence.empty()) {
        // Only while no item has that UID or its place: an item there already
        // would refuse the new one at every sync. Two copies of one occurrence
        // in one folder, or one typed again after the first was changed, go
        // up as plain tasks.
        const std::string href = m_context.HrefFor(occurrence);
        bool taken = m_occurrenceUids.count(occurrence) > 0;
        for (const Course& c : m_courses) taken = taken || c.before.uid == occurrence || c.before.href == href;
        for (size_t i = 0; i < m_newItems.size(); ++i)
            taken = taken || m_newViews[i].uid == occurrence || m_newItems[i].href == href;
        for (const StateRecord& p : m_placed) taken = taken || p.uid == occurrence || p.href == href;
        if (!taken) {
            r.uid = occurrence;
            isOccurrence = true;
            m_occurrenceUids.insert(occurrence);
        }
    }
    if (r.uid.empty()) r.uid = m_context.NewUid();
    r.href = m_context.HrefFor(r.uid);
    r.ics = NewItem(r.uid, form, m_in.now);
    Operation put = Write(Op::PutNew, r.href, {}, r.ics);
    put.occurrence = isOccurrence;
    m_creates.push_back(std::move(put));
    m_created.push_back(std::move(r));
}

// Where one known item goes, from what each side did to it.
void Planner::DecideOne(Course& c)
{
    if (c.server == ServerChange::Malformed) {
        NoteMalformed(c.before.href, c.view.problem);
        Unresolved(c);
        return;
    }
    const bool removedThere = c.server == ServerChange::Removed;
    const bool hiddenThere = removedThere && c.item.href == c.before.href && !c.item.href.empty();
    auto hideOrDrop = [&] {
        c.keep = hiddenThere;
        if (hiddenThere) {
            c.after = StateRecord {Kind::Hidden, {}, c.view.uid, c.before.href, c.item.etag, {}};
        }
    };
    if (c.before.kind == Kind::Hidden || c.before.kind == Kind::Retired) {
        if (c.server == ServerChange::None) return;
        if (removedThere) return hideOrDrop();
        // A finished task kept aside stays aside; anything else comes back.
        if (c.before.kind == Kind::Retired && c.view.form.done) {
            c.after.form = c.view.form;
            c.after.etag = c.item.etag;
            return;
        }
        c.after = StateRecord {Kind::Agreed, c.view.form, c.view.uid, c.before.href, c.item.etag, c.item.ics};
        PlaceFromServer(c, c.view.form);
        return;
    }

    const TaskForm& mine = c.localForm;
    switch (c.local) {
    case LocalChange::Unknown:
        // The list cannot be read: the item waits for it.
        if (c.server != ServerChange::None) Unresolved(c);
        return;
    case LocalChange::Retired:
        if (c.server == ServerChange::Changed && !c.view.form.done) {
            c.after = StateRecord {Kind::Agreed, c.view.form, c.view.uid, c.before.href, c.item.etag, c.item.ics};
            PlaceFromServer(c, c.view.form);
        } else if (removedThere) {
            hideOrDrop();
        } else {
            c.after.kind = Kind::Retired;
            c.after.ics.clear();
            if (c.server == ServerChange::Changed) c.after.form = c.view.form, c.after.etag = c.item.etag;
        }
        return;
    case LocalChange::None:
        if (c.server == ServerChange::None) return;
        if (removedThere) {
            if (!RemoveTask(c.before.form.list, c.before.form)) return Unresolved(c);
            c.lists.push_back(c.before.form.list);
            ++m_plan.received;
            return hideOrDrop();
        } else {
            const TaskForm& theirs = c.view.form;
            const bool moves = theirs.list != c.before.form.list;
            if (moves && !Room(theirs.list, 1)) {
                if (Work(theirs.list)) NoteFull(theirs.list);
                return Unresolved(c);
            }
            if (!RemoveTask(c.before.form.list, c.before.form, moves ? nullptr : &theirs)) return Unresolved(c);
            if (moves) AddTask(theirs.list, theirs);
            c.lists = {c.before.form.list, theirs.list};
            ++m_plan.received;
            c.after = StateRecord {Kind::Agreed, theirs, c.view.uid, c.before.href, c.item.etag, c.item.ics};
        }
        return;
    case LocalChange::Changed:
        if (c.server == ServerChange::None) return;  // sent as a change of the item
        if (removedThere) {
            // Changed here, gone there: the change is kept, as a new item.
            hideOrDrop();
            CreateFor(mine);
            return;
        }
        if (ShowsAs(c.view.form, mine)) {
            c.after = StateRecord {Kind::Agreed, mine, c.view.uid, c.before.href, c.item.etag, c.item.ics};
            return;
        }
        // Both changed it, differently: the server's form goes into the
        // list beside ours, and ours becomes an item of its own.
        if (!Room(c.view.form.list, 1)) {
            if (Work(c.view.form.list)) NoteFull(c.view.form.list);
            return Unresolved(c);
        }
        c.after = StateRecord {Kind::Agreed, c.view.form, c.view.uid, c.before.href, c.item.etag, c.item.ics};
        PlaceFromServer(c, c.view.form);
        CreateFor(mine);
        ++m_plan.conflicts;
        return;
    case LocalChange::Removed:
        if (c.server == ServerChange::Changed) {
            // Removed here, changed there: the change is kept.
            c.after = StateRecord {Kind::Agreed, c.view.form, c.view.uid, c.before.href, c.item.etag, c.item.ics};
            PlaceFromServer(c, c.view.form);
            return;
        }
        if (removedThere) return hideOrDrop();
        return;  // deleted on the server
    }
}

void Planner::Decide()
{
    // Removals first, so their room is there for what comes in.
    for (Course& c : m_courses) {
        if (c.local == LocalChange::None && c.server == ServerChange::Removed) DecideOne(c);
    }
    for (Course& c : m_courses) {
        if (!(c.local == LocalChange::None && c.server == ServerChange::Removed)) DecideOne(c);
    }
    DecideNew();
}

void Planner::DecideNew()
{
    // Tasks whose new item the server refused earlier in this sync stay new
    // until the next one; so does this folder's copy of an occurrence
    // another device sent first, unless the item it sent is that occurrence.
    std::vector<TaskForm> refused = m_in.refusedNew;
    std::set<std::string> skipped;
    for (const auto& [href, form] : m_in.raced) {
        const auto item = std::find_if(m_newItems.begin(), m_newItems.end(), [&](const RemoteItem& i) { return i.href == href; });
        const ItemView* view = item == m_newItems.end() ? nullptr : &m_newViews[static_cast<size_t>(item - m_newItems.begin())];
        if (view && view->kind == ItemView::Kind::Task && view->uid == m_context.OccurrenceOf(form)) continue;
        refused.push_back(form);
        skipped.insert(href);
    }
    for (const TaskForm& form : refused) {
        const auto found = std::find(m_newLocal.begin(), m_newLocal.end(), form);
        if (found != m_newLocal.end()) m_newLocal.erase(found);
        m_plan.unresolved = true;
        Leave(form.list);
    }
    // New on both sides in the same form: one task, the server's item.
    std::vector<bool> taken(m_newItems.size(), false);
    for (size_t i = 0; i < m_newItems.size(); ++i) taken[i] = skipped.count(m_newItems[i].href) > 0;
    std::vector<std::pair<TaskForm, std::string>> unmatched;
    // An occurrence of a repeating task first: another folder with the same
    // rule sent its copy under the same identity, whatever became of it
    // there since (ticked, moved), and the two are one task.
    std::vector<std::string> occurrences(m_newLocal.size());
    std::vector<bool> paired(m_newLocal.size(), false);
    for (size_t k = 0; k < m_newLocal.size(); ++k) {
        occurrences[k] = m_context.OccurrenceOf(m_newLocal[k]);
        if (occurrences[k].empty()) continue;
        for (size_t i = 0; i < m_newItems.size() && !paired[k]; ++i) {
            if (taken[i] || m_newViews[i].kind != ItemView::Kind::Task || m_newViews[i].uid != occurrences[k]) continue;
            taken[i] = paired[k] = true;
            PairOccurrence(m_newLocal[k], m_newItems[i], m_newViews[i]);
        }
    }
    for (size_t k = 0; k < m_newLocal.size(); ++k) {
        if (paired[k]) continue;
        const TaskForm& form = m_newLocal[k];
        bool adopted = false;
        for (size_t i = 0; i < m_newItems.size() && !adopted; ++i) {
            if (taken[i] || m_newViews[i].kind != ItemView::Kind::Task || !ShowsAs(m_newViews[i].form, form)) continue;
            taken[i] = adopted = true;
            m_placed.push_back(StateRecord {Kind::Agreed, form, m_newViews[i].uid, m_newItems[i].href,
                                            m_newItems[i].etag, m_newItems[i].ics});
        }
        if (!adopted) unmatched.emplace_back(form, occurrences[k]);
    }
    for (size_t i = 0; i < m_newItems.size(); ++i) {
        if (taken[i]) continue;
        const ItemView& view = m_newViews[i];
        const RemoteItem& item = m_newItems[i];
        if (view.kind == ItemView::Kind::Malformed) {
            NoteMalformed(item.href, view.problem);
            continue;
        }
        if (view.kind != ItemView::Kind::Task) {
            m_placed.push_back(StateRecord {Kind::Hidden, {}, view.uid, item.href, item.etag, {}});
            continue;
        }
        // A finished task of a day the retention sweep has already passed
        // would only be swept away again.
        if (view.form.done && DateOfList(view.form.list)) {
            if (const auto cutOff = CutOff(); cutOff && view.form.list < ListOfDate(*cutOff)) {
                m_placed.push_back(StateRecord {Kind::Retired, view.form, view.uid, item.href, item.etag, {}});
                continue;
            }
        }
        if (!Room(view.form.list, 1)) {
            if (Work(view.form.list)) NoteFull(view.form.list);
            else m_plan.unresolved = true;
            continue;
        }
        AddTask(view.form.list, view.form);
        ++m_plan.received;
        m_placed.push_back(StateRecord {Kind::Agreed, view.form, view.uid, item.href, item.etag, item.ics});
    }
    for (const auto& [form, occurrence] : unmatched) CreateFor(form, occurrence);
}

void Planner::PairOccurrence(const TaskForm& mine, const RemoteItem& item, const ItemView& view)
{
    // Both copies were written by the rule as an open task of its day; what
    // either side did to it since is a change from that form, settled as any
    // change of an agreed task is (a tick on one side wins over no change).
    TaskForm written = mine;
    written.done = false;
    Course c;
    c.inState = false;
    c.before = StateRecord {Kind::Agreed, written, view.uid, item.href, item.etag, item.ics};
    c.after = c.before;
    SetServerItem(c, item);
    c.localForm = mine;
    c.local = mine == written ? LocalChange::None : LocalChange::Changed;
    m_courses.push_back(std::move(c));
    DecideOne(m_courses.back());
}

// A change of the item or its deletion, where only this side changed it.
void Planner::WriteFor(Course& c)
{
    const bool change = c.local == LocalChange::Changed && c.server == ServerChange::None;
    const bool remove = c.local == LocalChange::Removed && c.server == ServerChange::None;
    if (c.before.kind != Kind::Agreed || (!change && !remove)) return;
    // The server refused it too often in this sync: the next one tries again.
    if (m_in.leftAlone.count(c.before.href)) return Unresolved(c);
    Operation op = Write(change ? Op::PutChange : Op::Delete, c.before.href, c.before.etag, {});
    if (change) {
        std::string error;
        const std::optional<std::string> changed =
            ChangeItem(c.before.ics, c.localForm, m_in.today, m_in.now, &error, &c.before.form.list);
        if (!changed) {
            NoteMalformed(c.before.href, error);
            return Unresolved(c);
        }
        op.ics = *changed;
        c.after = StateRecord {Kind::Agreed, c.localForm, c.before.uid, c.before.href, {}, *changed};
    } else {
        c.keep = false;
    }
    c.operation = static_cast<int>(m_plan.operations.size());
    m_plan.operations.push_back(std::move(op));
}

SyncPlan Planner::Run()
{
    const bool fetched = ReadServer();
    const bool read = NameLists();
    if (fetched && read) {
        MatchLocal();
        Decide();
    }
    if (!fetched || !m_toRead.empty()) {
        // Nothing is decided before these answers are in.
        std::vector<Operation> reads;
        for (const Operation& op : m_plan.operations) {
            if (op.kind == Op::Fetch) reads.push_back(op);
        }
        for (const std::string& list : m_toRead) reads.push_back(OfList(Op::ReadList, list));
        SyncPlan asks;
        asks.operations = std::move(reads);
        return asks;
    }

    for (Course& c : m_courses) WriteFor(c);
    const int firstCreate = static_cast<int>(m_plan.operations.size());
    for (Operation& op : m_creates) m_plan.operations.push_back(std::move(op));
    for (auto& [list, w] : m_plan.lists) {
        if (w.state == LocalList::State::Unreadable) Leave(list);
        if (!w.touched || w.state != LocalList::State::Read) continue;
        if (w.tasks.size() > static_cast<size_t>(TaskList::kSlots)) w.tasks.resize(TaskList::kSlots);
        m_plan.operations.push_back(OfList(Op::WriteList, list, w.tasks));
    }

    for (const Course& c : m_courses) {
        PlannedRecord r;
        if (c.keep) r.after = c.after;
        if (c.inState) r.before = c.before;
        r.operation = c.operation;
        r.lists = c.lists;
        m_plan.records.push_back(std::move(r));
    }
    for (const StateRecord& placed : m_placed) {
        PlannedRecord r;
        r.after = placed;
        if (placed.kind == Kind::Agreed) r.lists = {placed.form.list};
        m_plan.records.push_back(std::move(r));
    }
    for (size_t i = 0; i < m_created.size(); ++i) {
        PlannedRecord r;
        r.after = m_created[i];
        r.operation = firstCreate + static_cast<int>(i);
        m_plan.records.push_back(std::move(r));
    }
    return std::move(m_plan);
}

}  // namespace

void ServerView::Listed(const std::string& href, const std::string& etag)
{
    removed.erase(href);
    std::erase_if(fetched, [&](const RemoteItem& item) { return item.href == href; });
    for (RemoteEntry& e : listed) {
        if (e.href == href) {
            e.etag = etag;
            return;
        }
    }
    listed.push_back({href, etag});
}

void ServerView::Fetched(std::vector<RemoteItem> items)
{
    std::set<std::string> hrefs;
    for (const RemoteItem& item : items) hrefs.insert(item.href);
    std::erase_if(fetched, [&](const RemoteItem& item) { return hrefs.count(item.href) > 0; });
    for (RemoteItem& item : items) fetched.push_back(std::move(item));
}

void ServerView::Gone(const std::string& href)
{
    removed.insert(href);
    std::erase_if(listed, [&](const RemoteEntry& e) { return e.href == href; });
    std::erase_if(fetched, [&](const RemoteItem& item) { return item.href == href; });
}

SyncPlan Plan(const PlanInput& input, PlanContext& context) { return Planner(input, context).Run(); }

}  // namespace mirelan::sync
