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

    bool Open(const std::string& path);
    void Release();

private:
    int m_fd = -1;
};

}  // namespace mirelan
