/*
 * Puts file access behind names that a data root resolves to paths, using POSIX calls directly. A
 * name the root refuses ends the call before the disk is touched. Changes to existing files are
 * bracketed by Before and After calls to the calling thread's watcher, so it can act while the old
 * bytes are still in place. Replacing goes through a temporary file beside the target that is
 * flushed and then renamed, and leftovers are later recognised by the shape of their name.
 * Process-wide atomic counters record how often callers reach for the disk.
 */
#include "platform/File.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstring>

namespace mirelan {

namespace {

// Only File::Read adds to this; what BytesAt reads for the watcher is not counted.
std::atomic<std::uint64_t> g_bytesRead {0};

// Gives a name that has no path the same text shape as DescribeFileError, with EINVAL as the
// reason.
std::string Unresolvable(std::string_view name)
{
    return "\"" + std::string(name) + "\": " + std::strerror(EINVAL);
}

// One write may take fewer bytes than asked, so this goes on from where the last one stopped: if
// 4096 of 10000 bytes are taken, the next call starts 4096 further on with 5904 left. On false,
// errno still holds the reason, and callers must read it before any other system call.
bool WriteAll(int fd, const char* data, size_t count)
{
    while (count > 0) {
        ssize_t n = ::write(fd, data, count);
        if (n < 0) {
            // An interrupted write took nothing, so the same bytes are offered again.
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        count -= static_cast<size_t>(n);
    }
    return true;
}

// Both replace functions build names from these two constants and IsReplaceTemporaryName
// recognises them by the same two. Changing either one means files left behind under the old shape
// are no longer found by RemoveStaleTemporaryFiles.
constexpr std::string_view kTemporaryInfix = ".mirelan-";
constexpr size_t kTemporaryRandomChars = 6;  // what mkostemp fills in

// Finds the folder whose entry a rename changes, so that it can be flushed: "/a/b" gives "/a",
// "/a" gives "/" (the slash at 0 is kept), and "a" gives ".".
std::string ParentOf(const std::string& path)
{
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash == 0 ? 1 : slash);
}

std::atomic<long> g_probes {0};
std::atomic<long> g_opens {0};
std::atomic<long> g_others {0};
// Armed by FailNextRename and taken back to 0 by the first RenameFile that gets as far as reading
// it.
std::atomic<int> g_renameFault {0};
// One per thread, so a watcher does not hear of changes that another thread makes.
thread_local FileChangeWatcher* t_watcher = nullptr;

void Before(const std::string& path, std::optional<std::string_view> after)
{
    if (t_watcher) t_watcher->BeforeFileChange(path, after);
}

// Hands `changed` back so that a caller can report to the watcher and return its own result in one
// statement.
bool After(const std::string& path, bool changed)
{
    if (t_watcher) t_watcher->AfterFileChange(path, changed);
    return changed;
}

// What a rename will put in place, for the watcher.
std::string BytesAt(const std::string& path)
{
    std::string bytes;
    // O_NONBLOCK keeps a named pipe at this path from holding up the open until a writer appears.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return bytes;
    char chunk[4096];
    ssize_t n;
    while ((n = ::read(fd, chunk, sizeof chunk)) > 0 && bytes.size() < File::kWholeFileMaxBytes)
        bytes.append(chunk, static_cast<size_t>(n));
    ::close(fd);
    return bytes;
}

}  // namespace

FileAccessCounts CountedFileAccess() { return {g_probes.load(), g_opens.load(), g_others.load()}; }

// FileBytesRead has its own counter, which is not reset here; compare two readings of it instead.
void ResetFileAccessCounts()
{
    g_probes = 0;
    g_opens = 0;
    g_others = 0;
}

void FailNextRename(int errorNumber) { g_renameFault = errorNumber; }

// The returned watcher lets a caller put the earlier one back when it is done, so watchers can be
// nested.
FileChangeWatcher* WatchFileChanges(FileChangeWatcher* watcher)
{
    FileChangeWatcher* before = t_watcher;
    t_watcher = watcher;
    return before;
}

std::string DescribeFileError(const std::string& path, int errorNumber)
{
    return "\"" + path + "\": " + std::strerror(errorNumber);
}

File::~File() { Close(); }

std::uint64_t FileBytesRead() { return g_bytesRead.load(); }

// Any file already open is closed first, so after a failed Open the object is closed rather than
// still on its former file.
bool File::Open(const DataRoot& root, std::string_view name, Mode mode, std::string* error)
{
    ++g_opens;
    Close();
    m_error = 0;
    auto path = root.Resolve(name);
    if (!path) {
        m_error = EINVAL;
        if (error) *error = Unresolvable(name);
        return false;
    }
    int flags = O_CLOEXEC;
    switch (mode) {
    case Mode::Read: flags |= O_RDONLY; break;
    case Mode::CreateWrite: flags |= O_WRONLY | O_CREAT | O_TRUNC; break;
    case Mode::ReadWrite: flags |= O_RDWR; break;
    }
    // Not waiting: a named pipe in a file's place would otherwise stop the
    // program until something wrote into it.
    int fd = ::open(path->c_str(), flags | O_NONBLOCK, 0666);
    bool plain = true;
    if (fd >= 0 && mode != Mode::CreateWrite) {
        // Reading a folder "works" on some systems and fails later; refuse it
        // here, and anything else that is not a plain file.
        struct stat st {};
        if (::fstat(fd, &st) == 0 && !S_ISREG(st.st_mode)) {
            ::close(fd);
            // Set after the close, which may itself change errno; the failure branch below takes
            // its reason from here.
            errno = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
            // Only chooses the wording: a folder keeps the system's text for EISDIR, while a pipe
            // or device gets "not a plain file".
            plain = S_ISDIR(st.st_mode);
            fd = -1;
        }
    }
    if (fd < 0) {
        m_error = errno;
        if (error) *error = plain ? DescribeFileError(*path, m_error) : "\"" + *path + "\": not a plain file";
        return false;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    // Taken over only once the checks are passed, so the failure paths above leave m_fd at -1.
    m_fd = fd;
    m_path = *path;
    return true;
}

// Keeps reading until `count` bytes are in or the file ends, so callers need not loop over short
// reads themselves.
long File::Read(void* buffer, size_t count)
{
    if (m_fd < 0) {
        m_error = EBADF;
        return -1;
    }
    size_t total = 0;
    char* out = static_cast<char*>(buffer);
    while (total < count) {
        ssize_t n = ::read(m_fd, out + total, count - total);
        if (n < 0) {
            if (errno == EINTR) continue;
            m_error = errno;
            // An error after some bytes have arrived gives those bytes as a short count, with the
            // reason in m_error; -1 means that nothing was delivered.
            if (total == 0) return -1;
            break;
        }
        if (n == 0) break;
        total += static_cast<size_t>(n);
    }
    g_bytesRead += total;
    return static_cast<long>(total);
}

bool File::ReadToEnd(std::string& bytes, size_t maxBytes)
{
    char chunk[4096];
    // Counts what this call has appended, not what `bytes` held before, so the bound applies to
    // the new bytes alone. It never exceeds maxBytes, which keeps `want` at 1 or more and lets a 0
    // from Read mean the end of the file.
    size_t taken = 0;
    for (;;) {
        // One byte past the bound tells a file of exactly maxBytes from a longer one.
        const size_t want = std::min(sizeof chunk, maxBytes + 1 - taken);
        const long n = Read(chunk, want);
        if (n < 0) return false;
        if (n == 0) return true;
        const size_t got = static_cast<size_t>(n);
        // With maxBytes 5000, the first round takes 4096 and the second asks for 905. If all 905
        // arrive, 5001 is over the bound: 904 are appended and the call fails with EFBIG. If 904
        // arrive, they fit, and the next round asks for 1 more to see whether the file ends.
        if (taken + got > maxBytes) {
            bytes.append(chunk, maxBytes - taken);
            m_error = EFBIG;
            return false;
        }
        bytes.append(chunk, got);
        taken += got;
    }
}

// Success means the system took the bytes, not that they are on disk; ReplaceFileContents is the
// way to get that.
bool File::Write(const void* data, size_t count, std::string* error)
{
    if (m_fd < 0 || !WriteAll(m_fd, static_cast<const char*>(data), count)) {
        if (error) *error = DescribeFileError(m_path, m_fd < 0 ? EBADF : errno);
        return false;
    }
    return true;
}

// Open leaves the position at the start, so a caller that wants to append calls this before Write.
bool File::SeekToEnd() { return m_fd >= 0 && ::lseek(m_fd, 0, SEEK_END) >= 0; }

// Asks for the file's status instead of seeking, so the read and write position stays where it is.
long long File::Length() const
{
    struct stat st {};
    if (m_fd < 0 || ::fstat(m_fd, &st) != 0) return -1;
    return static_cast<long long>(st.st_size);
}

// May be called repeatedly: resetting m_fd keeps the destructor or the next Open from closing a
// descriptor number that has since been given to another file.
void File::Close()
{
    if (m_fd >= 0) ::close(m_fd);
    m_fd = -1;
}

// Follows links, so a dangling link counts as missing; anything that is not a folder counts as
// existing, pipes and devices included.
bool FileExists(const DataRoot& root, std::string_view name)
{
    ++g_probes;
    auto path = root.Resolve(name);
    struct stat st {};
    return path && ::stat(path->c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool DirectoryExists(const DataRoot& root, std::string_view name)
{
    ++g_probes;
    auto path = root.Resolve(name);
    struct stat st {};
    return path && ::stat(path->c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool IsRegularFile(const DataRoot& root, std::string_view name)
{
    auto path = root.Resolve(name);
    struct stat st {};
    // lstat looks at the entry itself, so a link is refused even when it leads to a plain file.
    return path && ::lstat(path->c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool CreateDirectory(const DataRoot& root, std::string_view name, std::string* error)
{
    ++g_others;
    auto path = root.Resolve(name);
    if (!path) {
        if (error) *error = Unresolvable(name);
        return false;
    }
    if (::mkdir(path->c_str(), 0700) != 0) {  // private, as the data folder itself
        if (error) *error = DescribeFileError(*path, errno);
        return false;
    }
    return true;
}

bool RemoveFile(const DataRoot& root, std::string_view name, std::string* error)
{
    ++g_others;
    auto path = root.Resolve(name);
    if (!path) {
        if (error) *error = Unresolvable(name);
        return false;
    }
    // Must come before the unlink, while a watcher can still read the old bytes from the path.
    Before(*path, std::nullopt);
    if (::unlink(path->c_str()) != 0) {
        // Saved first, because the watcher's own file work in After may change errno.
        const int err = errno;
        After(*path, false);
        if (error) *error = DescribeFileError(*path, err);
        return false;
    }
    return After(*path, true);
}

bool RemoveEmptyDirectory(const DataRoot& root, std::string_view name)
{
    ++g_others;
    auto path = root.Resolve(name);
    // rmdir itself refuses a folder that has entries, so no separate look is needed that could be
    // outdated by the time of the removal.
    return path && ::rmdir(path->c_str()) == 0;
}

int RemoveFilesIn(const DataRoot& root, std::string_view dir, const std::vector<std::string>& names,
                  std::vector<std::string>* removedNames)
{
    ++g_others;
    if (names.empty()) return 0;
    auto path = root.Resolve(dir);
    if (!path) return 0;
    const int dirFd = ::open(path->c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0) return 0;
    int removed = 0;
    for (const std::string& name : names) {
        // A single name only: a slash could reach past the folder.
        if (name.empty() || name.find('/') != std::string::npos || name == "." || name == "..") continue;
        // The full path is for the watcher only; the removal below goes through dirFd, so the
        // folder's path is looked up just once.
        const std::string entry = *path + "/" + name;
        Before(entry, std::nullopt);
        // Flag 0 makes unlinkat refuse folders. A name that cannot be removed is reported to the
        // watcher as unchanged and skipped, and the rest are still tried.
        if (!After(entry, ::unlinkat(dirFd, name.c_str(), 0) == 0)) continue;
        ++removed;
        if (removedNames) removedNames->push_back(name);
    }
    ::close(dirFd);
    return removed;
}

bool RenameFile(const DataRoot& root, std::string_view from, std::string_view to, std::string* error)
{
    ++g_others;
    auto src = root.Resolve(from);
    auto dst = root.Resolve(to);
    if (!src || !dst) {
        if (error) *error = Unresolvable(!src ? from : to);
        return false;
    }
    // The exchange reads and clears the fault in one step, so it hits a single rename. It sits
    // ahead of the watcher calls, so a simulated failure is not announced.
    if (const int fault = g_renameFault.exchange(0)) {
        if (error) *error = DescribeFileError(*src, fault);
        return false;
    }
    // Renaming a file to itself changes nothing, and announcing it would tell the watcher that the
    // file is about to go.
    if (t_watcher && *src != *dst) {
        // To the watcher a rename is two changes: the target receives the source's bytes, then the
        // source goes. Both are announced before the rename, since afterwards neither path holds
        // its old bytes.
        Before(*dst, BytesAt(*src));
        Before(*src, std::nullopt);
    }
    if (::rename(src->c_str(), dst->c_str()) != 0) {
        const int err = errno;
        if (t_watcher && *src != *dst) {
            After(*dst, false);
            After(*src, false);
        }
        if (error) *error = DescribeFileError(*src, err);
        return false;
    }
    if (t_watcher && *src != *dst) {
        After(*dst, true);
        After(*src, true);
    }
    return true;
}

bool ReplaceFileContents(const DataRoot& root, std::string_view name, std::string_view bytes,
                         std::string* error)
{
    ++g_others;
    auto path = root.Resolve(name);
    if (!path) {
        if (error) *error = Unresolvable(name);
        return false;
    }
    // A folder in the file's place cannot be replaced; say so plainly instead of
    // leaving the reason to whatever rename reports.
    struct stat target {};
    const bool targetExists = ::stat(path->c_str(), &target) == 0;
    if (targetExists && S_ISDIR(target.st_mode)) {
        if (error) *error = DescribeFileError(*path, EISDIR);
        return false;
    }

    // From here on each way out must pass through After exactly once, so that the watcher learns
    // how the announced change ended. The refusals above come earlier and need no such call.
    Before(*path, bytes);
    const std::string folder = ParentOf(*path);
    std::string temp = *path + std::string(kTemporaryInfix) + std::string(kTemporaryRandomChars, 'X');
    // The temporary name sits beside the target, so the rename never crosses a
    // file system boundary.
    std::vector<char> templ(temp.begin(), temp.end());
    templ.push_back('\0');
    // mkostemp writes the chosen characters over the X's, hence the writable, null-terminated
    // copy. It creates the file anew, so it cannot open one that is already there.
    int fd = ::mkostemp(templ.data(), O_CLOEXEC);
    if (fd < 0) {
        const int err = errno;
        if (error) *error = DescribeFileError(*path, err);
        return After(*path, false);
    }
    temp = templ.data();
    // For failures while fd is still open. The reason comes in as an argument, so errno is read
    // before close and unlink can change it. Once fd has been closed, the paths below clean up by
    // hand, because a second close could hit a descriptor number already reused.
    auto fail = [&](int err) {
        ::close(fd);
        ::unlink(temp.c_str());
        if (error) *error = DescribeFileError(*path, err);
        return After(*path, false);
    };
    // Keep the permissions the user gave the file; a new file gets the usual ones.
    mode_t mode = targetExists ? (target.st_mode & 07777) : 0666;
    if (!targetExists) {
        // The mask can only be read by setting it, so it is set to 0 and put straight back. With a
        // mask of 022, a new file gets 0666 & ~022 = 0644.
        mode_t mask = ::umask(0);
        ::umask(mask);
        mode &= ~mask;
    }
    // mkostemp creates the file readable and writable by its owner only, so the wanted mode has to
    // be set explicitly; fchmod is not subject to the mask.
    if (::fchmod(fd, mode) != 0) return fail(errno);
    if (!WriteAll(fd, bytes.data(), bytes.size())) return fail(errno);
    // Must precede the rename: otherwise a crash could leave the target's name on a file whose
    // bytes had not reached the disk.
    if (::fsync(fd) != 0) return fail(errno);
    // Some file systems report a failed write only at close, so this result still decides whether
    // the target may be replaced.
    if (::close(fd) != 0) {
        int err = errno;
        ::unlink(temp.c_str());
        if (error) *error = DescribeFileError(*path, err);
        return After(*path, false);
    }
    if (::rename(temp.c_str(), path->c_str()) != 0) {
        int err = errno;
        ::unlink(temp.c_str());
        if (error) *error = DescribeFileError(*path, err);
        return After(*path, false);
    }
    // Make the rename itself durable.
    int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // The target already holds the new bytes at this point, so a folder that cannot be opened or
    // flushed does not turn the result into a failure.
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return After(*path, true);
}

namespace {

// Up to this many files, ReplaceFilesTogether flushes each on its own.
constexpr size_t kFlushEachUpTo = 16;

}  // namespace

bool ReplaceFilesTogether(const DataRoot& root, const std::vector<FileReplacement>& files, std::string* error,
                          size_t* replaced)
{
    if (replaced) *replaced = 0;
    if (files.empty()) return true;
    // One file on its way through the stages. `bytes` points into the caller's list, so nothing is
    // copied; `temp` is empty while there is no temporary file to remove.
    struct Step {
        std::string path;
        std::string temp;
        const std::string* bytes;
    };
    std::vector<Step> steps;
    steps.reserve(files.size());
    // Every name is resolved and checked before the watcher is told or anything is written, so one
    // bad name fails the whole call without a trace on disk.
    for (const FileReplacement& file : files) {
        ++g_others;
        auto path = root.Resolve(file.name);
        if (!path) {
            if (error) *error = Unresolvable(file.name);
            return false;
        }
        struct stat target {};
        if (::stat(path->c_str(), &target) == 0 && S_ISDIR(target.st_mode)) {
            if (error) *error = DescribeFileError(*path, EISDIR);
            return false;
        }
        steps.push_back({*path, {}, &file.bytes});
    }

    if (t_watcher) {
        std::vector<std::pair<std::string, std::string_view>> changes;
        changes.reserve(steps.size());
        for (const Step& step : steps) changes.emplace_back(step.path, *step.bytes);
        t_watcher->BeforeFileChanges(changes);
    }
    // Undoes the files from index `from` on: removes their temporary files and tells the watcher
    // that they did not change. Files before `from` are already replaced and reported, so they are
    // left alone.
    auto giveUp = [&](size_t from, const std::string& path, int err) {
        for (size_t i = from; i < steps.size(); ++i) {
            if (!steps[i].temp.empty()) ::unlink(steps[i].temp.c_str());
            After(steps[i].path, false);
        }
        if (error) *error = DescribeFileError(path, err);
        return false;
    };

    mode_t mask = ::umask(0);
    ::umask(mask);
    // A flush of the whole file system waits for everything every program
    // has written to it: on a busy disk a tenth of a second, far more than a
    // few files' own flushes. Those are taken for a handful of files (a
    // week's lists), the one flush for many (a year brought in).
    const bool flushEach = steps.size() <= kFlushEachUpTo;
    int anyFd = -1;
    for (Step& step : steps) {
        std::string temp = step.path + std::string(kTemporaryInfix) + std::string(kTemporaryRandomChars, 'X');
        std::vector<char> templ(temp.begin(), temp.end());
        templ.push_back('\0');
        const int fd = ::mkostemp(templ.data(), O_CLOEXEC);
        if (fd < 0) {
            const int err = errno;
            if (anyFd >= 0) ::close(anyFd);
            return giveUp(0, step.path, err);
        }
        // Recorded before the steps that can fail, so that giveUp finds this file and removes it.
        step.temp = templ.data();
        struct stat target {};
        const mode_t mode = ::stat(step.path.c_str(), &target) == 0 ? (target.st_mode & 07777) : (0666 & ~mask);
        int err = 0;
        if (::fchmod(fd, mode) != 0 || !WriteAll(fd, step.bytes->data(), step.bytes->size())) err = errno;
        if (err == 0 && flushEach && ::fsync(fd) != 0) err = errno;
        // syncfs needs some open descriptor on the file system to be flushed, and the first
        // temporary file's serves for that. The others are closed at once, so a long list does not
        // use up descriptors.
        if (err == 0 && !flushEach && anyFd < 0) {
            anyFd = fd;  // kept open for the one flush of the file system below
        } else if (::close(fd) != 0 && err == 0) {
            err = errno;
        }
        if (err != 0) {
            if (anyFd >= 0) ::close(anyFd);
            return giveUp(0, step.path, err);
        }
    }
    // Many files: one flush for every temporary file, as they all lie on the
    // data folder's file system.
    if (!flushEach) {
        // anyFd is set here: there are more than kFlushEachUpTo files, and the first of them left
        // its descriptor open.
        const bool flushed = ::syncfs(anyFd) == 0;
        const int flushErr = errno;
        ::close(anyFd);
        if (!flushed) return giveUp(0, steps.front().path, flushErr);
    }

    std::vector<std::string> folders;
    // Starts only when every temporary file is written and flushed, so a full disk shows up before
    // the first target changes. If the third of five renames fails, giveUp(2) removes the last
    // three temporary files, the first two files stay replaced and `*replaced` is 2.
    for (size_t i = 0; i < steps.size(); ++i) {
        if (::rename(steps[i].temp.c_str(), steps[i].path.c_str()) != 0) {
            const int err = errno;
            return giveUp(i, steps[i].path, err);
        }
        steps[i].temp.clear();
        const std::string folder = ParentOf(steps[i].path);
        // Files in the same folder share one flush, so each folder is listed once.
        if (std::find(folders.begin(), folders.end(), folder) == folders.end()) folders.push_back(folder);
        After(steps[i].path, true);
        if (replaced) *replaced = i + 1;
    }
    // Make the renames themselves durable.
    for (const std::string& folder : folders) {
        int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dirFd >= 0) {
            ::fsync(dirFd);
            ::close(dirFd);
        }
    }
    return true;
}

bool IsReplaceTemporaryName(std::string_view name)
{
    // 9 characters of infix and 6 random ones make 15. For "marks.mirelan-aB3xY9", 20 long, the
    // infix must start at 5.
    const size_t tail = kTemporaryInfix.size() + kTemporaryRandomChars;
    // A name of exactly this length would have no target name in front of the infix, so it is not
    // one of ours.
    if (name.size() <= tail) return false;
    const size_t infixAt = name.size() - tail;
    if (name.substr(infixAt, kTemporaryInfix.size()) != kTemporaryInfix) return false;
    for (char c : name.substr(name.size() - kTemporaryRandomChars)) {
        // Spelled out as ranges so that the answer does not depend on the locale, as isalnum
        // would.
        const bool letterOrDigit = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (!letterOrDigit) return false;
    }
    return true;
}

int RemoveStaleTemporaryFiles(const DataRoot& root, std::string_view dir)
{
    auto path = root.Resolve(dir);
    if (!path) return 0;
    DIR* d = ::opendir(path->c_str());
    if (!d) return 0;
    // Collected first and removed after the folder is closed, since what readdir returns for
    // entries removed during the scan is not specified.
    std::vector<std::string> stale;
    while (dirent* e = ::readdir(d)) {
        if (!IsReplaceTemporaryName(e->d_name)) continue;
        // Only plain files: a folder or link of that name is the user's.
        const std::string entry = *path + "/" + e->d_name;
        struct stat st {};
        if (::lstat(entry.c_str(), &st) == 0 && S_ISREG(st.st_mode)) stale.push_back(entry);
    }
    ::closedir(d);
    int removed = 0;
    for (const std::string& entry : stale) removed += ::unlink(entry.c_str()) == 0 ? 1 : 0;
    return removed;
}

bool MatchesPattern(std::string_view name, std::string_view pattern)
{
    // Iterative wildcard match with one backtrack point for "*".
    size_t n = 0, p = 0, starP = std::string_view::npos, starN = 0;
    // Most letters of a name are the pattern's own: those need no case fold.
    auto same = [](char a, char b) {
        // The casts are needed because tolower is undefined for negative values, which bytes above
        // 127 have where char is signed.
        return a == b || std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
    };
    if (pattern == "*") return true;
    while (n < name.size()) {
        // The test for '*' comes before the comparison, so that a '*' in the name itself does not
        // use up the pattern's star as an ordinary character.
        if (p < pattern.size() && (pattern[p] == '?' || (pattern[p] != '*' && same(pattern[p], name[n])))) {
            ++n;
            ++p;
        } else if (p < pattern.size() && pattern[p] == '*') {
            // The star first stands for nothing; starP and starN remember where to resume if that
            // proves too short. A later star overwrites them, as the earlier one never needs to
            // grow once the part between them has matched.
            starP = p++;
            starN = n;
        } else if (starP != std::string_view::npos) {
            // Lets the star take one more character and retries the rest. For "aab" against "*ab",
            // the second 'a' fails against 'b', so matching restarts at the second 'a' and then
            // succeeds.
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    // The name is used up; stars left over stand for nothing, but any other remaining pattern
    // character means no match.
    return p == pattern.size();
}

namespace {

// The sorted names in a folder of the root that wanted(name) and
// keep(folder, entry) accept; "." and ".." never.
template <typename Wanted, typename Keep>
std::vector<std::string> ListMatching(const DataRoot& root, std::string_view dir, Wanted wanted, Keep keep)
{
    ++g_others;
    std::vector<std::string> names;
    // An empty `dir` means the root itself and is not passed to Resolve.
    std::optional<std::string> path = dir.empty() ? std::optional<std::string>(root.Dir()) : root.Resolve(dir);
    if (!path) return names;
    DIR* d = ::opendir(path->c_str());
    if (!d) return names;
    while (dirent* e = ::readdir(d)) {
        std::string_view n = e->d_name;
        // `wanted` looks only at the name, so it runs before `keep`, which may need a system call
        // for the entry.
        if (n == "." || n == ".." || !wanted(n)) continue;
        if (keep(d, *e)) names.emplace_back(n);
    }
    ::closedir(d);
    // readdir gives entries in no particular order, so the sorted result promised to callers is
    // made here.
    std::sort(names.begin(), names.end());
    return names;
}

// The type that comes with the entry usually spares a stat per file. A link has its own type and
// is refused, matching the no-follow check below.
bool IsPlainFile(DIR* d, const dirent& e)
{
    if (e.d_type != DT_UNKNOWN) return e.d_type == DT_REG;
    // Not every file system fills in the type: ask, not following links.
    struct stat st {};
    return ::fstatat(::dirfd(d), e.d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

std::vector<std::string> ListNames(const DataRoot& root, std::string_view dir, std::string_view pattern)
{
    return ListMatching(
        root, dir, [pattern](std::string_view n) { return MatchesPattern(n, pattern); },
        [](DIR*, const dirent&) { return true; });
}

std::vector<std::string> ListPlainFiles(const DataRoot& root, std::string_view dir, std::string_view pattern)
{
    return ListMatching(
        root, dir, [pattern](std::string_view n) { return MatchesPattern(n, pattern); }, IsPlainFile);
}

std::vector<std::string> ListPlainFiles(const DataRoot& root, std::string_view dir, bool (*wanted)(std::string_view name))
{
    return ListMatching(root, dir, wanted, IsPlainFile);
}

std::vector<std::string> ListPlainFilesKept(const DataRoot& root, std::string_view dir, std::string_view pattern)
{
    const std::optional<std::string> path = dir.empty() ? std::optional<std::string>(root.Dir()) : root.Resolve(dir);
    if (!path) return {};
    // The literal start of the pattern: "day-*.txt" gives "day-", a pattern without wildcards
    // gives itself, and one that starts with a wildcard gives "".
    const std::string_view prefix = pattern.substr(0, pattern.find_first_of("*?"));
    std::optional<std::vector<std::string>> kept = root.KeptNamesStartingWith(*path, prefix);
    // No value means that no usable listing is kept; an empty list is a real answer and does not
    // cause the folder to be read.
    if (!kept) return ListPlainFiles(root, dir, pattern);
    std::vector<std::string> names;
    for (std::string& name : *kept) {
        // The prefix only narrows the choice; the rest of the pattern still has to match.
        if (!MatchesPattern(name, pattern)) continue;
        ++g_probes;
        // As a read of the folder tells them: the entry itself, not where a
        // link leads.
        struct stat st {};
        // A name that has vanished since the listing was taken fails the lstat and is dropped.
        if (::lstat((*path + "/" + name).c_str(), &st) == 0 && S_ISREG(st.st_mode)) names.push_back(std::move(name));
    }
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace mirelan
