#pragma once

#include "calendar/DateMath.h"
#include "values/Date.h"

namespace mirelan {

// The days a task can be kept for. A day file is named, and each of its
// records begins, with the date as eight digits, so a year needs exactly four:
// a task sent past 9999-12-31 would land in a file no load ever finds, with
// its mark in the wrong column. Every way of choosing a day for a task (the
// window's carry and its date dialog, the commands' dates, --to and +N) keeps
// to this one range.
inline constexpr int kFirstTaskYear = 1000;
inline constexpr int kLastTaskYear = 9999;

inline bool IsTaskDate(const Date& date)
{
    return IsValidDate(date) && date.year >= kFirstTaskYear && date.year <= kLastTaskYear;
}

}  // namespace mirelan
