// What the sync decides, without a server or a folder: each row the state
// the last sync left, the lists as they are, what the server lists (and what
// of it was fetched), and the exact operations the plan gives for them.

#include <gtest/gtest.h>

#include "sync/SyncFixture.h"
#include "sync/SyncPlan.h"
#include "sync/SyncText.h"
#include "sync/TodoMapping.h"

namespace mirelan::test {
namespace {

using Kind = sync::StateRecord::Kind;
using Op = sync::Operation::Kind;

// Gives the state's records, the server's listing and FixedContext the same path for a uid, so
// that an item and its record meet by href: uid "a" gives "/tasks/a.ics".
std::string Href(const std::string& uid) { return "/tasks/" + uid + ".ics"; }

// "[ ] text", "[x] text (remark)" in a list.
sync::TaskForm Form(const std::string& list, const std::string& task)
{
    sync::TaskForm form;
    form.list = list;
    // Any mark but "[x]" counts as open. The mark and the space after it take four characters, so
    // a task must be at least that long, or the substr(4) below throws.
    form.done = task.compare(0, 3, "[x]") == 0;
    std::string text = task.substr(4);
    // The remark starts at the first " (" and must end the string. "p (note)" has 8 characters
    // with the " (" at 1, so the remark is the 8 - 1 - 3 = 4 characters from index 3, "note", and
    // the text is cut to "p". The find comes first, so back() is not asked of an empty text.
    if (const size_t open = text.find(" ("); open != std::string::npos && text.back() == ')') {
        form.remark = sync::FromUtf8(text.substr(open + 2, text.size() - open - 3));
        // Cut after the remark was copied out, since both come from the same string.
        text.resize(open);
    }
    form.text = sync::FromUtf8(text);
    return form;
}

// Turns a form back into the notation Form() reads, with the list in front: "20261214 [x] a
// (note)". A list's write leaves the list out for its tasks, as it is named once at the start of
// the line.
std::string Shown(const sync::TaskForm& form, bool withList = true)
{
    return (withList ? form.list + " " : "") + (form.done ? "[x] " : "[ ] ") + sync::ToUtf8(form.text) +
           (form.remark.empty() ? "" : " (" + sync::ToUtf8(form.remark) + ")");
}

// The item a phone would hold for a task of the list ("B": no day).
std::string ItemOf(const std::string& uid, const std::string& list, const std::string& task, const std::string& extra = {},
                   const std::string& status = {})
{
    // Goes through Form() so that the item and the record made from the same words hold the same
    // text, remark and mark. A difference the plan sees then comes from the row and not from how
    // the row was built.
    const sync::TaskForm form = Form(list, task);
    // The list name serves as the item's day. For "B" the day is passed empty, which is how a row
    // says that an item is undated.
    return PhoneItem({uid, sync::ToUtf8(form.text), list == "B" ? "" : list, sync::ToUtf8(form.remark), form.done, extra, status});
}

// A record of the state: a task agreed with the server as item `uid`.
struct Rec {
    std::string uid;
    // Written with its quotes, as the server sends it. The rows for pending records leave it
    // empty, since no ETag was agreed for them yet.
    std::string etag;
    std::string list;
    std::string task;
    // Last and with a default, so that a row names the kind just where it is not an agreed task.
    Kind kind = Kind::Agreed;
};

// A list as the sync finds it.
struct List {
    // The cases differ in two things InputOf sets: the stamp, which tells whether the file moved
    // since the last sync, and the read state, which tells whether its tasks are known.
    enum How {
        Changed,     // its file's stamp differs from the state's; read, holding `tasks`
        Same,        // its file's stamp is the state's; not read
        NotRead,     // its file's stamp differs from the state's; not read yet
        NoFile,      // there is no file; read, empty
        Unreadable,  // there, but it cannot be read
    };
    std::string list;
    std::vector<std::string> tasks;
    // A row that gives a list and its tasks and nothing more means a file that changed and was
    // read.
    How how = Changed;
};

// An item the server lists; `ics` empty: as a phone writes `task`.
struct Item {
    std::string uid;
    std::string etag;
    std::string list;
    std::string task;
    // False: the plan learns the href and the ETag from the listing but not the content. That is
    // enough while the ETag equals the record's; a row with a moved ETag then expects a fetch.
    bool fetched = true;
    std::string extra = {};   // more lines of its VTODO
    std::string status = {};  // in place of the one its mark gives
};

// An aggregate filled by position: state, lists, server, expected, then what is left and the hook.
// The last two have defaults, so a row can stop after its expected operations, but one that needs
// the hook must write out `left` too, if only as {}.
struct Row {
    const char* name;
    std::vector<Rec> state;
    std::vector<List> lists;
    std::vector<Item> server;
    // Compared as whole strings in sequence, so a right operation in the wrong place fails the row
    // too.
    std::vector<std::string> expected;  // the operations, in order
    // Compared just for plans that ask for no reading; a row that expects a "read" or "fetch" need
    // not fill it.
    std::vector<std::string> left = {};  // lists the next sync reads again
    // What earlier writes of the sync were answered, and anything else a row needs.
    std::function<void(sync::PlanInput&)> more = {};
};

// Answers the plan's questions with fixed values, so that the UIDs, paths and dates in the
// expected operations can be written down beforehand.
class FixedContext final : public sync::PlanContext {
public:
    std::string HrefFor(const std::string& uid) const override { return Href(uid); }
    // Counts up before use, so the first UID is "new-1" and the second "new-2". The count belongs
    // to the context: a row's numbers hold for a fresh one, and they follow the order in which the
    // plan asks.
    std::string NewUid() override { return "new-" + std::to_string(++m_uids); }
    // Without a value there is no cut-off. The table's test sets one; the test of the records
    // leaves it unset.
    std::optional<Date> RetentionCutOff() override { return cutOff; }
    // The daily 日報 is a repeating task's occurrence on every day.
    std::string OccurrenceOf(const sync::TaskForm& form) override
    {
        // An empty answer means the task is no occurrence. The identity is built from the list's
        // name, so two folders get the same one for the same day: 20261214 gives
        // "mirelan-occurrence-20261214". A remark makes it an ordinary task, which is why "日報
        // (late)" gets an empty answer here.
        return form.text == u"日報" && form.remark.empty() ? std::string(sync::kOccurrencePrefix) + form.list : std::string();
    }

