#include "platform/DataRoot.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string_view>
#include <vector>

namespace mirelan {

namespace {

bool Exists(const std::string& path)
{
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

// The entry of dir whose name equals component ignoring ASCII case. When a
// folder holds several spellings, the smallest byte-wise wins so that the
// choice does not depend on the order readdir happens to return.
std::optional<std::string> ScanCaseless(const std::string& dir, const std::string& component)
{
    DIR* d = ::opendir(dir.c_str());
    if (!d) return std::nullopt;
    std::optional<std::string> best;
    while (dirent* e = ::readdir(d)) {
        if (::strcasecmp(e->d_name, component.c_str()) != 0) continue;
        std::string name = e->d_name;
        if (!best || name < *best) best = name;
    }
    ::closedir(d);
    return best;
}

bool Before(const timespec& a, const timespec& b)
{
    return a.tv_sec < b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec < b.tv_nsec);
}

bool Same(const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }

char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

DataRoot::DataRoot(std::string dir) : m_dir(std::move(dir))
{
    while (m_dir.size() > 1 && m_dir.back() == '/') m_dir.pop_back();
}

// Every name of one folder, kept flat and small: a folder of ten years of day
// files is read in one pass into one buffer, with one sorted index into it,
// since the listing may be kept for the whole session.
struct DataRoot::FolderListing {
    std::string names;             // each name followed by a NUL
    std::vector<uint32_t> sorted;  // offsets of the names, ignoring ASCII case; same letters: byte-wise

    // The folder as it was read, and whether a later change is sure to show
    // in its modification time (see DataRoot.h).
    struct stat folder {};
    timespec began {};
    bool read = false;
    bool keepable = false;
    // A partial listing's left-out names (see DataRoot.h); none for a full one.
    OmittedNames omitted = nullptr;

    static int CompareCaseless(std::string_view a, std::string_view b)
    {
        const size_t n = std::min(a.size(), b.size());
        for (size_t i = 0; i < n; ++i) {
            const unsigned char x = static_cast<unsigned char>(AsciiLower(a[i]));
            const unsigned char y = static_cast<unsigned char>(AsciiLower(b[i]));
            if (x != y) return x < y ? -1 : 1;
        }
        return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
    }

    std::string_view NameAt(uint32_t offset) const { return std::string_view(names.data() + offset); }

    FolderListing() = default;

    explicit FolderListing(const std::string& dir)
    {
        ::clock_gettime(CLOCK_REALTIME_COARSE, &began);
        DIR* d = ::opendir(dir.c_str());
        if (!d) return;
        // The folder's size in bytes is a little more than its names take:
        // reserved at once, a hundred years of them are not copied as the
        // buffer grows.
        struct stat before {};
        if (::fstat(::dirfd(d), &before) == 0 && before.st_size > 0) {
            names.reserve(static_cast<size_t>(before.st_size));
            sorted.reserve(static_cast<size_t>(before.st_size) / 24);
        }
        while (dirent* e = ::readdir(d)) {
            sorted.push_back(static_cast<uint32_t>(names.size()));
            names.append(e->d_name).push_back('\0');
        }
        read = ::fstat(::dirfd(d), &folder) == 0;
        keepable = read && Before(folder.st_mtim, began) && Before(folder.st_ctim, began);
        ::closedir(d);
        Sort();
    }

    void Sort()
    {
        names.shrink_to_fit();
        sorted.shrink_to_fit();
        // Sorted in the order of CompareCaseless. Ten years of day files share
        // their first eight letters, so each name's first sixteen bytes,
        // folded, are taken ahead as two numbers that compare as the bytes do
        // (a short name padded with NULs, which sort first): most comparisons
        // are then two of numbers, with no look at the names.
        struct Key {
            uint64_t high, low;
            uint32_t offset;
        };
        std::vector<Key> keys;
        keys.reserve(sorted.size());
        for (uint32_t offset : sorted) {
            uint64_t part[2] = {0, 0};
            const char* name = names.data() + offset;
            for (int i = 0; i < 16 && name[i] != '\0'; ++i)
                part[i / 8] |= static_cast<uint64_t>(static_cast<unsigned char>(AsciiLower(name[i]))) << (8 * (7 - i % 8));
            keys.push_back({part[0], part[1], offset});
        }
        std::sort(keys.begin(), keys.end(), [this](const Key& a, const Key& b) {
            if (a.high != b.high) return a.high < b.high;
            if (a.low != b.low) return a.low < b.low;
            const int order = CompareCaseless(NameAt(a.offset), NameAt(b.offset));
            return order != 0 ? order < 0 : std::strcmp(names.data() + a.offset, names.data() + b.offset) < 0;
        });
        for (size_t i = 0; i < keys.size(); ++i) sorted[i] = keys[i].offset;
    }

