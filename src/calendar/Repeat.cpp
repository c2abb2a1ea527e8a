/*
 * Turns the text of a repeat rule into a pattern, writes patterns back as text, and works out the
 * dates on which a rule falls due. Text is first brought to one spelling, then tried as English
 * and after that as Japanese; both parsers fill the same pattern struct. Dates are found by
 * walking day serials one at a time, testing each against the pattern, and moving a hit off a day
 * that is no working day when the rule asks for a shift. The holiday calendar is passed through
 * the date search and fills its per-year cache as days are asked about, so asking changes it.
 */
#include "calendar/Repeat.h"

#include <algorithm>
#include <array>

#include "calendar/DateMath.h"

namespace mirelan {

// Counts years from March, so the leap day is the last day of a year and needs no special case. 1
// January 1970 becomes year 1969 with day-of-year 306: era 4, yoe 369, doe 135080, and 584388 +
// 135080 - 719468 = 0.
long DaySerial(const Date& date)
{
    // Days from civil (proleptic Gregorian), counted in 400-year eras.
    const long y = date.year - (date.month <= 2 ? 1 : 0);
    // Division truncates toward zero, so negative years are moved down first: y = -1 gives era -1
    // and yoe 399, keeping yoe in 0..399.
    const long era = (y >= 0 ? y : y - 399) / 400;
    const long yoe = y - era * 400;
    const long m = date.month;
    // March is month 0 here; (153 * m + 2) / 5 is the number of days before a month: 0 for March,
    // 31 for April, 61 for May.
    const long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + date.day - 1;
    const long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

Date DateFromSerial(long serial)
{
    const long z = serial + 719468;
    // Rounds down for days before the era's start, as DaySerial does, so doe stays in 0..146096.
    const long era = (z >= 0 ? z : z - 146096) / 146097;
    const long doe = z - era * 146097;
    // Takes the leap days out before dividing by 365. The last term matters only on an era's final
    // day: doe 146096 gives 145999 / 365 = 399, where leaving it out would give year 400.
    const long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long mp = (5 * doy + 2) / 153;
    const int day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    const int month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    // January and February belong to the March-based year before, so the civil year is one higher;
    // this undoes the first step of DaySerial.
    const int year = static_cast<int>(yoe + era * 400 + (month <= 2 ? 1 : 0));
    return {year, month, day};
}

int WeekdayOf(const Date& date)
{
    // 1 January 1970 was a Thursday (5).
    const long s = DaySerial(date);
    // The remainder of a negative serial is negative, hence the + 7. Serial 0 gives 4 + 1 = 5, and
    // serial -1 gives (-1 + 7 + 4) % 7 + 1 = 4, a Wednesday.
    return static_cast<int>(((s % 7) + 7 + 4) % 7) + 1;
}

bool DateBefore(const Date& a, const Date& b)
{
    if (a.year != b.year) return a.year < b.year;
    if (a.month != b.month) return a.month < b.month;
    return a.day < b.day;
}

bool RepeatPattern::TakesShift() const
{
    return kind == Kind::Monthly || kind == Kind::MonthlyLast || kind == Kind::MonthlyNth || kind == Kind::Yearly;
}

namespace {

// Indexed directly by weekday number 1..7; place 0 is a filler that EnglishWeekday never compares
// with. The kanji string below has no filler, so its users add or subtract 1.
constexpr std::array<const char16_t*, 8> kWeekdayNames {u"", u"sun", u"mon", u"tue", u"wed", u"thu", u"fri", u"sat"};
constexpr std::u16string_view kWeekdayKanji = u"日月火水木金土";

// Full-width ASCII to ASCII, upper case to lower, the spaces around dropped:
// one spelling for what a user may type either way.
std::u16string Normalised(std::u16string_view text)
{
    std::u16string out;
    for (char16_t c : text) {
        // Must come before the lower-casing: full-width A (U+FF21) becomes 0x41 here and only then
        // a small a. Full-width colons, commas and hyphens become ASCII here too.
        if (c >= 0xFF01 && c <= 0xFF5E) c = static_cast<char16_t>(c - 0xFF01 + 0x21);
        if (c == 0x3000) c = u' ';
        if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
        out.push_back(c);
    }
    const auto isSpace = [](char16_t c) { return c == u' ' || c == u'\t'; };
    while (!out.empty() && isSpace(out.back())) out.pop_back();
    size_t start = 0;
    while (start < out.size() && isSpace(out[start])) ++start;
    return out.substr(start);
}

// A decimal number of at most four digits at the front of `text`, taken off it.
std::optional<int> TakeNumber(std::u16string_view& text)
{
    size_t n = 0;
    int value = 0;
    while (n < text.size() && text[n] >= u'0' && text[n] <= u'9') {
        // A fifth digit refuses the number, which also keeps the value at 9999 or less. On either
        // refusal the caller's text is left untouched, as the digits are removed only at the end.
        if (n == 4) return std::nullopt;
        value = value * 10 + (text[n] - u'0');
        ++n;
    }
    if (n == 0) return std::nullopt;
    text.remove_prefix(n);
    return value;
}

bool TakePrefix(std::u16string_view& text, std::u16string_view prefix)
{
    if (!text.starts_with(prefix)) return false;
    text.remove_prefix(prefix.size());
    return true;
}

int EnglishWeekday(std::u16string_view name)
{
    for (int w = 1; w <= 7; ++w)
        if (name == kWeekdayNames[w]) return w;
    return 0;
}

int KanjiWeekday(char16_t c)
{
    const size_t at = kWeekdayKanji.find(c);
    return at == std::u16string_view::npos ? 0 : static_cast<int>(at) + 1;
}

// "曜" or "曜日" after a weekday's kanji, which may be left out.
void TakeYoubi(std::u16string_view& text)
{
    // The second character goes only together with the first, so 土日 stays Saturday and Sunday
    // while 土曜日 is Saturday alone.
    if (TakePrefix(text, u"曜")) TakePrefix(text, u"日");
}

// Largest step accepted, checked before weeks are turned into days, so the stored step is at most
// 999 * 7 = 6993.
constexpr int kMaxStep = 999;

std::optional<RepeatPattern> ParseEnglish(std::u16string_view text)
{
    using Kind = RepeatPattern::Kind;
    RepeatPattern p;
    if (text == u"daily") return p;
    if (text == u"workdays") {
        p.kind = Kind::Workdays;
        return p;
    }
    if (TakePrefix(text, u"weekly:")) {
        p.kind = Kind::Weekly;
        // Each name sets one bit, so a repeated day changes nothing: mon,thu gives 4 + 32 = 36. A
        // comma with nothing after it is refused inside the loop, and an empty list by the zero
        // check after it. Spaces around an inner comma are not dropped, so such a name does not
        // match.
        while (!text.empty()) {
            const size_t comma = text.find(u',');
            const int w = EnglishWeekday(text.substr(0, comma));
            if (w == 0) return std::nullopt;
            p.weekdays |= static_cast<std::uint8_t>(1 << w);
            if (comma == std::u16string_view::npos) break;
            text.remove_prefix(comma + 1);
            if (text.empty()) return std::nullopt;
        }
        if (p.weekdays == 0) return std::nullopt;
        return p;
    }
    if (TakePrefix(text, u"every:")) {
        p.kind = Kind::EveryDays;
        const auto n = TakeNumber(text);
        if (!n || *n < 1 || *n > kMaxStep) return std::nullopt;
        if (text == u"d") p.step = *n;
        else if (text == u"w") {
            p.step = *n * 7;
            p.inWeeks = true;
        } else
            return std::nullopt;
        return p;
    }
    if (TakePrefix(text, u"monthly:")) {
        if (text == u"last") {
            p.kind = Kind::MonthlyLast;
            return p;
        }
        // The number's meaning depends on what follows it: nothing makes it a day of the month, a
        // weekday name makes it the n-th such weekday. Each has its own range, so the check waits
        // until the form is known.
        const auto n = TakeNumber(text);
        if (!n) return std::nullopt;
        if (text.empty()) {
            if (*n < 1 || *n > 31) return std::nullopt;
            p.kind = Kind::Monthly;
            p.day = *n;
            return p;
        }
        const int w = EnglishWeekday(text);
        if (w == 0 || *n < 1 || *n > 5) return std::nullopt;
        p.kind = Kind::MonthlyNth;
        p.nth = *n;
        p.weekday = w;
        return p;
    }
    if (TakePrefix(text, u"yearly:")) {
        const auto m = TakeNumber(text);
        if (!m || !TakePrefix(text, u"-")) return std::nullopt;
        const auto d = TakeNumber(text);
        if (!d || !text.empty()) return std::nullopt;
        // Measured against a leap year so that 29 February is accepted; PatternDay moves it to the
        // 28th in common years. 30 February is refused.
        if (*m < 1 || *m > 12 || *d < 1 || *d > DaysInMonth(2000, *m)) return std::nullopt;
        p.kind = Kind::Yearly;
        p.month = *m;
        p.day = *d;
        return p;
    }
    return std::nullopt;
}

std::optional<RepeatPattern> ParseJapanese(std::u16string_view text)
{
    using Kind = RepeatPattern::Kind;
    RepeatPattern p;
    if (text == u"毎日") return p;
    if (text == u"平日") {
        p.kind = Kind::Workdays;
        return p;
    }
    if (TakePrefix(text, u"毎週")) {
        p.kind = Kind::Weekly;
        while (!text.empty()) {
            // Separators are optional and may stand anywhere, even at the end, unlike in the
            // English form. A text of separators alone leaves no bit set and is refused after the
            // loop.
            if (TakePrefix(text, u"・") || TakePrefix(text, u"、") || TakePrefix(text, u",")) continue;
            const int w = KanjiWeekday(text.front());
            if (w == 0) return std::nullopt;
            text.remove_prefix(1);
            TakeYoubi(text);
            p.weekdays |= static_cast<std::uint8_t>(1 << w);
        }
        if (p.weekdays == 0) return std::nullopt;
        return p;
    }
    if (TakePrefix(text, u"毎月")) {
        if (text == u"末日" || text == u"末") {
            p.kind = Kind::MonthlyLast;
            return p;
        }
        if (TakePrefix(text, u"第")) {
            const auto n = TakeNumber(text);
            if (!n || *n < 1 || *n > 5 || text.empty()) return std::nullopt;
            const int w = KanjiWeekday(text.front());
            if (w == 0) return std::nullopt;
            text.remove_prefix(1);
            TakeYoubi(text);
            if (!text.empty()) return std::nullopt;
            p.kind = Kind::MonthlyNth;
            p.nth = *n;
            p.weekday = w;
            return p;
        }
        const auto d = TakeNumber(text);
        if (!d || text != u"日" || *d < 1 || *d > 31) return std::nullopt;
        p.kind = Kind::Monthly;
        p.day = *d;
        return p;
    }
    if (TakePrefix(text, u"毎年")) {
        const auto m = TakeNumber(text);
        if (!m || !TakePrefix(text, u"月")) return std::nullopt;
        const auto d = TakeNumber(text);
        if (!d || text != u"日") return std::nullopt;
        if (*m < 1 || *m > 12 || *d < 1 || *d > DaysInMonth(2000, *m)) return std::nullopt;
        p.kind = Kind::Yearly;
        p.month = *m;
        p.day = *d;
        return p;
    }
    // The remaining forms begin with the number itself, so there is no prefix to take first.
    const auto n = TakeNumber(text);
    if (!n || *n < 1 || *n > kMaxStep) return std::nullopt;
    p.kind = Kind::EveryDays;
    if (text == u"日ごと" || text == u"日毎") {
        p.step = *n;
        return p;
    }
    if (text == u"週ごと" || text == u"週間ごと" || text == u"週毎") {
        p.step = *n * 7;
        p.inWeeks = true;
        return p;
    }
    return std::nullopt;
}

std::string Ascii(std::u16string_view text)
{
    // Narrows unit by unit, which is right only for ASCII; the callers pass names from
    // kWeekdayNames.
    return std::string(text.begin(), text.end());
}

std::u16string Digits(int n)
{
    const std::string s = std::to_string(n);
    return std::u16string(s.begin(), s.end());
}

}  // namespace

std::optional<RepeatPattern> ParseRepeatPattern(std::u16string_view text)
{
    const std::u16string normal = Normalised(text);
    // The parsers take their view by value, so whatever ParseEnglish removed before failing is
    // still there for ParseJapanese. The views point into the local string, which outlives both
    // calls.
    if (auto p = ParseEnglish(normal)) return p;
    return ParseJapanese(normal);
}

std::string FormatRepeatPattern(const RepeatPattern& p)
{
    using Kind = RepeatPattern::Kind;
    switch (p.kind) {
    case Kind::Daily: return "daily";
    case Kind::Workdays: return "workdays";
    case Kind::Weekly: {
        std::string out = "weekly:";
        // Monday first, Sunday last, as a working week is read.
        for (int i = 0; i < 7; ++i) {
            // Weekdays run 2..7 for i = 0..5, then Sunday. The order is fixed, so equal sets give
            // the same text however they were typed.
            const int w = i == 6 ? kSunday : i + 2;
            if (!(p.weekdays & (1 << w))) continue;
            if (out.back() != ':') out += ',';
            out += Ascii(kWeekdayNames[w]);
        }
        return out;
    }
    case Kind::EveryDays:
        // The unit is kept apart from the step: 14 days given in weeks is written every:2w,
        // otherwise every:14d. Both fall on the same days, yet the patterns compare unequal.
        return p.inWeeks ? "every:" + std::to_string(p.step / 7) + "w" : "every:" + std::to_string(p.step) + "d";
    case Kind::Monthly: return "monthly:" + std::to_string(p.day);
    case Kind::MonthlyLast: return "monthly:last";
    case Kind::MonthlyNth: return "monthly:" + std::to_string(p.nth) + Ascii(kWeekdayNames[p.weekday]);
    case Kind::Yearly: return "yearly:" + std::to_string(p.month) + "-" + std::to_string(p.day);
    }
    return {};
}

std::u16string FormatRepeatPatternJa(const RepeatPattern& p)
{
    using Kind = RepeatPattern::Kind;
    switch (p.kind) {
    case Kind::Daily: return u"毎日";
    case Kind::Workdays: return u"平日";
    case Kind::Weekly: {
        std::u16string out = u"毎週";
        for (int i = 0; i < 7; ++i) {
            const int w = i == 6 ? kSunday : i + 2;
            if (p.weekdays & (1 << w)) out += kWeekdayKanji[w - 1];
        }
        return out;
    }
    case Kind::EveryDays: return p.inWeeks ? Digits(p.step / 7) + u"週ごと" : Digits(p.step) + u"日ごと";
    case Kind::Monthly: return u"毎月" + Digits(p.day) + u"日";
    case Kind::MonthlyLast: return u"毎月末日";
    case Kind::MonthlyNth:
        return u"毎月第" + Digits(p.nth) + std::u16string(1, kWeekdayKanji[p.weekday - 1]) + u"曜";
    case Kind::Yearly: return u"毎年" + Digits(p.month) + u"月" + Digits(p.day) + u"日";
    }
    return {};
}

std::optional<RepeatShift> ParseRepeatShift(std::u16string_view text)
{
    const std::u16string t = Normalised(text);
    // Empty text, or only spaces, counts as no shift rather than as an error.
    if (t == u"none" || t == u"なし" || t.empty()) return RepeatShift::None;
    if (t == u"before" || t == u"前営業日") return RepeatShift::Before;
    if (t == u"after" || t == u"翌営業日") return RepeatShift::After;
    if (t == u"skip" || t == u"スキップ") return RepeatShift::Skip;
    return std::nullopt;
}

const char* FormatRepeatShift(RepeatShift shift)
{
    switch (shift) {
    case RepeatShift::None: return "none";
    case RepeatShift::Before: return "before";
    case RepeatShift::After: return "after";
    case RepeatShift::Skip: return "skip";
    }
    return "none";
}

const char16_t* FormatRepeatShiftJa(RepeatShift shift)
{
    switch (shift) {
    case RepeatShift::None: return u"なし";
    case RepeatShift::Before: return u"前営業日";
    case RepeatShift::After: return u"翌営業日";
    case RepeatShift::Skip: return u"スキップ";
    }
    return u"なし";
}

bool HolidayCalendar::IsHoliday(const Date& date)
{
    auto it = m_years.find(date.year);
    // The loader runs at the first question about a year and its answer is kept for this object's
    // life, so later changes to the flags are not seen. Without a loader a year has no holidays.
    if (it == m_years.end()) it = m_years.emplace(date.year, m_loader ? m_loader(date.year) : HolidayFlags {}).first;
    return it->second.Get(date.month, date.day);
}

bool HolidayCalendar::IsWorkingDay(const Date& date)
{
    const int w = WeekdayOf(date);
    // Weekends are settled first, so they never cause a year to be loaded.
    if (w == kSunday || w == kSaturday) return false;
    return !IsHoliday(date);
}

namespace {

// Whether the pattern names the day itself, before any shift.
bool PatternDay(const RepeatRule& rule, long serial, const Date& date, long firstSerial, HolidayCalendar& calendar)
{
    using Kind = RepeatPattern::Kind;
    const RepeatPattern& p = rule.pattern;
    const int monthDays = DaysInMonth(date.year, date.month);
    switch (p.kind) {
    case Kind::Daily: return true;
    case Kind::Workdays: return calendar.IsWorkingDay(date);
    case Kind::Weekly: return (p.weekdays & (1 << WeekdayOf(date))) != 0;
    // Counted from the rule's first day, not from the range asked for, so occurrences do not
    // depend on the query. The step check also keeps a default step of 0 from dividing by zero.
    case Kind::EveryDays: return p.step > 0 && serial >= firstSerial && (serial - firstSerial) % p.step == 0;
    case Kind::Monthly: return date.day == std::min(p.day, monthDays);
    case Kind::MonthlyLast: return date.day == monthDays;
    // Days 1..7 are the first of their weekday, 8..14 the second: day 14 gives 13 / 7 + 1 = 2. A
    // fifth exists only from day 29 on.
    case Kind::MonthlyNth: return WeekdayOf(date) == p.weekday && (date.day - 1) / 7 + 1 == p.nth;
    case Kind::Yearly: return date.month == p.month && date.day == std::min(p.day, monthDays);
    }
    return false;
}

// A run of days off longer than this is taken as a calendar with no working
// day at all (a toggled-off year): the shift then gives up rather than walk on.
constexpr int kMaxShiftDays = 40;

}  // namespace

std::vector<Date> RepeatDates(const RepeatRule& rule, const Date& from, const Date& to, HolidayCalendar& calendar)
{
    std::vector<Date> out;
    const long firstSerial = DaySerial(rule.first);
    // The range is cut to the rule's life before the search. These bounds apply to the date after
    // shifting: a pattern day just before the first day still counts if it shifts onto or past it,
    // and one shifted beyond the last day is dropped.
    long lo = std::max(DaySerial(from), firstSerial);
    long hi = DaySerial(to);
    if (rule.last) hi = std::min(hi, DaySerial(*rule.last));
    if (lo > hi) return out;
    const bool shifts = rule.pattern.TakesShift() && rule.shift != RepeatShift::None;
    // A day outside the range can be shifted into it.
    const long margin = shifts ? kMaxShiftDays : 0;
    std::vector<long> found;
    for (long s = lo - margin; s <= hi + margin; ++s) {
        const Date date = DateFromSerial(s);
        if (!PatternDay(rule, s, date, firstSerial, calendar)) continue;
        long at = s;
        if (shifts && !calendar.IsWorkingDay(date)) {
            if (rule.shift == RepeatShift::Skip) continue;
            const int step = rule.shift == RepeatShift::Before ? -1 : 1;
            int walked = 0;
            do {
                at += step;
            } while (++walked <= kMaxShiftDays && !calendar.IsWorkingDay(DateFromSerial(at)));
            if (walked > kMaxShiftDays) continue;
        }
        if (at >= lo && at <= hi) found.push_back(at);
    }
    std::sort(found.begin(), found.end());
    // Two pattern days inside one long run of days off can shift to the same working day. Erasing
    // repeats needs equal serials side by side, hence the sort.
    found.erase(std::unique(found.begin(), found.end()), found.end());
    out.reserve(found.size());
    for (long s : found) out.push_back(DateFromSerial(s));
    return out;
}

std::vector<Date> NextRepeatDates(const RepeatRule& rule, const Date& from, int count, HolidayCalendar& calendar)
{
    std::vector<Date> out;
    constexpr long kWindow = 62;
    const long start = DaySerial(from);
    // Searches in windows that touch but do not overlap, s to s + 61 and then from s + 62.
    // RepeatDates looks past each window's edges for shifted days but returns only those landing
    // inside, so a date shifted across an edge appears once. A count of 0 or less yields nothing.
    for (long s = start; s < start + 3660 && static_cast<int>(out.size()) < count; s += kWindow) {
        // Once a window begins after the rule's last day, no later one can hold a date.
        if (rule.last && s > DaySerial(*rule.last)) break;
        for (const Date& d : RepeatDates(rule, DateFromSerial(s), DateFromSerial(s + kWindow - 1), calendar)) {
            if (static_cast<int>(out.size()) == count) break;
            out.push_back(d);
        }
    }
    return out;
}

}  // namespace mirelan
