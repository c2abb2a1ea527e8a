#include "storage/SearchCache.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <unordered_set>

#include "platform/DataRoot.h"
#include "platform/FolderKey.h"
#include "storage/BinaryFields.h"

namespace mirelan {

namespace {

// The program's version is part of it: a cache another release wrote is
// never taken, whatever that release changed in reading or folding.
constexpr std::string_view kMagic = "mirelan search cache " MIRELAN_PROGRAM_VERSION "\n";
// Raised whenever what a list's tasks are, or how they fold, changes: a
// cache of an older build would otherwise answer for this one.
constexpr uint32_t kVersion = 1;
// Far above ten years of full days; a file larger than this is not ours.
constexpr off_t kMaxBytes = off_t {1} << 30;

using fields::Get;
using fields::Put;

bool GetBytes(std::string_view& in, uint64_t count, std::string_view& bytes)
{
    if (in.size() < count) return false;
    bytes = in.substr(0, count);
    in.remove_prefix(count);
    return true;
}

void PutText(std::string& out, std::u16string_view text)
{
    Put(out, static_cast<uint32_t>(text.size()));
    out.append(reinterpret_cast<const char*>(text.data()), text.size() * sizeof(char16_t));
}

// Enough to tell a damaged or cut file from a whole one; not a defence
// against someone who can write the user's own cache folder anyway.
uint64_t Checksum(std::string_view bytes)
{
    uint64_t h = 0x9e3779b97f4a7c15ull ^ bytes.size();
    size_t i = 0;
    for (; i + 8 <= bytes.size(); i += 8) {
        uint64_t w;
        std::memcpy(&w, bytes.data() + i, 8);
        h = (h ^ (w * 0xff51afd7ed558ccdull)) * 0xc4ceb9fe1a85ec53ull;
        h ^= h >> 29;
    }
    for (; i < bytes.size(); ++i) h = (h ^ static_cast<unsigned char>(bytes[i])) * 0x100000001b3ull;
    return h ^ (h >> 32);
}

// Maps the whole cache file: its pages are the page cache's, so a warm
// search neither copies nor clears megabytes of memory. The program never
// writes the file in place (it renames a new one over it), so the mapping
// does not shrink under the reader.
std::string_view MapWhole(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return {};
    struct stat st {};
    void* map = MAP_FAILED;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0 && st.st_size <= kMaxBytes)
        map = ::mmap(nullptr, static_cast<size_t>(st.st_size), PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
    ::close(fd);
    if (map == MAP_FAILED) return {};
    return std::string_view(static_cast<const char*>(map), static_cast<size_t>(st.st_size));
}

// Makes each missing folder of `dir` below an existing one, private to the user.
bool MakeFolders(const std::string& dir)
{
    if (::mkdir(dir.c_str(), 0700) == 0 || errno == EEXIST) return true;
    if (errno != ENOENT) return false;
    const size_t slash = dir.rfind('/');
    if (slash == std::string::npos || slash == 0) return false;
    return MakeFolders(dir.substr(0, slash)) && (::mkdir(dir.c_str(), 0700) == 0 || errno == EEXIST);
}

}  // namespace

FileStamp FileStamp::Of(const struct stat& st)
{
    return FileStamp {static_cast<int64_t>(st.st_dev), static_cast<int64_t>(st.st_ino), static_cast<int64_t>(st.st_size),
                      st.st_mtim.tv_sec, st.st_mtim.tv_nsec, st.st_ctim.tv_sec, st.st_ctim.tv_nsec};
}

std::string SearchCache::PathFor(const std::string& rootDir) { return XdgBaseDir("XDG_CACHE_HOME", ".cache") + "/mirelan/search/" + FolderKey(rootDir); }

SearchCache::SearchCache(std::string path, const std::string& rootDir)
    : m_path(std::move(path)), m_root(CanonicalFolderPath(rootDir))
{
    m_bytes = MapWhole(m_path);
    std::string_view in = m_bytes;
    uint64_t sum = 0;
    if (in.size() < sizeof sum) return;
    std::memcpy(&sum, in.data() + in.size() - sizeof sum, sizeof sum);
    in.remove_suffix(sizeof sum);
    if (Checksum(in) != sum) return;

    std::string_view magic, root;
    uint32_t version = 0, rootSize = 0, count = 0;
    if (!GetBytes(in, kMagic.size(), magic) || magic != kMagic || !Get(in, version) || version != kVersion ||
        !Get(in, rootSize) || !GetBytes(in, rootSize, root) || root != m_root || !Get(in, count))
        return;
    // Each entry takes more than 64 bytes: a damaged count asks for no more.
    m_entries.reserve(std::min<size_t>(count, in.size() / 64));
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t nameSize = 0;
        uint64_t blockSize = 0;
        std::string_view name;
        Entry entry;
        FileStamp& s = entry.stamp;
        if (!Get(in, nameSize) || !GetBytes(in, nameSize, name) || !Get(in, s.dev) || !Get(in, s.ino) ||
            !Get(in, s.size) || !Get(in, s.mtimeSec) || !Get(in, s.mtimeNsec) || !Get(in, s.ctimeSec) ||
            !Get(in, s.ctimeNsec) || !Get(in, blockSize) || !GetBytes(in, blockSize, entry.block) || !ValidBlock(entry.block)) {
            m_entries.clear();
            return;
        }
        m_entries.emplace(name, entry);
    }
    if (!in.empty()) {
        m_entries.clear();
        return;
    }
    m_next.reserve(m_entries.size());
    m_valid = true;
}

