#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "calendar/Holidays.h"
#include "values/Date.h"

// Repeating tasks: when a rule's task falls due. Pure functions of the rule,
// the dates asked for and the holiday flags; no files, no Qt.
namespace mirelan {

// Days since 1 January 1970 of the proleptic Gregorian calendar, and back.
// Every year works here, unlike the calendar pane's weekday count, which
// starts in 1950.
long DaySerial(const Date& date);
Date DateFromSerial(long serial);
// 1 = Sunday ... 7 = Saturday, as DateMath numbers them.
int WeekdayOf(const Date& date);
bool DateBefore(const Date& a, const Date& b);

// What a rule repeats on.
struct RepeatPattern {
    enum class Kind : std::uint8_t {
        Daily,        // daily, 毎日
        Workdays,     // workdays, 平日: Monday..Friday that the calendar shows no holiday on
        Weekly,       // weekly:mon,thu, 毎週月木
        EveryDays,    // every:3d, 3日ごと (every:2w is stored as 14 days, shown in weeks)
        Monthly,      // monthly:25, 毎月25日; past the month's end means its last day
        MonthlyLast,  // monthly:last, 毎月末日
        MonthlyNth,   // monthly:2tue, 毎月第2火曜; a month without a fifth one has none
        Yearly,       // yearly:12-24, 毎年12月24日 (29 February: the 28th in a common year)
    };
    Kind kind = Kind::Daily;
    // Weekly: bit (1 << weekday) for each weekday 1..7.
    std::uint8_t weekdays = 0;
    // EveryDays: the step in days; `inWeeks` says it was given in weeks.
    int step = 0;
    bool inWeeks = false;
    // Monthly: 1..31; Yearly: month 1..12 and day 1..31; MonthlyNth: 1..5 and weekday 1..7.
    int month = 0;
    int day = 0;
    int nth = 0;
    int weekday = 0;

    friend bool operator==(const RepeatPattern&, const RepeatPattern&) = default;

    // Whether a shift applies: only a day of the month or of the year can
    // fall on a holiday by chance.
    bool TakesShift() const;
};

// What a monthly or yearly occurrence does on a day that is no working day.
enum class RepeatShift : std::uint8_t {
    None,    // stays on its day
    Before,  // 前営業日: the working day before
    After,   // 翌営業日: the working day after
    Skip,    // no occurrence that time
};

struct RepeatRule {
    RepeatPattern pattern;
    RepeatShift shift = RepeatShift::None;
    Date first;
    std::optional<Date> last;
    std::u16string text;
    std::u16string remark;

    friend bool operator==(const RepeatRule&, const RepeatRule&) = default;
};

// Reads a pattern in either language: "daily", "workdays", "weekly:mon,thu",
// "every:3d", "every:2w", "monthly:25", "monthly:last", "monthly:2tue",
// "yearly:12-24", "毎日", "平日", "毎週月木", "3日ごと", "2週ごと", "毎月25日",
// "毎月末日", "毎月第2火曜", "毎年12月24日". Case, surrounding spaces and
// full-width digits and letters do not matter. Nothing on a form it cannot
// read, or on a number out of range (day 0 or 32, every:0d).
std::optional<RepeatPattern> ParseRepeatPattern(std::u16string_view text);
// The English form ParseRepeatPattern reads back: what the rules file keeps.
std::string FormatRepeatPattern(const RepeatPattern& pattern);
// The Japanese form, as the window and a Japanese terminal show it.
std::u16string FormatRepeatPatternJa(const RepeatPattern& pattern);

// "before", "after", "skip", "none" and 前営業日, 翌営業日, スキップ, なし.
std::optional<RepeatShift> ParseRepeatShift(std::u16string_view text);
const char* FormatRepeatShift(RepeatShift shift);
const char16_t* FormatRepeatShiftJa(RepeatShift shift);

// The holiday flags of each year as the calendar shows them, asked for once
// per year and kept.
class HolidayCalendar {
public:
    using YearLoader = std::function<HolidayFlags(int year)>;
    explicit HolidayCalendar(YearLoader loader) : m_loader(std::move(loader)) {}

    bool IsHoliday(const Date& date);
    // Monday..Friday without a holiday flag.
    bool IsWorkingDay(const Date& date);

private:
    YearLoader m_loader;
    std::map<int, HolidayFlags> m_years;
};

// The rule's occurrence dates from `from` through `to`, in order, each once:
// the pattern's days, shifted by the rule's shift, kept within its first and
// last day.
std::vector<Date> RepeatDates(const RepeatRule& rule, const Date& from, const Date& to, HolidayCalendar& calendar);

// The next `count` occurrence dates on or after `from`; fewer when the rule
// ends first (nothing is looked for beyond ten years from `from`).
std::vector<Date> NextRepeatDates(const RepeatRule& rule, const Date& from, int count, HolidayCalendar& calendar);

}  // namespace mirelan
