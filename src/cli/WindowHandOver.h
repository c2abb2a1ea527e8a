#pragma once

#include <optional>
#include <string>

#include "cli/CommandRequest.h"
#include "cli/CommandResult.h"

namespace mirelan::cli {

// A writing command while the window holds the data folder: the command is
// handed to the window, which carries it out in its own process, under the
// lock it holds, through the same command code and journal, and gives back
// what the command would have printed alone.
//
// The exchange, over the window's socket (platform/CommandSocket):
//   command -> window   the request (its words, its language, its input)
//   window  -> command  "ready", once the window is free to carry it out
//   command -> window   "go", only while the command still waits
//   window  -> command  the result
// The window carries out nothing without the "go": a command that gave up
// (five seconds without "ready": a box is open, or the window hangs) has
// changed nothing, and never will.

// Whether the command writes the lists, and so is handed to a window that holds them.
bool IsHandedToWindow(const CommandRequest& request);

// The command's side. Nothing when no window listens for the data folder:
// the command then runs alone. Else what it prints and its status: the
// window's result, or one line saying why nothing was changed (status 3).
std::optional<CommandResult> HandToWindow(const CommandRequest& request, const std::string& rootDir);

// How long the command waits for the window's "ready".
inline constexpr int kWindowAnswerMs = 5000;

// What the window is handed.
struct HandedCommand {
    CommandRequest request;
    bool japanese = false;  // the terminal's language
    std::string input;      // standard input, for `import -`
};

// The window's side, in its steps; each false when the command has gone.
// Reads the request, which follows the connection at once.
bool ReceiveHandedCommand(int fd, HandedCommand* command);
// Says "ready" and waits (briefly: the command answers at once) for its "go".
bool ReadyForGo(int fd);
void SendHandedResult(int fd, const CommandResult& result);

// The wire forms, for the tests of a damaged message.
std::string EncodeHandedCommand(const HandedCommand& command);
bool DecodeHandedCommand(const std::string& bytes, HandedCommand* command);

}  // namespace mirelan::cli
