#include "sync/Sync.h"

#include <algorithm>
#include <ctime>
#include <iterator>
#include <map>
#include <set>
#include <tuple>

#include "platform/Clock.h"
#include "sync/SyncPlan.h"
#include "sync/SyncText.h"
#include "sync/TodoMapping.h"

namespace mirelan::sync {

namespace {

using Kind = StateRecord::Kind;
using Op = Operation::Kind;

// A 412 sends the sync back to the item this many times before it leaves
// the item to the next sync.
constexpr int kMaxRetries = 2;
// New items handed to the store at once: enough to keep it busy, few enough
// that a failure leaves little unsent work behind.
constexpr size_t kCreateBatch = 32;
// Items fetched in one call of the store (its multiget takes as many), so
// that a first sync of a large collection can say how far it has come.
constexpr size_t kFetchPiece = 100;
// How long a quiet collection's unmoved last-modified time is believed
// before the server is read through anyway, by the server's clock: a server
// that let a change slip past the time shows it within this.
constexpr long long kMarkBelievedFor = 3600;
// Plans asked for within one sync. Each answer settles something for good
// (an item fetched or gone, a list read, a refusal counted), so a sync needs
// a handful; past this one the plan is going round in circles.
constexpr int kMaxPlans = 64;

std::string DescribeList(std::string_view list)
{
    if (const auto date = DateOfList(list)) {
        const std::string digits(list);
        return digits.substr(0, 4) + "-" + digits.substr(4, 2) + "-" + digits.substr(6, 2);
    }
    return "Side B";
}

bool Refused(const Operation& op, const WriteOutcome& out)
{
    if (!op.IsServerWrite() || out.status == WriteStatus::Done) return false;
    // A delete that finds the item gone has done what it was for.
    return !(op.kind == Op::Delete && out.status == WriteStatus::NotFound);
}

// What the plan asks the world, from the store and the lists; the answers a
// LocalSide gives by the window's thread are asked once each.
class RunContext final : public PlanContext {
public:
    RunContext(RemoteStore& remote, LocalSide& local, const Date& today) : m_remote(remote), m_local(local), m_today(today) {}

    std::string HrefFor(const std::string& uid) const override { return m_remote.HrefFor(uid); }
    std::string NewUid() override { return sync::NewUid(); }
    std::optional<Date> RetentionCutOff() override
    {
        if (!m_cutOff) m_cutOff = m_local.RetentionCutOff(m_today);
        return *m_cutOff;
    }
    std::string OccurrenceOf(const TaskForm& form) override
    {
        const auto key = std::tie(form.list, form.text, form.remark, form.done);
        const auto known = m_occurrences.find(key);
        if (known != m_occurrences.end()) return known->second;
        std::string id = m_local.OccurrenceOf(form);
        m_occurrences.emplace(std::make_tuple(form.list, form.text, form.remark, form.done), id);
        return id;
    }

private:
    RemoteStore& m_remote;
    LocalSide& m_local;
    Date m_today;
    std::optional<std::optional<Date>> m_cutOff;
    std::map<std::tuple<std::string, std::u16string, std::u16string, bool>, std::string, std::less<>> m_occurrences;
};

// One sync: asks the plan what to do, does it, and asks again with what the
// server answered, until nothing is left to send; then the lists and the state.
class SyncRun {
public:
    SyncRun(RemoteStore& remote, LocalSide& local, std::string stateDir, const Clock& clock, const SyncOptions& options)
        : m_remote(remote), m_local(local), m_stateDir(std::move(stateDir)), m_today(clock.Today()),
          m_now(std::time(nullptr)), m_options(options), m_context(remote, local, m_today)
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
    // The plan's first inputs: the server's listing and the lists' stamps.
    bool Begin();
    // The items and lists the plan asked to see.
    bool Answer(const SyncPlan& plan);
    // The server's writes, each conditional; false when the sync fails.
    bool Send(const SyncPlan& plan, std::vector<WriteOutcome>& outcomes);
    // The state's records once the plan's writes are answered, taken out of
    // the plan: a refused one falls back to what the state had.
    std::vector<StateRecord> Settle(SyncPlan& plan, const std::vector<WriteOutcome>& outcomes) const;
    // The next plan's inputs: what was sent is agreed, and what the server
    // refused is what it is to be asked about.
    void Fold(SyncPlan& plan, const std::vector<WriteOutcome>& outcomes);
    void WriteLists(const SyncPlan& plan, std::vector<StateRecord>& records);
    bool WriteFinalState(const SyncPlan& plan, std::vector<StateRecord> records);
    bool SaveInterim();
    // The state as the last sync left it: the plan's first input, kept
    // aside once a refusal moves the plan's inputs on from it.
    const SyncState& Old() const { return m_original ? *m_original : m_input.state; }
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
    RunContext m_context;

