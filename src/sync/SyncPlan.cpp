/*
 * Works out what a sync must do from the state's records, the server's items and the local lists.
 * Planner::Run starts with Known, which compares ETags and file stamps and collects what must be
 * read; if anything is missing, the plan holds just those reads and is to be made again with the
 * answers. Otherwise ReadServer and MatchLocal note on the course of each kept record what changed
 * on either side, Decide settles the courses, and Run lays out operations and records. ServerView
 * keeps its listed, removed and fetched items in step as answers arrive between plans.
 */
#include "sync/SyncPlan.h"

#include <algorithm>

#include "sync/Planner.h"
#include "sync/TaskMatching.h"

namespace mirelan::sync {

namespace planning {

// Gives the list to plan on, or null when its file is unreadable, which also leaves it for the
// next sync. A list not known so far is created as Unread and so is asked for too.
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

// Counts the tasks as planned so far, with those this plan added or removed, so several additions
// to one list cannot together exceed its slots. An unreadable list has no room.
bool Planner::Room(const std::string& list, int wanted)
{
    LocalList* w = Work(list);
    return w && static_cast<int>(w->tasks.size()) + wanted <= TaskList::kSlots;
}

// Finds the task by text, remark and status, and changes the first match alone: of two equal tasks
// one stays. False means that the list is unreadable or holds no such task.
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

// The list must not be unreadable, since Work gives null for one; a successful Room call rules
// that out.
void Planner::AddTask(const std::string& list, const TaskForm& form)
{
    LocalList* w = Work(list);
    w->tasks.push_back(EntryOf(form));
    w->touched = true;
}

void Planner::Leave(const std::string& list) { m_plan.leftForNext.insert(list); }

// Puts the course back to what the state had and keeps it there. Both the agreed list and the one
// the task now stands in are left for the next sync, as a changed task may have moved between
// them.
void Planner::Unresolved(Course& c)
{
    c.after = c.before;
    c.keep = true;
    m_plan.unresolved = true;
    if (IsList(c.before.form.list)) Leave(c.before.form.list);
    if (c.local == LocalChange::Changed) Leave(c.localForm.list);
}

// Called once for each to-do that finds no room, so the count is the number waiting on the server.
void Planner::NoteFull(const std::string& list)
{
    ++m_plan.waiting[list];
    m_plan.unresolved = true;
    Leave(list);
}

// Marking the plan unresolved keeps the state's token, so the server's changes since then are
// reported again next time.
void Planner::NoteMalformed(const std::string& href, const std::string& problem)
{
    m_plan.notes.push_back("skipped the item " + href + " on " + m_in.serverName + ": " + problem);
    m_plan.unresolved = true;
}

// Asked of the context on first need and then remembered, so one plan works with one cut-off.
std::optional<Date> Planner::CutOff()
{
    if (!m_cutOff) m_cutOff = m_context.RetentionCutOff();
    return *m_cutOff;
}

// Known and ReadServer must both apply this rule: the item of a record that is not kept then
// counts as one the state has no record of, and takes the path of new items in both.
bool Planner::Kept(const StateRecord& r, std::map<std::string, std::string>::const_iterator found) const
{
    // Sent before a sync was cut short, or never: adopted when the server
    // has it, else its task is new again. An occurrence's item there may be
    // another folder's copy that won the race: both are new again, and
    // paired as copies of one occurrence.
    return r.kind != Kind::Pending || (found != m_listed.end() && !r.uid.starts_with(kOccurrencePrefix));
}

// Gathers what has to be read before anything can be decided; true when nothing is. The sets it
// fills tell ReadServer which fetched items matter.
bool Planner::Known()
{
    const ServerView& server = m_in.server;
    for (const RemoteEntry& e : server.listed) {
        // An href in `removed` wins over one in `listed`.
        if (!server.removed.count(e.href)) m_listed[e.href] = e.etag;
    }
    std::set<std::string> got, inState;
    for (const RemoteItem& item : server.fetched) got.insert(item.href);
    // Only hrefs, no copies of the state's records: a sync that must fetch
    // or read first decides nothing yet.
    std::vector<std::string> fetch;
    for (const StateRecord& r : m_in.state.records) {
        const auto found = m_listed.find(r.href);
        if (!Kept(r, found)) continue;
        if (found != m_listed.end()) inState.insert(r.href);
        if (r.kind == Kind::Agreed || r.kind == Kind::Pending) m_withTasks.insert(r.form.list);
        // A pending item's ETag is not known: it is fetched to be adopted.
        if (found == m_listed.end() || (found->second == r.etag && r.kind != Kind::Pending && !found->second.empty()))
            continue;
        // Reached when the ETag differs, is unknown, or the record is pending. With "a" in the
        // state, a listed "a" is passed over, while "b" or an empty ETag is wanted. It is noted
        // even if already fetched, because ReadServer takes no other items for known records.
        m_wanted.insert(r.href);
        if (!got.count(r.href)) fetch.push_back(r.href);
    }
    for (const RemoteEntry& e : server.listed) {
        // An item the state has no record of.
        if (inState.count(e.href) || !m_listed.count(e.href) || !m_wantedNew.insert(e.href).second) continue;
        if (!got.count(e.href)) fetch.push_back(e.href);
    }
    // Two records may name the same href; one fetch answers both.
    std::set<std::string> asked;
    for (const std::string& href : fetch) {
        if (asked.insert(href).second) m_plan.operations.push_back(Write(Op::Fetch, href, {}, {}));
    }
    // Runs even when items must be fetched, so that the list reads it finds go out in the same
    // round.
    NameLists();
    return fetch.empty() && m_toRead.empty();
}

// Makes a course for each kept record, then hands the fetched items to their courses or sets them
// aside as new. Relies on the sets filled by Known.
void Planner::ReadServer()
{
    const ServerView& server = m_in.server;
    std::map<std::string, size_t> courseOf;
    m_courses.reserve(m_in.state.records.size());
    for (const StateRecord& r : m_in.state.records) {
        const auto found = m_listed.find(r.href);
        if (!Kept(r, found)) continue;
        Course c;
        c.before = r;
        if (r.kind == Kind::Pending) {
            // A pending record kept so far was found on the server, so it is adopted as agreed.
            // Its ETag stays empty until SetServerItem takes the item's.
            c.before.kind = Kind::Agreed;
            c.before.etag.clear();
        }
        c.after = c.before;
        // In a listing of changes only, an item not named is simply unchanged, so absence counts
        // as removal just when the listing is complete or the href is known to be gone.
        if (found == m_listed.end() && (server.complete || server.removed.count(r.href))) c.server = ServerChange::Removed;
        courseOf[r.href] = m_courses.size();
        m_courses.push_back(std::move(c));
    }
    std::set<std::string> got;
    for (const RemoteItem& item : server.fetched) {
        if (!got.insert(item.href).second) continue;
        const auto course = courseOf.find(item.href);
        if (course == courseOf.end()) {
            if (!m_wantedNew.count(item.href)) continue;
            // The two vectors run in parallel: a view and its item share an index.
            m_newViews.push_back(ReadItem(item.ics, m_in.today));
            m_newItems.push_back(item);
        } else if (m_wanted.count(item.href)) {
            SetServerItem(m_courses[course->second], item);
        }
    }
}

// Sorts a fetched item into a server change by comparing what it shows with the agreed form, not
// by its ETag alone.
void Planner::SetServerItem(Course& c, const RemoteItem& item)
{
    c.item = item;
    c.view = ReadItem(item.ics, m_in.today);
    switch (c.view.kind) {
    case ItemView::Kind::Malformed: c.server = ServerChange::Malformed; return;
    // Such an item is still on the server, but for the task book it is gone.
    case ItemView::Kind::Cancelled:
    case ItemView::Kind::NotATask: c.server = ServerChange::Removed; return;
    case ItemView::Kind::Task: break;
    }
    const bool shown = c.before.kind == Kind::Agreed || c.before.kind == Kind::Pending;
    if (shown && ShowsAs(c.view.form, c.before.form)) {
        // Only what the task book does not show changed (an alarm, a
        // category): the agreement stands on the item's new text.
        c.server = ServerChange::None;
        // Both sides of the course take the new ETag and text, so whichever is kept matches the
        // server and the item is not fetched again for the same change.
        c.before.etag = c.after.etag = item.etag;
        c.before.ics = c.after.ics = item.ics;
        c.before.uid = c.after.uid = c.view.uid.empty() ? c.before.uid : c.view.uid;
        return;
    }
    c.server = ServerChange::Changed;
}

// Decides which lists must be looked at: those with a file, those the state has a stamp for and
// those with agreed tasks. The last two bring in lists whose file has since gone. A list without a
// stamp in the state counts as changed.
void Planner::NameLists()
{
    std::set<std::string> names;
    for (const auto& [list, w] : m_in.lists) names.insert(list);
    for (const auto& [list, stamp] : m_in.state.lists) names.insert(list);
    names.insert(m_withTasks.begin(), m_withTasks.end());
    for (const std::string& list : names) {
        LocalList& w = m_plan.lists[list];
        const auto before = m_in.state.lists.find(list);
        // A list read under another history may hold tasks this one sends.
        bool changed = before == m_in.state.lists.end() || !w.stamp.Unchanged(before->second) ||
                       m_in.state.history != m_in.history;
        // No file and nothing agreed in it: nothing to read.
        if (w.stamp.size < 0 && w.stamp.sure && !m_withTasks.count(list)) changed = false;
        // MatchLocal compares tasks of marked lists alone, which spares reading files whose stamp
        // still holds.
        m_changedOnDisk[list] = changed;
        if (changed) Work(list);
    }
}

// Finds what happened to the agreed tasks locally. The changed lists are matched in one call
// rather than one by one, so an agreed task can be paired with a task now in another list.
void Planner::MatchLocal()
{
    std::vector<TaskForm> agreed, current;
    // Not every course takes part in the matching, so this leads from an index in `agreed` back to
    // its course.
    std::vector<size_t> agreedCourse;
    for (size_t i = 0; i < m_courses.size(); ++i) {
        Course& c = m_courses[i];
        if (c.before.kind != Kind::Agreed) continue;
        const LocalList& w = m_plan.lists[c.before.form.list];
        if (w.state == LocalList::State::Unreadable) {
            // Its tasks cannot be seen, and must not be mistaken for removed ones.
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
        // A current task serves one course at most; those left unused at the end are new local
        // tasks.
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
        // Starts at true for the first removed task of a list and is kept for the next ones.
        // Removed tasks that are done, done and open give true, true, false, and then none of that
        // list is retired.
        auto [it, fresh] = allDone.emplace(c.before.form.list, true);
        it->second = it->second && c.before.form.done;
    }
    for (Course& c : m_courses) {
        if (c.local != LocalChange::Removed || !allDone[c.before.form.list]) continue;
        const LocalList& w = m_plan.lists[c.before.form.list];
        const auto date = DateOfList(c.before.form.list);
        // A negative size means no file. For a list that was read, the stamp from the reading is
        // used, as it is newer than the one from the start of the sync.
        if (!date || (w.state == LocalList::State::Read ? w.read : w.stamp).size >= 0) continue;
        if (const auto cutOff = CutOff(); cutOff && c.before.form.list < ListOfDate(*cutOff)) c.local = LocalChange::Retired;
    }
}

SyncPlan Planner::Run()
{
    const bool known = Known();
    if (known) {
        ReadServer();
        MatchLocal();
        Decide();
    }
    // Planning can itself call for a list not yet read, which Work then took for empty. Decisions
    // resting on that are dropped: the answer is a fresh plan with the reads alone.
    if (!known || !m_toRead.empty()) {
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
    // Records refer to operations by index, so the new items must be appended in one block from
    // here, and the list writes after them, where they shift nothing.
    const int firstCreate = static_cast<int>(m_plan.operations.size());
    for (Operation& op : m_creates) m_plan.operations.push_back(std::move(op));
    for (auto& [list, w] : m_plan.lists) {
        if (w.state == LocalList::State::Unreadable) Leave(list);
        if (!w.touched || w.state != LocalList::State::Read) continue;
        if (w.tasks.size() > static_cast<size_t>(TaskList::kSlots)) w.tasks.resize(TaskList::kSlots);
        m_plan.operations.push_back(OfList(Op::WriteList, list, w.tasks));
        m_plan.operations.back().stamp = w.read;
    }

    m_plan.records.reserve(m_courses.size() + m_placed.size() + m_created.size());
    for (Course& c : m_courses) {
        PlannedRecord r;
        if (c.keep) r.after = std::move(c.after);
        if (c.inState) r.before = std::move(c.before);
        r.operation = c.operation;
        r.lists = std::move(c.lists);
        m_plan.records.push_back(std::move(r));
    }
    for (StateRecord& placed : m_placed) {
        PlannedRecord r;
        // Must come before the move on the next line, which empties the record's list name.
        if (placed.kind == Kind::Agreed) r.lists = {placed.form.list};
        r.after = std::move(placed);
        m_plan.records.push_back(std::move(r));
    }
    for (size_t i = 0; i < m_created.size(); ++i) {
        PlannedRecord r;
        r.after = std::move(m_created[i]);
        // `m_created` must run in the same order as `m_creates`. With three operations before the
        // block, the record at index 1 waits for operation 4.
        r.operation = firstCreate + static_cast<int>(i);
        m_plan.records.push_back(std::move(r));
    }
    // Empties the planner's plan, so a planner can run just once; Plan makes a new one for each
    // call.
    return std::move(m_plan);
}

}  // namespace planning

// Any text fetched earlier is dropped because it may not belong to this ETag. An item already
// listed keeps its place in the server's order.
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

// A later answer replaces an earlier one for the same href. The hrefs are collected first because
// the items are moved from at the end.
void ServerView::Fetched(std::vector<RemoteItem> items)
{
    std::set<std::string> hrefs;
    for (const RemoteItem& item : items) hrefs.insert(item.href);
    std::erase_if(fetched, [&](const RemoteItem& item) { return hrefs.count(item.href) > 0; });
    for (RemoteItem& item : items) fetched.push_back(std::move(item));
}

// After the first loop `byHref` holds just the items that were not listed, and those are appended
// in the order given. Its pointers lead into `items`, so Fetched, which moves them away, has to
// come last.
void ServerView::Written(std::vector<RemoteItem> items)
{
    std::map<std::string, const RemoteItem*> byHref;
    for (const RemoteItem& item : items) byHref[item.href] = &item;
    for (RemoteEntry& e : listed) {
        const auto found = byHref.find(e.href);
        if (found == byHref.end()) continue;
        e.etag = found->second->etag;
        byHref.erase(found);
    }
    for (const RemoteItem& item : items) {
        if (byHref.count(item.href)) listed.push_back({item.href, item.etag});
        removed.erase(item.href);
    }
    Fetched(std::move(items));
}

// Being in `removed` makes the item count as gone even when the listing names changes only.
void ServerView::Gone(const std::string& href)
{
    removed.insert(href);
    std::erase_if(listed, [&](const RemoteEntry& e) { return e.href == href; });
    std::erase_if(fetched, [&](const RemoteItem& item) { return item.href == href; });
}

SyncPlan Plan(const PlanInput& input, PlanContext& context) { return planning::Planner(input, context).Run(); }

}  // namespace mirelan::sync