    // The left-out names of a partial listing that exist in `dir` and begin
    // with the prefix; none when they cannot be told one by one.
    std::optional<std::vector<std::string>> OmittedStartingWith(const std::string& dir, std::string_view prefix) const
    {
        std::optional<std::vector<std::string>> candidates = omitted(prefix);
        if (!candidates) return std::nullopt;
        std::vector<std::string> found;
        for (std::string& name : *candidates)
            if (CompareCaseless(std::string_view(name).substr(0, prefix.size()), prefix) == 0 && Exists(dir + "/" + name))
                found.push_back(std::move(name));
        return found;
    }

    // The smallest spelling of the component among the names, if any.
    std::optional<std::string> Find(const std::string& dir, std::string_view component) const
    {
        std::optional<std::string> best;
        auto it = std::lower_bound(sorted.begin(), sorted.end(), component, [this](uint32_t offset, std::string_view key) {
            return CompareCaseless(NameAt(offset), key) < 0;
        });
        if (it != sorted.end() && CompareCaseless(NameAt(*it), component) == 0) best = std::string(NameAt(*it));
        if (!omitted) return best;
        const auto more = OmittedStartingWith(dir, component);
        if (!more) return ScanCaseless(dir, std::string(component));
        for (const std::string& name : *more)
            if (name.size() == component.size() && (!best || name < *best)) best = name;
        return best;
    }

    // Every name that begins with the prefix ignoring case: in the sorted
    // index they stand together, from where the prefix itself would go. None
    // from a partial listing that cannot tell them.
    std::optional<std::vector<std::string>> StartingWith(const std::string& dir, std::string_view prefix) const
    {
        std::optional<std::vector<std::string>> more;
        if (omitted && !(more = OmittedStartingWith(dir, prefix))) return std::nullopt;
        std::vector<std::string> found;
        auto it = std::lower_bound(sorted.begin(), sorted.end(), prefix, [this](uint32_t offset, std::string_view key) {
            return CompareCaseless(NameAt(offset), key) < 0;
        });
        for (; it != sorted.end(); ++it) {
            const std::string_view name = NameAt(*it);
            if (CompareCaseless(name.substr(0, prefix.size()), prefix) != 0) break;
            if (name != "." && name != "..") found.emplace_back(name);
        }
        if (more && !more->empty()) {
            found.insert(found.end(), more->begin(), more->end());
            std::sort(found.begin(), found.end(), [](const std::string& a, const std::string& b) {
                const int order = CompareCaseless(a, b);
                return order != 0 ? order < 0 : a < b;
            });
        }
        return found;
    }

