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

namespace {

// The named national holidays of a year, before substitutes and days
// between holidays are worked out. Each rule carries the years it held.
HolidayFlags NamedHolidays(int year)
{
    HolidayFlags named;
    auto set = [&](int month, int day) {
        if (day > 0) named.Set(month, day, true);
    };
    const int thirdMonday = 3;

    set(1, 1);
    set(1, year < 2000 ? 15 : SecondMonday(year, 1));
    set(2, 11);
    if (year >= 2020) set(2, 23);
    set(3, SpringEquinoxDay(year));
    set(4, 29);  // Greenery Day, then Showa Day from 2007
    set(5, 3);
    if (year >= 2007) set(5, 4);  // before, 4 May is off only as a day between holidays
    set(5, 5);

    if (year == 2020) set(7, 23);
    else if (year == 2021) set(7, 22);
    else if (year >= 2003) set(7, NthMonday(year, 7, thirdMonday));
    else if (year >= 1996) set(7, 20);

    if (year == 2020) set(8, 10);
    else if (year == 2021) set(8, 8);
    else if (year >= 2016) set(8, 11);

    set(9, year < 2003 ? 15 : NthMonday(year, 9, thirdMonday));
    set(9, AutumnEquinoxDay(year));

    // Sports Day moved to July for the two Olympic years.
    if (year == 2020) set(7, 24);
    else if (year == 2021) set(7, 23);
    else set(10, year < 2000 ? 10 : SecondMonday(year, 10));

    set(11, 3);
    set(11, 23);
    if (year <= 2018) set(12, 23);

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

HolidayFlags LawHolidays(int year)
{
    const HolidayFlags named = NamedHolidays(year);
    HolidayFlags flags = named;

    // Substitute holidays: until 2006 the Monday after a holiday on a Sunday;
    // from 2007 the first following day that is not itself a holiday.
    for (int m = 1; m <= 12; ++m) {
        for (int d = 1; d <= DaysInMonth(year, m); ++d) {
            if (!named.Get(m, d) || DayOfWeek(year, m, d) != kSunday) continue;
            Date next = NextDay({year, m, d});
            if (year >= 2007)
                while (next.year == year && named.Get(next.month, next.day)) next = NextDay(next);
            if (next.year == year) flags.Set(next.month, next.day, true);
        }
    }

    // A day between two named holidays is a day off.
    for (int m = 1; m <= 12; ++m) {
        for (int d = 1; d <= DaysInMonth(year, m); ++d) {
            if (named.Get(m, d)) continue;
            const Date before = PreviousDay({year, m, d});
            const Date after = NextDay({year, m, d});
            if (before.year == year && after.year == year && named.Get(before.month, before.day)
                && named.Get(after.month, after.day))
                flags.Set(m, d, true);
        }
    }

    for (int m = 1; m <= 12; ++m)
        for (int d = 1; d <= DaysInMonth(year, m); ++d)
            if (DayOfWeek(year, m, d) == kSunday) flags.Set(m, d, true);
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
