// What a sync may take for the same task, and what it may write into an item
// that other devices keep more of than the lists show.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <ctime>

#include "storage/ChangeJournal.h"
#include "sync/SyncFixture.h"

namespace mirelan::test {
namespace {

using Set = std::multiset<std::string>;

// The value of every property of this kind in the item's to-do, "(none)" when it has none.
std::string Prop(const MemoryStore& store, const std::string& href, icalproperty_kind kind)
{
    icalcomponent* cal = icalparser_parse_string(store.items.at(href).ics.c_str());
    icalcomponent* todo = icalcomponent_get_first_component(cal, ICAL_VTODO_COMPONENT);
    std::string value;
    for (icalproperty* p = icalcomponent_get_first_property(todo, kind); p; p = icalcomponent_get_next_property(todo, kind))
        value += std::string(value.empty() ? "" : ",") + icalproperty_get_value_as_string(p);
    icalcomponent_free(cal);
    return value.empty() ? "(none)" : value;
}

constexpr char kSeries[] = "RRULE:FREQ=WEEKLY\r\nCATEGORIES:HOME\r\n"
                           "BEGIN:VALARM\r\nACTION:DISPLAY\r\nDESCRIPTION:water\r\nTRIGGER:-PT15M\r\nEND:VALARM\r\n";

// A task removed from one list and a task added to another are the same task
// only when their texts say so; otherwise the new one would take over the old
// one's rule, categories and alarm on every device.
TEST(SyncPairing, ARemovalAndAnAdditionElsewhereAreOneTaskOnlyWhenTheirTextsAgree)
{
    struct Case {
        const char* newText;
        bool sameItem;
    };
    const Case cases[] = {
        {"牛乳を買う", false},
        {"Call mom", false},
        {"Water the plants", true},      // edited and moved before the next sync
        {"Water plants on the balcony", true},
    };
    for (const Case& c : cases) {
        Device d;
        MemoryStore store;
        PhoneAdd(store, {"p1", "Water plants", "20261214", {}, false, kSeries});
        ASSERT_TRUE(d.Sync(store).ok);
        ASSERT_EQ(d.Tasks(), Set({"20261214 [ ] Water plants"}));

        d.SetList("20261214", {});
        d.SetList("B", {{c.newText}});
        const sync::SyncReport report = d.Sync(store);
        ASSERT_TRUE(report.ok) << report.error;
        EXPECT_EQ(ServerTasks(store), Set({std::string("B [ ] ") + c.newText})) << c.newText;
        ASSERT_EQ(store.items.size(), 1u);
        const std::string href = store.items.begin()->first;
        EXPECT_EQ(href == "/tasks/p1.ics", c.sameItem) << c.newText;
        // Whatever came of it, no item is left with a rule and no day.
        EXPECT_EQ(Prop(store, href, ICAL_RRULE_PROPERTY), "(none)") << c.newText;
        EXPECT_EQ(Prop(store, href, ICAL_CATEGORIES_PROPERTY), c.sameItem ? "HOME" : "(none)") << c.newText;
        EXPECT_EQ(d.Tasks(), ServerTasks(store));
    }
}

// Moved to Side B, a to-do has no day: a rule left in it would have nothing
// to repeat from, which makes the item invalid.
TEST(SyncPairing, AMoveToSideBTakesTheRecurrenceWithTheDay)
{
    Device d;
    MemoryStore store;
    PhoneAdd(store, {"p1", "Water plants", "20261214", {}, false,
                     std::string("DTSTART;VALUE=DATE:20261207\r\nRDATE;VALUE=DATE:20261225\r\nEXDATE;VALUE=DATE:20261221\r\n") + kSeries});
    ASSERT_TRUE(d.Sync(store).ok);
    d.SetList("20261214", {});
    d.SetList("B", {{"Water plants"}});
    ASSERT_TRUE(d.Sync(store).ok);
    ASSERT_EQ(ServerTasks(store), Set({"B [ ] Water plants"}));
    for (icalproperty_kind kind : {ICAL_DUE_PROPERTY, ICAL_DTSTART_PROPERTY, ICAL_RRULE_PROPERTY, ICAL_RDATE_PROPERTY, ICAL_EXDATE_PROPERTY})
        EXPECT_EQ(Prop(store, "/tasks/p1.ics", kind), "(none)") << icalproperty_kind_to_string(kind);
    EXPECT_EQ(Prop(store, "/tasks/p1.ics", ICAL_CATEGORIES_PROPERTY), "HOME");
    EXPECT_NE(store.items.at("/tasks/p1.ics").ics.find("BEGIN:VALARM"), std::string::npos);

    // Moved to a day, a series keeps its rule: it repeats from there.
    PhoneAdd(store, {"p2", "Stretch", "20261214", {}, false, "RRULE:FREQ=DAILY\r\n"});
    ASSERT_TRUE(d.Sync(store).ok);
    d.EditList("20261214", [](std::vector<T>& tasks) { tasks.clear(); });
    d.SetList("20261216", {{"Stretch"}});
    ASSERT_TRUE(d.Sync(store).ok);
    EXPECT_EQ(Prop(store, "/tasks/p2.ics", ICAL_RRULE_PROPERTY), "FREQ=DAILY");
    EXPECT_EQ(Prop(store, "/tasks/p2.ics", ICAL_DUE_PROPERTY), "20261216");
}

// A recurring to-do is shown on its occurrence of the day it was synced; a
// tick of it there on a later day completes the series as it stands, and
// does not move the series' start to that day.
TEST(SyncRecurring, ATickADayLateLeavesTheSeriesWhereItWas)
{
    Device d;
    MemoryStore store;
    PhoneAdd(store, {"p1", "Stretch", "20261201", {}, false, "RRULE:FREQ=DAILY\r\n"});
    ASSERT_TRUE(d.Sync(store).ok);
    ASSERT_EQ(d.Tasks(), Set({"20261214 [ ] Stretch"}));
    d.clock.today = Date {2026, 12, 15};
    d.EditList("20261214", [](std::vector<T>& tasks) { tasks[0].done = true; });
    ASSERT_TRUE(d.Sync(store).ok);
    EXPECT_EQ(Prop(store, "/tasks/p1.ics", ICAL_DUE_PROPERTY), "20261201");
    EXPECT_EQ(Prop(store, "/tasks/p1.ics", ICAL_RRULE_PROPERTY), "FREQ=DAILY");
    EXPECT_EQ(Prop(store, "/tasks/p1.ics", ICAL_STATUS_PROPERTY), "COMPLETED");
}

// A to-do with an empty (or no) SUMMARY still has a row, and is not taken
// for a task removed here at the next sync.
TEST(SyncServerText, AToDoWithoutATextKeepsARowAndItsItem)
{
    Device d;
    MemoryStore store;
    PhoneAdd(store, {"p1", "", "20261214"});
    store.Set("/tasks/p2.ics", "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Test//Phone//EN\r\nBEGIN:VTODO\r\nUID:p2\r\n"
                               "DTSTAMP:20261201T090000Z\r\nDUE;VALUE=DATE:20261214\r\nEND:VTODO\r\nEND:VCALENDAR\r\n");
    const sync::SyncReport first = d.Sync(store);
    ASSERT_TRUE(first.ok) << first.error;
    EXPECT_TRUE(first.notes.empty()) << first.notes.front();
    EXPECT_EQ(d.Tasks(), Set({"20261214 [ ] ?", "20261214 [ ] ?"}));
    ASSERT_TRUE(d.Sync(store).ok);
    EXPECT_EQ(store.items.size(), 2u);
    EXPECT_EQ(d.Tasks().size(), 2u);
}

// A list written in its file's own clock tick has a stamp that cannot show a
// same-size change in that tick: the sync must not write over such a change.
TEST(SyncLocalSide, ASameSizeEditInTheTickOfTheReadIsNotWrittenOver)
{
    for (bool edited : {true, false}) {
        Device d;
        d.SetList("20261214", {{"Alpha"}});
        const std::string path = d.root.Path("TODO/todov20261214.txt");
        // A time ahead of the clock stands for "in the tick of the read".
        const timespec ahead[2] = {{std::time(nullptr) + 3600, 0}, {std::time(nullptr) + 3600, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), ahead, 0), 0);
        sync::FolderLocalSide side(d.root.Root());
        std::vector<TaskEntry> tasks;
        sync::ListStamp stamp, after;
        std::string error;
        ASSERT_TRUE(side.Read("20261214", tasks, stamp, &error)) << error;
        ASSERT_FALSE(stamp.sure);
        if (edited) {
            d.SetList("20261214", {{"Bravo"}});
            ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), ahead, 0), 0);
        }
        tasks.push_back(TaskEntry {std::u16string(1, kOpenMark), u"From the server", {}});
        const auto result = side.Write("20261214", tasks, stamp, after, &error);
        EXPECT_EQ(result, edited ? sync::LocalSide::WriteResult::ChangedMeanwhile : sync::LocalSide::WriteResult::Written)
            << "edited: " << edited;
        EXPECT_EQ(d.Tasks(), edited ? Set({"20261214 [ ] Bravo"}) : Set({"20261214 [ ] Alpha", "20261214 [ ] From the server"}));
    }
}

// What a sync writes is listed in the journal as what cannot be taken back:
// one entry for the lists one sync wrote, so that syncs do not push the
// user's own changes out of the journal's hundred entries.
TEST(SyncLocalSide, TheListsASyncWroteAreOneNoteThatCannotBeTakenBack)
{
    Device d;
    MemoryStore store;
    d.SetList("20261214", {{"Alpha"}});
    PhoneAdd(store, {"p1", "Bravo", "20261214"});
    PhoneAdd(store, {"p2", "Charlie", "20261215"});
    PhoneAdd(store, {"p3", "Delta"});
    {
        // As the terminal runs it: inside a change of its own.
        ChangeScope command(d.root.Root(), "sync");
        ASSERT_TRUE(d.Sync(store).ok);
    }
    const std::vector<JournalEntry> entries = ReadJournal(d.root.Root());
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].state, JournalEntry::State::Note);
    EXPECT_EQ(entries[0].files.size(), 3u);
    EXPECT_EQ(UndoLastChange(d.root.Root()).status, UndoOutcome::Status::Nothing);
    EXPECT_EQ(d.Tasks().size(), 4u);
}

}  // namespace
}  // namespace mirelan::test
