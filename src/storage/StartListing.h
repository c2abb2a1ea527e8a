#pragma once

#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/DataRoot.h"
#include "storage/ConflictCopies.h"
#include "storage/Retention.h"

namespace mirelan {

// The data folder read once as the window starts, on a thread of its own, so
// that ten or a hundred years of day files cost the first frame nothing: the
// read runs while Qt sets up the window. Everything the start needs from the
// folder comes from this one read: the month's marks and the shown list's
// copies through the root's lookups, and the work done after the first frame
// (old day files, stale temporary files, the other lists' conflict copies)
// from the names it found.
//
// The read may come before the window takes the lock: it only reads, and a
// copy that does not get the lock ends without using it.
//
// When the cache of the folder's other names (storage/StartNamesCache.h) may
// answer, the first frame gets by without the read: the names come from the
// cache, the day files spelled as the program writes them are looked for one
// by one, and the folder is read only after the frame, for the work done then.
class StartListing {
public:
    // Starts reading the data folder of the root folder `rootDir`; nothing
    // happens when it is not there.
    explicit StartListing(const std::string& rootDir);
    ~StartListing();
    StartListing(const StartListing&) = delete;
    StartListing& operator=(const StartListing&) = delete;

    // Waits for the read (or the cache) and hands it to the root (of the same
    // folder), whose lookups use it while the folder shows no change since.
    void Ready(const DataRoot& root);
    // Whether the start got by without reading the folder, so far.
    bool FromCache() const { return m_quick; }
    // Reads the folder now if the start got by without, and hands that to the
    // root too: true when it holds a name the cache did not, or lacks one it
    // did (the folder changed since the cache's check), for the window to look
    // again at what it shows.
    bool Complete(const DataRoot& root);
    // As the program ends: the cache made to say what the folder holds now,
    // for the next start to go by, when the folder's last change is old
    // enough for that and the cache does not say it already. A session that
    // saved a list would otherwise cost the next start the folder's read.
    void CacheAtEnd();
    // Waits until the read that began the start has ended, the cache it
    // writes for the next start included.
    void Settle();

    // What the read found, by the shape of the names alone: whether each is a
    // plain file is for its user to see when it gets to it, as the folder may
    // have changed since. Each after Ready() and Complete(): before, nothing.
    std::vector<std::string> TemporaryFiles() const;  // shaped as a replace's side file
    std::vector<ConflictCopy> ConflictCopies() const; // sorted by name
    std::vector<DayFile> DayFiles() const;

private:
    const std::vector<std::string>& Names() const;
    void Read();
    bool ReadCache();
    void Cache(const DataRoot::FolderListing& listing, const std::vector<std::string>& names) const;

    std::string m_dir;  // the folder's path; empty when it could not be named
    std::string m_rootDir;
    std::string m_cachePath;
    std::vector<std::string> m_cached;  // the cache's names, when it answered
    bool m_quick = false;
    std::shared_ptr<DataRoot::FolderListing> m_listing;
    mutable std::vector<std::string> m_names;
    mutable bool m_named = false;
    std::promise<void> m_read;  // the listing is there (the cache may still be written)
    std::thread m_reader;
    bool m_ready = false;
};

}  // namespace mirelan
