/*
 * Pins the calendar arithmetic to known dates, from the length of a month up to the 42 cells of a
 * month sheet. Most tests are tables of named cases run in one loop, where SCOPED_TRACE puts the
 * case's name into a failure message. Two loops cover a whole range instead: a walk through the
 * days from 1950 to 2060 and a pass over the equinox tables. Weekdays count from Sunday as 1 to
 * Saturday as 7, and the weekday of the 1st decides where a month begins in its grid. No state
 * passes between the tests.
 */
#include <gtest/gtest.h>

#include "calendar/DateMath.h"
#include "calendar/MonthGrid.h"

using namespace mirelan;

TEST(DateMath, DaysInYearAndMonth)
{
    struct YearCase { const char* name; int year; int days; };
    // 1900 and 2100 divide by 100 but not by 400, so they stay at 365 days; 2000 divides by 400
    // and gets its leap day back.
    const YearCase years[] = {
        {"1900 century, not leap", 1900, 365},
        {"2000 four hundred, leap", 2000, 366},
        {"2004 leap", 2004, 366},
        {"2001 common", 2001, 365},
        {"2100 century, not leap", 2100, 365},
    };
    for (const auto& c : years) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DaysInYear(c.year), c.days);
    }

    struct MonthCase { const char* name; int year; int month; int days; };
    // A month outside 1 to 12 gets 31 days, not 0 or an error, so DaysInMonth cannot serve as a
    // check of the month. IsValidDate does that and refuses months 0 and 13.
    const MonthCase months[] = {
        {"Feb 2000", 2000, 2, 29},
        {"Feb 2001", 2001, 2, 28},
        {"Feb 2100", 2100, 2, 28},
        {"Feb 2024", 2024, 2, 29},
        {"April", 2001, 4, 30},
        {"June", 2001, 6, 30},
        {"September", 2001, 9, 30},
        {"November", 2001, 11, 30},
        {"January", 2001, 1, 31},
        {"December", 2001, 12, 31},
        {"month 0 counts as 31", 2001, 0, 31},
        {"month 13 counts as 31", 2001, 13, 31},
    };
    for (const auto& c : months) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DaysInMonth(c.year, c.month), c.days);
    }
}

TEST(DateMath, DayOfWeek)
{
    struct Case { const char* name; int y, m, d; int weekday; };
    // Years before 1950 do not get their true weekday: the count starts afresh with 1 January
    // taken as a Sunday. 1 March 1948 lies 31 + 29 = 60 days later, 60 % 7 = 4, and four days on
    // from Sunday is Thursday. The leap day is therefore still counted.
    const Case cases[] = {
        {"count starts on a Sunday", 1950, 1, 1, kSunday},
        {"last day of 1950", 1950, 12, 31, kSunday},
        {"Saturday gives 7, never 0", 2000, 1, 1, kSaturday},
        {"after a leap year", 2001, 1, 1, kMonday},
        {"16 Nov 2001", 2001, 11, 16, kFriday},
        {"29 Feb 2000", 2000, 2, 29, kTuesday},
        {"1 Mar 2000", 2000, 3, 1, kWednesday},
        {"1 Jul 2001", 2001, 7, 1, kSunday},
        {"1 Dec 2001", 2001, 12, 1, kSaturday},
        {"1 Feb 2009", 2009, 2, 1, kSunday},
        {"13 Dec 2026", 2026, 12, 13, kSunday},
        {"before 1950: 1 Jan counts as Sunday", 1949, 1, 1, kSunday},
        {"before 1950: months still count", 1948, 3, 1, kThursday},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DayOfWeek(c.y, c.m, c.d), c.weekday);
    }
}

TEST(DateMath, DayOfWeekMatchesAStepByStepCount)
{
    // Walking day by day from 1950 must advance the weekday by one each time,
    // which checks every month length and leap year on the way.
    Date d {1950, 1, 1};
    int expected = kSunday;
    while (d.year <= 2060) {
        // Stops at the first mismatch, since one slip would shift the weekday of the tens of
        // thousands of days after it. NextDay supplies the dates, so an error there shows up here
        // too.
        ASSERT_EQ(DayOfWeek(d.year, d.month, d.day), expected) << d.year << "-" << d.month << "-" << d.day;
        d = NextDay(d);
        // Saturday wraps to Sunday: 7 % 7 + 1 = 1, while 6 % 7 + 1 = 7.
        expected = expected % 7 + 1;
    }
}

TEST(DateMath, SecondMonday)
{
    struct Case { const char* name; int year, month, day; };
    // The 1st falls on each of the seven weekdays once or more. The answer lies between 8, when
    // the 1st is itself a Monday, and 14, when it is a Tuesday and the first Monday is the 7th.
    const Case cases[] = {
        {"Jan 2001 (1st a Monday)", 2001, 1, 8},
        {"Jan 2002 (1st a Tuesday)", 2002, 1, 14},
        {"Jan 2006 (1st a Sunday)", 2006, 1, 9},
        {"Oct 2001", 2001, 10, 8},
        {"Oct 2002", 2002, 10, 14},
        {"Jan 2000 (1st a Saturday)", 2000, 1, 10},
        {"Jan 2003 (1st a Wednesday)", 2003, 1, 13},
        {"Jan 2004 (1st a Thursday)", 2004, 1, 12},
        {"Jan 2010 (1st a Friday)", 2010, 1, 11},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int got = SecondMonday(c.year, c.month);
        EXPECT_EQ(got, c.day);
        EXPECT_EQ(DayOfWeek(c.year, c.month, got), kMonday);
        EXPECT_EQ(NthMonday(c.year, c.month, 3), c.day + 7);
    }
}

