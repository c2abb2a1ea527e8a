/*
 * Checks how a history, a number of days back from today, limits which tasks a sync sends. Two
 * tables fix the edge of the reach and the texts accepted for it; then whole syncs run between a
 * device's folder and an in-memory store, judged by the store's to-dos, the report's counts and
 * the number of lists read.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <thread>

#include "sync/HistoryReach.h"
#include "sync/SyncFixture.h"
#include "sync/SyncState.h"

namespace mirelan::test {
namespace {

using Set = std::multiset<std::string>;

// Only the day and the mark matter here. In these rows an open task and one on Side B are within
// reach, and a done one is when its day is at most `days` before today, the edge included: 90 days
// back from 14 December 2026 is 15 September, so 14 September is out.
TEST(SyncHistory, ReachOfTasksByDayAndMark)
{
    struct Case {
        const char* what;
        Date today;
        int days;
        const char* list;
        bool done;
        bool within;
    };
    const Case cases[] = {
        {"open, two years ago", kToday, 90, "20241214", false, true},
        {"done, 90 days ago", kToday, 90, "20260915", true, true},
        {"done, 91 days ago", kToday, 90, "20260914", true, false},
        {"done, today", kToday, 90, "20261214", true, true},
        {"done, next year", kToday, 90, "20270301", true, true},
        {"done, Side B", kToday, 90, "B", true, true},
        {"history 0: done yesterday", kToday, 0, "20261213", true, false},
        {"history 0: done today", kToday, 0, "20261214", true, true},
        {"all: done ten years ago", kToday, sync::kAllHistory, "20161214", true, true},
        {"over a leap day: 1 day back is 29 February", {2028, 3, 1}, 1, "20280229", true, true},
        {"over a leap day: 2 days back", {2028, 3, 1}, 1, "20280228", true, false},
        {"over a new year", {2027, 1, 1}, 1, "20261231", true, true},
        {"the longest history from 1 January", {2026, 1, 1}, sync::kMaxHistoryDays, "17530101", true, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(sync::WithinReach({c.list, u"t", u"", c.done}, c.today, c.days), c.within) << c.what;
    }
}

// The text must be exactly "all" or plain digits, with 99999 still accepted and 100000 not. A
// refusal is nullopt and not 0, because 0 is a valid history.
TEST(SyncHistory, HistoryTextsAcceptedAndRefused)
{
    const std::pair<const char*, std::optional<int>> cases[] = {
        {"90", 90},   {"0", 0},           {"all", sync::kAllHistory}, {"99999", 99999}, {"100000", std::nullopt},
        {"-1", std::nullopt}, {"1.5", std::nullopt}, {"", std::nullopt}, {" 9", std::nullopt}, {"ALL", std::nullopt},
        {"9x", std::nullopt},
    };
    for (const auto& [text, days] : cases) EXPECT_EQ(sync::ParseHistory(text), days) << text;
}

// The first sync sends what the history reaches and nothing else, takes
// every to-do of the server, and a longer history later sends the rest once.
TEST(SyncHistory, FirstSyncSendsWhatTheHistoryReaches)
{
    Device d;
    d.options.history = 90;
    MemoryStore store;
    // Nine tasks in six lists, seven of them within reach: the done ones of 2024 and of 14
    // September stay behind, while the open ones beside them go up.
    d.SetList("20241214", {{"open two years ago"}, {"done two years ago", "", true}});
    d.SetList("20260914", {{"done 91 days ago", "", true}, {"open 91 days ago"}});
    d.SetList("20260915", {{"done 90 days ago", "", true}});
    d.SetList("20261214", {{"done today", "", true}});
    d.SetList("20270105", {{"done ahead", "", true}});
    d.SetList("B", {{"done on Side B", "", true}, {"open on Side B"}});
    // Both lie further back than the 90 days, which bound what is sent and not what is received.
    PhoneAdd(store, {"p1", "phone, open two years ago", "20241201"});
    PhoneAdd(store, {"p2", "phone, done two years ago", "20241202", "", true});

    const sync::SyncReport first = d.Sync(store);
    ASSERT_TRUE(first.ok) << first.error;
    const Set sentUp {"20241214 [ ] open two years ago", "20260914 [ ] open 91 days ago",
                      "20260915 [x] done 90 days ago", "20261214 [x] done today", "20270105 [x] done ahead",
                      "B [x] done on Side B", "B [ ] open on Side B"};
    const Set fromPhone {"20241201 [ ] phone, open two years ago", "20241202 [x] phone, done two years ago"};
    Set onServer = sentUp;
    onServer.insert(fromPhone.begin(), fromPhone.end());
    EXPECT_EQ(ServerTasks(store), onServer);
    EXPECT_EQ(first.sent, static_cast<int>(sentUp.size()));
    for (const std::string& t : fromPhone) EXPECT_EQ(d.Tasks().count(t), 1u) << t;

    // The same history again: nothing to send, no list read (once past the
    // tick of the file clock the lists were written in).
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    // A list stamped in the tick it was written in cannot be known to be unchanged, so this sync
    // may read lists again; only the one after it is measured.
    ASSERT_TRUE(d.Sync(store).ok);
    d.local.reads = 0;
    const sync::SyncReport again = d.Sync(store);
    ASSERT_TRUE(again.ok) << again.error;
    EXPECT_EQ(again.sent + again.received, 0);
    EXPECT_EQ(d.local.reads, 0);

    // All of it: the two left out go up, once.
    d.options.history = sync::kAllHistory;
    const sync::SyncReport longer = d.Sync(store);
    ASSERT_TRUE(longer.ok) << longer.error;
    EXPECT_EQ(longer.sent, 2);
    // The counter still stands at 0 from the sync before, so 8 is this sync alone: the six lists
    // written above and the two that the phone's to-dos made.
    EXPECT_EQ(d.local.reads, 8);  // every list, unchanged or not
    onServer.insert({"20241214 [x] done two years ago", "20260914 [x] done 91 days ago"});
    EXPECT_EQ(ServerTasks(store), onServer);
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    ASSERT_TRUE(d.Sync(store).ok);
    d.local.reads = 0;
    const sync::SyncReport after = d.Sync(store);
    ASSERT_TRUE(after.ok) << after.error;
    EXPECT_EQ(after.sent, 0);
    EXPECT_EQ(d.local.reads, 0);
    EXPECT_EQ(ServerTasks(store), onServer);
    sync::SyncState state;
    std::string error;
    ASSERT_TRUE(sync::LoadState(d.StateDir(), state, &error)) << error;
    EXPECT_EQ(state.history, sync::kAllHistory);
}

// A task on the server that falls out of the history as the days pass
// stays there, whatever else changes in its list; an old done task that is
// reopened here is within any history again.
TEST(SyncHistory, AgeingOutKeepsATaskThereAndReopeningSendsOne)
{
    Device d;
    d.options.history = 90;
    MemoryStore store;
    d.SetList("20261214", {{"done today", "", true}});
    d.SetList("20260101", {{"finished long ago", "", true}});
    ASSERT_TRUE(d.Sync(store).ok);
    EXPECT_EQ(ServerTasks(store), (Set {"20261214 [x] done today"}));
    // 90 days back from 1 June 2027 is 3 March, so the done task of 14 December, already on the
    // server, is now out of reach.
    d.clock.today = {2027, 6, 1};
    // The addition changes the list's file, so the sync has to look at it: the old task must not
    // pass for a removed one, and the added one, done and out of reach, must not go up.
    d.EditList("20261214", [](std::vector<T>& tasks) { tasks.push_back({"done later that day", "", true}); });
    d.EditList("20260101", [](std::vector<T>& tasks) { tasks[0].done = false; });
    d.SetList("20270601", {{"new today"}});
    const sync::SyncReport later = d.Sync(store);
    ASSERT_TRUE(later.ok) << later.error;
    EXPECT_EQ(later.sent, 2);
    // The parentheses around the set keep the macro from splitting it at its commas.
    EXPECT_EQ(ServerTasks(store), (Set {"20261214 [x] done today", "20260101 [ ] finished long ago", "20270601 [ ] new today"}));
    EXPECT_EQ(d.Tasks(), (Set {"20261214 [x] done today", "20261214 [x] done later that day",
                              "20260101 [ ] finished long ago", "20270601 [ ] new today"}));
}

}  // namespace
}  // namespace mirelan::test
