/*
 * Makes a fresh folder for each object, points a DataRoot at it and deletes the tree when the
 * object goes. Reads and writes take paths relative to that folder and resolve them through Path;
 * Snapshot walks the tree and uses Read for the contents of plain files.
 */
#include "support/TempRoot.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace fs = std::filesystem;

namespace mirelan::test {

namespace {

std::string MakeTempDir()
{
    std::string templ = (fs::temp_directory_path() / "mirelan-test-XXXXXX").string();
    // mkdtemp fills in the X's inside templ itself, so the string returned is the real folder
    // name.
    if (!::mkdtemp(templ.data())) throw std::runtime_error("mkdtemp failed");
    return templ;
}

}  // namespace

TempRoot::TempRoot() : m_dir(MakeTempDir()), m_root(m_dir) {}

TempRoot::~TempRoot()
{
    std::error_code ec;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    fs::remove_all(m_dir, ec);
}

void TempRoot::Write(std::string_view relative, std::string_view bytes) const
{
    const fs::path path = Path(relative);
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string TempRoot::Read(std::string_view relative) const
{
    std::ifstream in(Path(relative), std::ios::binary);
    if (!in) return "<missing>";
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

bool TempRoot::Exists(std::string_view relative) const { return fs::exists(Path(relative)); }

void TempRoot::MakeDir(std::string_view relative) const { fs::create_directories(Path(relative)); }

std::string TempRoot::Snapshot() const
{
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(m_dir)) {
        const std::string rel = fs::relative(entry.path(), m_dir).string();
        files[rel] = entry.is_directory() ? "<dir>" : entry.is_regular_file() ? Read(rel) : "<not a plain file>";
    }
    std::string out;
    for (const auto& [name, bytes] : files) out += name + " = " + bytes + "\n";
    return out;
}

}  // namespace mirelan::test
