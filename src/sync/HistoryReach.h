#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "values/Date.h"
#include "sync/TaskForm.h"

namespace mirelan::sync {

// How much of the past a sync sends to the server: the done tasks of the
// last so many days. Every open task, every task of Side B and every task of
// today and later go up whatever it is. A year of finished tasks is what
// makes a first sync slow and fills the other devices with rows nobody looks
// at again.
inline constexpr int kAllHistory = -1;
inline constexpr int kDefaultHistoryDays = 90;
// Far past any day file a folder holds, and small enough that the first day
// it reaches back to is still a day the lists can name.
inline constexpr int kMaxHistoryDays = 99999;
// What a state from before the history was kept says: not known.
inline constexpr int kHistoryUnknown = -2;

// "90" or "all" (as the account file and --history spell it) into days,
// kAllHistory for all; nullopt for anything else (a sign, a fraction, spaces,
// more than kMaxHistoryDays).
// Inline: the account file is read where the sync's library is not linked.
inline std::optional<int> ParseHistory(std::string_view text)
{
    if (text == "all") return kAllHistory;
    if (text.empty() || text.size() > 5) return std::nullopt;
    int days = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        days = days * 10 + (c - '0');
    }
    if (days > kMaxHistoryDays) return std::nullopt;
    return days;
}
inline std::string HistoryText(int days) { return days == kAllHistory ? std::string("all") : std::to_string(days); }

// Whether a task goes up to the server under a history of `days` on
// `today`: a done task of a day `days` days ago still does, one of the day
// before no longer.
bool WithinReach(const TaskForm& form, const Date& today, int days);

}  // namespace mirelan::sync
