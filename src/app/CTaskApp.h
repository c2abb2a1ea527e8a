#pragma once

#include <functional>
#include <string>

namespace mirelan {

class Clock;
class CTaskDlg;
class DataRoot;
class Prompts;

// Starts the program: the first-run set-up, then the main window, modally.
class CTaskApp {
public:
    CTaskApp(const DataRoot& root, Clock& clock, Prompts& prompts) : m_root(root), m_clock(clock), m_prompts(prompts) {}

    // Runs the main window until it ends and returns the exit status. With a
    // screenshot file, the window is rendered there once it is shown and the
    // program ends without saving. When the desktop session ends the program
    // (SIGTERM, SIGHUP, SIGINT or the session manager's save request) the
    // shown list is saved as "CLOSE" saves it. Failures are written to
    // standard error and give status 1.
    int InitInstance(const std::string& screenshotFile = {});

    // Called once the window runs and holds the lock, before its event loop
    // starts; lets a test process stand in for the user's typing.
    void SetStartedHook(std::function<void(CTaskDlg&)> hook) { m_started = std::move(hook); }

    // On a first run (no settings file): the data folder and the settings file
    // holding the keep-everything setting.
    static void FirstRunSetup(const DataRoot& root);

private:
    const DataRoot& m_root;
    Clock& m_clock;
    Prompts& m_prompts;
    std::function<void(CTaskDlg&)> m_started;
};

}  // namespace mirelan
