#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "cli/TaskBook.h"
#include "values/Date.h"

namespace mirelan {
class BookReader;
class TextFiles;
}

namespace mirelan::cli {

// Every list of the book for the commands that go through them all (`list
// --all-open`, `export`): each list reads as LoadList reads it, conflict
// copies merged in first, but the files are read by one BookReader over the
// cores instead of one by one.
class BookLists {
public:
    // Merges the conflict copies, then lists the data folder.
    BookLists(TextFiles& files, CopyMerges& merges);
    ~BookLists();

    // The days that have a day file, oldest first.
    std::vector<Date> DayFileDates() const;

    // One list, or none and the description naming its file and the reason
    // when the file is there but cannot be read (see LoadList).
    using Take = std::function<void(size_t index, const TaskList* list, const std::string& unreadable)>;

    // Hands each target's list to `take` once, with its place in `targets`;
    // from several threads at once, so `take` may only touch what belongs to
    // its index.
    void Read(const std::vector<ListTarget>& targets, const Take& take) const;

private:
    TextFiles& m_files;
    CopyMerges& m_merges;
    std::vector<std::string> m_mergedInMemory;
    std::unique_ptr<BookReader> m_reader;
};

}  // namespace mirelan::cli
