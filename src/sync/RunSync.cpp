#include "sync/Sync.h"

#include <algorithm>
#include <iterator>
#include <ctime>
#include <map>
#include <set>

#include "platform/Clock.h"
#include "sync/SyncText.h"
#include "sync/TaskMatching.h"
#include "sync/TodoMapping.h"

namespace mirelan::sync {

namespace {

using Kind = StateRecord::Kind;

// A 412 sends the sync back to the item this many times before it leaves
// the item to the next sync.
constexpr int kMaxRetries = 2;
// New items handed to the store at once: enough to keep it busy, few enough
// that a failure leaves little unsent work behind.
constexpr size_t kCreateBatch = 32;
// Items fetched in one call of the store (its multiget takes as many).
constexpr size_t kFetchPiece = 100;
// How long a quiet collection's unmoved last-modified time is believed
// before the server is read through anyway, by the server's clock: a server
// that let a change slip past the time shows it within this.
constexpr long long kMarkBelievedFor = 3600;
// How the UID of a repeating task's occurrence begins.
constexpr std::string_view kOccurrencePrefix = "mirelan-occurrence-";

TaskEntry EntryOf(const TaskForm& form)
{
    return TaskEntry {std::u16string(1, form.done ? kDoneMark : kOpenMark), form.text, form.remark};
}

TaskForm FormOf(const std::string& list, const TaskEntry& entry)
{
    return TaskForm {list, entry.text, entry.remark, !entry.IsOpen()};
}

std::string DescribeList(std::string_view list)
{
    if (const auto date = DateOfList(list)) {
        const std::string digits(list);
        return digits.substr(0, 4) + "-" + digits.substr(4, 2) + "-" + digits.substr(6, 2);
    }
    return "Side B";
}

// What the server did to an item since the last sync.
enum class ServerChange { None, Changed, Removed, Malformed };
// What the lists did to a task since the last sync.
enum class LocalChange { None, Changed, Removed, Retired, Unknown };

// One item the state knew, and where the sync takes it.
struct Course {
    StateRecord before;  // as the state had it
    StateRecord after;   // as the state will have it
    bool keep = true;    // false: the item leaves the state
    ServerChange server = ServerChange::None;
    RemoteItem item;     // when fetched
    ItemView view;       // of `item`
    LocalChange local = LocalChange::None;
    TaskForm localForm;  // when Changed
    std::vector<std::string> lists;  // the lists this course changes
    int retries = 0;
};

// One list as the sync works on it.
struct ListWork {
    bool read = false;
    bool unreadable = false;
    bool changedOnDisk = true;  // its stamp differs from the state's
    bool touched = false;       // the sync changes its tasks
    bool dirty = false;         // something of it was left to the next sync: read it then
    std::vector<TaskEntry> tasks;
    ListStamp stamp;
};

class SyncRun {
public:
    SyncRun(RemoteStore& remote, LocalSide& local, std::string stateDir, const Clock& clock, const SyncOptions& options)
        : m_remote(remote), m_local(local), m_stateDir(std::move(stateDir)), m_today(clock.Today()),
          m_now(std::time(nullptr)), m_options(options)
    {
    }

    SyncReport Run();

private:
    bool Fail(const std::string& error)
    {
        m_report.ok = false;
        m_report.error = error;
        return false;
    }

    bool ReadMark(const SyncState& head);
    bool NothingChanged(const SyncState& head);
    bool MarkSettled() const;
    bool ReadServer();
    bool ReadLists();
    void MatchLocal();
    void Decide();
    bool SendAll();
    void WriteLists();
    bool WriteFinalState();

    ListWork* Work(const std::string& list);
    bool Room(const std::string& list, int wanted);
    bool RemoveTask(const std::string& list, const TaskForm& form, const TaskForm* replacement = nullptr);
    void AddTask(const std::string& list, const TaskForm& form);
    void Unresolved(Course& c);
    void NoteFull(const std::string& list);
    void NoteMalformed(const std::string& href, const std::string& problem);