    std::optional<Date> cutOff;

private:
    int m_uids = 0;
};

// The two stamps differ in both fields. What counts is that they are unequal: a list with the
// first is as the state left it, one with the second has moved.
const sync::ListStamp kAgreedStamp {100, 1'000};
const sync::ListStamp kNewStamp {120, 2'000};

// Builds the state, then the lists, then the server's side, and runs the row's hook last. The
// order matters for the hooks, which reach into what is already there, such as listed[0] or
// fetched[0].
sync::PlanInput InputOf(const Row& row)
{
    sync::PlanInput in;
    // Day and time are fixed, so no row depends on when the test runs.
    in.today = kToday;
    in.now = 1'797'000'000;
    in.serverName = "http://127.0.0.1/tasks/";
    // The lists' stamps were taken under the history in force.
    in.state.history = in.history;
    for (const Rec& r : row.state) {
        // The form and the item's text start empty and are filled below by kind. Path and uid come
        // from the same row value, so a record matches a listed item that has the same uid.
        sync::StateRecord record {r.kind, {}, r.uid, Href(r.uid), r.etag, {}};
        // A hidden record stands for an item that is in no list, so it gets no form.
        if (r.kind != Kind::Hidden) record.form = Form(r.list, r.task);
        // The item's text as last agreed or sent. It is made without the extra lines an Item may
        // have, so a PRIORITY on the server's side shows up as a difference from the record.
        if (r.kind == Kind::Agreed || r.kind == Kind::Pending) record.ics = ItemOf(r.uid, r.list, r.task);
        in.state.records.push_back(record);
    }
    for (const List& l : row.lists) {
        sync::LocalList& w = in.lists[l.list];
        // Each list named in a row starts as one the last sync knew. The NoFile case below takes
        // that back, and rows about a file that has gone since put it back in their hook.
        in.state.lists[l.list] = kAgreedStamp;
        // `stamp` and `read` are set alike: the file did not change between being looked at and
        // being read.
        w.stamp = w.read = l.how == List::Same ? kAgreedStamp : kNewStamp;
        switch (l.how) {
        case List::Changed:
            w.state = sync::LocalList::State::Read;
            for (const std::string& task : l.tasks) {
                const sync::TaskForm form = Form(l.list, task);
                // The mark is a string of one character in a TaskEntry, while a TaskForm holds a
                // bool, hence the translation.
                w.tasks.push_back(TaskEntry {std::u16string(1, form.done ? kDoneMark : kOpenMark), form.text, form.remark});
            }
            break;
        case List::NoFile:
            w.state = sync::LocalList::State::Read;
            // An absent file has the default stamp, and the state forgets the list. That is a day
            // that never had a file, unlike one whose file was removed, where the state still
            // holds a stamp.
            w.stamp = w.read = sync::ListStamp {};
            in.state.lists.erase(l.list);
            break;
        // Keeps the new stamp and gets no tasks. The plan must not take the missing tasks for
        // deleted ones.
        case List::Unreadable: w.state = sync::LocalList::State::Unreadable; break;
        case List::Same:
        // Neither was read, so both keep the state a LocalList starts with. Their stamps alone
        // tell them apart: equal to the state's for Same, different for NotRead.
        case List::NotRead: break;
        }
    }
    for (const Item& i : row.server) {
        // Listed in any case, fetched or not. The fetched copy carries the same href and ETag;
        // rows that play a 412 clear the listed ETag afterwards, so that just the fetched one has
        // the new value.
        in.server.listed.push_back({Href(i.uid), i.etag});
        if (i.fetched) in.server.fetched.push_back({Href(i.uid), i.etag, ItemOf(i.uid, i.list, i.task, i.extra, i.status)});
    }
    // Last, so that a hook can replace any part of what the row's plain fields gave.
    if (row.more) row.more(in);
    return in;
}

// Turns an operation into one line that a row can spell out, with the precondition it is sent
// under. The items are read back from their iCalendar text, so the comparison covers what would go
// to the server and not merely what the plan meant to write.
std::string Describe(const sync::Operation& op)
{
    switch (op.kind) {
    case Op::Fetch: return "fetch " + op.href;
    case Op::ReadList: return "read " + op.list;
    case Op::PutNew: return "put new " + op.href + " (If-None-Match *): " + Shown(sync::ReadItem(op.ics, kToday).form);
    case Op::PutChange:
        return "put " + op.href + " (If-Match " + op.ifMatch + "): " + Shown(sync::ReadItem(op.ics, kToday).form);
    case Op::Delete: return "delete " + op.href + " (If-Match " + op.ifMatch + ")";
    // Gives the whole list as it would be written, in its order, so a task that moved or vanished
    // shows. An emptied list gives "write 20261214:" with nothing after the colon.
    case Op::WriteList: {
        std::string text = "write " + op.list + ":";
        for (const TaskEntry& e : op.tasks) text += " " + Shown(sync::TaskForm {op.list, e.text, e.remark, !e.IsOpen()}, false) + ";";
        return text;
    }
    }
    // Reached for a kind without a case above. No row expects "?", so such an operation fails its
    // row instead of passing unseen.
    return "?";
}

// A day of thirty tasks, as the state agreed them or as the list holds them.
template <typename T>
std::vector<T> ThirtyOf(const std::function<T(const std::string&)>& make)
{
    // T cannot be deduced from a lambda through std::function, so callers name it: ThirtyOf<Rec>,
    // ThirtyOf<std::string>. The tasks are "[ ] t1" to "[ ] t30", the same for both, so the state
    // and the list agree on each of them.
    std::vector<T> all;
    for (int i = 1; i <= 30; ++i) all.push_back(make("[ ] t" + std::to_string(i)));
    return all;
}
// The argument's value is not used. Its type picks the overload: Thirty(true) gives the records,
// Thirty(0) the list's tasks. Both are passed to vectors, where a name without an argument could
// not tell them apart.
std::vector<Rec> Thirty(bool)
{
    // The uid is the task without its mark, "t1" for "[ ] t1", so the thirty hrefs differ.
    return ThirtyOf<Rec>([](const std::string& task) { return Rec {task.substr(4), "\"1\"", "20261214", task}; });
}
std::vector<std::string> Thirty(int)
{
    return ThirtyOf<std::string>([](const std::string& task) { return task; });
}

const std::vector<Row>& Rows()
{
    // Shortens the rows. The hooks capture nothing and so cannot use it; they write the day out,
    // and both must change together.
    const std::string day = "20261214";
    // Built once, on the first call. The dates hang together with the fixed day: back from
    // 20261214, the day 20260915 is 14 + 30 + 31 + 15 = 90 days away and 20260914 is 91, which
    // puts them on the two sides of a 90-day history.
    static const std::vector<Row> rows = {
        {"nothing changed: no list is read, no item fetched",
         {{"a", "\"1\"", day, "[ ] a"}}, {{day, {}, List::Same}}, {{"a", "\"1\"", day, "[ ] a", false}},
         {}},
        {"a list whose file changed is read before anything is decided",
         {{"a", "\"1\"", day, "[ ] a"}}, {{day, {}, List::NotRead}}, {{"a", "\"1\"", day, "[ ] a", false}},
         {"read 20261214"}},
        {"an item whose ETag moved is fetched before anything is decided",
         {{"a", "\"1\"", day, "[ ] a"}}, {{day, {}, List::Same}}, {{"a", "\"2\"", day, "[x] a", false}, {"p", "\"1\"", day, "[ ] p", false}},
         {"fetch /tasks/a.ics", "fetch /tasks/p.ics"}},
        {"a new task here goes up as a new item",
         {}, {{day, {"[ ] a"}}}, {},
         {"put new /tasks/new-1.ics (If-None-Match *): 20261214 [ ] a"}},
        {"a new item there comes into its list, after the tasks there",
         {{"a", "\"1\"", day, "[ ] a"}}, {{day, {"[ ] a"}}}, {{"a", "\"1\"", day, "[ ] a"}, {"p", "\"1\"", day, "[ ] p (note)"}},
         {"write 20261214: [ ] a; [ ] p (note);"}},
        {"a new item there for a day without a file: that list is read first",
         {}, {}, {{"p", "\"1\"", "20261215", "[ ] p"}},
         {"read 20261215"}},
        {"a new item there for a day without a file, once it is read",
         {}, {{"20261215", {}, List::NoFile}}, {{"p", "\"1\"", "20261215", "[ ] p"}},
         {"write 20261215: [ ] p;"}},
        {"ticked here: the item changes, on the ETag it had",
         {{"a", "\"1\"", day, "[ ] a"}}, {{day, {"[x] a"}}}, {{"a", "\"1\"", day, "[ ] a", false}},
         {"put /tasks/a.ics (If-Match \"1\"): 20261214 [x] a"}},
        {"edited there: the list changes, the task keeps its place",
         {{"a", "\"1\"", day, "[ ] a"}, {"b", "\"1\"", day, "[ ] b"}}, {{day, {"[ ] a", "[ ] b"}}},
         {{"a", "\"2\"", day, "[ ] a2"}, {"b", "\"1\"", day, "[ ] b", false}},
         {"write 20261214: [ ] a2; [ ] b;"}},
        {"a property the lists do not show changed there: nothing to do",
         {{"a", "\"1\"", day, "[ ] a"}}, {{day, {}, List::Same}}, {{"a", "\"2\"", day, "[ ] a", true, "PRIORITY:1\r\n"}},
         {}},
        {"both changed it, differently: the server's form comes in beside ours, which goes up as a new item",
         {{"a", "\"1\"", day, "[ ] a"}}, {{day, {"[ ] a here"}}}, {{"a", "\"2\"", day, "[ ] a there"}},
         {"put new /tasks/new-1.ics (If-None-Match *): 20261214 [ ] a here", "write 20261214: [ ] a here; [ ] a there;"}},
        {"both ticked it: nothing more to do",
         {{"a", "\"1\"", day, "[ ] a"}}, {{day, {"[x] a"}}}, {{"a", "\"2\"", day, "[x] a"}},
         {}},
        {"deleted here: the item is deleted, on the ETag it had",
         {{"a", "\"1\"", day, "[ ] a"}, {"b", "\"1\"", day, "[ ] b"}}, {{day, {"[ ] a"}}},
         {{"a", "\"1\"", day, "[ ] a", false}, {"b", "\"4\"", day, "[ ] b", false}},
         {"fetch /tasks/b.ics"}},
        {"deleted here, unchanged there",
         {{"a", "\"1\"", day, "[ ] a"}, {"b", "\"1\"", day, "[ ] b"}}, {{day, {"[ ] a"}}},
         {{"a", "\"1\"", day, "[ ] a", false}, {"b", "\"1\"", day, "[ ] b", false}},
         {"delete /tasks/b.ics (If-Match \"1\")"}},
        {"deleted here, changed there: the change comes back",
         {{"a", "\"1\"", day, "[ ] a"}, {"b", "\"1\"", day, "[ ] b"}}, {{day, {"[ ] a"}}},
         {{"a", "\"1\"", day, "[ ] a", false}, {"b", "\"2\"", day, "[ ] b2"}},
         {"write 20261214: [ ] a; [ ] b2;"}},
        {"changed here, deleted there: the change goes up as a new item",
         {{"a", "\"1\"", day, "[ ] a"}}, {{day, {"[ ] a (keep)"}}}, {},
         {"put new /tasks/new-1.ics (If-None-Match *): 20261214 [ ] a (keep)"}},
        {"deleted on both: gone",
         {{"a", "\"1\"", day, "[ ] a"}, {"b", "\"1\"", day, "[ ] b"}}, {{day, {"[ ] a"}}}, {{"a", "\"1\"", day, "[ ] a", false}},
         {}},
        {"deleted there, unchanged here: the task leaves its list",
         {{"a", "\"1\"", day, "[ ] a"}, {"b", "\"1\"", day, "[ ] b"}}, {{day, {}, List::Same}}, {{"a", "\"1\"", day, "[ ] a", false}},
         {"read 20261214"}},
        {"the same new task on both: one task, the server's item",
         {}, {{day, {"[ ] f"}}}, {{"p", "\"1\"", day, "[ ] f"}},
         {}},
        {"carried here to the next day: the item's day changes",
         {{"c", "\"1\"", day, "[ ] c"}}, {{day, {}}, {"20261215", {"[ ] c"}}}, {{"c", "\"1\"", day, "[ ] c", false}},
         {"put /tasks/c.ics (If-Match \"1\"): 20261215 [ ] c"}},
        {"moved here to Side B: the item loses its day",
         {{"d", "\"1\"", day, "[ ] d"}}, {{day, {}}, {"B", {"[ ] d"}}}, {{"d", "\"1\"", day, "[ ] d", false}},
         {"put /tasks/d.ics (If-Match \"1\"): B [ ] d"}},
        {"moved there to Side B: out of its day, into Side B",
         {{"d", "\"1\"", day, "[ ] d"}}, {{day, {"[ ] d"}}, {"B", {"[ ] other"}}}, {{"d", "\"2\"", "B", "[ ] d"}},
         {"put new /tasks/new-1.ics (If-None-Match *): B [ ] other", "write 20261214:", "write B: [ ] other; [ ] d;"}},
        {"a new item there for a full day stays on the server, and the day is read again next time",
         Thirty(true), {{day, Thirty(0)}}, {{"p", "\"1\"", day, "[ ] p"}},
         {}, {"20261214"},
         [](sync::PlanInput& in) { in.server.complete = false; }},
        {"a list that cannot be read: the server's change waits for it",
         {{"a", "\"1\"", day, "[ ] a"}}, {{day, {}, List::Unreadable}}, {{"a", "\"2\"", day, "[x] a"}},
         {}, {"20261214"}},
        {"a malformed item is skipped, and so is its list until it is whole",
         {{"a", "\"1\"", day, "[ ] a"}}, {{day, {"[x] a"}}}, {{"a", "\"2\"", day, "[ ] a"}},
         {}, {"20261214"},
         [](sync::PlanInput& in) { in.server.fetched[0].ics = "BEGIN:VCALENDAR\r\nnot an item\r\n"; }},
        {"a swept day: its finished tasks stay on the server, not deleted",
         {{"a", "\"1\"", "20261201", "[x] a"}}, {{"20261201", {}, List::NoFile}}, {{"a", "\"1\"", "20261201", "[x] a", false}},
         {}, {},
         [](sync::PlanInput& in) { in.state.lists["20261201"] = kAgreedStamp; }},
        {"a day emptied by the user, not swept: its tasks are deleted",
         {{"a", "\"1\"", "20261213", "[ ] a"}}, {{"20261213", {}, List::NoFile}}, {{"a", "\"1\"", "20261213", "[ ] a", false}},
         {"delete /tasks/a.ics (If-Match \"1\")"}, {},
         [](sync::PlanInput& in) { in.state.lists["20261213"] = kAgreedStamp; }},
        {"a finished to-do of a day before the retention cut-off is kept aside, not written into a list",
         {}, {}, {{"p", "\"1\"", "20261201", "[x] old"}},
         {}},
        {"a pending item found on the server is adopted, not sent again",
         {{"a", "", day, "[ ] a", Kind::Pending}}, {{day, {"[ ] a"}}}, {{"a", "\"1\"", day, "[ ] a"}},
         {}},
        {"a pending item not on the server: its task goes up again",
         {{"a", "", day, "[ ] a", Kind::Pending}}, {{day, {"[ ] a"}}}, {},
         {"put new /tasks/new-1.ics (If-None-Match *): 20261214 [ ] a"}},
        {"an occurrence of a repeating task goes up under its own identity",
         {}, {{day, {"[ ] 日報"}}}, {},
         {"put new /tasks/mirelan-occurrence-20261214.ics (If-None-Match *): 20261214 [ ] 日報"}},
        {"an occurrence another folder sent already is that task: a tick here goes up over it",
         {}, {{day, {"[x] 日報"}}}, {{"mirelan-occurrence-20261214", "\"1\"", day, "[ ] 日報"}},
         {"put /tasks/mirelan-occurrence-20261214.ics (If-Match \"1\"): 20261214 [x] 日報"}},
        {"a second copy of an occurrence on its day goes up under a UID of its own",
         {}, {{day, {"[ ] 日報", "[ ] 日報"}}}, {},
         {"put new /tasks/mirelan-occurrence-20261214.ics (If-None-Match *): 20261214 [ ] 日報",
          "put new /tasks/new-1.ics (If-None-Match *): 20261214 [ ] 日報"}},
        {"after a 412 on a change the item is fetched again",
         {{"a", "\"1\"", day, "[ ] a"}}, {{day, {"[x] a"}}}, {{"a", "", day, "[ ] a", false}},
         {"fetch /tasks/a.ics"}},
        {"after a 412, only what the lists do not show changed: the change goes up on the new ETag",
         {{"a", "\"1\"", day, "[ ] a"}}, {{day, {"[x] a"}}}, {{"a", "\"3\"", day, "[ ] a", true, "PRIORITY:1\r\n"}},
         {"put /tasks/a.ics (If-Match \"3\"): 20261214 [x] a"},
         {},
         [](sync::PlanInput& in) { in.server.listed[0].etag.clear(); }},
        {"after a 412, the text changed too: both kept",
         {{"a", "\"1\"", day, "[ ] a"}}, {{day, {"[x] a"}}}, {{"a", "\"3\"", day, "[ ] a there"}},
         {"put new /tasks/new-1.ics (If-None-Match *): 20261214 [x] a", "write 20261214: [x] a; [ ] a there;"},
         {},
         [](sync::PlanInput& in) { in.server.listed[0].etag.clear(); }},
        {"after a 412 on a delete, the item changed: it comes back",
         {{"a", "\"1\"", day, "[ ] a"}, {"b", "\"1\"", day, "[ ] b"}}, {{day, {"[ ] a"}}},
         {{"a", "\"1\"", day, "[ ] a", false}, {"b", "\"3\"", day, "[x] b"}},
         {"write 20261214: [ ] a; [x] b;"},
         {},
         [](sync::PlanInput& in) { in.server.listed[1].etag.clear(); }},
        {"after a 404 on a change: the change goes up as a new item",
         {{"a", "\"1\"", day, "[ ] a"}}, {{day, {"[x] a"}}}, {},
         {"put new /tasks/new-1.ics (If-None-Match *): 20261214 [x] a"},
         {},
         [](sync::PlanInput& in) {
             // The listing is marked incomplete, so that a missing item alone does not say it was
             // deleted. The entry in `removed` does, as the 404 told the sync.
             in.server.complete = false;
             in.server.removed.insert(Href("a"));
         }},
        {"refused too often: left to the next sync",
         {{"a", "\"1\"", day, "[ ] a"}}, {{day, {"[x] a"}}}, {{"a", "\"1\"", day, "[ ] a", false}},
         {}, {"20261214"},
         [](sync::PlanInput& in) { in.leftAlone.insert(Href("a")); }},
        {"a new item the server refused: its task goes up next time",
         {}, {{day, {"[ ] a", "[ ] b"}}}, {},
         {"put new /tasks/new-1.ics (If-None-Match *): 20261214 [ ] b"}, {"20261214"},
         [](sync::PlanInput& in) { in.refusedNew.push_back(Form("20261214", "[ ] a")); }},
        {"an occurrence another folder sent first: paired with its copy, a tick here goes up over it",
         {}, {{day, {"[x] 日報"}}}, {{"mirelan-occurrence-20261214", "\"1\"", day, "[ ] 日報"}},
         {"put /tasks/mirelan-occurrence-20261214.ics (If-Match \"1\"): 20261214 [x] 日報"}, {},
         [](sync::PlanInput& in) { in.raced[Href("mirelan-occurrence-20261214")] = Form("20261214", "[x] 日報"); }},
        {"an occurrence another folder sent first and edited there since: its edit comes in",
         {}, {{day, {"[ ] 日報"}}}, {{"mirelan-occurrence-20261214", "\"1\"", day, "[ ] 日報 (late)"}},
         {"write 20261214: [ ] 日報 (late);"}, {},
         [](sync::PlanInput& in) { in.raced[Href("mirelan-occurrence-20261214")] = Form("20261214", "[ ] 日報"); }},
        {"what took an occurrence's place first is no copy of it: both wait for the next sync",
         {}, {{day, {"[ ] 日報"}}}, {{"mirelan-occurrence-20261214", "\"1\"", day, "[ ] 日報"}},
         {}, {"20261214"},
         [](sync::PlanInput& in) {
             // Records the copy we tried to send to that path before another one was found there.
             in.raced[Href("mirelan-occurrence-20261214")] = Form("20261214", "[ ] 日報");
             // Same path and same words but another UID inside the item. The words alone would
             // pair the two; the UID is what keeps them apart.
             in.server.fetched[0].ics = ItemOf("someone-else", "20261214", "[ ] 日報");
         }},
        {"a cancelled to-do there leaves the list and stays on the server",
         {{"a", "\"1\"", day, "[ ] a"}}, {{day, {"[ ] a", "[ ] b"}}}, {{"a", "\"2\"", day, "[ ] a", true, "", "CANCELLED"}},
         {"put new /tasks/new-1.ics (If-None-Match *): 20261214 [ ] b", "write 20261214: [ ] b;"}},
        {"a history of 90 days: a new done task of 91 days ago makes no operation; one of 90 days ago and an "
         "open one of a year ago go up",
         {}, {{"20251214", {"[ ] open"}}, {"20260914", {"[x] old"}}, {"20260915", {"[x] edge"}}}, {},
         {"put new /tasks/new-1.ics (If-None-Match *): 20251214 [ ] open",
          "put new /tasks/new-2.ics (If-None-Match *): 20260915 [x] edge"},
         {},
         [](sync::PlanInput& in) { in.history = in.state.history = 90; }},
        {"a history other than the one the lists were read under: every list is read again",
         {{"a", "\"1\"", day, "[ ] a"}}, {{day, {}, List::Same}}, {{"a", "\"1\"", day, "[ ] a", false}},
         {"read 20261214"}, {},
         [](sync::PlanInput& in) { in.state.history = 90; }},
    };
    return rows;
}

TEST(SyncPlan, EachEdgeGivesExactlyTheseOperations)
{
    // All rows run even when one fails, since the checks in the loop are EXPECTs. The trace names
    // the row, as the line numbers are the same for all.
    for (const Row& row : Rows()) {
        SCOPED_TRACE(row.name);
        FixedContext context;
        // Lies between the two emptied days of the table: 20261201 is before it and counts as
        // swept, so its item stays; 20261213 is after it, so the item there is deleted.
        context.cutOff = Date {2026, 12, 7};
        const sync::PlanInput in = InputOf(row);
        const sync::SyncPlan plan = sync::Plan(in, context);
        std::vector<std::string> ops;
        for (const sync::Operation& op : plan.operations) ops.push_back(Describe(op));
        EXPECT_EQ(ops, row.expected);
        // A plan that still asks for lists or items is a step on the way and not the decision.
        // What is left for the next sync is settled once nothing more has to be read.
        if (plan.Reads()) continue;
        EXPECT_EQ(std::vector<std::string>(plan.leftForNext.begin(), plan.leftForNext.end()), row.left);
        // The same inputs, the same plan.
        FixedContext again;
        // A context of its own, because the UID count goes on within one. With the first context,
        // a row that expects new-1 would get new-2 here.
        again.cutOff = context.cutOff;
        std::vector<std::string> second;
        // The loop may run over a member of the temporary plan, as binding to the member keeps the
        // whole plan alive until the loop ends.
        for (const sync::Operation& op : sync::Plan(in, again).operations) second.push_back(Describe(op));
        EXPECT_EQ(second, ops);
    }
}

// Every write the plan gives waits on the record it settles: done, the
// record is the new agreement; refused, the state falls back to what it had.
TEST(SyncPlan, EachServerWriteCarriesTheRecordItSettles)
{
    // Two tasks that end differently: a was edited on both sides and becomes a conflict, b was
    // ticked here and is a plain change. Together they give a new item, a change and a list's
    // write.
    const Row row {"both changed, differently",
                   {{"a", "\"1\"", "20261214", "[ ] a"}, {"b", "\"1\"", "20261214", "[ ] b"}},
                   {{"20261214", {"[ ] a here", "[x] b"}}},
                   {{"a", "\"2\"", "20261214", "[ ] a there"}, {"b", "\"1\"", "20261214", "[ ] b", false}},
                   {}};
    FixedContext context;
    const sync::SyncPlan plan = sync::Plan(InputOf(row), context);
    // An ASSERT, as the lines below take the last operation and index into the list.
    ASSERT_EQ(plan.operations.size(), 3u);
    // The list's write: only over the file as it was read.
    EXPECT_EQ(plan.operations.back().kind, Op::WriteList);
    EXPECT_EQ(plan.operations.back().stamp, kNewStamp);
    EXPECT_EQ(plan.received, 1);
    EXPECT_EQ(plan.conflicts, 1);
    // Holds pointers into plan.records, so the plan has to stay alive and unchanged while the map
    // is used.
    std::map<std::string, const sync::PlannedRecord*> byHref;
    // The path comes from the new record, or from the old one where nothing follows it.
    for (const sync::PlannedRecord& r : plan.records) byHref[r.after ? r.after->href : r.before->href] = &r;
    // The tick of b: an If-Match change, falling back to b as agreed.
    const sync::PlannedRecord& b = *byHref.at(Href("b"));
    // `operation` is an index into plan.operations, with -1 for none. It is checked before the
    // cast, which would turn -1 into a huge index.
    ASSERT_GE(b.operation, 0);
    EXPECT_EQ(plan.operations[static_cast<size_t>(b.operation)].kind, Op::PutChange);
    EXPECT_EQ(Shown(b.after->form), "20261214 [x] b");
    EXPECT_EQ(Shown(b.before->form), "20261214 [ ] b");
    // a takes the server's form through the list's write, no server write.
    const sync::PlannedRecord& a = *byHref.at(Href("a"));
    EXPECT_EQ(a.operation, -1);
    EXPECT_EQ(Shown(a.after->form), "20261214 [ ] a there");
    // Names the list whose write must succeed before the server's form counts as agreed. Settled
    // sooner, a failed write would make the old text in the file look like an edit made here.
    EXPECT_EQ(a.lists, std::vector<std::string> {"20261214"});
    // Ours goes up as a new item: nothing to fall back to.
    const sync::PlannedRecord& mine = *byHref.at(Href("new-1"));
    EXPECT_EQ(plan.operations[static_cast<size_t>(mine.operation)].kind, Op::PutNew);
    EXPECT_FALSE(mine.before);
    EXPECT_EQ(Shown(mine.after->form), "20261214 [ ] a here");
}

}  // namespace
}  // namespace mirelan::test
