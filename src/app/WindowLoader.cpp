#include "app/WindowLoader.h"

#include <dlfcn.h>

#include <cstdio>
#include <system_error>
#include <thread>

#include "app/ModuleLoader.h"
#include "app/WindowMain.h"
#include "cli/TerminalLanguage.h"

namespace mirelan {

namespace {

std::thread* g_fontSetUp = nullptr;

void AwaitFontSetUp()
{
    if (g_fontSetUp && g_fontSetUp->joinable()) g_fontSetUp->join();
}

// The set-up's thread, ended on every way out of the window before its
// object goes.
struct FontSetUp {
    std::thread thread;
    void (*fini)() = nullptr;  // fontconfig's own clean-up

    FontSetUp() { g_fontSetUp = &thread; }
    ~FontSetUp()
    {
        AwaitFontSetUp();
        g_fontSetUp = nullptr;
    }

    // When the window cannot run nothing else uses fontconfig: what its
    // set-up made is let go rather than left for the process's end.
    void Undo()
    {
        AwaitFontSetUp();
        if (fini) fini();
        fini = nullptr;
    }
};

// Fontconfig's set-up (reading its configuration and the font caches) costs
// the window's start about as much as loading all of its libraries, and Qt
// does it on this thread at the first text it lays out while the second core
// idles. Started on a thread of its own before the window's library is
// loaded, it runs beside that load, and Qt then finds it done. Fontconfig is
// loaded by name as the window's libraries would load it; without it nothing
// is started and Qt does the set-up as before.
void StartFontSetUp(FontSetUp& setUp)
{
    void* fontconfig = ::dlopen("libfontconfig.so.1", RTLD_LAZY | RTLD_LOCAL);
    if (!fontconfig) return;
    auto init = reinterpret_cast<int (*)()>(::dlsym(fontconfig, "FcInit"));
    if (!init) return;
    try {
        setUp.thread = std::thread(init);
        setUp.fini = reinterpret_cast<void (*)()>(::dlsym(fontconfig, "FcFini"));
    } catch (const std::system_error&) {
        // No thread to be had: Qt does it, as without fontconfig here.
    }
}

}  // namespace

int RunWindow(char* argv0, const std::string& root, const std::string& screenshot)
{
    FontSetUp fontSetUp;
    StartFontSetUp(fontSetUp);
    std::string reason;
    if (void* library = OpenProgramModule(MIRELAN_WINDOW_LIBRARY, &reason)) {
        // Never closed: Qt's objects live until the process ends.
        if (auto entry = reinterpret_cast<MirelanWindowMain>(::dlsym(library, "mirelan_window_main")))
            return entry(argv0, root.c_str(), screenshot.c_str(), &AwaitFontSetUp);
        reason = MIRELAN_WINDOW_LIBRARY ": no window entry";
    }
    fontSetUp.Undo();
    const std::string message = "mirelan: " + Fill(Tr("Terminal", "cannot load the window (%1)"), {reason}) + "\n";
    std::fputs(message.c_str(), stderr);
    return 1;
}

}  // namespace mirelan
