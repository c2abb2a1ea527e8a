#include "cli/DateArg.h"

#include <cstdio>
#include <utility>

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

// "sun" ... "sat" in any letter case, or "日" ... "土", also as "日曜" and
// "日曜日": 0 to 6.
std::optional<int> WeekdayName(std::string_view text)
{
    static const char* const english[] = {"sun", "mon", "tue", "wed", "thu", "fri", "sat"};
    static const char* const japanese[] = {"日", "月", "火", "水", "木", "金", "土"};
    for (int i = 0; i < 7; ++i) {
        const std::string_view kanji = japanese[i];
        if (text.substr(0, kanji.size()) == kanji) {
            const std::string_view suffix = text.substr(kanji.size());
            if (suffix.empty() || suffix == "曜" || suffix == "曜日") return i;
        }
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

// A date as people write it, year, month and day as numbers with the year
// missing or not: "2026-12-20", "2026/12/20", "12/20", "12月20日",
// "2026年12月20日", each with full-width digits too (an input method gives
// those). The numbers come as given, unchecked; nothing when the text has no
// such shape. A year needs three digits or more, so "1-2-3" or "1/2/3" stays
// a text; a month and a day take one or two.
struct DateShape {
    std::optional<long> year;
    int month = 0;
    int day = 0;
};

// Full-width digits, slash, plus and minus as their ASCII forms; anything
// else as it is.
std::string NarrowDigits(std::string_view text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        // U+FF10..U+FF19 is EF BC 90..99; U+FF0F, U+FF0B and U+FF0D are
        // EF BC 8F, 8B and 8D.
        if (i + 2 < text.size() && static_cast<unsigned char>(text[i]) == 0xEF &&
            static_cast<unsigned char>(text[i + 1]) == 0xBC) {
            const unsigned char last = static_cast<unsigned char>(text[i + 2]);
            const char ascii = last >= 0x90 && last <= 0x99 ? static_cast<char>('0' + (last - 0x90))
                               : last == 0x8F                ? '/'
                               : last == 0x8B                ? '+'
                               : last == 0x8D                ? '-'
                                                             : '\0';
            if (ascii != '\0') {
                out += ascii;
                i += 2;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

// "今日", "明日", "あさって" and the like: days from today.
std::optional<long> DayWord(std::string_view text)
{
    static const std::pair<std::string_view, long> words[] = {
        {"today", 0},  {"tomorrow", 1}, {"yesterday", -1}, {"今日", 0},
        {"明日", 1},   {"あした", 1},   {"あさって", 2},   {"明後日", 2},
        {"昨日", -1},
    };
    for (const auto& [word, days] : words)
        if (text == word) return days;
    return std::nullopt;
}

// "来週月曜", "来週の金曜日", "来週水": that weekday in the week after this
// one, weeks running Monday to Sunday as a diary's do, so that on a Sunday
// "来週月曜" is tomorrow and on a Monday it is a week ahead.
std::optional<int> NextWeekWeekday(std::string_view text)
{
    std::string_view rest = text;
    constexpr std::string_view kNextWeek = "来週";
    if (rest.substr(0, kNextWeek.size()) != kNextWeek) return std::nullopt;
    rest.remove_prefix(kNextWeek.size());
    if (rest.substr(0, 3) == "の") rest.remove_prefix(3);
    // Only the Japanese names: "来週mon" is nobody's way of writing it.
    if (rest.empty() || static_cast<unsigned char>(rest[0]) < 0x80) return std::nullopt;
    return WeekdayName(rest);
}

// The run of digits at the front of `rest`, taken off it.
std::string_view TakeDigits(std::string_view& rest)
{
    size_t n = 0;
    while (n < rest.size() && rest[n] >= '0' && rest[n] <= '9') ++n;
    const std::string_view digits = rest.substr(0, n);
    rest.remove_prefix(n);
    return digits;
}

bool TakeWord(std::string_view& rest, std::string_view word)
{
    if (rest.substr(0, word.size()) != word) return false;
    rest.remove_prefix(word.size());
    return true;
}

// Digits as a number, or nothing past what any date could use (so that
// "99999999999999999999-01-01" is a wrong year, not an overflow).
std::optional<long> Number(std::string_view digits)
{
    if (digits.empty()) return std::nullopt;
    while (digits.size() > 1 && digits.front() == '0') digits.remove_prefix(1);
    if (digits.size() > 6) return 999999;
    return std::stol(std::string(digits));
}

std::optional<DateShape> ShapeOf(std::string_view original)
{
    const std::string narrow = NarrowDigits(original);
    std::string_view rest = narrow;
    const std::string_view first = TakeDigits(rest);
    if (first.empty()) return std::nullopt;
    auto monthDay = [](std::string_view digits) { return digits.size() >= 1 && digits.size() <= 2; };
    DateShape shape;
    // "12/20" and "12月20日": no year.
    for (const auto& [between, after] : {std::pair<std::string_view, std::string_view> {"/", ""}, {"月", "日"}}) {
        std::string_view r = rest;
        if (!monthDay(first) || !TakeWord(r, between)) continue;
        const std::string_view day = TakeDigits(r);
        if (!monthDay(day) || !TakeWord(r, after) || !r.empty()) continue;
        shape.month = static_cast<int>(*Number(first));
        shape.day = static_cast<int>(*Number(day));
        return shape;
    }
    // "2026-12-20", "2026/12/20", "2026年12月20日".
    if (first.size() < 3) return std::nullopt;
    const std::string_view separators[][3] = {{"-", "-", ""}, {"/", "/", ""}, {"年", "月", "日"}};
    for (const auto& sep : separators) {
        std::string_view r = rest;
        if (!TakeWord(r, sep[0])) continue;
        const std::string_view month = TakeDigits(r);
        if (!monthDay(month) || !TakeWord(r, sep[1])) continue;
        const std::string_view day = TakeDigits(r);
        if (!monthDay(day) || !TakeWord(r, sep[2]) || !r.empty()) continue;
        shape.year = Number(first);
        shape.month = static_cast<int>(*Number(month));
        shape.day = static_cast<int>(*Number(day));
        return shape;
    }
    return std::nullopt;
}

// A date of that shape, or nothing when it names no day a task can be kept
// for. Without a year it is the next such day from today on, today included:
// "12/20" written on 20 December means that day, and "2/29" the next 29
// February.
std::optional<Date> DateOfShape(const DateShape& shape, const Date& today)
{
    if (shape.year) {
        if (*shape.year < kFirstTaskYear || *shape.year > kLastTaskYear) return std::nullopt;
        return Checked(Date {static_cast<int>(*shape.year), shape.month, shape.day});
    }
    if (!Checked(today) || shape.month < 1 || shape.month > 12) return std::nullopt;
    const bool laterThisYear = shape.month > today.month || (shape.month == today.month && shape.day >= today.day);
    // A leap day is at most eight years away.
    for (int year = laterThisYear ? today.year : today.year + 1; year <= today.year + 8; ++year) {
        const Date d {year, shape.month, shape.day};
        if (IsValidDate(d)) return Checked(d);
    }
    return std::nullopt;
}

}  // namespace

std::optional<Date> ParseDateArg(std::string_view original, const Date& today)
{
    const std::string narrow = NarrowDigits(original);
    const std::string_view text = narrow;
    if (const auto days = DayWord(text)) return DaysAfter(today, *days);
    if (const auto weekday = WeekdayName(text)) {
        if (!Checked(today)) return std::nullopt;
        // The next such day: "mon" on a Monday is a week ahead, as a plan is.
        const int ahead = (*weekday - WeekdayIndex(today) + 6) % 7 + 1;
        return DaysAfter(today, ahead);
    }
    if (const auto weekday = NextWeekWeekday(text)) {
        if (!Checked(today)) return std::nullopt;
        // Monday is 0 here, Sunday 6.
        const int sinceMonday = (WeekdayIndex(today) + 6) % 7;
        const int target = (*weekday + 6) % 7;
        return DaysAfter(today, 7 - sinceMonday + target);
    }
    if (text.size() > 1 && (text[0] == '+' || text[0] == '-') && AllDigits(text.substr(1))) {
        const auto days = DayOffset(text);
        if (!days) return std::nullopt;
        return DaysAfter(today, *days);
    }
    if (const auto shape = ShapeOf(text)) return DateOfShape(*shape, today);
    return std::nullopt;
}

LeadingDate SplitLeadingDate(std::string_view text, const Date& today)
{
    // The word ends at the first space, ASCII or ideographic (an input method
    // gives the latter); without one the whole text is the task.
    size_t end = 0;
    size_t after = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == ' ' || text[i] == '\t') {
            end = i;
            after = i + 1;
            break;
        }
        if (text.substr(i, 3) == "\u3000") {
            end = i;
            after = i + 3;
            break;
        }
    }
    LeadingDate result {std::nullopt, false, std::string(text)};
    if (after == 0) return result;
    const std::string_view word = text.substr(0, end);
    if (!LooksLikeDateArg(word)) return result;
    while (after < text.size()) {
        if (text[after] == ' ' || text[after] == '\t')
            ++after;
        else if (text.substr(after, 3) == "\u3000")
            after += 3;
        else
            break;
    }
    result.named = true;
    result.date = ParseDateArg(word, today);
    result.text = std::string(text.substr(after));
    return result;
}

std::string FormatIsoDate(const Date& date)
{
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", date.year, date.month, date.day);
    return text;
}

bool LooksLikeDateArg(std::string_view original)
{
    const std::string narrow = NarrowDigits(original);
    const std::string_view text = narrow;
    if (DayWord(text) || WeekdayName(text) || NextWeekWeekday(text)) return true;
    if (text.size() > 1 && (text[0] == '+' || text[0] == '-') && AllDigits(text.substr(1))) return true;
    // Anything shaped like a date, a wrong one too, so that a typo is reported
    // instead of being taken as a task text.
    return ShapeOf(text).has_value();
}

}  // namespace mirelan::cli
