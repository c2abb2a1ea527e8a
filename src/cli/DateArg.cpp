#include "cli/DateArg.h"

#include <cstdio>

#include "calendar/DateMath.h"
#include "calendar/TaskDateRange.h"

namespace mirelan::cli {

namespace {

// Far enough for any plan, small enough that the arithmetic never overflows.
constexpr long kMaxDaysAhead = 36500;

bool AllDigits(std::string_view s)
{
    if (s.empty()) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

std::optional<Date> Checked(const Date& d)
{
    if (!IsTaskDate(d)) return std::nullopt;
    return d;
}

std::optional<Date> DaysAfter(const Date& today, long days)
{
    if (!Checked(today)) return std::nullopt;
    Date d = today;
    for (long i = 0; i < days && d.year <= kLastTaskYear; ++i) d = NextDay(d);
    for (long i = 0; i > days && d.year >= kFirstTaskYear; --i) d = PreviousDay(d);
    return Checked(d);
}

// 0 = Sunday ... 6 = Saturday, for any Gregorian date (the calendar's own
// weekday count treats years before 1950 as it must for its holidays).
int WeekdayIndex(const Date& d)
{
    static const int offsets[] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
    const int y = d.month < 3 ? d.year - 1 : d.year;
    return (y + y / 4 - y / 100 + y / 400 + offsets[d.month - 1] + d.day) % 7;
}

// "sun" ... "sat" in any letter case, or "日" ... "土": 0 to 6.
std::optional<int> WeekdayName(std::string_view text)
{
    static const char* const english[] = {"sun", "mon", "tue", "wed", "thu", "fri", "sat"};
    static const char* const japanese[] = {"日", "月", "火", "水", "木", "金", "土"};
    for (int i = 0; i < 7; ++i) {
        if (text == japanese[i]) return i;
        if (text.size() != 3) continue;
        bool same = true;
        for (size_t k = 0; k < 3; ++k) same = same && (text[k] | 0x20) == english[i][k];
        if (same) return i;
    }
    return std::nullopt;
}

// "+N" or "-N" with at most six digits: the signed day count.
std::optional<long> DayOffset(std::string_view text)
{
    if (text.size() < 2 || (text[0] != '+' && text[0] != '-') || !AllDigits(text.substr(1))) return std::nullopt;
    if (text.size() > 7) return std::nullopt;
    const long days = std::stol(std::string(text.substr(1)));
    if (days > kMaxDaysAhead) return std::nullopt;
    return text[0] == '-' ? -days : days;
}

}  // namespace

std::optional<Date> ParseDateArg(std::string_view text, const Date& today)
{
    if (text == "today") return DaysAfter(today, 0);
    if (text == "tomorrow") return DaysAfter(today, 1);
    if (text == "yesterday") return DaysAfter(today, -1);
    if (const auto weekday = WeekdayName(text)) {
        if (!Checked(today)) return std::nullopt;
        // The next such day: "mon" on a Monday is a week ahead, as a plan is.
        const int ahead = (*weekday - WeekdayIndex(today) + 6) % 7 + 1;
        return DaysAfter(today, ahead);
    }
    if (text.size() > 1 && (text[0] == '+' || text[0] == '-') && AllDigits(text.substr(1))) {
        const auto days = DayOffset(text);
        if (!days) return std::nullopt;
        return DaysAfter(today, *days);
    }
    if (text.size() == 10 && text[4] == '-' && text[7] == '-' && AllDigits(text.substr(0, 4)) &&
        AllDigits(text.substr(5, 2)) && AllDigits(text.substr(8, 2))) {
        const int y = std::stoi(std::string(text.substr(0, 4)));
        const int m = std::stoi(std::string(text.substr(5, 2)));
        const int d = std::stoi(std::string(text.substr(8, 2)));
        return Checked(Date {y, m, d});
    }
    return std::nullopt;
}

std::string FormatIsoDate(const Date& date)
{
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", date.year, date.month, date.day);
    return text;
}

bool LooksLikeDateArg(std::string_view text)
{
    if (text == "today" || text == "tomorrow" || text == "yesterday" || WeekdayName(text)) return true;
    if (text.size() > 1 && (text[0] == '+' || text[0] == '-') && AllDigits(text.substr(1))) return true;
    // Anything shaped like a date, a wrong one too, so that a typo is reported
    // instead of being taken as a task text.
    return text.size() == 10 && text[4] == '-' && text[7] == '-' && AllDigits(text.substr(0, 4)) &&
           AllDigits(text.substr(5, 2)) && AllDigits(text.substr(8, 2));
}

}  // namespace mirelan::cli
