/*
 * Each test puts tasks on a Device and items in a MemoryStore, syncs once, and compares both sides
 * as multisets of one-line texts; many then sync again to show that nothing is left to do. Agree
 * builds the shared start of five tasks, and the expected sets are mostly that start with one line
 * replaced or added. The table from Changes() runs twice: through plain syncs, and through a store
 * whose last-modified time lets a sync stop after one request. The tests of that time steer the
 * store's own clock by hand and check which requests a sync makes, and in what order.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <set>
#include <thread>

#include "support/ScopedEnv.h"
#include "sync/SyncFixture.h"
#include "sync/SyncState.h"
#include "sync/SyncText.h"

namespace mirelan::test {
namespace {

using Set = std::multiset<std::string>;

// Taken before and after a sync, these sets tell an item rewritten in place from one deleted and
// put back under a new href, which the task texts alone cannot show.
std::set<std::string> Hrefs(const MemoryStore& store)
{
    std::set<std::string> hrefs;
    for (const auto& [href, item] : store.items) hrefs.insert(href);
    return hrefs;
}

// A failed sync is reported with its own error text, and the test goes on to compare the lists,
// which shows how far the sync got.
void ExpectOk(const sync::SyncReport& report)
{
    EXPECT_TRUE(report.ok) << report.error;
}

// Both sides hold exactly this set of tasks.
void ExpectBoth(const Device& d, const MemoryStore& store, const Set& expected)
{
    // The comparison is of multisets, so a task that a sync doubled on one side fails here, where
    // a plain set would hide it.
    EXPECT_EQ(d.Tasks(), expected);
    EXPECT_EQ(ServerTasks(store), expected);
}

TEST(SyncFirstTime, LocalTasksGoUpAndServerTodosComeDown)
{
    // The C library keeps the zone it last read, so tzset must follow the change of TZ and come
    // before the sync. In Tokyo, nine hours ahead, p2's due time of 23:00 on the 15th is 08:00 on
    // the 16th; read as UTC it would land on 20261215 and fail.
    ScopedEnv tz {{"TZ", std::string("Asia/Tokyo")}};
    tzset();
    Device d;
    MemoryStore store;
    d.SetList("20261214", {{"buy milk"}, {"call mom", "evening", true}});
    d.SetList("B", {{"someday"}});
    PhoneAdd(store, {"p1", "dentist", "20261215"});
    // 23:00 UTC is the next morning in Tokyo.
    PhoneAdd(store, {"p2", "taxes", "20261215T230000Z"});
    // With no due date the start date picks the day, so p3 is expected on 20261220. p4 has neither
    // date and goes to list B, its description becoming the remark.
    PhoneAdd(store, {"p3", "garden", "", "", false, "DTSTART;VALUE=DATE:20261220\r\n"});
    PhoneAdd(store, {"p4", "read book", "", "chapter 3"});
    PhoneAdd(store, {"p5", "old errand", "20261210", "", true});
    PhoneAdd(store, {"p6", "called off", "20261214", "", false, "", "CANCELLED"});

    const sync::SyncReport report = d.Sync(store);
    ExpectOk(report);
    // Sent are the two tasks of the day and the one in B. Received are p1 to p5, the finished p5
    // included; the cancelled p6 is not counted.
    EXPECT_EQ(report.sent, 3);
    EXPECT_EQ(report.received, 5);
    EXPECT_EQ(d.Tasks(), (Set {"20261214 [ ] buy milk", "20261214 [x] call mom (evening)", "B [ ] someday",
                              "20261215 [ ] dentist", "20261216 [ ] taxes", "20261220 [ ] garden",
                              "B [ ] read book (chapter 3)", "20261210 [x] old errand"}));
    // One line more than the device has: the cancelled item stays on the server but gets no task
    // here.
    EXPECT_EQ(ServerTasks(store), (Set {"20261214 [ ] buy milk", "20261214 [x] call mom (evening)", "B [ ] someday",
                                        "20261215 [ ] dentist", "20261216 [ ] taxes", "20261220 [ ] garden",
                                        "B [ ] read book (chapter 3)", "20261210 [x] old errand", "(cancelled)"}));
    // The cancelled one is left as it was.
    EXPECT_EQ(store.items["/tasks/p6.ics"].ics, PhoneItem({"p6", "called off", "20261214", "", false, "", "CANCELLED"}));

    // Run again, nothing more happens.
    const sync::SyncReport again = d.Sync(store);
    ExpectOk(again);
    EXPECT_EQ(again.sent + again.received, 0);
    // Three local tasks and five received ones; a second sync that took its own uploads for new
    // tasks would give more.
    EXPECT_EQ(d.Tasks().size(), 8u);
}

// Five agreed tasks on one day; then one side does one thing to one of them.
struct Change {
    const char* name;
    bool here;  // the user's lists, else another device
    std::function<void(Device&, MemoryStore&)> act;
    Set expected;
    bool sameItems;  // the other devices see the same items change, none vanish and reappear
    // A carry, even together with an edit, counts as one change and not as a removal and an
    // addition. The row that empties the day counts 5, one for each task.
    int count = 1;   // sent (here) or received (there)
};

// What both sides hold after Agree, and what the expected sets of the tables are derived from.
const Set kBase {"20261214 [ ] a", "20261214 [ ] b", "20261214 [ ] c", "20261214 [ ] d", "20261214 [ ] e"};

// The set comes in by value, so kBase stays whole for the next row. Erasing by iterator takes out
// one copy where erasing by value would take all equal ones; `from` must therefore be in the set.
// An empty `to` stands for a deletion.
Set Replace(Set set, const std::string& from, const std::string& to)
{
    set.erase(set.find(from));
    if (!to.empty()) set.insert(to);
    return set;
}

Set With(Set set, const std::string& more)
{
    set.insert(more);
    return set;
}

// The first sync sends the five tasks to an empty store, so that later changes are judged against
// a state both sides have agreed on. It returns nothing because ASSERT_EQ can only be used in a
// void function.
void Agree(Device& d, MemoryStore& store)
{
    d.SetList("20261214", {{"a"}, {"b"}, {"c"}, {"d"}, {"e"}});
    ExpectOk(d.Sync(store));
    ASSERT_EQ(ServerTasks(store), kBase);
}

// Changes the first task with this text. The return leaves the whole lambda, so the failure below
// is reached when no task matches, and a mistyped name cannot pass as a change that had no effect.
// Clearing the text is how the tables delete a task.
void EditTask(Device& d, const std::string& list, const std::string& text, const std::function<void(T&)>& change)
{
    d.EditList(list, [&](std::vector<T>& tasks) {
        for (T& t : tasks)
            if (t.text == text) return change(t);
        ADD_FAILURE() << text << " not in " << list;
    });
}

// Two separate edits, one for each list, with no sync between them: the sync then finds the task
// gone from one list and present at the end of the other, and has to see it as one task that
// moved.
void MoveTask(Device& d, const std::string& from, const std::string& to, const std::string& text)
{
    T moved;
    d.EditList(from, [&](std::vector<T>& tasks) {
        for (auto it = tasks.begin(); it != tasks.end(); ++it)
            if (it->text == text) {
                // Copied before the erase, which destroys the task and makes the iterator invalid;
                // the return keeps the loop from using it again.
                moved = *it;
                tasks.erase(it);
                return;
            }
    });
    d.EditList(to, [&](std::vector<T>& tasks) { tasks.push_back(moved); });
}

void SetSummary(icalcomponent* todo, const char* text) { icalcomponent_set_summary(todo, text); }

// Day 0 leaves the item undated; any other is a day of December 2026. Removing a property hands it
// back to the caller, hence the free, while the new one belongs to the item once added. As a date
// without a time it names the same day in every time zone.
void SetDue(icalcomponent* todo, int day)
{
    icalproperty* due = icalcomponent_get_first_property(todo, ICAL_DUE_PROPERTY);
    icalcomponent_remove_property(todo, due);
    icalproperty_free(due);
    if (day) {
        icaltimetype t = icaltime_null_date();
        t.year = 2026, t.month = 12, t.day = day, t.is_date = 1;
        icalcomponent_add_property(todo, icalproperty_new_due(t));
    }
}

// Sets both the status and the time of completion, which iCalendar wants in UTC.
void Complete(icalcomponent* todo)
{
    icalcomponent_set_status(todo, ICAL_STATUS_COMPLETED);
    icalcomponent_add_property(todo, icalproperty_new_completed(icaltime_from_timet_with_zone(std::time(nullptr), 0, icaltimezone_get_utc_timezone())));
}

// One thing done to one task, by either side, for every kind of change.
std::vector<Change> Changes()
{
    return {
        {"tick here", true, [](Device& d, MemoryStore&) { EditTask(d, "20261214", "a", [](T& t) { t.done = true; }); },
         Replace(kBase, "20261214 [ ] a", "20261214 [x] a"), true},
        {"edit here", true, [](Device& d, MemoryStore&) { EditTask(d, "20261214", "b", [](T& t) { t.text = "b2"; }); },
         Replace(kBase, "20261214 [ ] b", "20261214 [ ] b2"), true},
        {"remark here", true, [](Device& d, MemoryStore&) { EditTask(d, "20261214", "b", [](T& t) { t.remark = "note"; }); },
         Replace(kBase, "20261214 [ ] b", "20261214 [ ] b (note)"), true},
        {"carry here", true, [](Device& d, MemoryStore&) { MoveTask(d, "20261214", "20261215", "c"); },
         Replace(kBase, "20261214 [ ] c", "20261215 [ ] c"), true},
        {"edit and carry here", true, [](Device& d, MemoryStore&) {
             // The carry goes first, as the edit looks for "c" in the list it was carried to. No
             // sync comes between, so both must reach the server as one change to the same item.
             MoveTask(d, "20261214", "20261215", "c");
             EditTask(d, "20261215", "c", [](T& t) { t.text = "c2"; });
         },
         Replace(kBase, "20261214 [ ] c", "20261215 [ ] c2"), true},
        {"to Side B here", true, [](Device& d, MemoryStore&) { MoveTask(d, "20261214", "B", "d"); },
         Replace(kBase, "20261214 [ ] d", "B [ ] d"), true},
        {"delete here", true, [](Device& d, MemoryStore&) { EditTask(d, "20261214", "e", [](T& t) { t.text.clear(); }); },
         Replace(kBase, "20261214 [ ] e", ""), false},
        {"all deleted here", true, [](Device& d, MemoryStore&) { d.SetList("20261214", {}); }, {}, false, 5},
        {"tick there", false, [](Device&, MemoryStore& s) { PhoneEdit(s, "a", Complete); },
         Replace(kBase, "20261214 [ ] a", "20261214 [x] a"), true},
        {"edit there", false, [](Device&, MemoryStore& s) { PhoneEdit(s, "b", [](icalcomponent* t) { SetSummary(t, "b2"); }); },
         Replace(kBase, "20261214 [ ] b", "20261214 [ ] b2"), true},
        {"move there", false, [](Device&, MemoryStore& s) { PhoneEdit(s, "c", [](icalcomponent* t) { SetDue(t, 15); }); },
         Replace(kBase, "20261214 [ ] c", "20261215 [ ] c"), true},
        {"undated there", false, [](Device&, MemoryStore& s) { PhoneEdit(s, "d", [](icalcomponent* t) { SetDue(t, 0); }); },
         Replace(kBase, "20261214 [ ] d", "B [ ] d"), true},
        {"delete there", false, [](Device&, MemoryStore& s) { s.Remove(HrefOf(s, "e")); },
         Replace(kBase, "20261214 [ ] e", ""), false},
        {"new there", false, [](Device&, MemoryStore& s) { PhoneAdd(s, {"p9", "f", "20261214"}); },
         With(kBase, "20261214 [ ] f"), false},
    };
}

TEST(SyncChanges, EachChangeOnEitherSideReachesTheOther)
{
    for (const Change& c : Changes()) {
        SCOPED_TRACE(c.name);
        Device d;
        MemoryStore store;
        Agree(d, store);
        // Taken after Agree, when the five items have their hrefs, and before the change under
        // test.
        const std::set<std::string> hrefs = Hrefs(store);
        c.act(d, store);
        const sync::SyncReport report = d.Sync(store);
        ExpectOk(report);
        ExpectBoth(d, store, c.expected);
        // Just one side changed, so nothing can clash.
        EXPECT_EQ(report.conflicts, 0);
        EXPECT_EQ(c.here ? report.sent : report.received, c.count);
        // Nothing may flow the other way: a change that was sent must not come back as received,
        // nor a received one be sent out again.
        EXPECT_EQ(c.here ? report.received : report.sent, 0);
        if (c.sameItems) {
            EXPECT_EQ(Hrefs(store), hrefs);
        }
        // Settled: the next sync has nothing to do.
        const sync::SyncReport again = d.Sync(store);
        EXPECT_EQ(again.sent + again.received, 0);
        ExpectBoth(d, store, c.expected);
    }
}

// Tasks() gives a multiset, which cannot show order, so this test reads the list itself. A change
// applied as a removal and an addition could leave b2 at the end.
TEST(SyncChanges, ATaskChangedElsewhereKeepsItsPlaceInItsList)
{
    Device d;
    MemoryStore store;
    Agree(d, store);
    PhoneEdit(store, "b", [](icalcomponent* t) { SetSummary(t, "b2"); });
    ASSERT_TRUE(d.Sync(store).ok);
    std::vector<std::string> order;
    // EditList serves as a reader here; the lambda changes nothing.
    d.EditList("20261214", [&](std::vector<T>& tasks) {
        for (const T& t : tasks) order.push_back(t.text);
    });
    EXPECT_EQ(order, (std::vector<std::string> {"a", "b2", "c", "d", "e"}));
}

struct Clash {
    const char* name;
    // Both run before the sync, so each side changes without having seen the other's change.
    std::function<void(Device&, MemoryStore&)> here, there;
    Set expected;
    int conflicts;
};

TEST(SyncChanges, BothSidesChangingKeepsEveryChangedForm)
{
    // The rules the rows pin down: two different changes keep both forms as two tasks and count as
    // one conflict; the same change on both sides merges into one; a change wins over a deletion;
    // a new task with the same text and day on both sides is kept once. The last three count no
    // conflict.
    const std::vector<Clash> cases = {
        {"both edit differently",
         [](Device& d, MemoryStore&) { EditTask(d, "20261214", "b", [](T& t) { t.text = "b here"; }); },
         [](Device&, MemoryStore& s) { PhoneEdit(s, "b", [](icalcomponent* t) { SetSummary(t, "b there"); }); },
         With(Replace(kBase, "20261214 [ ] b", "20261214 [ ] b here"), "20261214 [ ] b there"),
         1},
        {"both tick", [](Device& d, MemoryStore&) { EditTask(d, "20261214", "a", [](T& t) { t.done = true; }); },
         [](Device&, MemoryStore& s) { PhoneEdit(s, "a", Complete); }, Replace(kBase, "20261214 [ ] a", "20261214 [x] a"), 0},
        {"carried here, ticked there", [](Device& d, MemoryStore&) { MoveTask(d, "20261214", "20261215", "c"); },
         [](Device&, MemoryStore& s) { PhoneEdit(s, "c", Complete); },
         With(Replace(kBase, "20261214 [ ] c", "20261214 [x] c"), "20261215 [ ] c"), 1},
        {"deleted here, changed there", [](Device& d, MemoryStore&) { EditTask(d, "20261214", "e", [](T& t) { t.text.clear(); }); },
         [](Device&, MemoryStore& s) { PhoneEdit(s, "e", [](icalcomponent* t) { SetSummary(t, "e2"); }); },
         Replace(kBase, "20261214 [ ] e", "20261214 [ ] e2"), 0},
        {"changed here, deleted there", [](Device& d, MemoryStore&) { EditTask(d, "20261214", "e", [](T& t) { t.remark = "keep"; }); },
         [](Device&, MemoryStore& s) { s.Remove(HrefOf(s, "e")); }, Replace(kBase, "20261214 [ ] e", "20261214 [ ] e (keep)"), 0},
        {"deleted on both", [](Device& d, MemoryStore&) { EditTask(d, "20261214", "e", [](T& t) { t.text.clear(); }); },
         [](Device&, MemoryStore& s) { s.Remove(HrefOf(s, "e")); }, Replace(kBase, "20261214 [ ] e", ""), 0},
        {"the same new task on both", [](Device& d, MemoryStore&) { d.EditList("20261215", [](std::vector<T>& t) { t.push_back({"f"}); }); },
         [](Device&, MemoryStore& s) { PhoneAdd(s, {"p9", "f", "20261215"}); }, With(kBase, "20261215 [ ] f"), 0},
    };
    for (const Clash& c : cases) {
        SCOPED_TRACE(c.name);
        Device d;
        MemoryStore store;
        Agree(d, store);
        c.here(d, store);
        c.there(d, store);
        const sync::SyncReport report = d.Sync(store);
        ExpectOk(report);
        EXPECT_EQ(report.conflicts, c.conflicts);
        ExpectBoth(d, store, c.expected);
        const sync::SyncReport again = d.Sync(store);
        // Conflicts are in the sum too: the two forms kept by the first sync must not clash again.
        EXPECT_EQ(again.sent + again.received + again.conflicts, 0);
        ExpectBoth(d, store, c.expected);
    }
}


// A server that gives its collection's last-modified time: once a sync has
// read it through with nothing left to do and the time has settled, a sync
// with nothing changed asks for that time alone.
void SettleQuiet(Device& d, MemoryStore& store)
{
    store.offersMark = true;
    // The five uploads now move the time from 1799999990 to 1800000000. Without the gap it would
    // read the same before and after them, just like a time that the sync's own writes do not
    // move, which the engine stops asking for.
    store.markMovedAt -= 10;  // a collection made a while ago
    Agree(d, store);
    // The lists' stamps and the server's time both settle.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // The last write and the clock were in the same second; now the time lies five seconds back.
    // The sync that follows reads the server through once more and finds nothing to do, and the
    // one after it can rely on the time.
    store.clock += 5;
    ExpectOk(d.Sync(store));
    // Cleared after the full read, so that the count covers the quiet sync alone.
    store.calls = 0;
    const sync::SyncReport quiet = d.Sync(store);
    ExpectOk(quiet);
    ASSERT_EQ(store.calls, 1) << "a quiet sync asks for the collection's time alone";
    ASSERT_EQ(quiet.sent + quiet.received, 0);
}

TEST(SyncQuiet, NoChangeOnEitherSideIsMissedPastAQuietCollection)
{
    for (const Change& c : Changes()) {
        SCOPED_TRACE(c.name);
        Device d;
        MemoryStore store;
        SettleQuiet(d, store);
        // A change here leaves the server's time as it was, so an engine that looked at that time
        // alone would miss it. A removal there moves the time from 1800000000 to the clock's
        // 1800000005.
        c.act(d, store);
        const sync::SyncReport report = d.Sync(store);
        ExpectOk(report);
        ExpectBoth(d, store, c.expected);
        EXPECT_EQ(c.here ? report.sent : report.received, c.count);
    }
}

TEST(SyncQuiet, TheTimeIsBelievedOnlyWhereItCanBe)
{
    std::vector<std::string> kinds;
    // Runs one sync and returns the kinds of its requests in order. The hook is taken off again so
    // that later syncs and changes are not recorded.
    const auto asked = [&](Device& d, MemoryStore& store) {
        kinds.clear();
        store.beforeCall = [&](const std::string& kind, const std::string&) { kinds.push_back(kind); };
        ExpectOk(d.Sync(store));
        store.beforeCall = nullptr;
        return kinds;
    };
    using K = std::vector<std::string>;
    {
        SCOPED_TRACE("a time read in the second of the last change is not relied on until it settles");
        Device d;
        MemoryStore store;
        SettleQuiet(d, store);
        PhoneAdd(store, {"p1", "new", "20261214"});
        // The addition sets the time to the clock's present second. Another change in that second
        // would leave the time the same, so it proves nothing yet.
        EXPECT_EQ(asked(d, store), (K {"mark", "list", "fetch"}));
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        // The clock has not moved, so the collection is listed again; nothing is new, so there is
        // no fetch.
        EXPECT_EQ(asked(d, store), (K {"mark", "list"}));
        store.clock += 2;
        // The time is now two seconds old and can be relied on, but it takes one more listing
        // under it before the next sync may stop at the time.
        EXPECT_EQ(asked(d, store), (K {"mark", "list"}));
        EXPECT_EQ(asked(d, store), (K {"mark"}));
    }
    {
        SCOPED_TRACE("an hour after the server was last read through it is read through again");
        Device d;
        MemoryStore store;
        SettleQuiet(d, store);
        // Counted from the full read in SettleQuiet: at 3599 seconds the time alone will do, at
        // 3600 the server is listed again, and that listing starts a new hour.
        store.clock += 3599;
        EXPECT_EQ(asked(d, store), (K {"mark"}));
        store.clock += 1;
        EXPECT_EQ(asked(d, store), (K {"mark", "list"}));
        EXPECT_EQ(asked(d, store), (K {"mark"}));
        // The last full read now lies 60 seconds ahead of the clock, so its age means nothing and
        // the server is listed again.
        store.clock -= 60;  // the server's clock put back
        EXPECT_EQ(asked(d, store), (K {"mark", "list"}));
    }
    {
        SCOPED_TRACE("a time that our own writes did not move is never asked for again");
        Device d;
        MemoryStore store;
        store.offersMark = true;
        store.markFrozen = true;
        // Puts the time five seconds back before the first upload, so that it looks settled and
        // only its failure to move with the uploads can give it away.
        store.clock += 5;
        Agree(d, store);
        store.clock += 5;
        EXPECT_EQ(asked(d, store), (K {"mark", "list"}));
        EXPECT_EQ(asked(d, store), (K {"list"}));
        // The frozen time would not show this change; it arrives because the sync now goes
        // straight to the listing.
        PhoneEdit(store, "a", Complete);
        EXPECT_EQ(asked(d, store), (K {"list", "fetch"}));
        EXPECT_EQ(d.Tasks(), Replace(kBase, "20261214 [ ] a", "20261214 [x] a"));
    }
    {
        SCOPED_TRACE("a list left undone keeps the sync reading the server");
        Device d;
        MemoryStore store;
        SettleQuiet(d, store);
        d.EditList("20261214", [](std::vector<T>& tasks) { tasks[0].done = true; });
        // The upload is refused before the store changes, so the server's time stays where it was
        // and the tick exists on the device alone.
        store.failWrites = "refused";
        EXPECT_FALSE(d.Sync(store).ok);
        store.failWrites.clear();
        store.clock += 5;
        // The time is unchanged and settled, yet the sync must not stop at it, or the refused tick
        // would never be sent.
        EXPECT_EQ(asked(d, store), (K {"mark", "list", "put"}));
        EXPECT_EQ(ServerTasks(store), Replace(kBase, "20261214 [ ] a", "20261214 [x] a"));
    }
}

TEST(SyncQuiet, HttpDates)
{
    // Only the fixed form with two-digit day and GMT is read; the two older HTTP forms, a numeric
    // offset, an unknown month, hour 24 and an empty text give -1. Failure cannot be 0, which is
    // the first case's true value. The second case is 9075 days and 31777 seconds, or 08:49:37.
    const std::pair<const char*, long long> cases[] = {
        {"Thu, 01 Jan 1970 00:00:00 GMT", 0},
        {"Sun, 06 Nov 1994 08:49:37 GMT", 784111777},
        {"Thu, 29 Feb 2024 23:59:59 GMT", 1709251199},
        {"Mon, 14 Dec 2026 11:47:33 GMT", 1797248853},
        {"Sunday, 06-Nov-94 08:49:37 GMT", -1},
        {"Sun Nov  6 08:49:37 1994", -1},
        {"Sun, 06 Nov 1994 08:49:37 +0000", -1},
        {"Sun, 06 Nox 1994 08:49:37 GMT", -1},
        {"Sun, 06 Nov 1994 24:49:37 GMT", -1},
        {"Sun, 6 Nov 1994 08:49:37 GMT", -1},
        {"", -1},
    };
    for (const auto& [text, seconds] : cases) EXPECT_EQ(sync::ParseHttpDate(text), seconds) << text;
}

}  // namespace
}  // namespace mirelan::test
