#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "storage/SearchCache.h"
#include "storage/TextFiles.h"
#include "values/Date.h"
#include "values/TaskList.h"
#include "values/TaskMatch.h"
#include "values/TaskRecord.h"

namespace mirelan {

// The tasks of a list in the order its file holds them: the lines a load
// keeps, then those the file holds beyond them. A task's number is its place
// here, from 1: ticking does not move a task in its file, so the number stays
// while the task does.
std::vector<TaskEntry> TasksInFileOrder(const RawRecordList& raw);

// The slot (from 0) that TaskList::Build gives the task numbered `number`;
// -1 when the file holds it past the slots a list shows, or holds no such task.
int SlotOfTaskNumber(const RawRecordList& raw, int number);

// The dates that have a day file, newest first; a name spelt twice in other
// letter cases is one file.
std::vector<Date> DayFileDatesNewestFirst(const DataRoot& root);

// One task of the book as a search finds it.
struct BookTask {
    bool sideB = false;
    Date date;       // the day whose file holds it; unset on Side B
    int number = 0;  // its place among the tasks of its file, from 1
    TaskEntry entry;
};

// Reads one list as the caller reads lists (the terminal merges conflict
// copies in, the window reads the files as they stand).
using ListReader = std::function<void(std::string_view path, RawRecordList& raw, std::string* unreadable)>;

// Which tasks a search looks at.
struct BookScope {
    std::optional<Date> from;  // first day; with either bound Side B is left out,
    std::optional<Date> to;    // since its tasks have no day
    enum class Status { Any, Open, Done } status = Status::Any;
};

// Lists a caller reads its own way, on the calling thread: the terminal merges
// a list's conflict copies in memory while the window holds the lock.
struct OwnReading {
    std::vector<std::string> paths;  // the program's names of the files
    ListReader reader;
};

// Every task of the book, read once, with its text and remark folded for
// matching, so that each further search is a pass over memory.
// The order is the order results are shown in: Side B first, since its tasks
// are as current as today's, then the days, newest first; within a list, file
// order.
class BookIndex {
public:
    // With `keepOnly`, only the tasks that match it (and the scope's status)
    // are kept: a single search over the book then holds no more than its
    // results in memory. The lists are read by a BookReader, over the cores.
    // With `cache`, a list whose file is unchanged since the cache kept it is
    // taken from there, and what was read anew is handed to it to keep (the
    // caller saves it); lists read the caller's own way are never.
    void Load(const DataRoot& root, const BookScope& scope, const TaskMatcher* keepOnly = nullptr,
              const OwnReading& own = {}, SearchCache* cache = nullptr);

    const std::vector<BookTask>& Tasks() const { return m_tasks; }
    // The files that could not be read, or not whole, each described with its
    // name and the reason; what could be read of them is searched all the same.
    const std::vector<std::string>& Problems() const { return m_problems; }

    // The places in Tasks() of the tasks that match, in order.
    std::vector<size_t> Find(const TaskMatcher& matcher, BookScope::Status status = BookScope::Status::Any) const;

private:
    std::vector<BookTask> m_tasks;
    std::vector<std::u16string> m_folded;
    std::vector<std::string> m_problems;
};

}  // namespace mirelan
