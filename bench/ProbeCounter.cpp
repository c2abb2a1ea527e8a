/*
 * Counts file system calls by standing in for them: the linker's --wrap sends stat, lstat, open
 * and opendir to the __wrap_ functions, which note the call in one shared counter and pass it on
 * through __real_. Nothing is recorded while the counter is off.
 */
#include "ProbeCounter.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <cstdarg>
#include <cstring>

extern "C" {
int __real_stat(const char* path, struct stat* st);
int __real_lstat(const char* path, struct stat* st);
int __real_open(const char* path, int flags, ...);
DIR* __real_opendir(const char* path);
}

namespace mirelan::bench {

ProbeCounter& Probes()
{
    static ProbeCounter counter;
    return counter;
}

namespace {

void Note(const char* path)
{
    ProbeCounter& p = Probes();
    if (!p.on || !path) return;
    const char* base = std::strrchr(path, '/');
    base = base ? base + 1 : path;
    if (strncasecmp(base, "todov", 5) == 0) p.dayFiles.insert(path);
}

}  // namespace
}  // namespace mirelan::bench

extern "C" {

int __wrap_stat(const char* path, struct stat* st)
{
    mirelan::bench::Note(path);
    return __real_stat(path, st);
}

int __wrap_lstat(const char* path, struct stat* st)
{
    mirelan::bench::Note(path);
    return __real_lstat(path, st);
}

int __wrap_open(const char* path, int flags, ...)
{
    mirelan::bench::Note(path);
    mode_t mode = 0;
    if (flags & (O_CREAT | O_TMPFILE)) {
        va_list args;
        va_start(args, flags);
        mode = static_cast<mode_t>(va_arg(args, int));
        va_end(args);
    }
    return __real_open(path, flags, mode);
}

DIR* __wrap_opendir(const char* path)
{
    // Counted before the call, so a folder that fails to open counts too.
    if (mirelan::bench::Probes().on) ++mirelan::bench::Probes().folderReads;
    return __real_opendir(path);
}

}  // extern "C"
