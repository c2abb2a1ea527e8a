/*
 * Counts days, weekdays and Mondays by the Gregorian leap rule, and looks equinox days up in
 * tables. Month lengths rest on DaysInYear, weekdays add up both, and the Monday functions start
 * from the weekday of the 1st. No state is kept, so calls may come in any order.
 */
#include "calendar/DateMath.h"

#include <algorithm>
#include <array>

namespace mirelan {

namespace {

// Years of 1999..2050 whose spring equinox holiday falls on 20 March; the
// rest of the range has it on 21 March.
constexpr std::array kSpringOn20 {
    2000, 2001, 2004, 2005, 2008, 2009, 2012, 2013, 2016, 2017, 2020,
    2021, 2024, 2025, 2026, 2028, 2029, 2030, 2032, 2033, 2034, 2036,
    2037, 2038, 2040, 2041, 2042, 2044, 2045, 2046, 2048, 2049, 2050,
};

// Years of 1999..2050 whose autumn equinox holiday falls on 22 September;
// the rest of the range has it on 23 September.
constexpr std::array kAutumnOn22 {
    2012, 2016, 2020, 2024, 2028, 2032, 2036, 2040, 2044, 2045, 2048, 2049,
};

template <std::size_t N>
bool Listed(const std::array<int, N>& years, int year)
{
    return std::find(years.begin(), years.end(), year) != years.end();
}

bool InTableRange(int year) { return year >= kFirstTableYear && year <= kLastTableYear; }

}  // namespace

int DaysInYear(int year)
{
    if (year % 4 != 0) return 365;
    if (year % 100 != 0) return 366;
    if (year % 400 == 0) return 366;
    return 365;
}

int DaysInMonth(int year, int month)
{
    switch (month) {
    case 4:
    case 6:
    case 9:
    case 11:
        return 30;
    case 2:
        return DaysInYear(year) == 366 ? 29 : 28;
    default:
        return 31;
    }
}

int DayOfWeek(int year, int month, int day)
{
    // The sum counts 1 January 1950 as day 1, so the remainder is the weekday and 0 stands for
    // Saturday: 1 February 1950 gives 31 + 1 = 32, 32 % 7 = 4, a Wednesday.
    long long n = 0;
    for (int y = 1950; y < year; ++y) n += DaysInYear(y);
    for (int m = 1; m < month; ++m) n += DaysInMonth(year, m);
    n += day;
    const int r = static_cast<int>(((n % 7) + 7) % 7);
    return r == 0 ? 7 : r;
}

int SecondMonday(int year, int month)
{
    // Indexed by the weekday number of the 1st (1 = Sunday).
    static constexpr int kByFirst[8] = {0, 9, 8, 14, 13, 12, 11, 10};
    // Slot 0 is a filler, since DayOfWeek returns 1..7. A 1st on a Tuesday (3) has its Mondays on
    // the 7th and 14th.
    return kByFirst[DayOfWeek(year, month, 1)];
}

int NthMonday(int year, int month, int n)
{
    // The month's length is not checked: a fifth Monday can come out past its end, up to 35.
    return SecondMonday(year, month) + 7 * (n - 2);
}

int SpringEquinoxDay(int year)
{
    // Without this test a year outside the tables would pass for an unlisted one and get 21.
    if (!InTableRange(year)) return 0;
    return Listed(kSpringOn20, year) ? 20 : 21;
}

int AutumnEquinoxDay(int year)
{
    if (!InTableRange(year)) return 0;
    return Listed(kAutumnOn22, year) ? 22 : 23;
}

bool IsValidDate(const Date& date)
{
    // The month is tested first because DaysInMonth would accept month 13 as one of 31 days.
    return date.month >= 1 && date.month <= 12 && date.day >= 1 && date.day <= DaysInMonth(date.year, date.month);
}

Date NextDay(const Date& date)
{
    if (date.day < DaysInMonth(date.year, date.month)) return {date.year, date.month, date.day + 1};
    if (date.month < 12) return {date.year, date.month + 1, 1};
    return {date.year + 1, 1, 1};
}

Date PreviousDay(const Date& date)
{
    if (date.day > 1) return {date.year, date.month, date.day - 1};
    if (date.month > 1) return {date.year, date.month - 1, DaysInMonth(date.year, date.month - 1)};
    return {date.year - 1, 12, 31};
}

}  // namespace mirelan
