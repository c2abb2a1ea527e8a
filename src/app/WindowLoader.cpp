#include "app/WindowLoader.h"

#include <dlfcn.h>

#include <cstdio>
#include <optional>

#include "app/HeapWarmup.h"
#include "app/ModuleLoader.h"
#include "app/WindowMain.h"
#include "language/TerminalLanguage.h"
#include "platform/DataRoot.h"
#include "storage/StartListing.h"

namespace mirelan {

int RunWindow(char* argv0, const std::string& root, const std::string& screenshot, WindowMode mode)
{
    const bool quickAdd = mode != WindowMode::Window;
    // The data folder's read begins now, before the window's libraries are
    // mapped, and runs while they are: the window takes it over. Quick add
    // and the tray show no window and need none.
    std::optional<StartListing> listing;
    if (!quickAdd) listing.emplace(ChooseDataRootDir(root));
    // A little less than the heap holds at the first frame, so that the
    // warmed pages add nothing to the window's memory.
    WarmUpHeap(1536 * 1024);
    std::string reason;
    if (void* library = OpenProgramModule(MIRELAN_WINDOW_LIBRARY, &reason)) {
        // Never closed: Qt's objects live until the process ends.
        if (auto entry = reinterpret_cast<MirelanWindowMain>(::dlsym(library, "mirelan_window_main")))
            return entry(argv0, root.c_str(), screenshot.c_str(), listing ? &*listing : nullptr, static_cast<int>(mode));
        reason = MIRELAN_WINDOW_LIBRARY ": no window entry";
    }
    const std::string message = "mirelan: " + Fill(Tr("Terminal", "cannot load the window (%1)"), {reason}) + "\n";
    std::fputs(message.c_str(), stderr);
    return 1;
}

}  // namespace mirelan
