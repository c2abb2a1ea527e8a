/*
 * Gathers the tasks of many lists into memory and searches them there. A load takes each list from
 * one of three sources: the caller's own reader, the cache when it has an entry for the file's
 * name and stamp, or the file itself through BookReader's threads. Every list fills its own part,
 * and the parts are joined at the end into tasks and folded texts that share one index. Find then
 * runs over these without touching a file, so it sees only what the last load kept. A task's
 * number counts the tasks of its list, and SlotOfTaskNumber turns that number into a slot.
 */
#include "storage/BookSearch.h"

#include <algorithm>
#include <iterator>

#include "calendar/TaskDateRange.h"
#include "platform/File.h"
#include "storage/BookReader.h"
#include "storage/Retention.h"
#include "storage/TaskFile.h"

namespace mirelan {

namespace {

// 13 December 2026 gives 20261213; month and day take two digits each, so comparing keys compares
// dates.
int DateKey(const Date& d) { return d.year * 10000 + d.month * 100 + d.day; }

// The mark stands at index 8 and the text starts at index 9. Records that pass here take a slot
// even when their text is empty, which is why SlotOfTaskNumber counts slots with this test but
// task numbers with HoldsTask.
bool IsTaskRecord(const RawRecord& record)
{
    return !IsDailyRecord(record) && (record[8] == kOpenMark || record[8] == kDoneMark);
}

// A record line whose text is empty holds no task, whatever its mark: the
// window shows it as an empty row and the next save drops it.
bool HoldsTask(const RawRecord& record) { return IsTaskRecord(record) && record[9] != u'\t' && record[9] != 0; }

}  // namespace

std::vector<TaskEntry> TasksInFileOrder(const RawRecordList& raw)
{
    std::vector<TaskEntry> tasks;
    for (int i = 0; i < raw.count; ++i) {
        const RawRecord& record = raw.records[static_cast<size_t>(i)];
        if (HoldsTask(record))
            tasks.push_back(TaskEntry {GetRecordStatus(record), GetRecordText(record), GetRecordRemark(record)});
    }
    // Tasks beyond the records are numbered on from them, though SlotOfTaskNumber has no slot for
    // them: with three records holding tasks and two more tasks here, number 4 gives -1.
    for (TaskEntry& entry : TasksInBytes(raw.rest))
        if (entry.IsTask()) tasks.push_back(std::move(entry));
    return tasks;
}

int SlotOfTaskNumber(const RawRecordList& raw, int number)
{
    // The build fills the slots with the open records in file order, then the
    // done ones; records without text take a slot too.
    int seen = 0;
    for (int i = 0; i < raw.count; ++i) {
        const RawRecord& record = raw.records[static_cast<size_t>(i)];
        if (!HoldsTask(record) || ++seen != number) continue;
        int slot = 0;
        for (int j = 0; j < raw.count; ++j) {
            const RawRecord& other = raw.records[static_cast<size_t>(j)];
            if (!IsTaskRecord(other)) continue;
            // For the records open A, done B, open C, task 2 is B: A and C both go before it, so
            // its slot is 2. Task 3 is C: only A goes before it, so its slot is 1.
            const bool before = other[8] == kOpenMark ? (record[8] == kDoneMark || j < i) : (record[8] == kDoneMark && j < i);
            if (before) ++slot;
        }
        return slot < TaskList::kSlots ? slot : -1;
    }
    return -1;
}

std::vector<Date> DayFileDatesNewestFirst(const DataRoot& root)
{
    std::vector<Date> dates;
    for (const std::string& name : ListNames(root, kDataDirName, "todov*.txt")) {
        const std::optional<std::string> digits = DayFileDate(name);
        if (!digits) continue;
        const Date date {std::stoi(digits->substr(0, 4)), std::stoi(digits->substr(4, 2)), std::stoi(digits->substr(6, 2))};
        // "todov20261399.txt" names no day any list can show.
        if (IsTaskDate(date)) dates.push_back(date);
    }
    std::sort(dates.begin(), dates.end(), [](const Date& a, const Date& b) { return DateKey(a) > DateKey(b); });
    // Removes only neighbouring duplicates, so it relies on the sort above.
    dates.erase(std::unique(dates.begin(), dates.end()), dates.end());
    return dates;
}

namespace {

bool HasStatus(const TaskEntry& entry, BookScope::Status status)
{
    return status == BookScope::Status::Any || entry.IsOpen() == (status == BookScope::Status::Open);
}

}  // namespace

namespace {

// What one list gives the index; filled on whichever thread read the list.
struct ListPart {
    std::vector<BookTask> tasks;
    std::vector<std::u16string> folded;
    std::string problem;
    std::optional<FileStamp> stamp;  // set when `block` is to be kept in the cache
    std::string block;
};

// May run on several threads at once, each with a part of its own. Without `keepOnly` every task
// is kept and `status` is not applied; Find can still narrow by status later.
void AddList(ListPart& part, const BookList& list, const RawRecordList& raw, const TaskMatcher* keepOnly,
             BookScope::Status status, bool keepBlock)
{
    int number = 0;
    for (TaskEntry& entry : TasksInFileOrder(raw)) {
        // Counted before the filter, so a task has the same number whatever the search leaves out.
        ++number;
        std::u16string folded = TaskMatcher::FoldForSearch(entry.text, entry.remark);
        // Every task goes into the block, also those the filter drops next, so that a block kept
        // from a narrow search can serve a different one.
        if (keepBlock) SearchCache::AppendTask(part.block, entry, folded);
        if (keepOnly && !(HasStatus(entry, status) && keepOnly->MatchesFolded(folded))) continue;
        part.folded.push_back(std::move(folded));
        part.tasks.push_back(BookTask {list.sideB, list.sideB ? Date {} : list.date, number, std::move(entry)});
    }
}

// The same from a list's tasks as the cache kept them.
void AddCachedList(ListPart& part, const BookList& list, std::string_view block, const TaskMatcher* keepOnly,
                   BookScope::Status status)
{
    SearchCache::Reader tasks(block);
    TaskEntry entry;
    std::u16string folded;
    int number = 0;
    while (tasks.Next(folded)) {
        ++number;
        // The folded text is tested before the task itself is taken from the block, which spares
        // that work for tasks that don't match. The status needs the entry and so comes after.
        if (keepOnly && !keepOnly->MatchesFolded(folded)) continue;
        tasks.Task(entry);
        if (keepOnly && !HasStatus(entry, status)) continue;
        part.folded.push_back(folded);
        part.tasks.push_back(BookTask {list.sideB, list.sideB ? Date {} : list.date, number, entry});
    }
}

}  // namespace

void BookIndex::Load(const DataRoot& root, const BookScope& scope, const TaskMatcher* keepOnly, const OwnReading& own,
                     SearchCache* cache)
{
    m_tasks.clear();
    m_folded.clear();
    m_problems.clear();
    const BookReader reader(root);
    std::vector<BookList> lists;
    // Side B has no date, so a scope with either bound leaves it out. Otherwise it comes first in
    // the results.
    if (!scope.from && !scope.to) lists.push_back(BookList {true, {}});
    for (const Date& date : reader.DayFileDatesNewestFirst()) {
        if ((scope.from && DateKey(date) < DateKey(*scope.from)) || (scope.to && DateKey(date) > DateKey(*scope.to)))
            continue;
        lists.push_back(BookList {false, date});
    }

    // Without the open folder no list gets a stamp, so nothing could be found or kept; the cache
    // is left untouched.
    if (cache && !reader.ReadsThroughFolder()) cache = nullptr;
    // Sized once before any reading: the threads write to separate elements, so they need no lock,
    // and no element moves under them.
    std::vector<ListPart> parts(lists.size());
    auto add = [&](size_t i, const RawRecordList& raw, const std::string& problem, const FileStamp* stamp = nullptr) {
        parts[i].problem = problem;
        if (cache && stamp) parts[i].stamp = *stamp;
        AddList(parts[i], lists[i], raw, keepOnly, scope.status, cache && stamp);
    };
    std::vector<BookList> shared;
    std::vector<size_t> sharedAt;
    RawRecordList raw;
    std::string problem;
    for (size_t i = 0; i < lists.size(); ++i) {
        if (!own.paths.empty()) {
            const std::string path = lists[i].FileName();
            if (std::find(own.paths.begin(), own.paths.end(), path) != own.paths.end()) {
                problem.clear();
                own.reader(path, raw, &problem);
                // Passed without a stamp, so what the caller's reader gives never enters the
                // cache.
                add(i, raw, problem);
                continue;
            }
        }
        if (cache) {
            const std::optional<FileStamp> stamp = reader.StampOf(lists[i]);
            const std::string& name = reader.NameOf(lists[i]);
            if (const SearchCache::Kept* kept = stamp ? cache->Find(name, *stamp) : nullptr) {
                AddCachedList(parts[i], lists[i], kept->second.block, keepOnly, scope.status);
                cache->Keep(kept);
                continue;
            }
        }
        shared.push_back(lists[i]);
        // Remembers the list's place in `lists`: if only the third list must be read, it is
        // shared[0] and sharedAt[0] is 2.
        sharedAt.push_back(i);
    }
    reader.Read(shared, BookReader::StampedTake([&](size_t j, const RawRecordList& r, const std::string& p, const FileStamp* stamp) {
                    add(sharedAt[j], r, p, stamp);
                }));
    if (cache) {
        // Read has joined its threads by now, so the new blocks enter the cache from this thread
        // alone.
        for (size_t i = 0; i < lists.size(); ++i) {
            if (parts[i].stamp) cache->Keep(reader.NameOf(lists[i]), *parts[i].stamp, std::move(parts[i].block));
        }
        // The lists the scope left out stay as they were kept; whether they
        // still hold is checked when a search reads them.
        if (scope.from || scope.to) {
            const BookList sideB {true, {}};
            cache->KeepUnseen(reader.NameOf(sideB));
            for (const Date& date : reader.DayFileDatesNewestFirst()) {
                if ((scope.from && DateKey(date) < DateKey(*scope.from)) || (scope.to && DateKey(date) > DateKey(*scope.to)))
                    cache->KeepUnseen(reader.NameOf(BookList {false, date}));
            }
        }
    }

    size_t total = 0;
    for (const ListPart& part : parts) total += part.tasks.size();
    m_tasks.reserve(total);
    m_folded.reserve(total);
    // Joined in the order of `lists`, whichever thread finished first: Side B if present, then the
    // days from newest to oldest. Both vectors grow by the same count, which keeps m_folded[i] the
    // text of m_tasks[i].
    for (ListPart& part : parts) {
        std::move(part.tasks.begin(), part.tasks.end(), std::back_inserter(m_tasks));
        std::move(part.folded.begin(), part.folded.end(), std::back_inserter(m_folded));
        if (!part.problem.empty()) m_problems.push_back(std::move(part.problem));
    }
}

// Gives rising indexes into the loaded tasks, valid until the next Load. Tasks that Load dropped
// through `keepOnly` cannot turn up here, however wide the matcher.
std::vector<size_t> BookIndex::Find(const TaskMatcher& matcher, BookScope::Status status) const
{
    std::vector<size_t> found;
    for (size_t i = 0; i < m_tasks.size(); ++i) {
        if (HasStatus(m_tasks[i].entry, status) && matcher.MatchesFolded(m_folded[i])) found.push_back(i);
    }
    return found;
}

}  // namespace mirelan
