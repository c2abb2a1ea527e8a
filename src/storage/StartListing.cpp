#include "storage/StartListing.h"

#include <algorithm>

#include "platform/File.h"
#include "storage/TaskFile.h"

namespace mirelan {

StartListing::StartListing(const std::string& rootDir)
{
    // Named here, on the caller's thread, by a root of its own: a root's
    // lookups are not for two threads at once.
    if (auto dir = DataRoot(rootDir).Resolve(kDataDirName)) m_dir = *dir;
    if (m_dir.empty()) return;
    m_reader = std::thread([this] { m_listing = DataRoot::ReadListing(m_dir); });
}

StartListing::~StartListing()
{
    if (m_reader.joinable()) m_reader.join();
}

void StartListing::Ready(const DataRoot& root)
{
    if (m_ready) return;
    m_ready = true;
    if (m_reader.joinable()) m_reader.join();
    if (m_listing) root.Keep(m_dir, m_listing);
}

const std::vector<std::string>& StartListing::Names() const
{
    // Made when first asked for, after the first frame: a hundred years of
    // day files are not copied before it.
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