    // The item's server side after a fetch, as seen against `known`.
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
    // New items whose occurrence UID another device took first: each is
    // fetched and paired with this folder's copy.
    bool PairRaced(const std::vector<StateRecord>& raced);
    void DecideOne(Course& c);
    bool Send(Course& c);
    // What came of sending a new item: its state, or the failure of the sync.
    bool Created(StateRecord& r, const WriteOutcome& out);
    bool SaveInterim();
    // Whether Send has a write to make for the item.
    static bool Sends(const Course& c);
    void Progressed()
    {
        if (m_options.progress && (m_progress.toSend > 0 || m_progress.toReceive > 0)) m_options.progress(m_progress);
    }

    RemoteStore& m_remote;
    LocalSide& m_local;
    std::string m_stateDir;
    Date m_today;
    std::time_t m_now;
    const SyncOptions& m_options;
    SyncProgress m_progress;

    SyncReport m_report;
    SyncState m_old;
    RemoteListing m_listing;
    std::map<std::string, ListStamp> m_stamps;
    std::map<std::string, ListWork> m_lists;
    std::optional<std::optional<Date>> m_cutOff;

    std::vector<Course> m_courses;
    std::vector<RemoteItem> m_newItems;  // items the state did not know
    std::vector<ItemView> m_newViews;
    std::vector<TaskForm> m_newLocal;    // tasks the lists hold that the state did not know
    std::vector<StateRecord> m_created;  // new items to send, pending until sent
    std::vector<StateRecord> m_placed;   // server items newly written into the lists or kept aside
    std::set<std::string> m_occurrenceUids;  // the UIDs of m_created that are occurrences' identities
    std::vector<StateRecord> m_raced;        // of those, the ones another device sent first
    std::set<std::string> m_pendingSaved;
    std::map<std::string, int> m_waiting;  // full lists: to-dos left on the server
    bool m_unresolved = false;
    CollectionMark m_mark;  // read at the start
    MarkTrust m_trust = MarkTrust::Unknown;
    bool m_wrote = false;  // a write went to the server (whatever came of it)
};

ListWork* SyncRun::Work(const std::string& list)
{
    ListWork& w = m_lists[list];
    if (!w.read && !w.unreadable) {
        std::string error;
        if (m_local.Read(list, w.tasks, w.stamp, &error)) {
            w.read = true;
        } else {
            w.unreadable = true;
            w.dirty = true;
            m_report.notes.push_back(error);
        }
    }
    return w.unreadable ? nullptr : &w;
}

bool SyncRun::Room(const std::string& list, int wanted)
{
    ListWork* w = Work(list);
    return w && static_cast<int>(w->tasks.size()) + wanted <= TaskList::kSlots;
}

bool SyncRun::RemoveTask(const std::string& list, const TaskForm& form, const TaskForm* replacement)
{
    ListWork* w = Work(list);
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

void SyncRun::AddTask(const std::string& list, const TaskForm& form)
{
    ListWork* w = Work(list);
    w->tasks.push_back(EntryOf(form));
    w->touched = true;
}

void SyncRun::Unresolved(Course& c)
{
    c.after = c.before;
    c.keep = true;
    m_unresolved = true;
    if (IsList(c.before.form.list)) m_lists[c.before.form.list].dirty = true;
    if (c.local == LocalChange::Changed) m_lists[c.localForm.list].dirty = true;
}

void SyncRun::NoteFull(const std::string& list)
{
    ++m_waiting[list];
    m_unresolved = true;
    m_lists[list].dirty = true;
}

void SyncRun::NoteMalformed(const std::string& href, const std::string& problem)
{
    m_report.notes.push_back("skipped the item " + href + " on " + m_remote.Describe() + ": " + problem);
    m_unresolved = true;
}

bool SyncRun::ReadMark(const SyncState& head)
{
    m_trust = head.markTrust;
    if (m_trust == MarkTrust::None || m_trust == MarkTrust::Distrusted) return true;
    std::string error;
    m_mark = m_remote.Mark(&error);
    if (m_mark.kind == CollectionMark::Kind::Failed) return Fail(error);
    if (m_mark.kind == CollectionMark::Kind::None) {
        m_trust = MarkTrust::None;
        return true;
    }
    // The last sync wrote to the server after reading this time: it should
    // have moved since. One that stayed where it was long enough to have
    // moved is never believed again.
    if (!head.markBeforeWrite.empty()) {
        const long long at = ParseHttpDate(head.markBeforeWrite);
        if (m_mark.modified != head.markBeforeWrite)
            m_trust = MarkTrust::Trusted;
        else if (at >= 0 && head.markAnswered >= at + 2)
            m_trust = MarkTrust::Distrusted;
    }
    return true;
}

bool SyncRun::MarkSettled() const
{
    // A change in the same second as the time read would not move it.
    return m_mark.kind == CollectionMark::Kind::Given && m_mark.modifiedAt >= 0 &&
           m_mark.answeredAt >= m_mark.modifiedAt + 2;
}

bool SyncRun::NothingChanged(const SyncState& head)
{
    if (m_trust != MarkTrust::Trusted || m_mark.kind != CollectionMark::Kind::Given || head.mark.empty() ||
        m_mark.modified != head.mark)
        return false;
    // Another history may reach tasks the lists' stamps say nothing about.
    if (head.history != m_options.history) return false;
    if (m_mark.answeredAt < head.markAnswered || m_mark.answeredAt - head.markAnswered >= kMarkBelievedFor) return false;
    std::string error;
    std::map<std::string, ListStamp> stamps;
    if (!m_local.Stamps(stamps, &error) || stamps.size() != head.lists.size()) return false;
    for (const auto& [list, stamp] : stamps) {
        const auto before = head.lists.find(list);
        if (before == head.lists.end() || !stamp.Unchanged(before->second)) return false;
    }
    return true;
}

bool SyncRun::ReadServer()
{
    std::string error;
    std::optional<RemoteListing> listing = m_remote.List(m_old.token, &error);
    if (!listing) return Fail(error);
    m_listing = std::move(*listing);

    std::map<std::string, std::string> listed;  // href -> etag
    for (const RemoteEntry& e : m_listing.changed) listed[e.href] = e.etag;
    std::set<std::string> removed(m_listing.removed.begin(), m_listing.removed.end());

    std::vector<std::string> wanted;
    std::map<std::string, size_t> courseOf;
    m_courses.reserve(m_old.records.size());
    for (const StateRecord& r : m_old.records) {
        Course c;
        c.before = r;
        const auto found = listed.find(r.href);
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
            if (found->second != c.before.etag || found->second.empty()) wanted.push_back(r.href);
        } else if (m_listing.complete || removed.count(r.href)) {
            c.server = ServerChange::Removed;
        }
        courseOf[r.href] = m_courses.size();
        m_courses.push_back(std::move(c));
    }
    for (const RemoteEntry& e : m_listing.changed) {
        if (!courseOf.count(e.href)) wanted.push_back(e.href);
    }
    if (wanted.empty()) return true;

    // In pieces, so that a first sync of a large collection can say how far
    // it has come; each piece is one request of the store's.
    std::vector<RemoteItem> items;
    m_progress.toReceive = static_cast<int>(wanted.size());
    Progressed();
    for (size_t from = 0; from < wanted.size(); from += kFetchPiece) {
        const std::vector<std::string> piece(wanted.begin() + static_cast<std::ptrdiff_t>(from),
                                             wanted.begin() + static_cast<std::ptrdiff_t>(std::min(wanted.size(), from + kFetchPiece)));
        std::optional<std::vector<RemoteItem>> got = m_remote.Fetch(piece, &error);
        if (!got) return Fail(error);
        std::move(got->begin(), got->end(), std::back_inserter(items));
        m_progress.received += static_cast<int>(piece.size());
        Progressed();
    }
    std::set<std::string> got;
    for (RemoteItem& item : items) {
        if (!got.insert(item.href).second) continue;
        const auto course = courseOf.find(item.href);
        if (course == courseOf.end()) {
            m_newViews.push_back(ReadItem(item.ics, m_today));
            m_newItems.push_back(std::move(item));
        } else {
            SetServerItem(m_courses[course->second], item);
        }
    }
    // Listed but gone by the time it was fetched.
    for (const std::string& href : wanted) {
        const auto course = courseOf.find(href);
        if (course != courseOf.end() && !got.count(href)) m_courses[course->second].server = ServerChange::Removed;
    }
    return true;
}

void SyncRun::SetServerItem(Course& c, const RemoteItem& item)
{
    c.item = item;
    c.view = ReadItem(item.ics, m_today);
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

bool SyncRun::ReadLists()
{
    std::string error;
    if (!m_local.Stamps(m_stamps, &error)) return Fail(error);
    std::set<std::string> names;
    for (const auto& [list, stamp] : m_stamps) names.insert(list);
    for (const auto& [list, stamp] : m_old.lists) names.insert(list);
    std::set<std::string> withTasks;
    for (const Course& c : m_courses) {
        if (c.before.kind == Kind::Agreed) withTasks.insert(c.before.form.list);
    }
    names.insert(withTasks.begin(), withTasks.end());
    // A list read under another history may hold tasks this one sends.
    const bool historyChanged = m_old.history != m_options.history;
    for (const std::string& list : names) {
        const auto now = m_stamps.find(list);
        const ListStamp current = now == m_stamps.end() ? ListStamp {} : now->second;
        const auto before = m_old.lists.find(list);
        ListWork& w = m_lists[list];
        w.stamp = current;
        w.changedOnDisk = before == m_old.lists.end() || !current.Unchanged(before->second) || historyChanged;
        // No file and nothing agreed in it: nothing to read.
        if (current.size < 0 && current.sure && !withTasks.count(list)) w.changedOnDisk = false;
        if (w.changedOnDisk) Work(list);
    }
    return true;
}

void SyncRun::MatchLocal()
{
    std::vector<TaskForm> agreed, current;
    std::vector<size_t> agreedCourse;
    for (size_t i = 0; i < m_courses.size(); ++i) {
        Course& c = m_courses[i];
        if (c.before.kind != Kind::Agreed) continue;
        const ListWork& w = m_lists[c.before.form.list];
        if (w.unreadable) {
            c.local = LocalChange::Unknown;
        } else if (w.changedOnDisk) {
            agreed.push_back(c.before.form);
            agreedCourse.push_back(i);
        }
    }
    for (const auto& [list, w] : m_lists) {
        if (!w.changedOnDisk || w.unreadable) continue;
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
        const ListWork& w = m_lists[c.before.form.list];
        const auto date = DateOfList(c.before.form.list);
        if (!date || w.stamp.size >= 0) continue;
        if (!m_cutOff) m_cutOff = m_local.RetentionCutOff(m_today);
        if (*m_cutOff && c.before.form.list < ListOfDate(**m_cutOff)) c.local = LocalChange::Retired;
    }
}

void SyncRun::PlaceFromServer(Course& c, const TaskForm& form)
{
    if (!Room(form.list, 1)) {
        if (Work(form.list)) NoteFull(form.list);
        Unresolved(c);
        return;
    }
    AddTask(form.list, form);
    c.lists.push_back(form.list);
    ++m_report.received;
}

void SyncRun::CreateFor(const TaskForm& form, const std::string& occurrence)
{
    StateRecord r;
    r.kind = Kind::Pending;
    r.form = form;
    r.uid = NewUid();
    if (!occurrence.empty()) {
        // Only while no item has that UID or its place: an item there already
        // would refuse the new one at every sync. Two copies of one occurrence
        // in one folder, or one typed again after the first was changed, go
        // up as plain tasks.
        const std::string href = m_remote.HrefFor(occurrence);
        bool taken = m_occurrenceUids.count(occurrence) > 0;
        for (const Course& c : m_courses) taken = taken || c.before.uid == occurrence || c.before.href == href;
        for (size_t i = 0; i < m_newItems.size(); ++i)
            taken = taken || m_newViews[i].uid == occurrence || m_newItems[i].href == href;
        for (const StateRecord& p : m_placed) taken = taken || p.uid == occurrence || p.href == href;
        if (!taken) {
            r.uid = occurrence;
            m_occurrenceUids.insert(occurrence);
        }
    }
    r.href = m_remote.HrefFor(r.uid);
    r.ics = NewItem(r.uid, form, m_now);
    m_created.push_back(std::move(r));
}

// Where one known item goes, from what each side did to it.
void SyncRun::DecideOne(Course& c)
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
            ++m_report.received;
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
            ++m_report.received;
            c.after = StateRecord {Kind::Agreed, theirs, c.view.uid, c.before.href, c.item.etag, c.item.ics};
        }
        return;
    case LocalChange::Changed:
        if (c.server == ServerChange::None) return;  // sent in SendAll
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
        ++m_report.conflicts;
        return;
    case LocalChange::Removed:
        if (c.server == ServerChange::Changed) {
            // Removed here, changed there: the change is kept.
            c.after = StateRecord {Kind::Agreed, c.view.form, c.view.uid, c.before.href, c.item.etag, c.item.ics};
            PlaceFromServer(c, c.view.form);
            return;
        }
        if (removedThere) return hideOrDrop();
        return;  // deleted in SendAll
    }
}

