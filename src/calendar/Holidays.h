#pragma once

#include <cstdint>
#include <string>

// The holidays of one year, and the rules that produce them for the holiday
// file's first version. No Qt, no files.
namespace mirelan {

// One flag per day of a year, 12 months of 31 places each. Places for days a
// month lacks (30 February) exist but are only set when a file line names them.
class HolidayFlags {
public:
    static constexpr int kMonths = 12;
    static constexpr int kDays = 31;

    void Clear();
    // False for places outside 1..12 / 1..31.
    bool Get(int month, int day) const;
    // Ignores places outside 1..12 / 1..31, so no entry can reach memory
    // beyond the table. Returns whether the place exists.
    bool Set(int month, int day, bool holiday);
    int Count() const;

    friend bool operator==(const HolidayFlags&, const HolidayFlags&) = default;

private:
    std::uint8_t m_flags[kMonths][kDays] {};
};

// The years the generated holiday file covers, one line each.
constexpr int kFirstHolidayYear = 1999;
constexpr int kLastHolidayYear = 2050;

// The years whose holidays can be worked out: from the holiday law of 1948 to
// the last year the equinox formula is published for. A year of this range
// that the file has no line for gets one when the calendar reaches it.
constexpr int kFirstLawYear = 1948;
constexpr int kLastLawYear = 2099;

bool IsLawYear(int year);

// Day of March / September of the equinox holiday: the fixed tables for
// 1999..2050, the standard formula for the rest of the law's years, 0 outside.
int SpringEquinoxHoliday(int year);
int AutumnEquinoxHoliday(int year);

// Every Sunday of the year plus Japan's national holidays and days off as the
// law stood on each day of that year (the current law for years to come): the
// named days, the one-off days, the substitute holidays from April 1973 and
// the days between two holidays from 1986. Outside 1948..2099: the Sundays.
HolidayFlags LawHolidays(int year);

// "2001,1/1,1/7,...,12/30," and LF: the year, then one "month/day," entry for
// every set flag in calendar order.
std::string BuildYearLine(int year, const HolidayFlags& flags);

// The whole first version of the holiday file: one line from LawHolidays for
// each year of 1999..2050.
std::string GenerateHolidayText();

}  // namespace mirelan
