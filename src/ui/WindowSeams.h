#pragma once

#include "platform/qt/Prompts.h"

namespace mirelan {

class Clock;
class DataRoot;
class TextFiles;

// What each part of the main window reaches the world outside it through:
// the window (the parent of every box and dialog), the data root and its text
// files, the clock and the prompts. The last three are the seams the tests
// replace; the window's own parts are handed to each part by name.
struct WindowSeams {
    QWidget& window;
    const DataRoot& root;
    TextFiles& text;
    Clock& clock;
    Prompts& prompts;

    // A box over the window.
    PromptAnswer Message(const MessageRequest& request) const { return prompts.Message(&window, request); }
};

// The parts, for the headers that only name them.
class CalendarPane;
class RepeatTasks;
class ShownList;
class StatusLine;
class TaskRows;
class WindowCommands;
class WindowControls;
class WindowMoves;
struct MonthPane;

}  // namespace mirelan