void SyncRun::Decide()
{
    // Removals first, so their room is there for what comes in.
    for (Course& c : m_courses) {
        if (c.local == LocalChange::None && c.server == ServerChange::Removed) DecideOne(c);
    }
    for (Course& c : m_courses) {
        if (!(c.local == LocalChange::None && c.server == ServerChange::Removed)) DecideOne(c);
    }
    // New on both sides in the same form: one task, the server's item.
    std::vector<bool> taken(m_newItems.size(), false);
    std::vector<std::pair<TaskForm, std::string>> unmatched;
    // An occurrence of a repeating task first: another folder with the same
    // rule sent its copy under the same identity, whatever became of it
    // there since (ticked, moved), and the two are one task.
    std::vector<std::string> occurrences(m_newLocal.size());
    std::vector<bool> paired(m_newLocal.size(), false);
    for (size_t k = 0; k < m_newLocal.size(); ++k) {
        occurrences[k] = m_local.OccurrenceOf(m_newLocal[k]);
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
            if (!m_cutOff) m_cutOff = m_local.RetentionCutOff(m_today);
            if (*m_cutOff && view.form.list < ListOfDate(**m_cutOff)) {
                m_placed.push_back(StateRecord {Kind::Retired, view.form, view.uid, item.href, item.etag, {}});
                continue;
            }
        }
        if (!Room(view.form.list, 1)) {
            if (Work(view.form.list)) NoteFull(view.form.list);
            else m_unresolved = true;
            continue;
        }
        AddTask(view.form.list, view.form);
        ++m_report.received;
        m_placed.push_back(StateRecord {Kind::Agreed, view.form, view.uid, item.href, item.etag, item.ics});
    }
    // A new task goes up only within the history; one outside it stays
    // here alone (it is new again at every sync that reads its list, and goes
    // up once a longer history or a change brings it within).
    for (const auto& [form, occurrence] : unmatched) {
        if (WithinReach(form, m_today, m_options.history)) CreateFor(form, occurrence);
    }
}

