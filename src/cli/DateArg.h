#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "values/Date.h"

namespace mirelan::cli {

// A date as the commands take it: YYYY-MM-DD, YYYY/MM/DD or
// YYYY年MM月DD日 (one-digit months and days too), MM/DD or MM月DD日 for the
// next such day from today on (today included), "today", "tomorrow",
// "yesterday", +N or -N days from today, or a weekday ("mon" ... "sun",
// "月" ... "日") for the next such day after today. Nothing for anything
// else, a date that does not exist included.
std::optional<Date> ParseDateArg(std::string_view text, const Date& today);

// 2026-12-13.
std::string FormatIsoDate(const Date& date);

// Whether the text looks like a date rather than a slot number or a task
// text, so that "add 2026-12-13" is not taken as a task called so.
bool LooksLikeDateArg(std::string_view text);

}  // namespace mirelan::cli
