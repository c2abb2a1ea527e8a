#pragma once

#include <map>
#include <string>

namespace mirelan::desktop {

// Whether this computer's user wants to be reminded, and how far ahead. Kept
// beside the desktop settings ($XDG_CONFIG_HOME/mirelan/reminders.conf), not
// in the data folder: a folder shared through a file-sync tool must not make
// a second computer speak up. Off until the user turns it on.
struct ReminderSettings {
    bool on = false;
    int leadMinutes = 0;  // one of kReminderLeads
    // When today's notice comes while Mirelan runs in the background: the
    // minute of the day, or kDailyAtStart for the first start of the day (and
    // midnight). The window's own start always shows it.
    int dailyAt = -1;
    // The day today's notice was last shown, "2027-01-04", per data folder
    // (by FolderKey), so that it comes once a day however often the program
    // starts.
    std::map<std::string, std::string> dailyShown;
};

inline constexpr int kDailyAtStart = -1;
// The times "設定" offers for today's notice, minutes of the day.
inline constexpr int kDailyTimes[] = {kDailyAtStart, 6 * 60, 7 * 60, 8 * 60, 9 * 60, 10 * 60};

std::string ReminderSettingsPath();

// A missing file, an unreadable one or a damaged line reads as the defaults
// for what it would have said.
ReminderSettings ReadReminderSettings(const std::string& path = ReminderSettingsPath());

// The whole file replaced at once; false with the file and the reason.
bool WriteReminderSettings(const ReminderSettings& settings, std::string* error,
                           const std::string& path = ReminderSettingsPath());

}  // namespace mirelan::desktop
