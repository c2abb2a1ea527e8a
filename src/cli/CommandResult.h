#pragma once

#include <string>

namespace mirelan::cli {

// Exit statuses of the terminal commands.
inline constexpr int kExitOk = 0;
inline constexpr int kExitRefused = 1;  // a limit, a missing task, a file that cannot be written
inline constexpr int kExitUsage = 2;    // bad command line: nothing was looked at or changed
inline constexpr int kExitLocked = 3;   // the window is open on the same data folder

// What a command gives back; the caller prints it. Both texts are UTF-8 and
// end with a line feed when not empty.
struct CommandResult {
    int status = kExitOk;
    std::string out;
    std::string err;

    static CommandResult Usage(const std::string& message) { return {kExitUsage, {}, "mirelan: " + message + "\n"}; }
    static CommandResult Refused(const std::string& message) { return {kExitRefused, {}, "mirelan: " + message + "\n"}; }
};

}  // namespace mirelan::cli
