#include "storage/StartListing.h"

#include <sys/stat.h>

#include <algorithm>
#include <ctime>

#include "platform/File.h"
#include "platform/FolderKey.h"
#include "storage/StartNamesCache.h"
#include "storage/TaskFile.h"

namespace mirelan {

StartListing::StartListing(const std::string& rootDir) : m_rootDir(rootDir)
{
    // Named here, on the caller's thread, by a root of its own: a root's
    // lookups are not for two threads at once. The environment too is read
    // here, where nothing else may be changing it.
    if (auto dir = DataRoot(rootDir).Resolve(kDataDirName)) m_dir = *dir;
    if (m_dir.empty()) return;
    m_cachePath = StartNamesFolder();
    m_reader = std::thread([this] { Read(); });
}

void StartListing::Read()
{
    m_cachePath += FolderKey(m_rootDir);
    if (ReadCache()) {
        m_read.set_value();
        return;
    }
    std::shared_ptr<DataRoot::FolderListing> listing = DataRoot::ReadListing(m_dir);
    m_listing = listing;
    // The window goes on at once; the cache for the next start is written
    // meanwhile, from names the window does not touch.
    m_read.set_value();
    Cache(*listing, DataRoot::NamesOf(*listing));
}

bool StartListing::ReadCache()
{
    struct stat now {};
    if (::stat(m_dir.c_str(), &now) != 0) return false;
    std::optional<StartNames> cached = ReadStartNames(m_cachePath);
    if (!cached || cached->dir != m_dir || !StartNamesTrusted(*cached, now)) return false;
    m_cached = std::move(cached->names);
    m_listing = DataRoot::PartialListing(m_cached, now, PlainDayFilesStartingWith);
    m_quick = true;
    return true;
}

// The names of a full read the cache keeps, when the read's folder times
// allow; left as it is when it already says the same.
void StartListing::Cache(const DataRoot::FolderListing& listing, const std::vector<std::string>& names) const
{
    StartNames next;
    if (!DataRoot::TimesOf(listing, &next.folder, &next.began) || !StartNamesCacheable(next.folder, next.began)) return;
    next.dir = m_dir;
    for (const std::string& name : names)
        if (!IsPlainDayFileName(name)) next.names.push_back(name);
    std::sort(next.names.begin(), next.names.end());
    if (std::optional<StartNames> old = ReadStartNames(m_cachePath); old && old->dir == next.dir &&
        old->names == next.names && StartNamesTrusted(*old, next.folder))
        return;
    WriteStartNames(m_cachePath, next);
}

bool StartListing::Complete(const DataRoot& root)
{
    if (!m_quick) return false;
    if (m_reader.joinable()) m_reader.join();
    m_quick = false;
    m_listing = DataRoot::ReadListing(m_dir);
    m_names.clear();
    m_named = false;
    std::vector<std::string> odd;
    for (const std::string& name : Names())
        if (!IsPlainDayFileName(name)) odd.push_back(name);
    std::sort(odd.begin(), odd.end());
    Cache(*m_listing, Names());
    root.Keep(m_dir, m_listing);
    return odd != m_cached;
}

void StartListing::CacheAtEnd()
{
    if (m_dir.empty()) return;
    if (m_reader.joinable()) m_reader.join();
    struct stat now {};
    timespec clock {};
    ::clock_gettime(CLOCK_REALTIME_COARSE, &clock);
    if (::stat(m_dir.c_str(), &now) != 0 || !StartNamesCacheable(now, clock)) return;
    if (std::optional<StartNames> cached = ReadStartNames(m_cachePath);
        cached && cached->dir == m_dir && StartNamesTrusted(*cached, now))
        return;
    const std::shared_ptr<DataRoot::FolderListing> listing = DataRoot::ReadListing(m_dir);
    Cache(*listing, DataRoot::NamesOf(*listing));
}

void StartListing::Settle()
{
    if (m_reader.joinable()) m_reader.join();
}

StartListing::~StartListing()
{
    if (m_reader.joinable()) m_reader.join();
}

void StartListing::Ready(const DataRoot& root)
{
    if (m_ready) return;
    m_ready = true;
    if (m_reader.joinable()) m_read.get_future().wait();
    if (m_listing) root.Keep(m_dir, m_listing);
}

const std::vector<std::string>& StartListing::Names() const
{
    // Made when first asked for, after the first frame: a hundred years of
    // day files are not copied before it.
    // Until then the listing holds only the cache's names: none are given.
    if (m_quick) return m_names;
    if (!m_named && m_listing) m_names = DataRoot::NamesOf(*m_listing);
    m_named = true;
    return m_names;
}

std::vector<std::string> StartListing::TemporaryFiles() const
{
    std::vector<std::string> found;
    for (const std::string& name : Names())
        if (IsReplaceTemporaryName(name)) found.push_back(name);
    return found;
}

std::vector<ConflictCopy> StartListing::ConflictCopies() const
{
    std::vector<ConflictCopy> copies;
    for (const std::string& name : Names()) {
        // The program's names have no backslash: one in a name would be read
        // as a folder separator.
        if (name.find('\\') != std::string::npos) continue;
        if (auto owner = ConflictCopyOwner(name)) copies.push_back({name, std::move(*owner)});
    }
    std::sort(copies.begin(), copies.end(), [](const ConflictCopy& a, const ConflictCopy& b) { return a.name < b.name; });
    return copies;
}

std::vector<DayFile> StartListing::DayFiles() const
{
    std::vector<DayFile> files;
    for (const std::string& name : Names())
        if (auto date = DayFileDate(name)) files.push_back({name, std::move(*date)});
    return files;
}

}  // namespace mirelan
