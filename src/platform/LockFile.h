#pragma once

#include <string>

namespace mirelan {

// The single-instance lock: an exclusive lock held on an open descriptor of
// the lock file for as long as this object lives. A second holder is refused;
// a file left behind by an earlier run blocks nothing, since only a live
// descriptor holds the lock.
class LockFile {
public:
    LockFile() = default;
    ~LockFile();
    LockFile(const LockFile&) = delete;
    LockFile& operator=(const LockFile&) = delete;

    // False when the lock cannot be had; `heldElsewhere` then tells whether
    // another holder has it (rather than the file failing to open).
    bool Open(const std::string& path, bool* heldElsewhere = nullptr);
    void Release();

private:
    int m_fd = -1;
};

}  // namespace mirelan
