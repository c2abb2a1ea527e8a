/*
 * Names a Japanese holiday by trying the fixed dates, then the moving ones, and last the law's
 * flags, for days off without a name of their own.
 */
#include "desktop/HolidayName.h"

#include "calendar/DateMath.h"
#include "calendar/Holidays.h"

namespace mirelan::desktop {

namespace {

// Three holidays were moved for the Olympics in 2020 and 2021, so the rules below would misname
// days in those years.
constexpr int kFirstNamedYear = 2022;

std::u16string NamedDay(const Date& d)
{
    struct Fixed {
        int month, day;
        const char16_t* name;
    };
    static const Fixed fixed[] = {
        {1, 1, u"元日"},        {2, 11, u"建国記念の日"}, {2, 23, u"天皇誕生日"},  {4, 29, u"昭和の日"},
        {5, 3, u"憲法記念日"},  {5, 4, u"みどりの日"},    {5, 5, u"こどもの日"},   {8, 11, u"山の日"},
        {11, 3, u"文化の日"},   {11, 23, u"勤労感謝の日"},
    };
    for (const Fixed& f : fixed)
        if (d.month == f.month && d.day == f.day) return f.name;
    // January 2024 began on a Monday, so this matches the 8th.
    if (d.month == 1 && d.day == NthMonday(d.year, 1, 2)) return u"成人の日";
    if (d.month == 7 && d.day == NthMonday(d.year, 7, 3)) return u"海の日";
    if (d.month == 9 && d.day == NthMonday(d.year, 9, 3)) return u"敬老の日";
    if (d.month == 10 && d.day == NthMonday(d.year, 10, 2)) return u"スポーツの日";
    if (d.month == 3 && d.day == SpringEquinoxHoliday(d.year)) return u"春分の日";
    if (d.month == 9 && d.day == AutumnEquinoxHoliday(d.year)) return u"秋分の日";
    return {};
}

}  // namespace

std::u16string HolidayName(const Date& date)
{
    if (date.year < kFirstNamedYear || date.year > kLastLawYear || !IsValidDate(date)) return {};
    std::u16string name = NamedDay(date);
    // Returned before the Sunday test, so a named holiday on a Sunday keeps its name.
    if (!name.empty()) return name;
    // The law's other days off: a substitute holiday or a day between two.
    // The law's flags mark every Sunday too, which is no holiday to name.
    const bool sunday = DayOfWeek(date.year, date.month, date.day) == 1;
    // 6 May 2024, the Monday after a Sunday 5 May, matches no name above and ends here.
    if (!sunday && LawHolidays(date.year).Get(date.month, date.day)) return u"休日";
    return {};
}

}  // namespace mirelan::desktop
