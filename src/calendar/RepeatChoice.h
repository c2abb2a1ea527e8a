#pragma once

#include <cstdint>
#include <optional>

#include "values/Date.h"
#include "calendar/Repeat.h"

// A repeating task's pattern as a dialog offers it: one kind out of a list,
// with the few numbers that kind takes, instead of a syntax to type. Both
// ways, so a rule opened for a change shows what it holds. No Qt.
namespace mirelan {

struct RepeatChoice {
    // In the order the dialog lists them.
    enum class Kind : std::uint8_t {
        Daily,       // 毎日
        Workdays,    // 平日（営業日）
        Weekly,      // 毎週（曜日を選ぶ）
        EveryDays,   // N日ごと
        EveryWeeks,  // N週ごと
        MonthlyDay,  // 毎月N日
        MonthlyLast, // 毎月末日
        MonthlyNth,  // 毎月第N X曜
        Yearly,      // 毎年M月D日
    };
    static constexpr int kKinds = 9;
    static constexpr int kMaxEvery = 999;

    Kind kind = Kind::Daily;
    // Weekly: bit (1 << weekday) for each weekday 1 (Sunday) .. 7.
    std::uint8_t weekdays = 0;
    int every = 1;   // EveryDays, EveryWeeks: 1..kMaxEvery
    int day = 1;     // MonthlyDay 1..31; Yearly 1..the month's length in a leap year
    int month = 1;   // Yearly 1..12
    int nth = 1;     // MonthlyNth 1..5
    int weekday = 2; // MonthlyNth 1..7

    friend bool operator==(const RepeatChoice&, const RepeatChoice&) = default;
};

// The choices a new rule starts from for a task of `day`: every day, with
// the numbers of every other kind taken from that day (its weekday, its day
// of the month, which of its weekday in the month, its month), so switching
// the kind shows that day's pattern at once.
RepeatChoice ChoiceForDay(const Date& day);
// The choices that show `pattern`; numbers the pattern does not use come
// from `day` as above.
RepeatChoice ChoiceOfPattern(const RepeatPattern& pattern, const Date& day);
// The pattern the choices make; nothing when they make none (weekly with no
// weekday, a number out of its range, 30 February).
std::optional<RepeatPattern> PatternOfChoice(const RepeatChoice& choice);

} // namespace mirelan