    bool Unchanged(const std::string& dir) const
    {
        struct stat now {};
        return ::stat(dir.c_str(), &now) == 0 && now.st_dev == folder.st_dev && now.st_ino == folder.st_ino &&
               Same(now.st_mtim, folder.st_mtim) && Same(now.st_ctim, folder.st_ctim);
    }
};

DataRoot::ListingScope::ListingScope(const DataRoot& root) : m_root(root), m_outer(root.m_listings)
{
    // Inside another scope, that one's listings serve.
    if (!m_outer) root.m_listings = &m_listings;
}

DataRoot::ListingScope::~ListingScope() { m_root.m_listings = m_outer; }

std::optional<std::string> DataRoot::FindCaseless(const std::string& dir, const std::string& component) const
{
    if (!m_listings) {
        // Outside a scope a kept listing serves while the folder shows no
        // change, looked at for each name: the start's load of a list not yet
        // written would otherwise read a hundred years of day files.
        const auto kept = m_kept.find(dir);
        if (kept != m_kept.end() && kept->second->Unchanged(dir)) return kept->second->Find(dir, component);
        return ScanCaseless(dir, component);
    }
    auto listing = m_listings->find(dir);
    if (listing == m_listings->end()) {
        std::shared_ptr<FolderListing> found;
        auto kept = m_kept.find(dir);
        if (kept != m_kept.end() && kept->second->Unchanged(dir)) found = kept->second;
        if (!found) {
            found = std::make_shared<FolderListing>(dir);
            if (found->keepable) m_kept[dir] = found;
            else if (kept != m_kept.end()) m_kept.erase(kept);
        }
        listing = m_listings->emplace(dir, std::move(found)).first;
    }
    return listing->second->Find(dir, component);
}

std::optional<std::vector<std::string>> DataRoot::KeptNamesStartingWith(const std::string& dir,
                                                                       std::string_view prefix) const
{
    const auto kept = m_kept.find(dir);
    if (kept == m_kept.end() || !kept->second->Unchanged(dir)) return std::nullopt;
    return kept->second->StartingWith(dir, prefix);
}

std::shared_ptr<DataRoot::FolderListing> DataRoot::ReadListing(const std::string& dir)
{
    return std::make_shared<FolderListing>(dir);
}

std::vector<std::string> DataRoot::NamesOf(const FolderListing& listing)
{
    std::vector<std::string> names;
    names.reserve(listing.sorted.size());
    for (size_t at = 0; at < listing.names.size();) {
        const std::string_view name(listing.names.data() + at);
        if (name != "." && name != "..") names.emplace_back(name);
        at += name.size() + 1;
    }
    return names;
}

bool DataRoot::TimesOf(const FolderListing& listing, struct stat* folder, timespec* began)
{
    if (!listing.read) return false;
    *folder = listing.folder;
    *began = listing.began;
    return true;
}

std::shared_ptr<DataRoot::FolderListing> DataRoot::PartialListing(const std::vector<std::string>& names,
                                                                  const struct stat& folder, OmittedNames omitted)
{
    auto listing = std::make_shared<FolderListing>();
    for (const std::string& name : names) {
        listing->sorted.push_back(static_cast<uint32_t>(listing->names.size()));
        listing->names.append(name).push_back('\0');
    }
    listing->folder = folder;
    listing->read = true;
    // Its maker has made sure the folder's times tell every later change.
    listing->keepable = true;
    listing->omitted = omitted;
    listing->Sort();
    return listing;
}

void DataRoot::Keep(const std::string& dir, std::shared_ptr<FolderListing> listing) const
{
    if (listing && listing->keepable) m_kept[dir] = std::move(listing);
}

std::optional<std::string> DataRoot::Resolve(std::string_view name) const
{
    std::vector<std::string> components;
    size_t start = 0;
    while (start <= name.size()) {
        size_t end = name.find('\\', start);
        if (end == std::string_view::npos) end = name.size();
        std::string_view part = name.substr(start, end - start);
        if (!part.empty()) {
            if (part == "." || part == ".." || part.find('/') != std::string_view::npos ||
                part.find('\0') != std::string_view::npos)
                return std::nullopt;
            components.emplace_back(part);
        }
        start = end + 1;
    }
    if (components.empty()) return std::nullopt;

    std::string path = m_dir;
    for (const std::string& component : components) {
        std::string candidate = path + "/" + component;
        if (!Exists(candidate)) {
            if (auto match = FindCaseless(path, component)) candidate = path + "/" + *match;
        }
        path = std::move(candidate);
    }
    return path;
}

std::string ChooseDataRootDir(const std::string& rootOption)
{
    if (!rootOption.empty()) return rootOption;
    auto env = [](const char* key) -> std::string {
        const char* v = std::getenv(key);
        return v ? std::string(v) : std::string();
    };
    if (std::string v = env("MIRELAN_ROOT"); !v.empty()) return v;
    if (std::string v = env("XDG_DATA_HOME"); !v.empty()) return v.append("/mirelan");
    std::string home = env("HOME");
    if (home.empty()) home.push_back('.');
    return home.append("/.local/share/mirelan");
}

std::string XdgBaseDir(const char* variable, const char* underHome)
{
    const char* value = std::getenv(variable);
    if (value && value[0] == '/') return value;
    const char* home = std::getenv("HOME");
    return std::string(home && *home ? home : "/") + "/" + underHome;
}

bool SessionBusAnnounced()
{
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (address && *address) return true;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    return runtime && *runtime && ::access((std::string(runtime) + "/bus").c_str(), F_OK) == 0;
}

bool MakeDirectories(const std::string& path, std::string* error)
{
    std::string partial;
    size_t pos = 0;
    while (pos != std::string::npos) {
        pos = path.find('/', pos + 1);
        partial = path.substr(0, pos);
        if (partial.empty()) continue;
        // A folder we create holds the user's tasks: only its owner may enter it.
        // Folders that already exist keep the modes their owner gave them.
        if (::mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST) {
            if (error) *error = "\"" + partial + "\": " + std::strerror(errno);
            return false;
        }
    }
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        if (error) *error = "\"" + path + "\": " + std::strerror(ENOTDIR);
        return false;
    }
    return true;
}

}  // namespace mirelan
