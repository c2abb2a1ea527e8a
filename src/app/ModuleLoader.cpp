#include "app/ModuleLoader.h"

#include <dlfcn.h>
#include <limits.h>
#include <unistd.h>

#include <vector>

#include "language/TerminalLanguage.h"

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

void* OpenProgramModule(const std::string& fileName, std::string* reason)
{
    const std::string dir = ProgramDir();
    // Absolute paths only: a bare name would send dlopen along LD_LIBRARY_PATH
    // and the current folder's neighbours.
    const std::vector<std::string> candidates {
        dir + "/" + fileName,
        dir + "/" MIRELAN_MODULE_INSTALL_DIR "/" + fileName,
    };
    for (const std::string& path : candidates) {
        if (dir.empty() || ::access(path.c_str(), F_OK) != 0) continue;
        // Bound lazily: the window's library calls into a small part of Qt
        // before its first frame, and binding every symbol up front cost a
        // measurable share of that frame. The library is built with this
        // program, so no symbol is missing.
        if (void* library = ::dlopen(path.c_str(), RTLD_LAZY | RTLD_LOCAL)) return library;
        *reason = ::dlerror();
        return nullptr;
    }
    *reason = candidates.back() + ": " + Tr("Terminal", "not found");
    return nullptr;
}

}  // namespace mirelan