void SyncRun::PairOccurrence(const TaskForm& mine, const RemoteItem& item, const ItemView& view)
{
    // Both copies were written by the rule as an open task of its day; what
    // either side did to it since is a change from that form, settled as any
    // change of an agreed task is (a tick on one side wins over no change).
    TaskForm written = mine;
    written.done = false;
    Course c;
    c.before = StateRecord {Kind::Agreed, written, view.uid, item.href, item.etag, item.ics};
    c.after = c.before;
    SetServerItem(c, item);
    c.localForm = mine;
    c.local = mine == written ? LocalChange::None : LocalChange::Changed;
    m_courses.push_back(std::move(c));
    DecideOne(m_courses.back());
}

bool SyncRun::PairRaced(const std::vector<StateRecord>& raced)
{
    std::vector<std::string> hrefs;
    for (const StateRecord& r : raced) hrefs.push_back(r.href);
    std::string error;
    std::optional<std::vector<RemoteItem>> items = m_remote.Fetch(hrefs, &error);
    if (!items) return Fail(error);
    for (const StateRecord& r : raced) {
        bool paired = false;
        for (const RemoteItem& item : *items) {
            if (item.href != r.href) continue;
            const ItemView view = ReadItem(item.ics, m_today);
            if (view.kind != ItemView::Kind::Task || view.uid != r.uid) break;
            PairOccurrence(r.form, item, view);
            paired = true;
            // This folder's change of it goes up now.
            if (!Send(m_courses.back())) return false;
            break;
        }
        // Anything else at that place: the task stays new, and the next sync
        // sends it under a UID of its own.
        if (!paired) {
            m_unresolved = true;
            m_lists[r.form.list].dirty = true;
        }
    }
    return true;
}

