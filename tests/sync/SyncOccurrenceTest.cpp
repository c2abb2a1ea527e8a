// Two data folders that hold the same repeating rule (a folder kept in a
// file-sync tool, or the rule made on two computers) and sync to one account:
// one to-do per occurrence, whichever syncs first, whatever one of them did
// to its copy before, and when both send at once.

#include <gtest/gtest.h>

#include <set>

#include "calendar/Repeat.h"
#include "sync/SyncFixture.h"
#include "sync/TodoMapping.h"
#include "tasks/Repeats.h"

namespace mirelan::test {
namespace {

using Set = std::multiset<std::string>;

// 日報 every day from today through the day after tomorrow.
void MakeRule(Device& d)
{
    RepeatEntry e;
    e.rule.pattern = *ParseRepeatPattern(u"daily");
    e.rule.first = kToday;
    e.rule.last = Date {2026, 12, 16};
    e.rule.text = u"日報";
    RepeatBook book;
    book.entries.push_back(e);
    if (!d.root.Exists("TODO")) d.root.MakeDir("TODO");
    std::string error;
    ASSERT_TRUE(SaveRepeatBook(d.root.Root(), book, &error)) << error;
}

void WriteOccurrences(Device& d)
{
    HolidayCalendar calendar = CalendarOf(d.root.Root());
    const RepeatOutcome out = WriteDueOccurrences(d.root.Root(), kToday, std::nullopt, calendar);
    ASSERT_TRUE(out.error.empty()) << out.error;
    ASSERT_EQ(out.written, 3);
}

void Tick(Device& d, const std::string& list)
{
    d.EditList(list, [](std::vector<T>& tasks) {
        for (T& t : tasks)
            if (t.text == "日報") t.done = true;
    });
}

const Set kOpen {"20261214 [ ] 日報", "20261215 [ ] 日報", "20261216 [ ] 日報"};
const Set kSecondTicked {"20261214 [ ] 日報", "20261215 [x] 日報", "20261216 [ ] 日報"};

struct Scenario {
    const char* name;
    // What happens before and between the syncs; `sync` runs a device's sync
    // and checks it succeeded.
    std::function<void(Device& a, Device& b, MemoryStore& store, const std::function<void(Device&)>& sync)> run;
    Set expected;
};

TEST(SyncOccurrences, TwoFoldersWithOneRuleMakeOneToDoPerOccurrence)
{
    const std::vector<Scenario> scenarios = {
        {"both open, a first",
         [](Device& a, Device& b, MemoryStore&, const auto& sync) {
             sync(a);
             sync(b);
         },
         kOpen},
        {"both open, b first",
         [](Device& a, Device& b, MemoryStore&, const auto& sync) {
             sync(b);
             sync(a);
         },
         kOpen},
        {"ticked in the folder that syncs first",
         [](Device& a, Device& b, MemoryStore&, const auto& sync) {
             Tick(a, "20261215");
             sync(a);
             sync(b);
         },
         kSecondTicked},
        {"ticked in the folder that syncs second",
         [](Device& a, Device& b, MemoryStore&, const auto& sync) {
             Tick(a, "20261215");
             sync(b);
             sync(a);
         },
         kSecondTicked},
        {"carried to another day before the other folder synced",
         [](Device& a, Device& b, MemoryStore&, const auto& sync) {
             sync(a);
             a.EditList("20261216", [](std::vector<T>& tasks) { tasks.clear(); });
             a.SetList("20261217", {{"日報"}});
             sync(a);
             sync(b);
         },
         {"20261214 [ ] 日報", "20261215 [ ] 日報", "20261217 [ ] 日報"}},
        {"both send at once, one of them ticked",
         [](Device& a, Device& b, MemoryStore& store, const auto& sync) {
             Tick(a, "20261215");
             // b has decided and is sending when a's sync runs through.
             bool raced = false;
             store.beforeCall = [&](const std::string& kind, const std::string&) {
                 if (kind != "put" || raced) return;
                 raced = true;
                 sync(a);
             };
             sync(b);
             store.beforeCall = nullptr;
             EXPECT_TRUE(raced);
         },
         kSecondTicked},
        {"killed as it looks at the copy that won the race, its own ticked",
         [](Device& a, Device& b, MemoryStore& store, const auto& sync) {
             Tick(b, "20261215");
             bool raced = false, inA = false, killed = false;
             store.beforeCall = [&](const std::string& kind, const std::string&) {
                 if (inA) return;
                 if (kind == "put" && !raced) {
                     raced = inA = true;
                     sync(a);
                     inA = false;
                 } else if (kind == "fetch" && raced && !killed) {
                     killed = true;
                     throw Killed();
                 }
             };
             EXPECT_THROW(b.Sync(store), Killed);
             store.beforeCall = nullptr;
             EXPECT_TRUE(killed);
             // Its items wait in its state as sent; the one that is a's copy
             // must not be taken for b's own, which would lose b's tick.
             sync(b);
         },
         kSecondTicked},
    };
    for (const Scenario& s : scenarios) {
        SCOPED_TRACE(s.name);
        Device a, b;
        MemoryStore store;
        MakeRule(a);
        MakeRule(b);
        WriteOccurrences(a);
        WriteOccurrences(b);
        const auto sync = [&](Device& d) {
            const sync::SyncReport report = d.Sync(store);
            EXPECT_TRUE(report.ok) << report.error;
        };
        s.run(a, b, store, sync);
        // Each once more, so both have seen everything.
        sync(a);
        sync(b);
        EXPECT_EQ(ServerTasks(store), s.expected);
        EXPECT_EQ(a.Tasks(), s.expected);
        EXPECT_EQ(b.Tasks(), s.expected);
        // And it stays so.
        const sync::SyncReport again = a.Sync(store);
        EXPECT_EQ(again.sent + again.received + again.conflicts, 0);
    }
}

TEST(SyncOccurrences, AFolderThatWritesItsCopiesAfterTheServersCameDownWritesNoSecond)
{
    Device a, b;
    MemoryStore store;
    MakeRule(a);
    MakeRule(b);
    WriteOccurrences(a);
    Tick(a, "20261215");
    ASSERT_TRUE(a.Sync(store).ok);
    ASSERT_TRUE(b.Sync(store).ok);
    // b's rule finds its days written already, the ticked one too.
    HolidayCalendar calendar = CalendarOf(b.root.Root());
    EXPECT_EQ(WriteDueOccurrences(b.root.Root(), kToday, std::nullopt, calendar).written, 0);
    ASSERT_TRUE(b.Sync(store).ok);
    ASSERT_TRUE(a.Sync(store).ok);
    EXPECT_EQ(ServerTasks(store), kSecondTicked);
    EXPECT_EQ(b.Tasks(), kSecondTicked);
}

TEST(SyncOccurrences, AnOccurrenceIsAPlainToDoWhoseUidIsItsRulesAndDays)
{
    Device a;
    MemoryStore store;
    MakeRule(a);
    WriteOccurrences(a);
    // The same text typed on a day of its own is no occurrence.
    a.SetList("20261220", {{"日報"}});
    // A second copy on an occurrence's day cannot share its identity.
    a.EditList("20261214", [](std::vector<T>& tasks) { tasks.push_back({"日報", "", true}); });
    ASSERT_TRUE(a.Sync(store).ok);
    RepeatRule rule;
    rule.pattern = *ParseRepeatPattern(u"daily");
    rule.text = u"日報";
    std::set<std::string> uids;
    int occurrences = 0;
    for (const auto& [href, item] : store.items) {
        EXPECT_EQ(item.ics.find("RRULE"), std::string::npos);
        const sync::ItemView view = sync::ReadItem(item.ics, kToday);
        uids.insert(view.uid);
        const auto day = sync::DateOfList(view.form.list);
        ASSERT_TRUE(day);
        if (view.uid == OccurrenceId(rule, *day)) ++occurrences;
    }
    EXPECT_EQ(store.items.size(), 5u);
    EXPECT_EQ(uids.size(), 5u);
    EXPECT_EQ(occurrences, 3);
}

}  // namespace
}  // namespace mirelan::test
