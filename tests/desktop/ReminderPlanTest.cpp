/*
 * Checks how a list's timed tasks become reminders, counted in minutes from midnight.
 * PlanReminders makes the plan for one lead; the plan is then asked what falls due between two
 * wake-ups and when the next one is needed. The plan itself is not changed by this: the caller
 * passes the minute of the last wake-up, and that alone keeps a reminder from showing twice.
 */
#include <gtest/gtest.h>

#include "desktop/ReminderPlan.h"

using namespace mirelan;
using namespace mirelan::desktop;

namespace {

TaskList ListOf(std::initializer_list<std::pair<bool, std::u16string>> tasks)
{
    TaskList list;
    int i = 0;
    for (const auto& [done, text] : tasks) list.Store(i++, done, text, u"");
    return list;
}

std::vector<std::u16string> Texts(const std::vector<TimedTask>& tasks)
{
    std::vector<std::u16string> texts;
    for (const TimedTask& t : tasks) texts.push_back(t.text);
    return texts;
}

}  // namespace

TEST(ReminderPlan, RemindsOpenTimedTasksAtTheirTimeLessTheLead)
{
    const TaskList list = ListOf({
        {false, u"14:00 打合せ"},
        {true, u"9:00 済んだ会議"},
        {false, u"買い物"},
        {false, u"0:10 夜中の用事"},
        {false, u"9時半 歯医者"},
        {false, u"10:00円 の支払い"},
    });
    struct Case {
        const char* name;
        int lead;
        std::vector<int> minutes;
    };
    // A reminder that would fall before midnight is held at 0: with a lead of 30, 0:10 gives 10 -
    // 30 = -20 and is reminded at 0.
    const Case cases[] = {
        {"no lead", 0, {10, 9 * 60 + 30, 14 * 60}},
        {"five minutes", 5, {5, 9 * 60 + 25, 14 * 60 - 5}},
        {"half an hour, the midnight task at midnight", 30, {0, 9 * 60, 13 * 60 + 30}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<TimedTask> plan = PlanReminders(list, c.lead);
        std::vector<int> minutes;
        for (const TimedTask& t : plan) minutes.push_back(t.remindAt);
        EXPECT_EQ(minutes, c.minutes);
        // The plan runs by time, not by list order: 14:00 is stored first and comes last. The
        // finished task, the untimed one and the price are left out.
        EXPECT_EQ(Texts(plan), (std::vector<std::u16string> {u"0:10 夜中の用事", u"9時半 歯医者", u"14:00 打合せ"}));
    }
}

TEST(ReminderPlan, ShowsEachReminderOnceBetweenWakeUps)
{
    const std::vector<TimedTask> plan =
        PlanReminders(ListOf({{false, u"0:00 日付"}, {false, u"9:00 a"}, {false, u"9:00 b"}, {false, u"10:00 c"}}), 0);
    // From before midnight, so the first minute of the day is reminded too.
    EXPECT_EQ(Texts(RemindersDue(plan, -1, 0)), (std::vector<std::u16string> {u"0:00 日付"}));
    EXPECT_EQ(Texts(RemindersDue(plan, 0, 8 * 60 + 59)), std::vector<std::u16string> {});
    // The span leaves out its first minute and counts its last, so both 9:00 tasks show here and
    // not in the next span, which starts at 9:00.
    EXPECT_EQ(Texts(RemindersDue(plan, 8 * 60 + 59, 9 * 60)), (std::vector<std::u16string> {u"9:00 a", u"9:00 b"}));
    EXPECT_EQ(Texts(RemindersDue(plan, 9 * 60, 9 * 60)), std::vector<std::u16string> {});
    // A wake-up late by an hour (a laptop asleep) shows what it missed, once.
    EXPECT_EQ(Texts(RemindersDue(plan, 9 * 60, 11 * 60)), (std::vector<std::u16string> {u"10:00 c"}));
    EXPECT_EQ(NextReminderMinute(plan, -1), 0);
    EXPECT_EQ(NextReminderMinute(plan, 0), 9 * 60);
    EXPECT_EQ(NextReminderMinute(plan, 9 * 60), 10 * 60);
    EXPECT_EQ(NextReminderMinute(plan, 10 * 60), std::nullopt);
}

TEST(ReminderPlan, TakesOnlyTheOfferedLeads)
{
    for (int lead : {0, 5, 10, 15, 30}) EXPECT_TRUE(IsReminderLead(lead)) << lead;
    for (int lead : {-5, 1, 20, 60}) EXPECT_FALSE(IsReminderLead(lead)) << lead;
}