bool SyncRun::SaveInterim()
{
    SyncState interim = m_old;
    interim.collection = m_remote.Describe();
    // Writes are about to go: the time read now is the one they must move.
    interim.mark.clear();
    interim.markTrust = m_trust;
    interim.markBeforeWrite = m_mark.kind == CollectionMark::Kind::Given ? m_mark.modified : std::string();
    interim.markAnswered = m_mark.answeredAt;
    for (const StateRecord& r : m_created) {
        if (r.href.empty()) continue;
        interim.records.push_back(r);
        interim.records.back().kind = Kind::Pending;
        m_pendingSaved.insert(r.href);
    }
    std::string error;
    if (!SaveState(m_stateDir, interim, &error)) return Fail(error);
    return true;
}

bool SyncRun::Created(StateRecord& r, const WriteOutcome& out)
{
    switch (out.status) {
    case WriteStatus::Done:
        r.kind = Kind::Agreed;
        r.etag = out.etag;
        ++m_report.sent;
        return true;
    case WriteStatus::PreconditionFailed:
    case WriteStatus::NotFound:
        // Its href is taken: the task stays new and goes up next time; an
        // occurrence another device sent first is paired with that copy.
        if (out.status == WriteStatus::PreconditionFailed && m_occurrenceUids.count(r.uid)) {
            m_raced.push_back(r);
            r.href.clear();
            return true;
        }
        r.href.clear();
        m_unresolved = true;
        m_lists[r.form.list].dirty = true;
        return true;
    case WriteStatus::Failed: return Fail(out.error);
    }
    return true;
}

