#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "values/Date.h"

namespace mirelan::cli {

// A date as the commands and quick add take it: YYYY-MM-DD, YYYY/MM/DD or
// YYYY年MM月DD日 (one-digit months and days too), MM/DD or MM月DD日 for the
// next such day from today on (today included), "today", "tomorrow",
// "yesterday" ("今日", "明日" or "あした", "あさって" or "明後日", "昨日"),
// +N or -N days from today, a weekday ("mon" ... "sun", "月" ... "日", also
// "月曜" and "月曜日") for the next such day after today, or "来週" and a
// weekday ("来週月曜", "来週の金曜日") for that day of next week (weeks run
// Monday to Sunday). Full-width digits, slash, plus and minus count as their
// ASCII forms. Nothing for anything else, a date that does not exist included.
std::optional<Date> ParseDateArg(std::string_view text, const Date& today);

// A one-line entry whose first word may name its day ("明日 歯医者",
// "12/24 忘年会"): the word ends at a space, ASCII or ideographic. `named`
// when the first word is shaped like a date (then `date` is empty for one
// that does not exist, such as "12/32"), and `text` is what follows; otherwise
// `text` is the whole entry, as typed.
struct LeadingDate {
    std::optional<Date> date;
    bool named = false;
    std::string text;
};
LeadingDate SplitLeadingDate(std::string_view text, const Date& today);

// 2026-12-13.
std::string FormatIsoDate(const Date& date);

// Whether the text looks like a date rather than a slot number or a task
// text, so that "add 2026-12-13" is not taken as a task called so.
bool LooksLikeDateArg(std::string_view text);

}  // namespace mirelan::cli
