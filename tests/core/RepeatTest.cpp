/*
 * Checks how repeat patterns are read, written, turned into dates and shown as dialog choices. The
 * main test works each rule out twice: RepeatDates uses the holiday file that CalendarOnDisk
 * wrote, while Independent walks day by day with std::chrono and the official list, and both must
 * give the same dates. The days the user toggled go into both calendars from one constant, so they
 * count alike on each side. Dates worked out by hand back this up where both sides could be wrong
 * together. The other tests cover month ends, round trips between forms, refused input and day
 * numbers.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <set>
#include <vector>

#include "calendar/HolidayFile.h"
#include "calendar/HolidayStore.h"
#include "calendar/Holidays.h"
#include "calendar/DateMath.h"
#include "calendar/Repeat.h"
#include "calendar/RepeatChoice.h"
#include "platform/CodePage.h"
#include "support/SharedData.h"
#include "support/TempRoot.h"

using namespace mirelan;
namespace chr = std::chrono;

namespace {

// The date is not checked, so callers must pass real ones. An impossible day rolls over instead of
// failing: 2027-02-30 would become 2 March 2027.
chr::sys_days ToDays(const Date& d)
{
    return chr::sys_days {chr::year {d.year} / chr::month {static_cast<unsigned>(d.month)} /
                          chr::day {static_cast<unsigned>(d.day)}};
}

// The inverse of ToDays. chrono's month and day convert explicitly to unsigned only, hence the two
// casts in a row.
Date FromDays(chr::sys_days days)
{
    const chr::year_month_day ymd {days};
    return {static_cast<int>(ymd.year()), static_cast<int>(static_cast<unsigned>(ymd.month())),
            static_cast<int>(static_cast<unsigned>(ymd.day()))};
}

// Writes each date as ten characters and a space. Whole lists can then be compared as one readable
// string, and a single date can be looked for in a list as a substring.
std::string Show(const std::vector<Date>& dates)
{
    std::string out;
    for (const Date& d : dates) {
        char buf[16];
        std::snprintf(buf, sizeof buf, "%04d-%02d-%02d ", d.year, d.month, d.day);
        out += buf;
    }
    return out;
}

// Days the user made holidays with the calendar's toggle: two Fridays, one of
// them a 25th.
const std::vector<Date> kToggled {{2027, 1, 8}, {2027, 6, 25}};

// The calendar as the window shows it: the generated holiday file with the
// user's toggles saved into it, read back through the window's own reader.
class CalendarOnDisk {
public:
    // The year's flags are read from the generated file before the toggles are added. Saving a
    // fresh set with just the toggles would lose the year's generated holidays. A constructor
    // cannot use gtest's ASSERT macros, so a failed save is recorded and construction goes on.
    CalendarOnDisk()
    {
        m_root.Write("TODO/holiday.txt", GenerateHolidayText());
        HolidayFlags flags = ReadHolidayYear(m_root.Root(), 2027);
        for (const Date& d : kToggled) flags.Set(d.month, d.day, true);
        std::string error;
        EXPECT_TRUE(SaveHolidayYearFile(m_root.Root(), 2027, flags, &error)) << error;
    }
    HolidayCalendar Calendar() const
    {
        // The callback holds this object's address and reads the folder when asked for a year, so
        // the CalendarOnDisk must outlive every calendar it hands out.
        return HolidayCalendar([this](int year) { return ReadHolidayYear(m_root.Root(), year); });
    }

private:
    test::TempRoot m_root;
};

// The working days by the official list and the standard library's calendar:
// nothing of the code under test.
class OfficialDays {
public:
    bool Load()
    {
        const std::string path = test::SharedDataOrFail("jp-holidays-official.csv");
        if (path.empty()) return false;
        std::ifstream in(path);
        for (std::string row; std::getline(in, row);) {
            // The date is taken by position: characters 0 to 3, 5 to 6 and 8 to 9, whatever
            // separates them. Shorter rows, such as blank ones, are passed over. A longer row must
            // start with digits in those places, because std::stoi throws otherwise.
            if (row.size() < 10) continue;
            m_off.insert(ToDays({std::stoi(row.substr(0, 4)), std::stoi(row.substr(5, 2)), std::stoi(row.substr(8, 2))}));
        }
        for (const Date& d : kToggled) m_off.insert(ToDays(d));
        return !m_off.empty();
    }
    // A weekday that is missing from the list counts as worked, so the list must cover the years
    // that the rows use.
    bool Working(chr::sys_days d) const
    {
        const chr::weekday w {d};
        return w != chr::Saturday && w != chr::Sunday && !m_off.contains(d);
    }

private:
    std::set<chr::sys_days> m_off;
};

// One rule, the stretch of days to ask about, and what is expected of it. The fields are filled by
// position in the table below.
struct Row {
    const char16_t* pattern;
    RepeatShift shift;
    // Has two uses: no date comes before it, and the "every" patterns count their days or weeks
    // from it.
    Date first;
    // The last day allowed, itself included; empty when the rule has no end.
    std::optional<Date> last;
    // Both ends belong to the stretch.
    Date from, to;
    // The pattern's own days, said in the standard library's terms.
    std::function<bool(const OfficialDays&, chr::sys_days day, chr::sys_days first)> names;
    // Dates the answer must hold / must not hold, worked out by hand.
    std::vector<Date> holds, lacks;
};

// A day that the month lacks becomes its last day: for n = 31, February 2027 gives min(31, 28) =
// 28. The row for the month's end can therefore use 31 as well.
bool DayOfMonthOrLast(chr::sys_days d, unsigned n)
{
    const chr::year_month_day ymd {d};
    const chr::year_month_day_last last {ymd.year(), chr::month_day_last {ymd.month()}};
    return static_cast<unsigned>(ymd.day()) == std::min(n, static_cast<unsigned>(last.day()));
}

// Works out a row's dates without the code under test: take the days the pattern names, move or
// drop those that are not worked, then apply the limits.
std::vector<Date> Independent(const Row& row, const OfficialDays& days)
{
    std::vector<Date> out;
    const chr::sys_days first = ToDays(row.first);
    // The walk starts and ends 40 days outside the stretch because a shift can carry a day into
    // it. If the stretch ended on 24 June 2027, the 25th, a toggled holiday, would still move back
    // onto its last day. No run of days off may be longer than this margin.
    for (chr::sys_days d = ToDays(row.from) - chr::days {40}; d <= ToDays(row.to) + chr::days {40}; d += chr::days {1}) {
        // The pattern is asked about the unmoved day; the shift comes after.
        if (!row.names(days, d, first)) continue;
        chr::sys_days at = d;
        if (row.shift != RepeatShift::None && !days.Working(at)) {
            if (row.shift == RepeatShift::Skip) continue;
            // Steps a day at a time until a worked day is reached. From Friday 25 June 2027, a
            // toggled holiday, "after" passes Saturday and Sunday and stops at Monday the 28th,
            // while "before" stops at Thursday the 24th.
            const chr::days step {row.shift == RepeatShift::Before ? -1 : 1};
            while (!days.Working(at)) at += step;
        }
        // The limits apply to the moved date, not to the pattern's own day, so a day on or after
        // the first day is still dropped when its shift takes it to before that day.
        if (at < ToDays(row.from) || at > ToDays(row.to) || at < first) continue;
        if (row.last && at > ToDays(*row.last)) continue;
        // Equal results are not merged. A row with a shift therefore needs pattern days far enough
        // apart not to land on one date, as in the monthly and yearly rows.
        out.push_back(FromDays(at));
    }
    return out;
}

}  // namespace

// Each pattern over a stretch of the calendar against the same days worked
// out independently: the official holidays, the user's toggles and the
// standard library's weekdays and month ends.
TEST(RepeatDates, PatternsAgainstAnIndependentCalendar)
{
    OfficialDays official;
    if (!official.Load()) GTEST_SKIP() << "official holiday list not beside the project";
    CalendarOnDisk disk;
    const auto always = [](const OfficialDays&, chr::sys_days, chr::sys_days) { return true; };
    const auto workday = [](const OfficialDays& o, chr::sys_days d, chr::sys_days) { return o.Working(d); };
    // Returns a predicate with its own copy of n, so it stays valid inside the row after this call
    // has ended.
    const auto dayOf = [](unsigned n) {
        return [n](const OfficialDays&, chr::sys_days d, chr::sys_days) { return DayOfMonthOrLast(d, n); };
    };
    // The braces after the shift are, in order, the first day, the last day ({} for none), the two
    // ends of the stretch and, after the predicate, the dates that must be there and those that
    // must not.
    const std::vector<Row> rows {
        // Golden Week 2027: 4/29 Thursday, 5/3..5/5; 4/30 and 5/6 are worked.
        {u"workdays", RepeatShift::None, {2027, 1, 1}, {}, {2027, 4, 24}, {2027, 5, 10}, workday,
         {{2027, 4, 30}, {2027, 5, 6}, {2027, 5, 7}, {2027, 5, 10}}, {{2027, 4, 29}, {2027, 5, 3}, {2027, 5, 5}}},
        // The New Year, 成人の日 (1/11) and the Friday the user made a holiday.
        {u"平日", RepeatShift::None, {2026, 1, 1}, {}, {2026, 12, 24}, {2027, 1, 15}, workday,
         {{2026, 12, 31}, {2027, 1, 4}, {2027, 1, 7}, {2027, 1, 12}}, {{2027, 1, 1}, {2027, 1, 8}, {2027, 1, 11}}},
        // The 25th, or the working day before: a Saturday (2026-04), a Sunday
        // (2026-10, 2027-07) and a holiday the user set (2027-06-25).
        {u"monthly:25", RepeatShift::Before, {2026, 1, 1}, {}, {2026, 1, 1}, {2027, 12, 31}, dayOf(25),
         {{2026, 4, 24}, {2026, 10, 23}, {2027, 6, 24}, {2027, 7, 23}, {2027, 1, 25}},
         {{2026, 4, 25}, {2027, 6, 25}}},
        {u"毎月25日", RepeatShift::After, {2026, 1, 1}, {}, {2026, 1, 1}, {2027, 12, 31}, dayOf(25),
         {{2026, 4, 27}, {2027, 6, 28}}, {}},
        {u"monthly:25", RepeatShift::Skip, {2026, 1, 1}, {}, {2026, 1, 1}, {2027, 12, 31}, dayOf(25),
         {{2027, 1, 25}}, {{2026, 4, 24}, {2027, 6, 24}}},
        // February's last day for a 31st, in a common year and a leap year.
        {u"monthly:31", RepeatShift::None, {2027, 1, 1}, {}, {2027, 1, 1}, {2028, 4, 30}, dayOf(31),
         {{2027, 2, 28}, {2028, 2, 29}, {2027, 4, 30}}, {{2027, 3, 3}}},
        {u"毎月末日", RepeatShift::None, {2027, 1, 1}, {}, {2027, 1, 1}, {2028, 3, 31}, dayOf(31),
         {{2028, 2, 29}}, {}},
        // Fifth Fridays: only some months have one.
        {u"monthly:5fri", RepeatShift::None, {2026, 1, 1}, {}, {2026, 1, 1}, {2027, 12, 31},
         [](const OfficialDays&, chr::sys_days d, chr::sys_days) {
             const chr::year_month_day ymd {d};
             // ok() is false in a month without a fifth Friday. In February 2026 the Fridays end
             // on the 27th, so no day of that month is named.
             const chr::year_month_weekday fifth {ymd.year(), ymd.month(), chr::Friday[5]};
             return fifth.ok() && chr::sys_days {fifth} == d;
         },
         {{2026, 1, 30}, {2027, 4, 30}}, {{2026, 2, 27}}},
        {u"毎月第2火曜", RepeatShift::None, {2026, 1, 1}, {}, {2026, 1, 1}, {2027, 12, 31},
         [](const OfficialDays&, chr::sys_days d, chr::sys_days) {
             const chr::year_month_day ymd {d};
             // No ok() is needed here, since each month has a second Tuesday.
             return chr::sys_days {chr::year_month_weekday {ymd.year(), ymd.month(), chr::Tuesday[2]}} == d;
         },
         {{2027, 1, 12}}, {}},
        // Every second week from a Wednesday, across the year end.
        {u"every:2w", RepeatShift::None, {2026, 12, 2}, {}, {2026, 11, 1}, {2027, 2, 28},
         [](const OfficialDays&, chr::sys_days d, chr::sys_days first) {
             // The first test is needed because the remainder is also 0 for days before the start:
             // 18 November 2026 is 14 days before 2 December. 6 January 2027 is 35 days after it,
             // and 35 % 14 is 7, so it is left out.
             return d >= first && (d - first).count() % 14 == 0;
         },
         {{2026, 12, 2}, {2026, 12, 30}, {2027, 1, 13}}, {{2026, 11, 18}, {2027, 1, 6}}},
        {u"3日ごと", RepeatShift::None, {2026, 12, 30}, {}, {2026, 12, 1}, {2027, 1, 31},
         [](const OfficialDays&, chr::sys_days d, chr::sys_days first) {
             // The count runs on over the year's end: three days after 30 December 2026 is 2
             // January 2027.
             return d >= first && (d - first).count() % 3 == 0;
         },
         {{2027, 1, 2}}, {}},
        // A last day ends the rule.
        {u"daily", RepeatShift::None, {2027, 3, 1}, Date {2027, 3, 10}, {2027, 2, 20}, {2027, 3, 31}, always,
         {{2027, 3, 1}, {2027, 3, 10}}, {{2027, 2, 28}, {2027, 3, 11}}},
        {u"weekly:mon,thu", RepeatShift::None, {2027, 1, 1}, {}, {2027, 1, 1}, {2027, 2, 28},
         [](const OfficialDays&, chr::sys_days d, chr::sys_days) {
             const chr::weekday w {d};
             return w == chr::Monday || w == chr::Thursday;
         },
         {{2027, 1, 11}}, {}},
        // 12/24 of 2027 is a Friday, of 2028 a Sunday: the day before is the 22nd.
        {u"毎年12月24日", RepeatShift::Before, {2026, 1, 1}, {}, {2026, 1, 1}, {2028, 12, 31},
         [](const OfficialDays&, chr::sys_days d, chr::sys_days) {
             const chr::year_month_day ymd {d};
             return ymd.month() == chr::December && ymd.day() == chr::day {24};
         },
         {{2026, 12, 24}, {2027, 12, 24}, {2028, 12, 22}}, {}},
    };
    for (const Row& row : rows) {
        // Several rows share a pattern and differ only in shift, so the trace names the shift and
        // the stretch.
        SCOPED_TRACE(::testing::Message() << FormatRepeatShift(row.shift) << " " << Show({row.from, row.to}));
        const auto pattern = ParseRepeatPattern(row.pattern);
        ASSERT_TRUE(pattern);
        RepeatRule rule;
        rule.pattern = *pattern;
        rule.shift = row.shift;
        rule.first = row.first;
        rule.last = row.last;
        HolidayCalendar calendar = disk.Calendar();
        const std::vector<Date> got = RepeatDates(rule, row.from, row.to, calendar);
        const std::vector<Date> expected = Independent(row, official);
        EXPECT_EQ(Show(got), Show(expected)) << FormatRepeatPattern(rule.pattern);
        // These two checks do not depend on Independent, so a mistake that it shares with the code
        // under test still fails here.
        for (const Date& d : row.holds) EXPECT_NE(Show(got).find(Show({d})), std::string::npos) << Show({d});
        for (const Date& d : row.lacks) EXPECT_EQ(Show(got).find(Show({d})), std::string::npos) << Show({d});
    }
}

TEST(RepeatDates, NextDatesStopAtTheLastDay)
{
    // A calendar without any holidays, so the dates below follow from the pattern and the rule's
    // limits alone.
    HolidayCalendar calendar([](int) { return HolidayFlags {}; });
    RepeatRule rule;
    rule.pattern = *ParseRepeatPattern(u"monthly:last");
    rule.first = {2027, 1, 1};
    EXPECT_EQ(Show(NextRepeatDates(rule, {2027, 1, 15}, 3, calendar)), "2027-01-31 2027-02-28 2027-03-31 ");
    rule.last = Date {2027, 2, 28};
    // Five dates are asked for but two come back: the last day, 28 February, still counts, and the
    // search must end there instead of looking for more.
    EXPECT_EQ(Show(NextRepeatDates(rule, {2027, 1, 15}, 5, calendar)), "2027-01-31 2027-02-28 ");
    // A yearly rule finds its dates a year apart.
    rule.pattern = *ParseRepeatPattern(u"yearly:2-29");
    // The last day has to go first, or it would cut off the date in 2028.
    rule.last.reset();
    // 29 February falls on the 28th in the common year 2027 and on the 29th in the leap year 2028.
    EXPECT_EQ(Show(NextRepeatDates(rule, {2027, 1, 1}, 2, calendar)), "2027-02-28 2028-02-29 ");
}

// Both languages' forms read to the same rule, and the stored English form
// reads back to it.
TEST(RepeatPattern, EnglishAndJapaneseFormsAgree)
{
    // The last pair also has outer spaces, a capital letter and full-width digits, none of which
    // may change the rule.
    const std::vector<std::pair<std::u16string, std::u16string>> pairs {
        {u"daily", u"毎日"},
        {u"workdays", u"平日"},
        {u"weekly:mon,thu", u"毎週月木"},
        {u"weekly:sun", u"毎週日曜日"},
        {u"every:3d", u"3日ごと"},
        {u"every:2w", u"2週ごと"},
        {u"monthly:25", u"毎月25日"},
        {u"monthly:last", u"毎月末日"},
        {u"monthly:2tue", u"毎月第2火曜"},
        {u"yearly:12-24", u"毎年12月24日"},
        {u" Monthly:25 ", u"毎月２５日"},
    };
    for (const auto& [en, ja] : pairs) {
        const auto a = ParseRepeatPattern(en);
        const auto b = ParseRepeatPattern(ja);
        // Both must hold a value before they are dereferenced below, so these stop the test on
        // failure.
        ASSERT_TRUE(a) << std::string(en.begin(), en.end());
        ASSERT_TRUE(b) << FormatRepeatPattern(*a);
        EXPECT_EQ(*a, *b) << FormatRepeatPattern(*a);
        const std::string stored = FormatRepeatPattern(*a);
        // The stored form is widened one char at a time, which gives the right text only because
        // that form is plain ASCII.
        EXPECT_EQ(ParseRepeatPattern(std::u16string(stored.begin(), stored.end())), a) << stored;
        EXPECT_EQ(ParseRepeatPattern(FormatRepeatPatternJa(*a)), a) << stored;
    }
}

TEST(RepeatPattern, RefusesWhatItCannotRead)
{
    // Several entries sit just past a limit or close to a valid form: "weekly:moon" starts with a
    // real weekday, "weekly:mon," lacks the one after its comma, and 30 February is refused
    // although the 29th is accepted elsewhere.
    for (const std::u16string bad :
         {u"", u"hourly", u"monthly:0", u"monthly:32", u"every:0d", u"every:3m", u"every:d", u"weekly:", u"weekly:mon,",
          u"weekly:moon", u"monthly:6mon", u"monthly:0fri", u"yearly:2-30", u"yearly:13-1", u"毎月0日", u"毎月32日",
          u"0日ごと", u"毎週", u"毎年2月30日", u"毎月第6火曜", u"monthly:99999"}) {
        EXPECT_FALSE(ParseRepeatPattern(bad)) << std::string(bad.begin(), bad.end());
    }
}

TEST(RepeatDates, SerialDaysMatchTheStandardCalendar)
{
    // The range takes in 1900 and 2100, which are not leap years, and 2000, which is. It also has
    // days before 1970, whose serials are negative.
    for (chr::sys_days d = ToDays({1899, 12, 25}); d <= ToDays({2101, 1, 5}); d += chr::days {1}) {
        const Date date = FromDays(d);
        // Serials count days from 1 January 1970, which is day 0.
        ASSERT_EQ(DaySerial(date), d.time_since_epoch().count());
        ASSERT_EQ(DateFromSerial(DaySerial(date)), date);
        // chrono numbers the weekdays from 0 for Sunday, so WeekdayOf runs from 1 for Sunday to 7
        // for Saturday.
        ASSERT_EQ(WeekdayOf(date), static_cast<int>(chr::weekday {d}.c_encoding()) + 1);
    }
}

// The dialog's choices show every pattern and give it back unchanged, and
// refuse what makes no pattern.
TEST(RepeatChoices, EveryPatternRoundTripsAndNonsenseIsRefused)
{
    const Date day {2027, 1, 14};  // a Thursday, the second of the month
    for (const char16_t* form : {u"daily", u"workdays", u"weekly:mon,thu", u"weekly:sun", u"every:3d", u"every:2w",
                                 u"every:999d", u"monthly:25", u"monthly:31", u"monthly:last", u"monthly:5fri",
                                 u"yearly:12-24", u"yearly:2-29"}) {
        const RepeatPattern pattern = *ParseRepeatPattern(form);
        const RepeatChoice choice = ChoiceOfPattern(pattern, day);
        // The day passed in has numbers of its own, a Thursday and a 14th, and none may leak into
        // the pattern that comes back: "weekly:sun" must stay Sunday.
        EXPECT_EQ(PatternOfChoice(choice), pattern) << Utf8(form);
    }
    // A new rule's numbers come from its day, so another kind shows that day.
    const RepeatChoice fresh = ChoiceForDay(day);
    EXPECT_EQ(fresh.kind, RepeatChoice::Kind::Daily);
    // Only the kind and the weekdays are given and the other fields keep their defaults, so the
    // weekly form must not depend on them.
    EXPECT_EQ(FormatRepeatPattern(*PatternOfChoice({RepeatChoice::Kind::Weekly, fresh.weekdays})), "weekly:thu");
    RepeatChoice nth = fresh;
    nth.kind = RepeatChoice::Kind::MonthlyNth;
    EXPECT_EQ(FormatRepeatPattern(*PatternOfChoice(nth)), "monthly:2thu");
    RepeatChoice yearly = fresh;
    yearly.kind = RepeatChoice::Kind::Yearly;
    EXPECT_EQ(FormatRepeatPattern(*PatternOfChoice(yearly)), "yearly:1-14");

    using K = RepeatChoice::Kind;
    // Fields are filled by position, so the zeros and ones before the value in question are mostly
    // fillers. Weekdays are numbered 1 to 7: bit 0 of the weekday set therefore names no day, and
    // 8 is past the end. An interval of 999 passes above, while 1000 is refused here.
    const struct {
        const char* name;
        RepeatChoice choice;
    } refused[] = {
        {"weekly, no weekday", {K::Weekly, 0}},
        {"weekly, bit 0 only", {K::Weekly, 1}},
        {"every 0 days", {K::EveryDays, 0, 0}},
        {"every 1000 weeks", {K::EveryWeeks, 0, 1000}},
        {"day 0", {K::MonthlyDay, 0, 1, 0}},
        {"day 32", {K::MonthlyDay, 0, 1, 32}},
        {"30 February", {K::Yearly, 0, 1, 30, 2}},
        {"month 13", {K::Yearly, 0, 1, 1, 13}},
        {"sixth Tuesday", {K::MonthlyNth, 0, 1, 1, 1, 6, kTuesday}},
        {"weekday 8", {K::MonthlyNth, 0, 1, 1, 1, 1, 8}},
    };
    for (const auto& r : refused) EXPECT_FALSE(PatternOfChoice(r.choice)) << r.name;
}
