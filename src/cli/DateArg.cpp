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
    return Checked(d);
}

}  // namespace

std::optional<Date> ParseDateArg(std::string_view text, const Date& today)
{
    if (text == "today") return DaysAfter(today, 0);
    if (text == "tomorrow") return DaysAfter(today, 1);
    if (text.size() > 1 && text[0] == '+' && AllDigits(text.substr(1))) {
        if (text.size() > 7) return std::nullopt;
        const long days = std::stol(std::string(text.substr(1)));
        if (days > kMaxDaysAhead) return std::nullopt;
        return DaysAfter(today, days);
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
    if (text == "today" || text == "tomorrow") return true;
    if (text.size() > 1 && text[0] == '+' && AllDigits(text.substr(1))) return true;
    // Anything shaped like a date, a wrong one too, so that a typo is reported
    // instead of being taken as a task text.
    return text.size() == 10 && text[4] == '-' && text[7] == '-' && AllDigits(text.substr(0, 4)) &&
           AllDigits(text.substr(5, 2)) && AllDigits(text.substr(8, 2));
}

}  // namespace mirelan::cli
