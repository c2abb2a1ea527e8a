// What the plan decides for each item from what either side did to it.
#include <algorithm>

#include "sync/Planner.h"

namespace mirelan::sync::planning {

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
    // A new task goes up only within the history; one outside it stays
    // here alone (it is new again at every sync that reads its list, and goes
    // up once a longer history or a change brings it within).
    for (const auto& [form, occurrence] : unmatched) {
        if (WithinReach(form, m_in.today, m_in.history)) CreateFor(form, occurrence);
    }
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

}  // namespace mirelan::sync::planning