bool SyncRun::Sends(const Course& c)
{
    return c.before.kind == Kind::Agreed && c.server == ServerChange::None &&
           (c.local == LocalChange::Changed || c.local == LocalChange::Removed);
}

bool SyncRun::Send(Course& c)
{
    const bool change = c.local == LocalChange::Changed && c.server == ServerChange::None;
    const bool remove = c.local == LocalChange::Removed && c.server == ServerChange::None;
    if (!Sends(c)) return true;
    std::string error;
    WriteOutcome out;
    std::string ics;
    if (change) {
        const std::optional<std::string> changed = ChangeItem(c.before.ics, c.localForm, m_today, m_now, &error, &c.before.form.list);
        if (!changed) {
            NoteMalformed(c.before.href, error);
            Unresolved(c);
            return true;
        }
        ics = *changed;
        m_wrote = true;
        out = m_remote.Put(c.before.href, ics, c.before.etag);
    } else {
        m_wrote = true;
        out = m_remote.Delete(c.before.href, c.before.etag);
    }
    switch (out.status) {
    case WriteStatus::Done:
        ++m_report.sent;
        if (change) c.after = StateRecord {Kind::Agreed, c.localForm, c.before.uid, c.before.href, out.etag, ics};
        else c.keep = false;
        return true;
    case WriteStatus::NotFound:
        if (remove) {
            c.keep = false;
            return true;
        }
        c.server = ServerChange::Removed;
        c.item = {};
        DecideOne(c);
        return true;
    case WriteStatus::PreconditionFailed: {
        // Another device was faster: look again and decide again.
        if (++c.retries > kMaxRetries) {
            Unresolved(c);
            return true;
        }
        std::optional<std::vector<RemoteItem>> items = m_remote.Fetch({c.before.href}, &error);
        if (!items) return Fail(error);
        if (items->empty()) {
            c.server = ServerChange::Removed;
            c.item = {};
        } else {
            SetServerItem(c, items->front());
        }
        if (c.server == ServerChange::None) return Send(c);
        DecideOne(c);
        return true;
    }
    case WriteStatus::Failed: return Fail(out.error);
    }
    return true;
}