    SyncReport m_report;
    std::optional<SyncState> m_original;  // see Old()
    std::string m_token;  // the listing's, kept when nothing is left to the next sync
    PlanInput m_input;
    std::vector<StateRecord> m_pending;  // new items sent or about to be: in the interim state
    std::set<std::string> m_pendingSaved;
    std::map<std::string, int> m_retries;          // 412s by href
    std::map<std::string, PlannedRecord> m_placed;  // items written into lists, by href: undone if a list is not written
    std::map<std::string, ListStamp> m_written;     // the lists written, with their new stamps
    std::set<std::string> m_left;                   // lists left to the next sync by the run
    bool m_unresolved = false;
    CollectionMark m_mark;  // read at the start
    MarkTrust m_trust = MarkTrust::Unknown;
    bool m_wrote = false;  // a write went to the server (whatever came of it)
};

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
    if (m_mark.answeredAt < head.markAnswered || m_mark.answeredAt - head.markAnswered >= kMarkBelievedFor) return false;
    // Another history may reach tasks the lists' stamps say nothing about.
    if (head.history != m_options.history) return false;
    std::string error;
    std::map<std::string, ListStamp> stamps;
    if (!m_local.Stamps(stamps, &error) || stamps.size() != head.lists.size()) return false;
    for (const auto& [list, stamp] : stamps) {
        const auto before = head.lists.find(list);
        if (before == head.lists.end() || !stamp.Unchanged(before->second)) return false;
    }
    return true;
}

bool SyncRun::Begin()
{
    std::string error;
    std::optional<RemoteListing> listing = m_remote.List(Old().token, &error);
    if (!listing) return Fail(error);
    m_token = listing->token;
    m_input.server.complete = listing->complete;
    m_input.server.listed = std::move(listing->changed);
    m_input.server.removed.insert(listing->removed.begin(), listing->removed.end());
    std::map<std::string, ListStamp> stamps;
    if (!m_local.Stamps(stamps, &error)) return Fail(error);
    for (const auto& [list, stamp] : stamps) m_input.lists[list].stamp = stamp;
    m_input.today = m_today;
    m_input.now = m_now;
    m_input.history = m_options.history;
    m_input.serverName = m_remote.Describe();
    return true;
}

bool SyncRun::Answer(const SyncPlan& plan)
{
    std::vector<std::string> hrefs;
    for (const Operation& op : plan.operations) {
        if (op.kind == Op::Fetch) hrefs.push_back(op.href);
    }
    std::string error;
    if (!hrefs.empty()) {
        std::vector<RemoteItem> items;
        m_progress.toReceive += static_cast<int>(hrefs.size());
        Progressed();
        for (size_t from = 0; from < hrefs.size(); from += kFetchPiece) {
            const std::vector<std::string> piece(hrefs.begin() + static_cast<std::ptrdiff_t>(from),
                                                 hrefs.begin() + static_cast<std::ptrdiff_t>(std::min(hrefs.size(), from + kFetchPiece)));
            std::optional<std::vector<RemoteItem>> got = m_remote.Fetch(piece, &error);
            if (!got) return Fail(error);
            std::move(got->begin(), got->end(), std::back_inserter(items));
            m_progress.received += static_cast<int>(piece.size());
            Progressed();
        }
        std::set<std::string> got;
        std::vector<RemoteItem> fresh;
        for (RemoteItem& item : items) {
            if (got.insert(item.href).second) fresh.push_back(std::move(item));
        }
        m_input.server.Fetched(std::move(fresh));
        // Listed but gone by the time it was fetched.
        for (const std::string& href : hrefs) {
            if (!got.count(href)) m_input.server.Gone(href);
        }
    }
    for (const Operation& op : plan.operations) {
        if (op.kind != Op::ReadList) continue;
        LocalList& w = m_input.lists[op.list];
        if (m_local.Read(op.list, w.tasks, w.read, &error)) {
            w.state = LocalList::State::Read;
        } else {
            w.state = LocalList::State::Unreadable;
            w.tasks.clear();
            m_report.notes.push_back(error);
        }
    }
    return true;
}

bool SyncRun::SaveInterim()
{
    SyncState interim = Old();
    interim.collection = m_remote.Describe();
    // Writes are about to go: the time read now is the one they must move.
    interim.mark.clear();
    interim.markTrust = m_trust;
    interim.markBeforeWrite = m_mark.kind == CollectionMark::Kind::Given ? m_mark.modified : std::string();
    interim.markAnswered = m_mark.answeredAt;
    for (const StateRecord& r : m_pending) {
        interim.records.push_back(r);
        interim.records.back().kind = Kind::Pending;
        m_pendingSaved.insert(r.href);
    }
    std::string error;
    if (!SaveState(m_stateDir, interim, &error)) return Fail(error);
    return true;
}

bool SyncRun::Send(const SyncPlan& plan, std::vector<WriteOutcome>& outcomes)
{
    outcomes.assign(plan.operations.size(), WriteOutcome {WriteStatus::Done, {}, {}});
    std::vector<size_t> creates;
    for (const PlannedRecord& r : plan.records) {
        if (r.operation >= 0 && plan.operations[static_cast<size_t>(r.operation)].kind == Op::PutNew) {
            creates.push_back(static_cast<size_t>(r.operation));
            m_pending.push_back(*r.after);
        }
    }
    // New items are in the state, pending, before any write is sent, so one
    // the server took whose answer never came is found there next time, not
    // sent twice.
    if (!creates.empty() && !SaveInterim()) return false;
    for (const Operation& op : plan.operations) m_progress.toSend += op.IsServerWrite() ? 1 : 0;
    Progressed();
    for (size_t i = 0; i < plan.operations.size(); ++i) {
        const Operation& op = plan.operations[i];
        if (op.kind != Op::PutChange && op.kind != Op::Delete) continue;
        m_wrote = true;
        outcomes[i] = op.kind == Op::PutChange ? m_remote.Put(op.href, op.ics, op.ifMatch) : m_remote.Delete(op.href, op.ifMatch);
        if (outcomes[i].status == WriteStatus::Failed) return Fail(outcomes[i].error);
        if (outcomes[i].status == WriteStatus::Done) ++m_report.sent;
        ++m_progress.sent;
        Progressed();
    }
    // New items last, in batches, as many on their way at once as the store sends.
    std::sort(creates.begin(), creates.end());
    for (size_t from = 0; from < creates.size(); from += kCreateBatch) {
        const size_t to = std::min(creates.size(), from + kCreateBatch);
        std::vector<PutRequest> puts;
        bool saved = true;
        for (size_t k = from; k < to; ++k) {
            const Operation& op = plan.operations[creates[k]];
            saved = saved && m_pendingSaved.count(op.href);
            puts.push_back({op.href, op.ics, std::string()});
        }
        if (!saved && !SaveInterim()) return false;
        m_wrote = true;
        const std::vector<WriteOutcome> answers = m_remote.PutMany(puts);
        for (size_t k = from; k < to; ++k) {
            const WriteOutcome& out = answers[k - from];
            if (out.status == WriteStatus::Failed) return Fail(out.error);
            if (out.status == WriteStatus::Done) ++m_report.sent;
            outcomes[creates[k]] = out;
        }
        m_progress.sent += static_cast<int>(to - from);
        Progressed();
    }
    return true;
}

std::vector<StateRecord> SyncRun::Settle(SyncPlan& plan, const std::vector<WriteOutcome>& outcomes) const
{
    std::vector<StateRecord> records;
    records.reserve(plan.records.size());
    for (PlannedRecord& r : plan.records) {
        if (r.operation < 0) {
            if (r.after) records.push_back(std::move(*r.after));
            continue;
        }
        const Operation& op = plan.operations[static_cast<size_t>(r.operation)];
        const WriteOutcome& out = outcomes[static_cast<size_t>(r.operation)];
        if (Refused(op, out)) {
            if (r.before) records.push_back(std::move(*r.before));
        } else if (r.after) {
            records.push_back(std::move(*r.after));
            records.back().etag = out.etag;
        }
    }
    plan.records.clear();
    return records;
}

void SyncRun::Fold(SyncPlan& plan, const std::vector<WriteOutcome>& outcomes)
{
    std::map<size_t, const PlannedRecord*> recordOf;
    for (const PlannedRecord& r : plan.records) {
        if (r.operation >= 0) recordOf[static_cast<size_t>(r.operation)] = &r;
    }
    ServerView& server = m_input.server;
    std::vector<RemoteItem> written;
    for (size_t i = 0; i < plan.operations.size(); ++i) {
        const Operation& op = plan.operations[i];
        const WriteOutcome& out = outcomes[i];
        if (!op.IsServerWrite()) continue;
        if (!Refused(op, out)) {
            if (op.kind == Op::Delete) server.Gone(op.href);
            else written.push_back(RemoteItem {op.href, out.etag, op.ics});
            continue;
        }
        if (op.kind == Op::PutNew) {
            // Its href is taken: the task stays new and goes up next time; an
            // occurrence another device sent first is paired with that copy.
            std::erase_if(m_pending, [&](const StateRecord& r) { return r.href == op.href; });
            const TaskForm& form = recordOf.at(i)->after->form;
            if (out.status == WriteStatus::PreconditionFailed && op.occurrence) {
                m_input.raced[op.href] = form;
                server.Listed(op.href, {});
            } else {
                m_input.refusedNew.push_back(form);
            }
        } else if (out.status == WriteStatus::NotFound) {
            // Gone: a change goes up as a new item.
            server.Gone(op.href);
        } else if (++m_retries[op.href] > kMaxRetries) {
            m_input.leftAlone.insert(op.href);
        } else {
            // Another device was faster: look again and decide again.
            server.Listed(op.href, {});
        }
    }
    server.Written(std::move(written));
    if (!m_original) m_original = m_input.state;
    m_input.lists = plan.lists;
    m_input.state.records = Settle(plan, outcomes);
}

void SyncRun::WriteLists(const SyncPlan& plan, std::vector<StateRecord>& records)
{
    std::set<std::string> failed;
    for (const Operation& op : plan.operations) {
        if (op.kind != Op::WriteList) continue;
        std::string error;
        ListStamp after;
        switch (m_local.Write(op.list, op.tasks, op.stamp, after, &error)) {
        case LocalSide::WriteResult::Written:
            m_written[op.list] = after;
            m_report.changedLists.push_back(ListFileName(op.list));
            continue;
        case LocalSide::WriteResult::Failed:
            m_report.ok = false;
            m_report.error = error;
            break;
        case LocalSide::WriteResult::ChangedMeanwhile: break;
        }
        failed.insert(op.list);
        m_left.insert(op.list);
    }
    if (failed.empty()) return;
    // What was to be written there stays as the last agreement had it; the
    // next sync finds each side as it is and settles it then.
    for (const auto& [href, placed] : m_placed) {
        if (std::none_of(placed.lists.begin(), placed.lists.end(), [&](const std::string& l) { return failed.count(l) > 0; }))
            continue;
        std::erase_if(records, [&](const StateRecord& r) { return r.href == href; });
        if (!placed.before) continue;
        records.push_back(*placed.before);
        if (IsList(placed.before->form.list)) m_left.insert(placed.before->form.list);
    }
    m_unresolved = true;
}

bool SyncRun::WriteFinalState(const SyncPlan& plan, std::vector<StateRecord> records)
{
    const bool unresolved = plan.unresolved || m_unresolved;
    std::set<std::string> left = plan.leftForNext;
    left.insert(m_left.begin(), m_left.end());
    SyncState state;
    state.collection = m_remote.Describe();
    state.token = unresolved ? Old().token : m_token;
    state.records = std::move(records);
    for (const auto& [list, w] : plan.lists) {
        if (left.count(list)) continue;
        // A list read or written now has its new stamp; one left unread the
        // stamp it had.
        if (w.state == LocalList::State::Read || w.touched) {
            const auto written = m_written.find(list);
            const ListStamp& stamp = written == m_written.end() ? w.read : written->second;
            if (stamp.size >= 0 && stamp.sure) state.lists[list] = stamp;
        } else if (const auto before = Old().lists.find(list); before != Old().lists.end()) {
            if (w.stamp.size >= 0) state.lists[list] = before->second;
        }
    }
    state.history = m_options.history;
    state.markTrust = m_trust;
    if (m_trust == MarkTrust::Unknown || m_trust == MarkTrust::Trusted) {
        if (m_wrote) {
            state.markBeforeWrite = m_mark.kind == CollectionMark::Kind::Given ? m_mark.modified : std::string();
            state.markAnswered = m_mark.answeredAt;
        } else if (MarkSettled() && m_report.ok && !unresolved) {
            // Read through with nothing left undone: while the time stays, so
            // does the collection. Only when the state holds every list.
            bool whole = left.empty();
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
    if (state == Old()) return true;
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
    if (!LoadState(m_stateDir, m_input.state, &error)) {
        Fail(error);
        return m_report;
    }
    if (!Begin()) return m_report;
    // 1. Both sides' changes, and every decision; 2. new items in the state,
    // pending; 3. the server's writes, each conditional. A refused write is
    // one more thing the next plan knows, until the server refuses nothing.
    SyncPlan plan;
    std::vector<WriteOutcome> outcomes;
    for (int plans = 1;; ++plans) {
        if (plans > kMaxPlans) {
            Fail("the sync with " + m_remote.Describe() + " did not settle; nothing more was written");
            return m_report;
        }
        plan = Plan(m_input, m_context);
        if (plan.Reads()) {
            if (!Answer(plan)) return m_report;
            continue;
        }
        if (!Send(plan, outcomes)) return m_report;
        m_report.received += plan.received;
        m_report.conflicts += plan.conflicts;
        for (const PlannedRecord& r : plan.records) {
            if (r.lists.empty()) continue;
            m_placed.emplace(r.after ? r.after->href : r.before->href, r);
        }
        bool refused = false;
        for (size_t i = 0; i < plan.operations.size(); ++i) refused = refused || Refused(plan.operations[i], outcomes[i]);
        if (!refused) break;
        Fold(plan, outcomes);
    }
    std::vector<StateRecord> records = Settle(plan, outcomes);
    // 4. The lists.
    WriteLists(plan, records);
    // 5. The state that describes them.
    WriteFinalState(plan, std::move(records));
    for (const std::string& note : plan.notes) m_report.notes.push_back(note);
    for (const auto& [list, count] : plan.waiting) {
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
