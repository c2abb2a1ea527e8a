#include "storage/StartNamesCache.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>

#include "platform/DataRoot.h"
#include "platform/FolderKey.h"
#include "storage/BinaryFields.h"

namespace mirelan {

namespace {

constexpr std::string_view kMagic = "mirelan start names 1\n";
constexpr size_t kShaHex = 64;
// A folder of a hundred conflict copies takes a few kilobytes; a file far
// larger than any real one is not ours.
constexpr off_t kMaxBytes = off_t {1} << 24;
// "todov" + the eight digits + ".txt".
constexpr std::string_view kPlainDayShape = "todov########.txt";
constexpr size_t kDayKnownAt = 13;  // the digits are all in

using fields::Get;
using fields::Put;

bool GetText(std::string_view& in, std::string& text)
{
    uint32_t size = 0;
    if (!Get(in, size) || in.size() < size) return false;
    text.assign(in.data(), size);
    in.remove_prefix(size);
    return true;
}

void PutText(std::string& out, std::string_view text)
{
    Put(out, static_cast<uint32_t>(text.size()));
    out.append(text);
}

bool Before(const timespec& a, const timespec& b)
{
    return a.tv_sec < b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec < b.tv_nsec);
}

bool Same(const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool FitsShape(char c, char shape) { return shape == '#' ? c >= '0' && c <= '9' : Lower(c) == shape; }

bool ReadAll(int fd, std::string& bytes, size_t size)
{
    bytes.resize(size);
    size_t at = 0;
    while (at < size) {
        const ssize_t n = ::read(fd, bytes.data() + at, size - at);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        at += static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

std::string StartNamesFolder() { return XdgBaseDir("XDG_CACHE_HOME", ".cache") + "/mirelan/start/"; }

std::string StartNamesPath(const std::string& rootDir) { return StartNamesFolder() + FolderKey(rootDir); }

bool StartNamesCacheable(const struct stat& folder, const timespec& began)
{
    const timespec line {began.tv_sec - kStartNamesMarginSeconds, began.tv_nsec};
    return Before(folder.st_mtim, line) && Before(folder.st_ctim, line);
}

bool StartNamesTrusted(const StartNames& cached, const struct stat& now)
{
    const struct stat& then = cached.folder;
    return S_ISDIR(now.st_mode) && now.st_dev == then.st_dev && now.st_ino == then.st_ino &&
           Same(now.st_mtim, then.st_mtim) && Same(now.st_ctim, then.st_ctim) &&
           StartNamesCacheable(then, cached.began);
}

std::optional<StartNames> ReadStartNames(const std::string& path)
{
    // Not through a link, and only a file of this user's own with no second
    // name: what another user could have put there says nothing of our folder.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) return std::nullopt;
    struct stat st {};
    std::string bytes;
    const bool whole = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() && st.st_nlink == 1 &&
                       st.st_size > static_cast<off_t>(kMagic.size() + kShaHex) && st.st_size <= kMaxBytes &&
                       ReadAll(fd, bytes, static_cast<size_t>(st.st_size));
    ::close(fd);
    if (!whole) return std::nullopt;
    std::string_view in = bytes;
    const std::string_view sum = in.substr(in.size() - kShaHex);
    in.remove_suffix(kShaHex);
    if (Sha256Hex(in) != sum || in.substr(0, kMagic.size()) != kMagic) return std::nullopt;
    in.remove_prefix(kMagic.size());

    StartNames cached;
    int64_t dev = 0, ino = 0, mode = 0, mtimeSec = 0, mtimeNsec = 0, ctimeSec = 0, ctimeNsec = 0, beganSec = 0, beganNsec = 0;
    uint32_t count = 0;
    if (!GetText(in, cached.dir) || !Get(in, dev) || !Get(in, ino) || !Get(in, mode) || !Get(in, mtimeSec) ||
        !Get(in, mtimeNsec) || !Get(in, ctimeSec) || !Get(in, ctimeNsec) || !Get(in, beganSec) || !Get(in, beganNsec) ||
        !Get(in, count))
        return std::nullopt;
    cached.folder.st_dev = static_cast<dev_t>(dev);
    cached.folder.st_ino = static_cast<ino_t>(ino);
    cached.folder.st_mode = static_cast<mode_t>(mode);
    cached.folder.st_mtim = {static_cast<time_t>(mtimeSec), static_cast<long>(mtimeNsec)};
    cached.folder.st_ctim = {static_cast<time_t>(ctimeSec), static_cast<long>(ctimeNsec)};
    cached.began = {static_cast<time_t>(beganSec), static_cast<long>(beganNsec)};
    // Each name takes at least its size: a damaged count asks for no more.
    cached.names.reserve(std::min<size_t>(count, in.size() / sizeof(uint32_t)));
    for (uint32_t i = 0; i < count; ++i) {
        std::string name;
        if (!GetText(in, name)) return std::nullopt;
        cached.names.push_back(std::move(name));
    }
    if (!in.empty()) return std::nullopt;
    return cached;
}

void WriteStartNames(const std::string& path, const StartNames& names)
{
    std::string bytes(kMagic);
    PutText(bytes, names.dir);
    const struct stat& f = names.folder;
    for (int64_t value : {int64_t(f.st_dev), int64_t(f.st_ino), int64_t(f.st_mode), int64_t(f.st_mtim.tv_sec),
                          int64_t(f.st_mtim.tv_nsec), int64_t(f.st_ctim.tv_sec), int64_t(f.st_ctim.tv_nsec),
                          int64_t(names.began.tv_sec), int64_t(names.began.tv_nsec)})
        Put(bytes, value);
    Put(bytes, static_cast<uint32_t>(names.names.size()));
    for (const std::string& name : names.names) PutText(bytes, name);
    bytes += Sha256Hex(bytes);

    const size_t slash = path.rfind('/');
    if (slash == std::string::npos || !MakeDirectories(path.substr(0, slash), nullptr)) return;
    // One side file per folder: a start ended while writing it leaves no
    // more than that one, which the next write takes over. Two starts writing
    // at once may mix their bytes, which the sum then refuses.
    const std::string side = path + ".new";
    const int fd = ::open(side.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return;
    bool written = true;
    for (size_t at = 0; written && at < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.data() + at, bytes.size() - at);
        if (n < 0 && errno == EINTR) continue;
        written = n > 0;
        if (written) at += static_cast<size_t>(n);
    }
    // Not flushed: a cache cut by a power loss fails its sum and is not used.
    if (::close(fd) != 0) written = false;
    if (!written || ::rename(side.c_str(), path.c_str()) != 0) ::unlink(side.c_str());
}

bool IsPlainDayFileName(std::string_view name)
{
    if (name.size() != kPlainDayShape.size()) return false;
    for (size_t i = 0; i < name.size(); ++i) {
        // Exactly as the program writes it: lower case.
        if (kPlainDayShape[i] != '#' && name[i] != kPlainDayShape[i]) return false;
        if (!FitsShape(name[i], kPlainDayShape[i])) return false;
    }
    return true;
}

std::optional<std::vector<std::string>> PlainDayFilesStartingWith(std::string_view prefix)
{
    if (prefix.size() > kPlainDayShape.size()) return std::vector<std::string> {};
    for (size_t i = 0; i < prefix.size(); ++i)
        if (!FitsShape(prefix[i], kPlainDayShape[i])) return std::vector<std::string> {};
    if (prefix.size() < kDayKnownAt) return std::nullopt;
    return std::vector<std::string> {"todov" + std::string(prefix.substr(5, 8)) + ".txt"};
}

}  // namespace mirelan