bool SyncRun::SendAll()
{
    m_progress.toSend = static_cast<int>(m_created.size());
    for (const Course& c : m_courses) m_progress.toSend += Sends(c) ? 1 : 0;
    Progressed();
    for (Course& c : m_courses) {
        if (!Sends(c)) continue;
        if (!Send(c)) return false;
        ++m_progress.sent;
        Progressed();
    }
    // A 412 above may have added creates.
    m_progress.toSend = m_progress.sent + static_cast<int>(m_created.size());
    // Creates last: a 412 above may have added some. Each is in the saved
    // state as pending before it goes, so one the server took whose answer
    // never came is found there next time, not sent twice. They go in
    // batches, as many on their way at once as the store sends.
    for (size_t from = 0; from < m_created.size(); from += kCreateBatch) {
        const size_t to = std::min(m_created.size(), from + kCreateBatch);
        for (size_t i = from; i < to; ++i) {
            if (!m_pendingSaved.count(m_created[i].href) && !SaveInterim()) return false;
        }
        std::vector<PutRequest> puts;
        for (size_t i = from; i < to; ++i) puts.push_back({m_created[i].href, m_created[i].ics, std::string()});
        m_wrote = true;
        const std::vector<WriteOutcome> outcomes = m_remote.PutMany(puts);
        for (size_t i = from; i < to; ++i) {
            if (!Created(m_created[i], outcomes[i - from])) return false;
        }
        m_progress.sent += static_cast<int>(to - from);
        Progressed();
        if (!m_raced.empty()) {
            const std::vector<StateRecord> raced = std::move(m_raced);
            m_raced.clear();
            if (!PairRaced(raced)) return false;
        }
    }
    return true;
}

void SyncRun::WriteLists()
{
    std::set<std::string> failed;
    for (auto& [list, w] : m_lists) {
        if (!w.touched || w.unreadable) continue;
        if (w.tasks.size() > static_cast<size_t>(TaskList::kSlots)) w.tasks.resize(TaskList::kSlots);
        std::string error;
        ListStamp after;
        switch (m_local.Write(list, w.tasks, w.stamp, after, &error)) {
        case LocalSide::WriteResult::Written:
            w.stamp = after;
            m_report.changedLists.push_back(ListFileName(list));
            continue;
        case LocalSide::WriteResult::Failed:
            m_report.ok = false;
            m_report.error = error;
            break;
        case LocalSide::WriteResult::ChangedMeanwhile: break;
        }
        failed.insert(list);
        w.dirty = true;
    }
    if (failed.empty()) return;
    // What was to be written there stays as the last agreement had it; the
    // next sync finds each side as it is and settles it then.
    for (Course& c : m_courses) {
        for (const std::string& list : c.lists) {
            if (failed.count(list)) {
                Unresolved(c);
                break;
            }
        }
    }
    std::erase_if(m_placed, [&](const StateRecord& r) { return r.kind == Kind::Agreed && failed.count(r.form.list); });
    m_unresolved = true;
}

