#pragma once

#include <functional>
#include <string>

namespace mirelan {

class Clock;
class CTaskDlg;
class DataRoot;
class Prompts;
class StartListing;

// Starts the program: the first-run set-up, then the main window, modally.
class CTaskApp {
public:
    CTaskApp(const DataRoot& root, Clock& clock, Prompts& prompts) : m_root(root), m_clock(clock), m_prompts(prompts) {}

    // Runs the main window until it ends and returns the exit status. With a
    // screenshot file, the window is rendered there once it is shown and the
    // program ends without saving. When the desktop session ends the program
    // (SIGTERM, SIGHUP, SIGINT or the session manager's save request) the
    // shown list is saved as "CLOSE" saves it, once the command under way
    // has ended; its open boxes end as their Cancel. Failures are written to
    // standard error and give status 1; with a screenshot file, so does every
    // box, which is answered at once with its default.
    int InitInstance(const std::string& screenshotFile = {});

    // Called once the window runs and holds the lock, before its event loop
    // starts; lets a test process stand in for the user's typing.
    void SetStartedHook(std::function<void(CTaskDlg&)> hook) { m_started = std::move(hook); }
    // The start's read of the data folder, begun before Qt was set up.
    void UseStartListing(StartListing& listing) { m_listing = &listing; }

    // On a first run (no settings file): the data folder and the settings file
    // holding the keep-everything setting.
    static void FirstRunSetup(const DataRoot& root);

private:
    // Carries out the session's end once no command is under way: the shown
    // list and the holiday flags as "CLOSE" saves them, then the end of every
    // event loop with `status` (1 when a save failed).
    void EndSessionWhenIdle(CTaskDlg& dlg, int& status);

    const DataRoot& m_root;
    Clock& m_clock;
    Prompts& m_prompts;
    std::function<void(CTaskDlg&)> m_started;
    StartListing* m_listing = nullptr;
};

}  // namespace mirelan
