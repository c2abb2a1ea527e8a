#pragma once

#include "values/Date.h"

// Date arithmetic for the calendar and the holiday rules. Pure functions of
// their arguments; nothing is cached.
namespace mirelan {

// Day-of-week numbers as the calendar uses them: 1 = Sunday ... 7 = Saturday.
// The calendar column of a date is its number minus one.
enum Weekday : int {
    kSunday = 1,
    kMonday = 2,
    kTuesday = 3,
    kWednesday = 4,
    kThursday = 5,
    kFriday = 6,
    kSaturday = 7,
};

// 365 or 366 by the Gregorian rule.
int DaysInYear(int year);

// 28..31. Month numbers outside 1..12 count as 31-day months, so a caller
// that walks off the end of a year never gets a zero-length month.
int DaysInMonth(int year, int month);

// 1..7, counted from 1 January 1950 (a Sunday). Years before 1950 add no
// whole years, so 1 January of such a year counts as a Sunday.
int DayOfWeek(int year, int month, int day);

// Day of the month of the second Monday, 8..14.
int SecondMonday(int year, int month);

// Day of the month of the n-th Monday (n >= 1).
int NthMonday(int year, int month, int n);

// Day of March of the spring equinox holiday for 1999..2050 (20 or 21), and
// day of September of the autumn equinox holiday (22 or 23). Outside that
// range there is no table; 0 is returned so that no day matches.
int SpringEquinoxDay(int year);
int AutumnEquinoxDay(int year);
constexpr int kFirstTableYear = 1999;
constexpr int kLastTableYear = 2050;

// The day after / before a date, across month and year ends. The date must
// be a real one (month 1..12, day 1..DaysInMonth).
Date NextDay(const Date& date);
Date PreviousDay(const Date& date);

// True when month is 1..12 and day is 1..DaysInMonth.
bool IsValidDate(const Date& date);

}  // namespace mirelan