bool SyncRun::WriteFinalState()
{
    SyncState state;
    state.collection = m_remote.Describe();
    state.token = m_unresolved ? m_old.token : m_listing.token;
    for (const Course& c : m_courses) {
        if (c.keep) state.records.push_back(c.after);
    }
    for (const StateRecord& r : m_placed) state.records.push_back(r);
    for (const StateRecord& r : m_created) {
        if (!r.href.empty()) state.records.push_back(r);
    }
    for (const auto& [list, w] : m_lists) {
        if (w.dirty) continue;
        // A list read or written now has its new stamp; one left unread the
        // stamp it had.
        if (w.read || w.touched) {
            if (w.stamp.size >= 0 && w.stamp.sure) state.lists[list] = w.stamp;
        } else if (const auto before = m_old.lists.find(list); before != m_old.lists.end()) {
            if (w.stamp.size >= 0) state.lists[list] = before->second;
        }
    }
    state.history = m_options.history;
    state.markTrust = m_trust;
    if (m_trust == MarkTrust::Unknown || m_trust == MarkTrust::Trusted) {
        if (m_wrote) {
            state.markBeforeWrite = m_mark.kind == CollectionMark::Kind::Given ? m_mark.modified : std::string();
            state.markAnswered = m_mark.answeredAt;
        } else if (MarkSettled() && m_report.ok && !m_unresolved) {
            // Read through with nothing left undone: while the time stays, so
            // does the collection. Only when the state holds every list.
            bool whole = std::none_of(m_lists.begin(), m_lists.end(), [](const auto& l) { return l.second.dirty; });
            for (const StateRecord& r : state.records) {
                if (r.kind == Kind::Pending || (r.kind == Kind::Agreed && !state.lists.count(r.form.list))) whole = false;
            }
            if (whole) {
                state.mark = m_mark.modified;
                state.markAnswered = m_mark.answeredAt;
            }
        }
    }
    // A sync that changed nothing leaves the file as it is.
    if (state == m_old) return true;
    std::string error;
    if (!SaveState(m_stateDir, state, &error)) return Fail(error);
    return true;
}

SyncReport SyncRun::Run()
{
    m_report.ok = true;
    std::string error;
    // 0. Whether anything changed at all, from the state's head, the lists'
    // stamps and one small request: a year of items is read only when needed.
    SyncState head;
    if (!LoadState(m_stateDir, head, &error, nullptr, true)) {
        Fail(error);
        return m_report;
    }
    if (!head.collection.empty() && head.collection != m_remote.Describe()) {
        Fail("the sync state was kept for " + head.collection + ", not " + m_remote.Describe() +
             "; nothing was synced (set the account up again to start over)");
        return m_report;
    }
    if (!ReadMark(head) || NothingChanged(head)) return m_report;
    if (!LoadState(m_stateDir, m_old, &error)) {
        Fail(error);
        return m_report;
    }
    // 1. Both sides' changes, and every decision.
    if (!ReadServer() || !ReadLists()) return m_report;
    MatchLocal();
    Decide();
    // 2. New items are in the state, pending, before any is sent.
    if (!m_created.empty() && !SaveInterim()) return m_report;
    // 3. The server's writes, each conditional.
    if (!SendAll()) return m_report;
    // 4. The lists.
    WriteLists();
    // 5. The state that describes them.
    WriteFinalState();
    for (const auto& [list, count] : m_waiting) {
        m_report.notes.push_back(DescribeList(list) + " already holds 30 tasks: " + std::to_string(count) +
                                 (count == 1 ? " to-do stays" : " to-dos stay") + " on the server until there is room");
    }
    return m_report;
}

}  // namespace

SyncReport RunSync(RemoteStore& remote, LocalSide& local, const std::string& stateDir, const Clock& clock,
                   const SyncOptions& options)
{
    return SyncRun(remote, local, stateDir, clock, options).Run();
}

}  // namespace mirelan::sync
