#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/Options.h"
#include "app/WindowLoader.h"
#include "cli/Terminal.h"
#include "language/TerminalLanguage.h"

namespace {

// A display the window can open on: X, Wayland, or a platform the user chose.
bool HasDisplay()
{
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        const char* value = std::getenv(name);
        if (value && *value) return true;
    }
    return false;
}

}  // namespace

int main(int argc, char* argv[])
{
    using namespace mirelan;
    // Before any text is made: the terminal answers in the user's language.
    UseTerminalLanguage();
    // Options are read before Qt starts, so --help and --version need no display.
    const Options options = ParseOptions(std::vector<std::string>(argv + 1, argv + argc));
    switch (options.action) {
    case Options::Action::Help: std::fputs(options.text.c_str(), stdout); return 0;
    case Options::Action::Version: std::printf("mirelan %s\n", MIRELAN_VERSION); return 0;
    case Options::Action::Error: std::fputs(options.text.c_str(), stderr); return 2;
    // Terminal commands run here, before any QApplication: they need no display.
    case Options::Action::Command: return cli::RunTerminalCommand(options.command, options.root);
    case Options::Action::Run: break;
    }

    // Qt would abort (status 134) for want of a display: say so in one line.
    // A picture needs none, so --screenshot draws offscreen then.
    if (!HasDisplay()) {
        if (options.screenshot.empty()) {
            const std::string message =
                "mirelan: " + Tr("Terminal", "no display to open the window on; see mirelan --help for the commands, or use --screenshot FILE") + "\n";
            std::fputs(message.c_str(), stderr);
            return 1;
        }
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }

    // The window lives in a library of its own, loaded only now: the
    // commands above map no Qt at all (export and sync load their own).
    const WindowMode mode =
        options.background ? WindowMode::Background : options.quickAdd ? WindowMode::QuickAdd : WindowMode::Window;
    return RunWindow(argv[0], options.root, options.screenshot, mode);
}
