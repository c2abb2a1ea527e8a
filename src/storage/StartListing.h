#pragma once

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
class StartListing {
public:
    // Starts reading the data folder of the root folder `rootDir`; nothing
    // happens when it is not there.
    explicit StartListing(const std::string& rootDir);
    ~StartListing();
    StartListing(const StartListing&) = delete;
    StartListing& operator=(const StartListing&) = delete;

    // Waits for the read and hands it to the root (of the same folder), whose
    // lookups use it while the folder shows no change since.
    void Ready(const DataRoot& root);

    // What the read found, by the shape of the names alone: whether each is a
    // plain file is for its user to see when it gets to it, as the folder may
    // have changed since. Each after Ready().
    std::vector<std::string> TemporaryFiles() const;  // shaped as a replace's side file
    std::vector<ConflictCopy> ConflictCopies() const; // sorted by name
    std::vector<DayFile> DayFiles() const;

private:
    const std::vector<std::string>& Names() const;

    std::string m_dir;  // the folder's path; empty when it could not be named
    std::shared_ptr<DataRoot::FolderListing> m_listing;
    mutable std::vector<std::string> m_names;
    mutable bool m_named = false;
    std::thread m_reader;
    bool m_ready = false;
};

}  // namespace mirelan
