#include "platform/DataRoot.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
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

std::string AsciiLower(std::string s)
{
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// Every name of the folder by its lowercased form, the smallest spelling of
// each; empty when the folder cannot be read.
std::map<std::string, std::string> ReadListing(const std::string& dir)
{
    std::map<std::string, std::string> names;
    DIR* d = ::opendir(dir.c_str());
    if (!d) return names;
    while (dirent* e = ::readdir(d)) {
        std::string name = e->d_name;
        auto [it, added] = names.try_emplace(AsciiLower(name), name);
        if (!added && name < it->second) it->second = std::move(name);
    }
    ::closedir(d);
    return names;
}

}  // namespace

DataRoot::DataRoot(std::string dir) : m_dir(std::move(dir))
{
    while (m_dir.size() > 1 && m_dir.back() == '/') m_dir.pop_back();
}

DataRoot::ListingScope::ListingScope(const DataRoot& root) : m_root(root), m_outer(root.m_listings)
{
    // Inside another scope, that one's listings serve.
    if (!m_outer) root.m_listings = &m_listings;
}

DataRoot::ListingScope::~ListingScope() { m_root.m_listings = m_outer; }

std::optional<std::string> DataRoot::FindCaseless(const std::string& dir, const std::string& component) const
{
    if (!m_listings) return ScanCaseless(dir, component);
    auto listing = m_listings->find(dir);
    if (listing == m_listings->end()) listing = m_listings->emplace(dir, ReadListing(dir)).first;
    auto it = listing->second.find(AsciiLower(component));
    if (it == listing->second.end()) return std::nullopt;
    return it->second;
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

bool MakeDirectories(const std::string& path, std::string* error)
{
    std::string partial;
    size_t pos = 0;
    while (pos != std::string::npos) {
        pos = path.find('/', pos + 1);
        partial = path.substr(0, pos);
        if (partial.empty()) continue;
        if (::mkdir(partial.c_str(), 0777) != 0 && errno != EEXIST) {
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
