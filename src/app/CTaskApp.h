#pragma once

#include <string>

namespace mirelan {

class Clock;
class DataRoot;
class Prompts;

// Starts the program: the first-run set-up, then the main window, modally.
class CTaskApp {
public:
    CTaskApp(const DataRoot& root, Clock& clock, Prompts& prompts) : m_root(root), m_clock(clock), m_prompts(prompts) {}

    // Runs the main window until it ends. With a screenshot file, the window
    // is rendered there once it is shown and the program ends without saving.
    // Returns false only when the screenshot could not be written.
    bool InitInstance(const std::string& screenshotFile = {});

    // On a first run (no settings file): the data folder and the settings file
    // holding the keep-everything setting.
    static void FirstRunSetup(const DataRoot& root);

private:
    const DataRoot& m_root;
    Clock& m_clock;
    Prompts& m_prompts;
};

}  // namespace mirelan
