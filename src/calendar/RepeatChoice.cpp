/*
 * Converts between a repeat rule's stored pattern and the flat set of numbers a dialog edits.
 * ChoiceOfPattern seeds its result through ChoiceForDay, then overwrites what the pattern's kind
 * uses. PatternOfChoice goes the other way and is where ranges are checked, giving nothing for
 * numbers that make no pattern. The functions share no state; each result depends on the arguments
 * alone.
 */
#include "calendar/RepeatChoice.h"

#include "calendar/DateMath.h"

namespace mirelan {

RepeatChoice ChoiceForDay(const Date& day)
{
    RepeatChoice c;
    const int w = WeekdayOf(day);
    // Weekdays run 1..7, so the highest bit is 1 << 7 = 128 and the mask fits its eight bits; a
    // Monday (2) gives 4.
    c.weekdays = static_cast<std::uint8_t>(1 << w);
    c.weekday = w;
    // Days 1..7 are the first of their weekday, 8..14 the second: the 15th gives 14 / 7 + 1 = 3,
    // and the 29th to 31st give 5.
    c.nth = (day.day - 1) / 7 + 1;
    c.day = day.day;
    c.month = day.month;
    return c;
}

RepeatChoice ChoiceOfPattern(const RepeatPattern& p, const Date& day)
{
    using PK = RepeatPattern::Kind;
    using CK = RepeatChoice::Kind;
    RepeatChoice c = ChoiceForDay(day);
    switch (p.kind) {
    case PK::Daily:
        c.kind = CK::Daily;
        break;
    case PK::Workdays:
        c.kind = CK::Workdays;
        break;
    case PK::Weekly:
        c.kind = CK::Weekly;
        c.weekdays = p.weekdays;
        break;
    case PK::EveryDays:
        c.kind = p.inWeeks ? CK::EveryWeeks : CK::EveryDays;
        // A step of 14 held in weeks shows as 2; the same step held in days stays 14.
        c.every = p.inWeeks ? p.step / 7 : p.step;
        break;
    case PK::Monthly:
        c.kind = CK::MonthlyDay;
        c.day = p.day;
        break;
    case PK::MonthlyLast:
        c.kind = CK::MonthlyLast;
        break;
    case PK::MonthlyNth:
        c.kind = CK::MonthlyNth;
        c.nth = p.nth;
        c.weekday = p.weekday;
        break;
    case PK::Yearly:
        c.kind = CK::Yearly;
        c.month = p.month;
        c.day = p.day;
        break;
    }
    return c;
}

std::optional<RepeatPattern> PatternOfChoice(const RepeatChoice& c)
{
    using PK = RepeatPattern::Kind;
    using CK = RepeatChoice::Kind;
    // Fields the kind does not use keep their defaults, since pattern equality compares every
    // field, used or not.
    RepeatPattern p;
    const auto within = [](int v, int lo, int hi) { return v >= lo && v <= hi; };
    switch (c.kind) {
    case CK::Daily:
        p.kind = PK::Daily;
        return p;
    case CK::Workdays:
        p.kind = PK::Workdays;
        return p;
    case CK::Weekly:
        // Bit 0 is no weekday; only bits 1..7 count.
        if ((c.weekdays & 0xFE) == 0) return std::nullopt;
        p.kind = PK::Weekly;
        p.weekdays = static_cast<std::uint8_t>(c.weekdays & 0xFE);
        return p;
    case CK::EveryDays:
    case CK::EveryWeeks:
        // The limit is on the number as entered, before weeks become days: 999 weeks passes and is
        // stored as 6993 days.
        if (!within(c.every, 1, RepeatChoice::kMaxEvery)) return std::nullopt;
        p.kind = PK::EveryDays;
        p.inWeeks = c.kind == CK::EveryWeeks;
        p.step = p.inWeeks ? c.every * 7 : c.every;
        return p;
    case CK::MonthlyDay:
        if (!within(c.day, 1, 31)) return std::nullopt;
        p.kind = PK::Monthly;
        p.day = c.day;
        return p;
    case CK::MonthlyLast:
        p.kind = PK::MonthlyLast;
        return p;
    case CK::MonthlyNth:
        if (!within(c.nth, 1, 5) || !within(c.weekday, 1, 7)) return std::nullopt;
        p.kind = PK::MonthlyNth;
        p.nth = c.nth;
        p.weekday = c.weekday;
        return p;
    case CK::Yearly:
        // A leap year's length: 29 February is a date (the 28th in a common year).
        if (!within(c.month, 1, 12) || !within(c.day, 1, DaysInMonth(2000, c.month))) return std::nullopt;
        p.kind = PK::Yearly;
        p.month = c.month;
        p.day = c.day;
        return p;
    }
    // Reached only when the kind is none of the listed values.
    return std::nullopt;
}

} // namespace mirelan
