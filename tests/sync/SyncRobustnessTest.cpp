/*
 * Runs whole syncs between a data folder (Device) and a server held in memory (MemoryStore), and
 * checks that both sides end with the same tasks when a run is cut short, races another device,
 * meets an error or starts from a damaged state. Where a test needs an agreed state it syncs once,
 * changes either side and syncs again. Hooks on the store and on the local files run inside a
 * sync: they count its steps, throw, or edit an item just before a request. Tasks are compared as
 * multisets, so a doubled task fails as a lost one does.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <sys/stat.h>
#include <thread>

#include "sync/SyncFixture.h"
#include "sync/SyncState.h"

namespace mirelan::test {
namespace {

using Set = std::multiset<std::string>;

// Sets the status and nothing else, as another device might. A plain function, so it fits both
// PhoneEdit and the table of cases below.
void TickOf(icalcomponent* todo) { icalcomponent_set_status(todo, ICAL_STATUS_COMPLETED); }

// Six agreed tasks, then a change of every kind on both sides: a tick, an
// edit, a carry, a delete and new tasks here; an edit that clashes with ours,
// another edit, a delete and a new to-do there.
void BuildScenario(Device& d, MemoryStore& store)
{
    d.SetList("20261213", {{"d"}});
    d.SetList("20261214", {{"a"}, {"b"}, {"c"}, {"e"}, {"x"}});
    // This sync makes the six tasks agreed, so what follows counts as changes and not as a first
    // meeting. An ASSERT in a helper leaves just the helper; the test that called it goes on.
    ASSERT_TRUE(d.Sync(store).ok);
    // An emptied day is how d is deleted here.
    d.SetList("20261213", {});
    // One write holds several changes: a is ticked, b is edited, and c is missing because it turns
    // up on the next day below. x stays as it was, so its removal on the server has to win.
    d.SetList("20261214", {{"a", "", true}, {"b here"}, {"e"}, {"x"}});
    d.SetList("20261215", {{"c"}});
    d.SetList("20261216", {{"g"}});
    d.SetList("B", {{"h", "later"}});
    // Clashes with "b here": both texts must survive, as two tasks.
    PhoneEdit(store, "b", [](icalcomponent* t) { icalcomponent_set_summary(t, "b there"); });
    PhoneEdit(store, "e", [](icalcomponent* t) { icalcomponent_set_summary(t, "e2"); });
    store.Remove(HrefOf(store, "x"));
    PhoneAdd(store, {"p1", "f", "20261214"});
}

// Neither d nor x is left, one deleted on each side. b is there twice, once per text, and c just
// once, on its new day.
const Set kScenarioResult {"20261214 [x] a", "20261214 [ ] b here", "20261214 [ ] b there", "20261215 [ ] c",
                           "20261214 [ ] e2",  "20261214 [ ] f",      "20261216 [ ] g",       "B [ ] h (later)"};

// The first sync of a data folder with a collection already in use: one
// task on both sides, others on one side only.
void BuildFirstSync(Device& d, MemoryStore& store)
{
    // No sync comes first, so there is no state to compare with. "both" stands on the two sides
    // with the same day and text and must end as one task.
    d.SetList("20261214", {{"one"}, {"both"}});
    d.SetList("B", {{"later", "some day"}});
    PhoneAdd(store, {"p1", "both", "20261214"});
    PhoneAdd(store, {"p2", "phone", "20261215"});
    PhoneAdd(store, {"p3", "done there", "20261216", "", true});
}

// Runs each scenario once undisturbed to learn its number of steps, then once per step with a kill
// at that step. The sync after the kill has nothing to go on but the files and the items the
// killed one left behind.
TEST(SyncKill, AKillAtAnyStepThenASyncEndsInTheSameTasksNoneLostOrDoubled)
{
    const struct {
        const char* name;
        void (*build)(Device&, MemoryStore&);
        Set result;
        int conflicts;
    } scenarios[] = {
        {"changes of every kind", BuildScenario, kScenarioResult, 1},
        {"the first sync", BuildFirstSync,
         {"20261214 [ ] one", "20261214 [ ] both", "B [ ] later (some day)", "20261215 [ ] phone", "20261216 [x] done there"}, 0},
    };
    for (const auto& scenario : scenarios) {
        SCOPED_TRACE(scenario.name);
        // The same sync without a kill, counting its steps.
        int steps = 0;
        {
            Device d;
            MemoryStore store;
            scenario.build(d, store);
            // Set after the scenario is built, so the sync inside BuildScenario is not counted. A
            // write counts twice, before it and after it: a kill in between hits a change that was
            // made but not yet noted by the sync.
            store.beforeCall = store.afterWrite = [&](const std::string&, const std::string&) { ++steps; };
            d.local.beforeWrite = d.local.afterWrite = [&](const std::string&) { ++steps; };
            const sync::SyncReport report = d.Sync(store);
            ASSERT_TRUE(report.ok) << report.error;
            EXPECT_EQ(report.conflicts, scenario.conflicts);
            EXPECT_EQ(d.Tasks(), scenario.result);
            EXPECT_EQ(ServerTasks(store), scenario.result);
        }
        // Guards the loop below. If the hooks stopped being called, there would be no steps, no
        // kills, and a test that passes without checking anything.
        ASSERT_GT(steps, 5);

        for (int killAt = 1; killAt <= steps; ++killAt) {
            SCOPED_TRACE("killed at step " + std::to_string(killAt));
            // A fresh folder and store for each kill, built the same way, so that step n here is
            // step n of the counted run.
            Device d;
            MemoryStore store;
            scenario.build(d, store);
            int step = 0;
            const auto count = [&] {
                // Equality and not "at least": the throw happens once, at the chosen step.
                if (++step == killAt) throw Killed();
            };
            store.beforeCall = store.afterWrite = [&](const std::string&, const std::string&) { count(); };
            d.local.beforeWrite = d.local.afterWrite = [&](const std::string&) { count(); };
            // Also shows that the chosen step was reached, and that the sync does not swallow the
            // exception.
            EXPECT_THROW(d.Sync(store), Killed);
            // The hooks go before the next sync, which has to run to its end.
            store.beforeCall = store.afterWrite = nullptr;
            d.local.beforeWrite = d.local.afterWrite = nullptr;

            const sync::SyncReport report = d.Sync(store);
            ASSERT_TRUE(report.ok) << report.error;
            EXPECT_EQ(d.Tasks(), scenario.result);
            EXPECT_EQ(ServerTasks(store), scenario.result);
            // One more sync must find nothing to do. Had the one before left a record out of step
            // with an item, it would show here as something sent, received or in conflict.
            const sync::SyncReport settled = d.Sync(store);
            EXPECT_EQ(settled.sent + settled.received + settled.conflicts, 0);
            EXPECT_EQ(d.Tasks(), scenario.result);
        }
    }
}

TEST(SyncCost, ASyncWithNothingChangedAsksOnceAndReadsNoList)
{
    // Both ways of learning what changed on the server have to be equally cheap: one question,
    // whatever the answer looks like.
    for (bool token : {true, false}) {
        SCOPED_TRACE(token ? "with a sync token" : "with ETags only");
        Device d;
        MemoryStore store;
        store.offersToken = token;
        // Ten days, 20261210 to 20261219, with two tasks each, so reading all lists would stand
        // out clearly against reading none.
        for (int day = 10; day < 20; ++day) d.SetList("202612" + std::to_string(day), {{"task"}, {"other", "", true}});
        PhoneAdd(store, {"p1", "from the phone", "20261221"});
        ASSERT_TRUE(d.Sync(store).ok);
        // A file written in the same tick of the file clock as its stamp was
        // taken is read once more; past that, nothing is.
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        ASSERT_TRUE(d.Sync(store).ok);
        struct stat before {};
        ASSERT_EQ(::stat((d.StateDir() + "/state").c_str(), &before), 0);

        // The counters are cleared right before the sync that is measured, as the setup used them
        // too.
        store.calls = 0;
        d.local.reads = 0;
        const sync::SyncReport report = d.Sync(store);
        EXPECT_TRUE(report.ok) << report.error;
        EXPECT_EQ(store.calls, 1);
        EXPECT_EQ(d.local.reads, 0);
        struct stat after {};
        ASSERT_EQ(::stat((d.StateDir() + "/state").c_str(), &after), 0);
        // The state file was not written again either: a sync without changes leaves its
        // modification time as it was.
        EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);

        // One day changed: that day is read, no other.
        d.EditList("20261212", [](std::vector<T>& t) { t[0].done = true; });
        d.local.reads = 0;
        store.calls = 0;
        ASSERT_TRUE(d.Sync(store).ok);
        EXPECT_EQ(d.local.reads, 1);
        EXPECT_EQ(store.calls, 2);  // the listing and the one change
    }
}

TEST(SyncConflicts, AnAnswer412IsSettledInTheSameSync)
{
    struct Case {
        const char* name;
        // What another device does to the item after our sync has listed it and before our change
        // arrives, so that the ETag we send no longer fits.
        std::function<void(icalcomponent*)> meanwhile;
        Set expected;
    };
    const std::vector<Case> cases = {
        {"only a property we do not show changed meanwhile",
         [](icalcomponent* t) { icalcomponent_add_property(t, icalproperty_new_priority(1)); }, {"20261214 [x] a"}},
        {"the text changed meanwhile", [](icalcomponent* t) { icalcomponent_set_summary(t, "a there"); },
         {"20261214 [x] a", "20261214 [ ] a there"}},
        {"ticked meanwhile too", TickOf, {"20261214 [x] a"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Device d;
        MemoryStore store;
        d.SetList("20261214", {{"a"}});
        ASSERT_TRUE(d.Sync(store).ok);
        d.SetList("20261214", {{"a", "", true}});
        bool raced = false;
        store.beforeCall = [&](const std::string& kind, const std::string&) {
            // Interferes with the first put alone. The sync's second try then meets a quiet server
            // and can be settled within the same run.
            if (kind != "put" || raced) return;
            raced = true;
            PhoneEdit(store, "a", c.meanwhile);
        };
        const sync::SyncReport report = d.Sync(store);
        EXPECT_TRUE(report.ok) << report.error;
        // Without this the case could pass although no put was ever sent and no race took place.
        EXPECT_TRUE(raced);
        EXPECT_EQ(d.Tasks(), c.expected);
        EXPECT_EQ(ServerTasks(store), c.expected);
        // Picks the first case by a word in its name, so renaming that case would drop the check.
        // The second put must be built on the item as the other device left it; built on the older
        // copy, it would wipe out the new priority.
        if (std::string(c.name).find("property") != std::string::npos) {
            EXPECT_NE(store.items.begin()->second.ics.find("PRIORITY:1"), std::string::npos);
        }
        store.beforeCall = nullptr;
        // The state must hold the ETag of the last accepted write, or this sync would see a change
        // that is not there.
        const sync::SyncReport again = d.Sync(store);
        EXPECT_EQ(again.sent + again.received, 0);
    }
}

TEST(SyncConflicts, ADeleteThatMeetsAChangeKeepsTheChange)
{
    Device d;
    MemoryStore store;
    d.SetList("20261214", {{"a"}, {"b"}});
    ASSERT_TRUE(d.Sync(store).ok);
    d.SetList("20261214", {{"a"}});
    store.beforeCall = [&](const std::string& kind, const std::string&) {
        // Edits b just before the delete arrives, so the delete's ETag is out of date. The sync
        // has to take b2 into the list again and not repeat the delete on the newer ETag.
        if (kind == "delete") PhoneEdit(store, "b", [](icalcomponent* t) { icalcomponent_set_summary(t, "b2"); });
    };
    ASSERT_TRUE(d.Sync(store).ok);
    EXPECT_EQ(d.Tasks(), (Set {"20261214 [ ] a", "20261214 [ ] b2"}));
    // The edited task is still on the server and back in the folder, with no second copy on either
    // side.
    EXPECT_EQ(ServerTasks(store), d.Tasks());
}

// A change whose item another device deleted meanwhile (a 404) goes up as a
// new item in the same sync.
TEST(SyncConflicts, AChangeThatMeetsADeletionGoesUpAsANewItem)
{
    Device d;
    MemoryStore store;
    d.SetList("20261214", {{"a"}, {"b"}});
    ASSERT_TRUE(d.Sync(store).ok);
    d.SetList("20261214", {{"a", "", true}, {"b"}});
    // Taken now, because the item is gone once the hook has run.
    const std::string href = HrefOf(store, "a");
    store.beforeCall = [&](const std::string& kind, const std::string& at) {
        // Bound to the old path: the new item goes to a path of its own and gets through. The
        // count keeps the hook from removing an item that is no longer there.
        if (kind == "put" && at == href && store.items.count(href)) store.Remove(href);
    };
    const sync::SyncReport report = d.Sync(store);
    ASSERT_TRUE(report.ok) << report.error;
    store.beforeCall = nullptr;
    EXPECT_EQ(d.Tasks(), (Set {"20261214 [x] a", "20261214 [ ] b"}));
    EXPECT_EQ(ServerTasks(store), d.Tasks());
    // The task lives on under a new path; the deleted one was not brought back.
    EXPECT_EQ(store.items.count(href), 0u);
    const sync::SyncReport again = d.Sync(store);
    EXPECT_EQ(again.sent + again.received, 0);
}

// A server that refuses the same change again and again does not hold the
// sync: after the third refusal the change waits for the next sync.
TEST(SyncConflicts, AChangeRefusedAgainAndAgainWaitsForTheNextSync)
{
    Device d;
    MemoryStore store;
    d.SetList("20261214", {{"a"}});
    ASSERT_TRUE(d.Sync(store).ok);
    d.SetList("20261214", {{"a", "", true}});
    int refusals = 0;
    store.beforeCall = [&](const std::string& kind, const std::string&) {
        if (kind != "put") return;
        ++refusals;
        // Only what the lists do not show: each time the change is sent again.
        PhoneEdit(store, "a", [&](icalcomponent* t) { icalcomponent_set_sequence(t, refusals); });
    };
    const sync::SyncReport report = d.Sync(store);
    // A change left waiting does not make the sync a failed one.
    EXPECT_TRUE(report.ok) << report.error;
    EXPECT_EQ(refusals, 3);
    // The two sides differ here on purpose. The tick stays in the folder and the item stays as the
    // server has it, so nothing is lost before the next sync.
    EXPECT_EQ(ServerTasks(store), (Set {"20261214 [ ] a"}));
    EXPECT_EQ(d.Tasks(), (Set {"20261214 [x] a"}));
    store.beforeCall = nullptr;
    ASSERT_TRUE(d.Sync(store).ok);
    EXPECT_EQ(ServerTasks(store), (Set {"20261214 [x] a"}));
    EXPECT_EQ(d.Tasks(), ServerTasks(store));
}

TEST(SyncFailures, AServerThatFailsChangesNoFileAndTheNextSyncCatchesUp)
{
    for (bool writes : {false, true}) {
        SCOPED_TRACE(writes ? "a write fails" : "the listing fails");
        Device d;
        MemoryStore store;
        BuildScenario(d, store);
        // Taken after the scenario's own sync and edits, so it holds the user's changes that the
        // failing sync must leave alone.
        const std::string files = d.root.Snapshot();
        const std::string why = "http://127.0.0.1/tasks/: 500 Internal Server Error";
        (writes ? store.failWrites : store.failReads) = why;
        const sync::SyncReport report = d.Sync(store);
        EXPECT_FALSE(report.ok);
        EXPECT_EQ(report.error, why);
        // Holds for a failed write too, where the listing had already succeeded and the server's
        // new task f was known: the files are left as they are when a server write fails.
        EXPECT_EQ(d.root.Snapshot(), files);
        EXPECT_EQ(d.Tasks().count("20261214 [ ] f"), 0u);
        (writes ? store.failWrites : store.failReads).clear();
        const sync::SyncReport later = d.Sync(store);
        ASSERT_TRUE(later.ok) << later.error;
        // The later sync reaches the same result as one that never failed, so the failed run left
        // no half-settled record behind.
        EXPECT_EQ(d.Tasks(), kScenarioResult);
        EXPECT_EQ(ServerTasks(store), kScenarioResult);
    }
}

TEST(SyncFailures, AListThatCannotBeReadIsNeverWrittenAndIsNamed)
{
    Device d;
    MemoryStore store;
    d.SetList("20261214", {{"a"}});
    d.SetList("20261215", {{"b"}});
    ASSERT_TRUE(d.Sync(store).ok);
    // More bytes than a list's reader takes: its tasks are unknown.
    const std::string huge = d.root.Read("TODO/todov20261214.txt") + std::string(2 << 20, 'x');
    d.root.Write("TODO/todov20261214.txt", huge);
    // A change waits on the server for each of the two lists, so the test can show that the
    // unreadable one does not hold up the other.
    PhoneEdit(store, "a", TickOf);
    PhoneEdit(store, "b", TickOf);
    const sync::SyncReport report = d.Sync(store);
    // An ASSERT, since the next line takes the first note.
    ASSERT_FALSE(report.notes.empty());
    EXPECT_NE(report.notes[0].find("todov20261214.txt"), std::string::npos) << report.notes[0];
    EXPECT_EQ(d.root.Read("TODO/todov20261214.txt"), huge);
    // The tasks of the unreadable file are unknown, not gone. Taken for an empty list, it would
    // have sent a delete for a.
    EXPECT_EQ(report.sent, 0);
    EXPECT_EQ(d.Tasks().count("20261215 [x] b"), 1u);
    EXPECT_EQ(store.items.size(), 2u);

    // Readable again, the change the server kept comes in.
    d.SetList("20261214", {{"a"}});
    ASSERT_TRUE(d.Sync(store).ok);
    // The list was written anew with a still open, and the tick from the server arrives all the
    // same. That works because the earlier sync did not count it as received.
    EXPECT_EQ(d.Tasks(), (Set {"20261214 [x] a", "20261215 [x] b"}));
}

TEST(SyncFailures, AListThatCannotBeWrittenIsNamedAndCaughtUpLater)
{
    Device d;
    MemoryStore store;
    d.SetList("20261214", {{"a"}});
    ASSERT_TRUE(d.Sync(store).ok);
    // A folder where the day's file would go: no file can replace it.
    d.root.MakeDir("TODO/todov20261215.txt");
    // Two changes from the server, one for the day that cannot be written and one for a day that
    // can.
    PhoneAdd(store, {"p1", "b", "20261215"});
    PhoneEdit(store, "a", TickOf);
    const sync::SyncReport report = d.Sync(store);
    // The report names the file and counts as failed, but the tick of a was written all the same:
    // one bad list does not undo the others.
    EXPECT_FALSE(report.ok);
    EXPECT_NE(report.error.find("todov20261215.txt"), std::string::npos) << report.error;
    EXPECT_EQ(d.Tasks(), (Set {"20261214 [x] a"}));
    // The task that could not be written here must not be taken for one deleted here.
    EXPECT_EQ(store.items.size(), 2u);

    // The folder is empty, so a plain remove is enough to make room for the file.
    std::filesystem::remove(d.root.Path("TODO/todov20261215.txt"));
    ASSERT_TRUE(d.Sync(store).ok);
    EXPECT_EQ(d.Tasks(), (Set {"20261214 [x] a", "20261215 [ ] b"}));
    EXPECT_EQ(ServerTasks(store), d.Tasks());
}

TEST(SyncState, ADamagedOrForeignStateIsRefusedAndNothingIsTouched)
{
    const struct {
        const char* name;
        // A string and not a plain pointer, as one case holds a NUL byte and has to give its
        // length: 21 for the first line with its newline, then the NUL, two bytes and a newline
        // make 25.
        std::string text;
    } cases[] = {
        {"empty", ""},
        {"not a state", "hello\n"},
        {"another version", "mirelan sync state 9\nend\n"},
        {"cut off", "mirelan sync state 1\ntoken\t3\n"},
        {"a damaged line", "mirelan sync state 1\nitem\tagreed\t20261214\t0\ta\nend\n"},
        {"a bad escape", "mirelan sync state 1\ntoken\t\\q\nend\n"},
        {"a list that is no day", "mirelan sync state 1\nlist\t20261399\t1\t1\nend\n"},
        {"a history that is no number of days", "mirelan sync state 3\nhistory\t-5\nend\n"},
        {"text after its end", "mirelan sync state 1\nend\ntoken\t1\n"},
        {"binary", std::string("mirelan sync state 1\n\0\xff\xfe\n", 25)},
        {"kept for another collection", "mirelan sync state 1\ncollection\thttps://elsewhere.example/tasks/\nend\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Device d;
        MemoryStore store;
        d.SetList("20261214", {{"a"}});
        // Put in place before the first sync, so the sync meets it as its only knowledge of
        // earlier runs.
        d.stateRoot.Write("state/state", c.text);
        const std::string before = d.root.Snapshot();
        const sync::SyncReport report = d.Sync(store);
        EXPECT_FALSE(report.ok);
        // A state for another collection is well formed, so the error names that collection. For
        // the damaged ones it names the folder where the state lies.
        EXPECT_NE(report.error.find(std::string(c.name) == "kept for another collection" ? "elsewhere.example" : d.StateDir()),
                  std::string::npos)
            << report.error;
        // Refused before the server is asked anything. Read as an empty state, the file would have
        // let the sync go on as if it were the first.
        EXPECT_EQ(store.calls, 0);
        EXPECT_EQ(d.root.Snapshot(), before);
    }
}

TEST(SyncState, EveryTextSurvivesTheStateFile)
{
    TempRoot dir;
    sync::SyncState state;
    state.collection = "http://127.0.0.1/tasks/";
    // Holds a tab, which also separates the fields of a line in the state file. Unescaped, it
    // would split the value.
    state.token = "http://example/token\t1";
    state.mark = "Mon, 14 Dec 2026 11:47:33 GMT";
    state.markAnswered = 1797248860;
    state.markBeforeWrite = "Mon, 14 Dec 2026 11:00:00 GMT\t";
    state.markTrust = sync::MarkTrust::Trusted;
    state.history = 30;
    state.lists["20261214"] = {120, 1765700000123456789LL};
    // Texts chosen to trip up the escaping. u"c\\nd" is a backslash followed by an n and must not
    // come back as a line break, while the uid has a real one. The item's text has line ends, an
    // escaped comma and a folded line that starts with a tab.
    state.records.push_back({sync::StateRecord::Kind::Agreed, {"20261214", u"a\\b", u"c\\nd", true}, "uid\n1",
                             "/tasks/a b.ics", "\"e\\t\"", "BEGIN:VCALENDAR\r\nSUMMARY:x\\,y\r\n\tfolded\r\n"});
    // The other extreme: a record whose form, uid and item text are empty. Empty fields must keep
    // their places in the line.
    state.records.push_back({sync::StateRecord::Kind::Hidden, {}, "", "/tasks/h.ics", "\"1\"", ""});
    std::string error;
    ASSERT_TRUE(sync::SaveState(dir.Dir(), state, &error)) << error;
    sync::SyncState read;
    ASSERT_TRUE(sync::LoadState(dir.Dir(), read, &error)) << error;
    EXPECT_EQ(sync::StateText(read), sync::StateText(state));
    ASSERT_EQ(read.records.size(), 2u);
    // The whole state is compared below; these single checks say which field went wrong.
    EXPECT_EQ(read.records[0].ics, state.records[0].ics);
    EXPECT_EQ(read.records[0].form, state.records[0].form);
    EXPECT_EQ(read.token, state.token);
    EXPECT_EQ(read, state);
    // The head alone, for a sync that may have nothing to do.
    sync::SyncState head;
    ASSERT_TRUE(sync::LoadState(dir.Dir(), head, &error, nullptr, true)) << error;
    EXPECT_TRUE(head.records.empty());
    EXPECT_EQ(head.mark, state.mark);
    EXPECT_EQ(head.markBeforeWrite, state.markBeforeWrite);
    EXPECT_EQ(head.lists, state.lists);
    EXPECT_EQ(head.history, 30);

    // A state kept by the version before the collection's time was kept.
    std::string text = sync::StateText(state);
    // Turns the text just saved into one of version 1 by giving it that version's first line.
    text.replace(0, text.find('\n'), "mirelan sync state 1");
    // Cuts from the mark's line to the first list's, which takes out the mark's fields and the
    // history together. This leans on the order in which StateText writes them: with the history
    // moved behind the lists, the cut would miss it.
    text.erase(text.find("mark\t"), text.find("list\t") - text.find("mark\t"));
    dir.Write("state", text);
    ASSERT_TRUE(sync::LoadState(dir.Dir(), read, &error)) << error;
    // `read` still holds Trusted and 30 from the load above, so this also shows that loading
    // resets what the file does not mention.
    EXPECT_EQ(read.markTrust, sync::MarkTrust::Unknown);
    EXPECT_TRUE(read.mark.empty());
    // Nor was the history: every list is read once more under the one chosen now.
    EXPECT_EQ(read.history, sync::kHistoryUnknown);
    EXPECT_EQ(read.records, state.records);
}

TEST(SyncTwoFolders, TwoDataFoldersOnOneCollectionConverge)
{
    Device a, b;
    MemoryStore store;
    a.SetList("20261214", {{"from a"}, {"shared"}});
    b.SetList("20261214", {{"from b"}, {"shared"}});
    b.SetList("B", {{"undated"}});
    PhoneAdd(store, {"p1", "from the phone", "20261215"});
    // The first folder needs a second turn: on its first it cannot know what the other has yet to
    // send. The order a, b, a is the shortest that lets both see everything.
    for (Device* d : {&a, &b, &a}) ASSERT_TRUE(d->Sync(store).ok);
    const Set agreed {"20261214 [ ] from a", "20261214 [ ] from b", "20261214 [ ] shared",
                      "20261215 [ ] from the phone", "B [ ] undated"};
    EXPECT_EQ(a.Tasks(), agreed);
    EXPECT_EQ(b.Tasks(), agreed);
    EXPECT_EQ(ServerTasks(store), agreed);

    a.EditList("20261214", [](std::vector<T>& t) { t[0].done = true; });
    b.SetList("B", {});
    // Together with the emptied Side B this moves the undated task to a day. The other folder has
    // to see one task that moved, not one that went and one that came.
    b.SetList("20261216", {{"undated"}});
    b.EditList("20261215", [](std::vector<T>& t) { t[0].remark = "soon"; });
    for (Device* d : {&a, &b, &a}) ASSERT_TRUE(d->Sync(store).ok);
    // Still five tasks: the tick, the remark and the move each changed an item that was there and
    // made no new one.
    const Set later {"20261214 [x] from a", "20261214 [ ] from b", "20261214 [ ] shared",
                     "20261215 [ ] from the phone (soon)", "20261216 [ ] undated"};
    EXPECT_EQ(a.Tasks(), later);
    EXPECT_EQ(b.Tasks(), later);
    EXPECT_EQ(ServerTasks(store), later);
}

}  // namespace
}  // namespace mirelan::test
