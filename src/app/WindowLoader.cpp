#include "app/WindowLoader.h"

#include <dlfcn.h>
#include <limits.h>
#include <unistd.h>

#include <cstdio>
#include <vector>

#include "app/WindowMain.h"
#include "cli/TerminalLanguage.h"

namespace mirelan {

namespace {

// The folder of the running program, from the kernel rather than argv[0],
// which a launcher may set to anything.
std::string ProgramDir()
{
    char path[PATH_MAX];
    const ssize_t size = ::readlink("/proc/self/exe", path, sizeof path - 1);
    if (size <= 0) return {};
    const std::string exe(path, static_cast<size_t>(size));
    const size_t slash = exe.rfind('/');
    return slash == std::string::npos ? std::string() : exe.substr(0, slash);
}

}  // namespace

int RunWindow(char* argv0, const std::string& root, const std::string& screenshot)
{
    const std::string dir = ProgramDir();
    // Absolute paths only: a bare name would send dlopen along LD_LIBRARY_PATH
    // and the current folder's neighbours.
    const std::vector<std::string> candidates {
        dir + "/" MIRELAN_WINDOW_LIBRARY,
        dir + "/" MIRELAN_WINDOW_INSTALL_DIR "/" MIRELAN_WINDOW_LIBRARY,
    };
    std::string reason;
    for (const std::string& path : candidates) {
        if (dir.empty() || ::access(path.c_str(), F_OK) != 0) continue;
        void* library = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!library) {
            reason = ::dlerror();
            break;
        }
        auto entry = reinterpret_cast<MirelanWindowMain>(::dlsym(library, "mirelan_window_main"));
        if (!entry) {
            reason = path + ": no window entry";
            break;
        }
        // Never closed: Qt's objects live until the process ends.
        return entry(argv0, root.c_str(), screenshot.c_str());
    }
    if (reason.empty()) reason = candidates.back() + ": " + Tr("Terminal", "not found");
    const std::string message = "mirelan: " + Fill(Tr("Terminal", "cannot load the window (%1)"), {reason}) + "\n";
    std::fputs(message.c_str(), stderr);
    return 1;
}

}  // namespace mirelan
