#pragma once

#include <string>
#include <string_view>

#include "platform/DataRoot.h"

namespace mirelan::test {

// A data root of its own for one test, removed afterwards.
class TempRoot {
public:
    TempRoot();
    ~TempRoot();
    TempRoot(const TempRoot&) = delete;
    TempRoot& operator=(const TempRoot&) = delete;

    const std::string& Dir() const { return m_dir; }
    const DataRoot& Root() const { return m_root; }
    std::string Path(std::string_view relative) const { return m_dir + "/" + std::string(relative); }

    // Writes bytes to a file under the root (slash-separated), making folders.
    void Write(std::string_view relative, std::string_view bytes) const;
    // The file's bytes; "<missing>" when it does not exist.
    std::string Read(std::string_view relative) const;
    bool Exists(std::string_view relative) const;
    void MakeDir(std::string_view relative) const;
    // Every file under the root with its bytes, one line per file, for
    // comparing a whole tree before and after.
    std::string Snapshot() const;

private:
    std::string m_dir;
    DataRoot m_root;
};

}  // namespace mirelan::test
