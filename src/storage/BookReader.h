#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/DataRoot.h"
#include "storage/SearchCache.h"
#include "values/Date.h"
#include "values/TaskRecord.h"

namespace mirelan {

// One list of the book: a day's file, or Side B's.
struct BookList {
    bool sideB = false;
    Date date;  // unset on Side B

    // "TODO\todov20261213.txt" or "TODO\todow.txt".
    std::string FileName() const;
};

// Reads many lists of the book in one go, for a search of every day or a
// listing of every open task. Ten years of day files are 3 650 files of a few
// hundred bytes each, so what costs is the system calls per file and the
// decoding, not the bytes: the data folder is opened and listed once, each
// file is opened by its listed name relative to the folder (no lookup of the
// path, no test of the name first), checked with one fstat and read with one
// read, and the files are shared out among the cores.
//
// Every list reads exactly as ReadRawRecords reads it: the same spellings of
// names are chosen, a missing file, a folder in a file's place or a link to
// nothing is an empty list, a link is followed, anything that is not a plain
// file (a pipe, a device) or cannot be opened or read is named as a problem,
// and an over-long or badly encoded file gives what the load gives.
class BookReader {
public:
    // Lists the data folder; nothing else is read yet.
    explicit BookReader(const DataRoot& root);
    ~BookReader();
    BookReader(const BookReader&) = delete;
    BookReader& operator=(const BookReader&) = delete;

    // The days that have a day file, newest first; a name spelt twice in
    // other letter cases is one day.
    const std::vector<Date>& DayFileDatesNewestFirst() const { return m_dates; }

    // One list's records as ReadRawRecords gives them and, when its file is
    // there but cannot be read (or not whole), the description naming the
    // file and the reason; else `problem` is empty.
    using Take = std::function<void(size_t index, const RawRecordList& raw, const std::string& problem)>;

    // Reads every list and hands each to `take` once, with its place in
    // `lists`. `take` is called from several threads at once and in no set
    // order, so it may only touch what belongs to its index. `threads` caps
    // the threads used; 0 means one per core.
    void Read(const std::vector<BookList>& lists, const Take& take, unsigned threads = 0) const;

    // As above; `stamp` is set when what was read may be kept for a later
    // read: a plain file read whole without a problem, whose ctime was
    // already in the past of the kernel's coarse clock when it was read.
    using StampedTake = std::function<void(size_t index, const RawRecordList& raw, const std::string& problem,
                                           const FileStamp* stamp)>;
    void Read(const std::vector<BookList>& lists, const StampedTake& take, unsigned threads = 0) const;

    // Whether the folder was opened, so that lists are read through it.
    bool ReadsThroughFolder() const { return m_dirFd >= 0; }

    // The stamp of the list's file as reading it now would find it (a link
    // followed, as the read's open follows it); nothing when it is not a
    // plain file or cannot be looked at.
    std::optional<FileStamp> StampOf(const BookList& list) const;

    // The name of the list's file as the folder spells it: the program's
    // own spelling when an entry has it, else the smallest of the other
    // spellings, as DataRoot::Resolve chooses.
    const std::string& NameOf(const BookList& list) const;

private:
    class Worker;

    const DataRoot& m_root;
    int m_dirFd = -1;
    std::string m_dirPath;  // the folder's path, for the messages
    std::vector<Date> m_dates;
    std::vector<std::pair<int, std::string>> m_dayNames;  // by date key, rising
    std::string m_sideBName;
};

}  // namespace mirelan