bool SearchCache::ValidBlock(std::string_view block)
{
    while (!block.empty()) {
        for (int field = 0; field < 4; ++field) {
            uint32_t units = 0;
            std::string_view bytes;
            if (!Get(block, units) || !GetBytes(block, uint64_t {units} * sizeof(char16_t), bytes)) return false;
        }
    }
    return true;
}

SearchCache::~SearchCache()
{
    if (!m_bytes.empty()) ::munmap(const_cast<char*>(m_bytes.data()), m_bytes.size());
}

const SearchCache::Kept* SearchCache::Find(std::string_view name, const FileStamp& now) const
{
    const auto it = m_entries.find(name);
    if (it == m_entries.end() || !(it->second.stamp == now)) return nullptr;
    return &*it;
}

void SearchCache::AppendTask(std::string& block, const TaskEntry& task, std::u16string_view folded)
{
    PutText(block, task.status);
    PutText(block, task.text);
    PutText(block, task.remark);
    PutText(block, folded);
}

bool SearchCache::Reader::Skip(std::string_view& in, std::string_view* bytes)
{
    uint32_t units = 0;
    return Get(in, units) && GetBytes(in, uint64_t {units} * sizeof(char16_t), *bytes);
}

void SearchCache::Reader::Take(std::string_view bytes, std::u16string& into)
{
    into.resize(bytes.size() / sizeof(char16_t));
    if (!bytes.empty()) std::memcpy(into.data(), bytes.data(), bytes.size());
}

bool SearchCache::Reader::Next(std::u16string& folded)
{
    std::string_view bytes;
    if (!Skip(m_rest, &m_fields[0]) || !Skip(m_rest, &m_fields[1]) || !Skip(m_rest, &m_fields[2]) || !Skip(m_rest, &bytes))
        return false;
    Take(bytes, folded);
    return true;
}

void SearchCache::Reader::Task(TaskEntry& task) const
{
    Take(m_fields[0], task.status);
    Take(m_fields[1], task.text);
    Take(m_fields[2], task.remark);
}

void SearchCache::Keep(const Kept* kept) { m_next.emplace_back(kept->first, kept->second); }

void SearchCache::Keep(const std::string& name, const FileStamp& stamp, std::string&& block)
{
    m_newStrings.push_back(name);
    const std::string_view kept = m_newStrings.back();
    m_newStrings.push_back(std::move(block));
    m_next.emplace_back(kept, Entry {stamp, m_newStrings.back()});
    m_changed = true;
}

void SearchCache::KeepUnseen(std::string_view name)
{
    const auto it = m_entries.find(name);
    if (it != m_entries.end()) m_next.emplace_back(it->first, it->second);
}

void SearchCache::Save()
{
    // Unchanged when every entry kept is one read from the file.
    if (!m_changed && m_valid && m_next.size() == m_entries.size()) return;
    std::string out;
    size_t total = 0;
    for (const auto& [name, entry] : m_next) total += name.size() + entry.block.size() + 80;
    out.reserve(kMagic.size() + m_root.size() + total + 32);
    out.append(kMagic);
    Put(out, kVersion);
    Put(out, static_cast<uint32_t>(m_root.size()));
    out.append(m_root);
    Put(out, static_cast<uint32_t>(m_next.size()));
    for (const auto& [name, entry] : m_next) {
        const FileStamp& s = entry.stamp;
        Put(out, static_cast<uint32_t>(name.size()));
        out.append(name);
        for (int64_t v : {s.dev, s.ino, s.size, s.mtimeSec, s.mtimeNsec, s.ctimeSec, s.ctimeNsec}) Put(out, v);
        Put(out, static_cast<uint64_t>(entry.block.size()));
        out.append(entry.block);
    }
    Put(out, Checksum(out));

    // Written beside and renamed over: a search running at the same time
    // reads the old file or the new, never half of one.
    const size_t slash = m_path.rfind('/');
    if (slash == std::string::npos || !MakeFolders(m_path.substr(0, slash))) return;
    std::string side = m_path + ".XXXXXX";
    const int fd = ::mkostemp(side.data(), O_CLOEXEC);
    if (fd < 0) return;
    size_t done = 0;
    while (done < out.size()) {
        const ssize_t n = ::write(fd, out.data() + done, out.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
    const bool written = ::close(fd) == 0 && done == out.size();
    if (!written || ::rename(side.c_str(), m_path.c_str()) != 0) ::unlink(side.c_str());
}

}  // namespace mirelan
