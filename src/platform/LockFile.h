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
    // another holder has it (rather than the file failing to open), `error`
    // names the file and the reason, and errno holds the system's reason. A
    // link, a folder or any other kind of file in the lock file's place is
    // refused, never followed, truncated or created through.
    bool Open(const std::string& path, bool* heldElsewhere = nullptr, std::string* error = nullptr);
    void Release();

private:
    int m_fd = -1;
};

// Whether another process holds the lock on `path` now, found from the
// system's table of locks (/proc/locks) without taking it: a look that a
// window starting at that moment never finds in its way. False when the file
// or the table cannot be read.
bool LockHeldByAnotherProcess(const std::string& path);

}  // namespace mirelan
