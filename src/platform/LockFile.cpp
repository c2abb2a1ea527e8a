#include "platform/LockFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <sys/sysmacros.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/File.h"

namespace mirelan {

LockFile::~LockFile() { Release(); }

bool LockFile::Open(const std::string& path, bool* heldElsewhere, std::string* error)
{
    Release();
    if (heldElsewhere) *heldElsewhere = false;
    auto refuse = [&](int fd, int reason, const std::string& why) {
        if (fd >= 0) ::close(fd);
        if (error) *error = why.empty() ? DescribeFileError(path, reason) : "\"" + path + "\": " + why;
        errno = reason;
        return false;
    };
    // Never through a link: one placed here would lead the open, and the
    // truncation below, to a file outside the data folder, and a dangling one
    // would create its target. Nor truncated by the open itself, since what is
    // found here is only known to be ours once it has been looked at.
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0666);  // a pipe would wait
    if (fd < 0) {
        const int reason = errno;
        if (reason == ELOOP) return refuse(-1, reason, "is a link, not the lock file; remove it and start again");
        if (reason == ENXIO) return refuse(-1, reason, "is not a plain file; remove it and start again");
        return refuse(-1, reason, "");
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) return refuse(fd, errno, "");
    if (!S_ISREG(st.st_mode)) return refuse(fd, EINVAL, "is not a plain file; remove it and start again");
    // A second name of some other file: truncating it would empty that file.
    if (st.st_nlink > 1) return refuse(fd, EMLINK, "is a link to another file; remove it and start again");
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int reason = errno;
        if (heldElsewhere) *heldElsewhere = reason == EWOULDBLOCK;
        return refuse(fd, reason, "");
    }
    // The file is never written; it stays empty on disk after the program
    // ends. Emptied only when it is certainly ours.
    if (st.st_size > 0 && st.st_uid == ::geteuid()) (void)::ftruncate(fd, 0);
    m_fd = fd;
    return true;
}

void LockFile::Release()
{
    if (m_fd >= 0) ::close(m_fd);
    m_fd = -1;
}

bool LockHeldByAnotherProcess(const std::string& path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return false;
    std::FILE* table = std::fopen("/proc/locks", "re");
    if (!table) return false;
    // "1: FLOCK  ADVISORY  WRITE 1234 fe:00:5701883 0 EOF", the device's
    // numbers in hexadecimal; a waiting lock's line has "->" after its number.
    const long self = static_cast<long>(::getpid());
    bool held = false;
    char line[512];
    while (!held && std::fgets(line, sizeof line, table)) {
        char kind[16] = {}, mode[16] = {}, access[16] = {};
        long pid = 0;
        unsigned major = 0, minor = 0;
        unsigned long inode = 0;
        const char* at = std::strchr(line, ':');
        if (!at || std::strstr(line, "->")) continue;
        if (std::sscanf(at + 1, "%15s %15s %15s %ld %x:%x:%lu", kind, mode, access, &pid, &major, &minor, &inode) != 7)
            continue;
        held = std::strcmp(kind, "FLOCK") == 0 && pid != self && inode == st.st_ino &&
               major == ::major(st.st_dev) && minor == ::minor(st.st_dev);
    }
    std::fclose(table);
    return held;
}

}  // namespace mirelan