TEST(DateMath, EquinoxTables)
{
    int springOn20 = 0, autumnOn22 = 0;
    // The totals catch a wrong entry that is still a plausible day, which the range checks alone
    // would let through.
    for (int y = kFirstTableYear; y <= kLastTableYear; ++y) {
        const int spring = SpringEquinoxDay(y), autumn = AutumnEquinoxDay(y);
        ASSERT_TRUE(spring == 20 || spring == 21) << y;
        ASSERT_TRUE(autumn == 22 || autumn == 23) << y;
        springOn20 += spring == 20;
        autumnOn22 += autumn == 22;
    }
    EXPECT_EQ(springOn20, 33);
    EXPECT_EQ(autumnOn22, 12);

    struct Case { const char* name; int year; int spring; int autumn; };
    // 1999 and 2050 have days while 1998 and 2051 give 0, which fixes both ends of the tables. A
    // caller must take 0 as no known day.
    const Case cases[] = {
        {"1999", 1999, 21, 23},
        {"2000", 2000, 20, 23},
        {"2012", 2012, 20, 22},
        {"2013", 2013, 20, 23},
        {"2026", 2026, 20, 23},
        {"2027", 2027, 21, 23},
        {"2045", 2045, 20, 22},
        {"2050", 2050, 20, 23},
        {"before the table", 1998, 0, 0},
        {"after the table", 2051, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SpringEquinoxDay(c.year), c.spring);
        EXPECT_EQ(AutumnEquinoxDay(c.year), c.autumn);
    }
}

TEST(DateMath, NextAndPreviousDayCrossMonthAndYearEnds)
{
    struct Case { const char* name; Date from; Date next; };
    // Each pair is used in both directions, so PreviousDay must undo NextDay across the same month
    // and year ends.
    const Case cases[] = {
        {"inside a month", {2001, 11, 16}, {2001, 11, 17}},
        {"end of a 30-day month", {2001, 4, 30}, {2001, 5, 1}},
        {"28 Feb in a leap year", {2000, 2, 28}, {2000, 2, 29}},
        {"29 Feb", {2000, 2, 29}, {2000, 3, 1}},
        {"28 Feb in a common year", {2001, 2, 28}, {2001, 3, 1}},
        {"28 Feb 2100", {2100, 2, 28}, {2100, 3, 1}},
        {"year end", {2001, 12, 31}, {2002, 1, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(NextDay(c.from), c.next);
        EXPECT_EQ(PreviousDay(c.next), c.from);
    }
    EXPECT_TRUE(IsValidDate({2000, 2, 29}));
    EXPECT_FALSE(IsValidDate({2001, 2, 29}));
    EXPECT_FALSE(IsValidDate({2001, 13, 1}));
    EXPECT_FALSE(IsValidDate({2001, 0, 1}));
    EXPECT_FALSE(IsValidDate({2001, 1, 0}));
}

TEST(MonthGrid, CellsOfAMonth)
{
    struct Case { const char* name; int year, month; int first, last; };
    // Cells count from 0 along rows of seven, Sunday first. 1 November 2001 is a Thursday, so it
    // sits in cell 4 and the 30th in cell 4 + 29 = 33. Cell 36 is in the sixth row, as 36 / 7 = 5.
    const Case cases[] = {
        {"July 2001 starts on a Sunday", 2001, 7, 0, 30},
        {"December 2001 starts on a Saturday, ends in the sixth week", 2001, 12, 6, 36},
        {"February 2009 fills four whole weeks", 2009, 2, 0, 27},
        {"November 2001", 2001, 11, 4, 33},
        {"a 31-day month starting Saturday needs all six weeks", 2026, 8, 6, 36},
        {"before 1950 as if 1 January were a Sunday", 1948, 1, 0, 30},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const MonthLayout layout = LayOutMonth(c.year, c.month);
        EXPECT_EQ(layout.CellOfDay(1), c.first);
        EXPECT_EQ(layout.CellOfDay(layout.days), c.last);
        // A day outside the month gives -1, because 0 is a real cell.
        EXPECT_EQ(layout.CellOfDay(0), -1);
        EXPECT_EQ(layout.CellOfDay(layout.days + 1), -1);
        for (int cell = 0; cell < MonthLayout::kCells; ++cell) {
            const bool inMonth = cell >= c.first && cell <= c.last;
            EXPECT_EQ(layout.DayOfCell(cell), inMonth ? cell - c.first + 1 : 0) << cell;
        }
        // The other way round 0 means no day, and cells just outside the grid give it as well.
        EXPECT_EQ(layout.DayOfCell(-1), 0);
        EXPECT_EQ(layout.DayOfCell(42), 0);
    }
}
