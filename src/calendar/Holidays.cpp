#include "calendar/Holidays.h"

#include <cstdio>

#include "calendar/DateMath.h"

namespace mirelan {

void HolidayFlags::Clear()
{
    for (auto& month : m_flags)
        for (auto& day : month) day = 0;
}

bool HolidayFlags::Get(int month, int day) const
{
    if (month < 1 || month > kMonths || day < 1 || day > kDays) return false;
    return m_flags[month - 1][day - 1] != 0;
}

bool HolidayFlags::Set(int month, int day, bool holiday)
{
    if (month < 1 || month > kMonths || day < 1 || day > kDays) return false;
    m_flags[month - 1][day - 1] = holiday ? 1 : 0;
    return true;
}

int HolidayFlags::Count() const
{
    int n = 0;
    for (const auto& month : m_flags)
        for (auto day : month) n += day;
    return n;
}

bool IsLawYear(int year) { return year >= kFirstLawYear && year <= kLastLawYear; }

namespace {

// The equinox holiday by the formula the almanac office publishes its
// predictions with: the day of the month is the whole part of a base, plus the
// drift of the tropical year against the calendar, less the leap days since
// 1980 (since 1983 in the older base). Worked in millionths so that no
// rounding of a double can move a day; C's division truncates toward zero
// as the formula's int() does for the years before 1983.
int EquinoxByFormula(int year, long long baseBefore1980, long long baseFrom1980)
{
    const long long drift = 242194LL * (year - 1980);
    if (year < 1980) return static_cast<int>((baseBefore1980 + drift - 1000000LL * ((year - 1983) / 4)) / 1000000);
    return static_cast<int>((baseFrom1980 + drift - 1000000LL * ((year - 1980) / 4)) / 1000000);
}

// 1..7 from Sunday for any Gregorian date. The calendar's own count starts in
// 1950, which would put the Sundays of 1948 and 1949 on the wrong days.
int LawWeekday(int year, int month, int day)
{
    static constexpr int kMonthShift[12] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
    const int y = month < 3 ? year - 1 : year;
    return (y + y / 4 - y / 100 + y / 400 + kMonthShift[month - 1] + day) % 7 + 1;
}

// The n-th Monday of a month (n >= 1).
int LawNthMonday(int year, int month, int n)
{
    const int first = LawWeekday(year, month, 1);
    return 1 + (kMonday - first + 7) % 7 + 7 * (n - 1);
}

bool Before(const Date& a, const Date& b)
{
    if (a.year != b.year) return a.year < b.year;
    if (a.month != b.month) return a.month < b.month;
    return a.day < b.day;
}

// The law of 20 July 1948 named the first holidays; the days before it in
// that year were under the older rules, which this program does not follow.
constexpr Date kLawStart {1948, 7, 20};
// Substitute holidays: a holiday on a Sunday from 12 April 1973 on.
constexpr Date kSubstituteStart {1973, 4, 12};
// A day between two holidays is a day off from the law of December 1985.
constexpr int kFirstYearOfDaysBetween = 1986;

// The named national holidays of a year, before substitutes and days
// between holidays are worked out. Each rule carries the years it held.
HolidayFlags NamedHolidays(int year)
{
    HolidayFlags named;
    auto set = [&](int month, int day) {
        if (day > 0 && !Before({year, month, day}, kLawStart)) named.Set(month, day, true);
    };
    const int secondMonday = 2, thirdMonday = 3;

    set(1, 1);
    set(1, year < 2000 ? 15 : LawNthMonday(year, 1, secondMonday));
    if (year >= 1967) set(2, 11);  // National Foundation Day, first kept in 1967
    if (year >= 2020) set(2, 23);
    set(3, SpringEquinoxHoliday(year));
    set(4, 29);  // the emperor's birthday, Greenery Day from 1989, Showa Day from 2007
    set(5, 3);
    if (year >= 2007) set(5, 4);  // before, 4 May is off only as a day between holidays
    set(5, 5);

    if (year == 2020) set(7, 23);
    else if (year == 2021) set(7, 22);
    else if (year >= 2003) set(7, LawNthMonday(year, 7, thirdMonday));
    else if (year >= 1996) set(7, 20);

    if (year == 2020) set(8, 10);
    else if (year == 2021) set(8, 8);
    else if (year >= 2016) set(8, 11);

    if (year >= 2003) set(9, LawNthMonday(year, 9, thirdMonday));
    else if (year >= 1966) set(9, 15);
    set(9, AutumnEquinoxHoliday(year));

    // Sports Day moved to July for the two Olympic years.
    if (year == 2020) set(7, 24);
    else if (year == 2021) set(7, 23);
    else if (year >= 2000) set(10, LawNthMonday(year, 10, secondMonday));
    else if (year >= 1966) set(10, 10);

    set(11, 3);
    set(11, 23);
    if (year >= 1989 && year <= 2018) set(12, 23);

    // Days of the imperial family that were holidays once, by a law of their own.
    if (year == 1959) set(4, 10);
    if (year == 1989) set(2, 24);
    if (year == 1990) set(11, 12);
    if (year == 1993) set(6, 9);
    if (year == 2019) {
        // The accession and enthronement of the new emperor, and the days
        // between them and the spring holidays.
        set(4, 30);
        set(5, 1);
        set(5, 2);
        set(10, 22);
    }
    return named;
}

}  // namespace

int SpringEquinoxHoliday(int year)
{
    if (year >= kFirstTableYear && year <= kLastTableYear) return SpringEquinoxDay(year);
    return IsLawYear(year) ? EquinoxByFormula(year, 20835700, 20843100) : 0;
}

int AutumnEquinoxHoliday(int year)
{
    if (year >= kFirstTableYear && year <= kLastTableYear) return AutumnEquinoxDay(year);
    return IsLawYear(year) ? EquinoxByFormula(year, 23258800, 23248800) : 0;
}

HolidayFlags LawHolidays(int year)
{
    HolidayFlags flags;
    if (IsLawYear(year)) {
        const HolidayFlags named = NamedHolidays(year);
        flags = named;

        // Substitute holidays: until 2006 the Monday after a holiday on a
        // Sunday; from 2007 the first following day that is not itself a holiday.
        for (int m = 1; m <= 12; ++m) {
            for (int d = 1; d <= DaysInMonth(year, m); ++d) {
                if (!named.Get(m, d) || LawWeekday(year, m, d) != kSunday) continue;
                if (Before({year, m, d}, kSubstituteStart)) continue;
                Date next = NextDay({year, m, d});
                if (year >= 2007)
                    while (next.year == year && named.Get(next.month, next.day)) next = NextDay(next);
                if (next.year == year) flags.Set(next.month, next.day, true);
            }
        }

        // A day between two named holidays is a day off.
        for (int m = 1; m <= 12 && year >= kFirstYearOfDaysBetween; ++m) {
            for (int d = 1; d <= DaysInMonth(year, m); ++d) {
                if (named.Get(m, d)) continue;
                const Date before = PreviousDay({year, m, d});
                const Date after = NextDay({year, m, d});
                if (before.year == year && after.year == year && named.Get(before.month, before.day)
                    && named.Get(after.month, after.day))
                    flags.Set(m, d, true);
            }
        }
    }

    for (int m = 1; m <= 12; ++m)
        for (int d = 1; d <= DaysInMonth(year, m); ++d)
            if (LawWeekday(year, m, d) == kSunday) flags.Set(m, d, true);
    return flags;
}

std::string BuildYearLine(int year, const HolidayFlags& flags)
{
    std::string line = std::to_string(year) + ",";
    char entry[16];
    for (int m = 1; m <= HolidayFlags::kMonths; ++m) {
        for (int d = 1; d <= HolidayFlags::kDays; ++d) {
            if (!flags.Get(m, d)) continue;
            std::snprintf(entry, sizeof entry, "%d/%d,", m, d);
            line += entry;
        }
    }
    line += '\n';
    return line;
}

std::string GenerateHolidayText()
{
    std::string text;
    for (int year = kFirstHolidayYear; year <= kLastHolidayYear; ++year) text += BuildYearLine(year, LawHolidays(year));
    return text;
}

}  // namespace mirelan
