#include "FuzzScratch.h"

#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <memory>

namespace fs = std::filesystem;

namespace mirelan::fuzz {

namespace {

struct Scratch {
    std::string dir;
    std::unique_ptr<DataRoot> root;

    Scratch()
    {
        const fs::path base = fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
        std::string templ = (base / "mirelan-fuzz-XXXXXX").string();
        // mkdtemp fills in the X's in place, so templ names the real folder only after this call.
        if (!::mkdtemp(templ.data())) std::abort();
        dir = templ;
        ::mkdir((dir + "/TODO").c_str(), 0777);
        root = std::make_unique<DataRoot>(dir);
    }
    ~Scratch()
    {
        std::error_code ec;
        // With ec, a failed removal does not throw out of the destructor.
        fs::remove_all(dir, ec);
    }
};

Scratch& TheScratch()
{
    static Scratch scratch;
    return scratch;
}

}  // namespace

const DataRoot& ScratchRoot() { return *TheScratch().root; }

void PutFile(std::string_view relative, std::string_view bytes)
{
    const fs::path path = fs::path(TheScratch().dir) / relative;
    // Truncating keeps the tail of a longer earlier input out of a shorter one.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) std::abort();
}

}  // namespace mirelan::fuzz
