#include "platform/LockFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

namespace mirelan {

LockFile::~LockFile() { Release(); }

bool LockFile::Open(const std::string& path, bool* heldElsewhere)
{
    Release();
    if (heldElsewhere) *heldElsewhere = false;
    // The file is never written; it stays empty on disk after the program ends.
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NONBLOCK, 0666);  // a pipe would wait
    if (fd < 0) return false;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (heldElsewhere) *heldElsewhere = errno == EWOULDBLOCK;
        ::close(fd);
        return false;
    }
    m_fd = fd;
    return true;
}

void LockFile::Release()
{
    if (m_fd >= 0) ::close(m_fd);
    m_fd = -1;
}

}  // namespace mirelan
