#include <gtest/gtest.h>

#include <ctime>

#include "sync/SyncFixture.h"

namespace mirelan::test {
namespace {

using Set = std::multiset<std::string>;

icalcomponent* Todo(icalcomponent* calendar) { return icalcomponent_get_first_component(calendar, ICAL_VTODO_COMPONENT); }

std::string Prop(const MemoryStore& store, const std::string& href, icalproperty_kind kind)
{
    icalcomponent* cal = icalparser_parse_string(store.items.at(href).ics.c_str());
    icalproperty* p = icalcomponent_get_first_property(Todo(cal), kind);
    std::string value = p ? icalproperty_get_value_as_string(p) : "(none)";
    icalcomponent_free(cal);
    return value;
}

TEST(SyncFullDay, AToDoForAFullDayStaysOnTheServerUntilThereIsRoom)
{
    Device d;
    MemoryStore store;
    std::vector<T> thirty;
    for (int i = 1; i <= 30; ++i) thirty.push_back({"task " + std::to_string(i)});
    d.SetList("20261214", thirty);
    // Lines past the thirtieth are not shown, and every save keeps them as they are.
    const std::string beyond = "20261214\x96\xa2hidden one\t\n";
    d.root.Write("TODO/todov20261214.txt", d.root.Read("TODO/todov20261214.txt") + beyond);
    ASSERT_TRUE(d.Sync(store).ok);
    PhoneAdd(store, {"p1", "one more", "20261214"});
    PhoneEdit(store, "task 2", [](icalcomponent* t) { icalcomponent_set_summary(t, "task two"); });

    sync::SyncReport report = d.Sync(store);
    EXPECT_TRUE(report.ok) << report.error;
    ASSERT_EQ(report.notes.size(), 1u);
    EXPECT_NE(report.notes[0].find("2026-12-14"), std::string::npos) << report.notes[0];
    EXPECT_EQ(d.Tasks().count("20261214 [ ] task two"), 1u);
    EXPECT_EQ(d.Tasks().count("20261214 [ ] one more"), 0u);
    EXPECT_EQ(store.items.size(), 31u);
    EXPECT_EQ(d.root.Read("TODO/todov20261214.txt").substr(d.root.Read("TODO/todov20261214.txt").size() - beyond.size()), beyond);

    // Asked again, it says so again, and drops nothing.
    report = d.Sync(store);
    EXPECT_EQ(report.notes.size(), 1u);
    EXPECT_EQ(store.items.size(), 31u);

    // Two tasks removed here make room, for the line past the thirtieth too.
    d.EditList("20261214", [](std::vector<T>& tasks) { tasks.erase(tasks.begin(), tasks.begin() + 2); });
    report = d.Sync(store);
    EXPECT_TRUE(report.notes.empty());
    EXPECT_EQ(d.Tasks().count("20261214 [ ] one more"), 1u);
    EXPECT_EQ(d.Tasks(), ServerTasks(store));
    EXPECT_EQ(store.items.size(), 30u);
}

TEST(SyncServerText, WhatTheListsCannotHoldIsShownCutButNeverWrittenBackCut)
{
    Device d;
    MemoryStore store;
    const std::string longText = "Buy 🍎 apples and " + std::string(120, 'x');
    const std::string longRemark = "from the market by the station";
    PhoneAdd(store, {"p1", longText, "20261214", longRemark});
    const std::string original = store.items["/tasks/p1.ics"].ics;

    ASSERT_TRUE(d.Sync(store).ok);
    // The apple is left out as a row leaves it out; then the row's 99 characters.
    const std::string shown = ("Buy  apples and " + std::string(120, 'x')).substr(0, 99);
    EXPECT_EQ(d.Tasks(), (Set {"20261214 [ ] " + shown + " (from the market by )"}));
    ASSERT_TRUE(d.Sync(store).ok);
    EXPECT_EQ(store.items["/tasks/p1.ics"].ics, original);

    // A tick here changes the status, not the text.
    d.EditList("20261214", [](std::vector<T>& tasks) { tasks[0].done = true; });
    ASSERT_TRUE(d.Sync(store).ok);
    EXPECT_EQ(Prop(store, "/tasks/p1.ics", ICAL_SUMMARY_PROPERTY), longText);
    EXPECT_EQ(Prop(store, "/tasks/p1.ics", ICAL_DESCRIPTION_PROPERTY), longRemark);
    EXPECT_EQ(Prop(store, "/tasks/p1.ics", ICAL_STATUS_PROPERTY), "COMPLETED");
    EXPECT_NE(Prop(store, "/tasks/p1.ics", ICAL_COMPLETED_PROPERTY), "(none)");

    // An edit of the text here is the user's: it is what goes up.
    d.EditList("20261214", [](std::vector<T>& tasks) { tasks[0].text = "apples"; });
    ASSERT_TRUE(d.Sync(store).ok);
    EXPECT_EQ(Prop(store, "/tasks/p1.ics", ICAL_SUMMARY_PROPERTY), "apples");
    EXPECT_EQ(Prop(store, "/tasks/p1.ics", ICAL_DESCRIPTION_PROPERTY), longRemark);
}

TEST(SyncServerText, ATextLongerThanARowWrittenByHandIsNotCutBySyncing)
{
    Device d;
    MemoryStore store;
    const std::string longText(110, 'y');
    d.SetList("20261214", {{longText}});
    ASSERT_TRUE(d.Sync(store).ok);
    EXPECT_EQ(Prop(store, HrefOf(store, longText), ICAL_SUMMARY_PROPERTY), longText);
    // Another device changes what the lists do not show: the server's text
    // is now read back, and shown cut, but it is still this task.
    PhoneEdit(store, longText, [](icalcomponent* t) { icalcomponent_add_property(t, icalproperty_new_priority(2)); });
    const sync::SyncReport report = d.Sync(store);
    EXPECT_EQ(report.sent + report.received, 0);
    EXPECT_EQ(d.Tasks(), (Set {"20261214 [ ] " + longText}));
}

TEST(SyncServerText, OtherProgramsPropertiesSurviveAChangeHere)
{
    Device d;
    MemoryStore store;
    const std::string extra =
        "PRIORITY:1\r\nCATEGORIES:Home,Errands\r\nRELATED-TO:parent-uid\r\nX-PHONE-COLOUR:red\r\nSEQUENCE:4\r\n"
        "BEGIN:VALARM\r\nACTION:DISPLAY\r\nDESCRIPTION:soon\r\nTRIGGER:-PT15M\r\nEND:VALARM\r\n";
    PhoneAdd(store, {"p1", "water plants", "20261214", "", false, extra});
    ASSERT_TRUE(d.Sync(store).ok);

    // Ticked, given a remark and carried to the next day, all at once.
    d.SetList("20261214", {});
    d.SetList("20261215", {{"water plants", "balcony", true}});
    const sync::SyncReport report = d.Sync(store);
    ASSERT_TRUE(report.ok) << report.error;
    EXPECT_EQ(report.sent, 1);
    EXPECT_EQ(ServerTasks(store), (Set {"20261215 [x] water plants (balcony)"}));
    const std::string href = "/tasks/p1.ics";
    EXPECT_EQ(Prop(store, href, ICAL_UID_PROPERTY), "p1");
    EXPECT_EQ(Prop(store, href, ICAL_SEQUENCE_PROPERTY), "5");
    // Every line of theirs is there as they wrote it.
    const std::string& ics = store.items[href].ics;
    for (size_t at = 0; at < extra.size();) {
        const size_t end = extra.find("\r\n", at) + 2;
        const std::string line = extra.substr(at, end - at);
        at = end;
        if (line.rfind("SEQUENCE", 0) == 0) continue;
        EXPECT_NE(ics.find(line), std::string::npos) << line << " is not in\n" << ics;
    }
    EXPECT_NE(ics.find("LAST-MODIFIED:"), std::string::npos) << ics;
}

TEST(SyncServerText, ARecurringToDoShowsItsNextOccurrenceAndKeepsItsRule)
{
    Device d;
    MemoryStore store;
    // Weekly on Mondays from 2026-11-02: the next one on or after Monday the 14th is the 14th.
    PhoneAdd(store, {"p1", "bins out", "20261102", "", false, "RRULE:FREQ=WEEKLY;BYDAY=MO\r\n"});
    PhoneAdd(store, {"p2", "rent", "20261101", "", false, "RRULE:FREQ=MONTHLY;BYMONTHDAY=1\r\n"});
    ASSERT_TRUE(d.Sync(store).ok);
    EXPECT_EQ(d.Tasks(), (Set {"20261214 [ ] bins out", "20270101 [ ] rent"}));

    d.EditList("20261214", [](std::vector<T>& tasks) { tasks[0].remark = "both"; });
    ASSERT_TRUE(d.Sync(store).ok);
    EXPECT_EQ(Prop(store, "/tasks/p1.ics", ICAL_RRULE_PROPERTY), "FREQ=WEEKLY;BYDAY=MO");
    EXPECT_EQ(Prop(store, "/tasks/p1.ics", ICAL_DUE_PROPERTY), "20261102");
    EXPECT_EQ(Prop(store, "/tasks/p1.ics", ICAL_DESCRIPTION_PROPERTY), "both");
}

TEST(SyncServerText, AMalformedItemIsSkippedAndNamedAndTheRestSyncs)
{
    Device d;
    MemoryStore store;
    store.Set("/tasks/bad.ics", "this is not a calendar\r\n");
    store.Set("/tasks/half.ics", "BEGIN:VCALENDAR\r\nBEGIN:VTODO\r\nUID:h\r\nDUE:garbage\r\nSUMMARY:half\r\nEND:VTODO\r\nEND:VCALENDAR\r\n");
    PhoneAdd(store, {"p1", "fine", "20261214"});
    d.SetList("B", {{"mine"}});
    const sync::SyncReport report = d.Sync(store);
    EXPECT_TRUE(report.ok) << report.error;
    ASSERT_EQ(report.notes.size(), 2u);
    EXPECT_NE((report.notes[0] + report.notes[1]).find("/tasks/bad.ics"), std::string::npos);
    EXPECT_NE((report.notes[0] + report.notes[1]).find("/tasks/half.ics"), std::string::npos);
    EXPECT_EQ(d.Tasks(), (Set {"20261214 [ ] fine", "B [ ] mine"}));
    EXPECT_EQ(store.items["/tasks/bad.ics"].ics, "this is not a calendar\r\n");
    EXPECT_EQ(store.items.size(), 4u);
}

TEST(SyncRetention, SweptFinishedDaysStayOnTheServerAndDoNotComeBack)
{
    Device d;
    MemoryStore store;
    d.root.Write("TODO/todoini.txt", "\x82\x50\x83\x96\x8c\x8e\x8a\xd4");  // "１ヶ月間"
    d.SetList("20261020", {{"filed report", "", true}, {"paid bill", "", true}});
    d.SetList("20261021", {{"still open"}});
    d.SetList("20261214", {{"today"}});
    ASSERT_TRUE(d.Sync(store).ok);
    ASSERT_EQ(store.items.size(), 4u);

    // The sweep takes the old day whose tasks are all done.
    std::remove(d.root.Path("TODO/todov20261020.txt").c_str());
    sync::SyncReport report = d.Sync(store);
    EXPECT_TRUE(report.ok) << report.error;
    EXPECT_EQ(report.sent, 0);
    EXPECT_EQ(store.items.size(), 4u);
    EXPECT_EQ(d.Tasks(), (Set {"20261021 [ ] still open", "20261214 [ ] today"}));
    report = d.Sync(store);
    EXPECT_EQ(report.sent + report.received, 0);
    EXPECT_EQ(d.Tasks().size(), 2u);

    // Reopened on another device, it is a task to do again.
    PhoneEdit(store, "paid bill", [](icalcomponent* t) { icalcomponent_set_status(t, ICAL_STATUS_NEEDSACTION); });
    ASSERT_TRUE(d.Sync(store).ok);
    EXPECT_EQ(d.Tasks(), (Set {"20261020 [ ] paid bill", "20261021 [ ] still open", "20261214 [ ] today"}));

    // A day emptied by hand is a deletion, whatever its date.
    d.SetList("20261021", {});
    report = d.Sync(store);
    EXPECT_EQ(report.sent, 1);
    EXPECT_EQ(store.items.size(), 3u);
}

}  // namespace
}  // namespace mirelan::test
