#pragma once

#include <string>

namespace mirelan::desktop {

// "ログイン時に起動": an entry in the user's XDG autostart folder
// ($XDG_CONFIG_HOME/autostart) that starts `mirelan --background` on one data
// folder at login. Nothing else starts the program at login: the entry is
// there only while the user has asked for it, and its presence is the
// setting.
std::string AutostartPath();

// Whether the entry is there and on: one the desktop turned off in place
// (Hidden=true, X-GNOME-Autostart-enabled=false) reads as off, and turning it
// on writes it anew.
bool AutostartInstalled(const std::string& path = AutostartPath());

// The entry's text for `program` (an absolute path) over `dataDir`; empty when
// either cannot be written into an Exec line (not UTF-8, a control
// character, not absolute).
std::string AutostartEntry(const std::string& program, const std::string& dataDir);

// Put in place whole; false with the file and the reason.
bool InstallAutostart(const std::string& program, const std::string& dataDir, std::string* error,
                      const std::string& path = AutostartPath());

// Removed; no entry is no failure.
bool RemoveAutostart(std::string* error, const std::string& path = AutostartPath());

// The program that runs now, as an absolute path (empty when unknown).
std::string RunningProgram();

}  // namespace mirelan::desktop
