/*
 * Keeps the reminder choices as plain name=value lines. Reading starts from the defaults and lets
 * each valid line override one field, while writing builds the whole text again from the struct.
 * Both sides use the same checks for leads, folder keys and days, so a change to the format has to
 * be made in both. Comments and unknown names are skipped on reading and therefore gone after the
 * next write.
 */
#include "desktop/ReminderSettings.h"

#include <fcntl.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "desktop/ReminderPlan.h"
#include "platform/DataRoot.h"
#include "platform/File.h"

namespace mirelan::desktop {

namespace {

constexpr size_t kMaxFileBytes = 1 << 20;
constexpr char kShownPrefix[] = "shown.";

// Returns false only when the file cannot be opened; a read that fails midway or stops at the size
// limit still gives the text so far.
bool ReadSmallFile(const std::string& path, std::string& text)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0 || text.size() > kMaxFileBytes) break;
        text.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    return true;
}

// Checks the shape, not the calendar: "2027-13-40" passes.
bool IsIsoDay(const std::string& s)
{
    if (s.size() != 10 || s[4] != '-' || s[7] != '-') return false;
    for (size_t i : {0u, 1u, 2u, 3u, 5u, 6u, 8u, 9u})
        if (s[i] < '0' || s[i] > '9') return false;
    return true;
}

// With lower-case hex digits only, a key cannot hold the "=" or line break that would split its
// line wrongly.
bool IsFolderKey(const std::string& s)
{
    if (s.empty() || s.size() > 64) return false;
    for (char c : s)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

}  // namespace

std::string ReminderSettingsPath()
{
    return XdgBaseDir("XDG_CONFIG_HOME", ".config") + "/mirelan/reminders.conf";
}

ReminderSettings ReadReminderSettings(const std::string& path)
{
    ReminderSettings settings;
    std::string text;
    if (!ReadSmallFile(path, text)) return settings;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.empty() || line[0] == '#') continue;
        const auto eq = line.find('=');
        if (eq == std::string::npos) continue;
        // Nothing is trimmed, so "lead = 5" has the name "lead " and is ignored.
        const std::string name = line.substr(0, eq), value = line.substr(eq + 1);
        if (name == "reminders") {
            settings.on = value == "on";
        } else if (name == "lead") {
            const int lead = std::atoi(value.c_str());
            // A number that is not an offered lead, such as 7, leaves the earlier value in place.
            if (value.size() <= 2 && IsReminderLead(lead)) settings.leadMinutes = lead;
        } else if (name == "daily") {
            // "08:00"; anything else is the first start.
            if (value.size() == 5 && value[2] == ':' && std::isdigit(static_cast<unsigned char>(value[0])) &&
                std::isdigit(static_cast<unsigned char>(value[1])) && std::isdigit(static_cast<unsigned char>(value[3])) &&
                std::isdigit(static_cast<unsigned char>(value[4]))) {
                const int hour = std::atoi(value.substr(0, 2).c_str()), minute = std::atoi(value.substr(3).c_str());
                // "08:30" becomes 510; "24:00" changes nothing.
                if (hour < 24 && minute < 60) settings.dailyAt = hour * 60 + minute;
            }
        } else if (name.rfind(kShownPrefix, 0) == 0) {
            // sizeof counts the closing NUL, so one less is the prefix's length, 6.
            const std::string key = name.substr(sizeof kShownPrefix - 1);
            if (IsFolderKey(key) && IsIsoDay(value)) settings.dailyShown[key] = value;
        }
    }
    return settings;
}

bool WriteReminderSettings(const ReminderSettings& settings, std::string* error, const std::string& path)
{
    // The path needs a slash: the directory is what stands before the last one, the file name what
    // follows.
    const std::string dir = path.substr(0, path.rfind('/'));
    if (!MakeDirectories(dir, error)) return false;
    std::string text = "# Mirelan's reminders on this computer (the window's 設定 and mirelan remind).\n";
    text += std::string("reminders=") + (settings.on ? "on" : "off") + "\n";
    text += "lead=" + std::to_string(IsReminderLead(settings.leadMinutes) ? settings.leadMinutes : 0) + "\n";
    // kDailyAtStart falls outside this range and writes no line, which reads back as the same
    // default.
    if (settings.dailyAt >= 0 && settings.dailyAt < 24 * 60) {
        char at[8];
        std::snprintf(at, sizeof at, "%02d:%02d", settings.dailyAt / 60, settings.dailyAt % 60);
        text += std::string("daily=") + at + "\n";
    }
    for (const auto& [key, day] : settings.dailyShown)
        if (IsFolderKey(key) && IsIsoDay(day)) text += kShownPrefix + key + "=" + day + "\n";

    // Put in place whole, so that a crash leaves the old settings or the new.
    return ReplaceFileContents(DataRoot(dir), path.substr(dir.size() + 1), text, error);
}

}  // namespace mirelan::desktop
