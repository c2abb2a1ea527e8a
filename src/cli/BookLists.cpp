#include "cli/BookLists.h"

#include <algorithm>

#include "cli/CopyMerge.h"
#include "storage/BookReader.h"
#include "storage/TextFiles.h"

namespace mirelan::cli {

BookLists::BookLists(TextFiles& files, CopyMerges& merges) : m_files(files), m_merges(merges)
{
    // A day that so far has only a conflict copy gets its file here, before
    // the folder is listed.
    m_merges.MergeAll(files);
    m_mergedInMemory = m_merges.ListsMergedInMemory(files);
    m_reader = std::make_unique<BookReader>(files.Root());
}

BookLists::~BookLists() = default;

std::vector<Date> BookLists::DayFileDates() const
{
    const std::vector<Date>& newest = m_reader->DayFileDatesNewestFirst();
    return std::vector<Date>(newest.rbegin(), newest.rend());
}

void BookLists::Read(const std::vector<ListTarget>& targets, const Take& take) const
{
    std::vector<BookList> shared;
    std::vector<size_t> sharedAt;
    std::string unreadable;
    for (size_t i = 0; i < targets.size(); ++i) {
        const std::string name = targets[i].FileName();
        // Copies merged in memory are read the one way that merges them,
        // here on the calling thread: the merge keeps notes for the user.
        if (std::find(m_mergedInMemory.begin(), m_mergedInMemory.end(), name) != m_mergedInMemory.end()) {
            const std::optional<TaskList> list = LoadList(m_merges, m_files, targets[i], &unreadable);
            take(i, list ? &*list : nullptr, unreadable);
            continue;
        }
        shared.push_back(BookList {targets[i].sideB, targets[i].sideB ? Date {} : targets[i].date});
        sharedAt.push_back(i);
    }
    m_reader->Read(shared, [&](size_t j, const RawRecordList& raw, const std::string& problem) {
        if (!problem.empty()) {
            take(sharedAt[j], nullptr, problem);
            return;
        }
        const TaskList list = FileOrderList(raw);
        take(sharedAt[j], &list, problem);
    });
}

}  // namespace mirelan::cli
