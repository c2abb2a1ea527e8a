#include "storage/BookReader.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <ctime>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>

#include "calendar/TaskDateRange.h"
#include "platform/CodePage.h"
#include "platform/File.h"
#include "storage/Retention.h"
#include "storage/TaskFile.h"
#include "storage/TextFiles.h"

namespace mirelan {

namespace {

constexpr char kSideBBareName[] = "todow.txt";

// Lists are handed out to the threads a few at a time: few enough that the
// threads finish together, enough that they seldom meet at the counter.
constexpr size_t kChunk = 16;

int DateKey(const Date& d) { return d.year * 10000 + d.month * 100 + d.day; }

std::string BareName(const std::string& programName) { return programName.substr(programName.rfind('\\') + 1); }

}  // namespace

std::string BookList::FileName() const { return sideB ? std::string(kSideBFileName) : MakeDayFileName(date); }

BookReader::BookReader(const DataRoot& root) : m_root(root), m_sideBName(kSideBBareName)
{
    const std::optional<std::string> dir = root.Resolve(kDataDirName);
    if (!dir) return;
    m_dirPath = *dir;
    m_dirFd = ::open(dir->c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (m_dirFd < 0) return;
    const int listFd = ::dup(m_dirFd);
    DIR* d = listFd >= 0 ? ::fdopendir(listFd) : nullptr;
    if (!d) {
        if (listFd >= 0) ::close(listFd);
        ::close(m_dirFd);
        m_dirFd = -1;
        return;
    }
    bool sideBExact = false, sideBFound = false;
    while (const dirent* e = ::readdir(d)) {
        const std::string_view name = e->d_name;
        if (::strcasecmp(e->d_name, kSideBBareName) == 0) {
            // The program's own spelling wins; of the others, the smallest,
            // whatever order the folder gives them in.
            if (name == kSideBBareName) {
                sideBExact = true;
                m_sideBName = name;
            } else if (!sideBExact && (!sideBFound || name < m_sideBName)) {
                m_sideBName = name;
            }
            sideBFound = true;
            continue;
        }
        const std::optional<std::string> digits = DayFileDate(name);
        if (!digits) continue;
        const Date date {std::stoi(digits->substr(0, 4)), std::stoi(digits->substr(4, 2)), std::stoi(digits->substr(6, 2))};
        // "todov20261399.txt" names no day any list can show.
        if (IsTaskDate(date)) m_dayNames.emplace_back(DateKey(date), name);
    }
    ::closedir(d);

    std::sort(m_dayNames.begin(), m_dayNames.end(), [](const auto& a, const auto& b) {
        return a.first != b.first ? a.first < b.first : a.second < b.second;
    });
    // One name per day, chosen as above.
    std::vector<std::pair<int, std::string>> chosen;
    for (auto& entry : m_dayNames) {
        // The letters are the only part that can be spelt otherwise.
        const bool own = entry.second.compare(0, 5, "todov") == 0 && entry.second.compare(13, 4, ".txt") == 0;
        if (!chosen.empty() && chosen.back().first == entry.first) {
            if (own) chosen.back().second = std::move(entry.second);
            continue;
        }
        chosen.push_back(std::move(entry));
    }
    m_dayNames = std::move(chosen);
    m_dates.reserve(m_dayNames.size());
    for (auto it = m_dayNames.rbegin(); it != m_dayNames.rend(); ++it)
        m_dates.push_back(Date {it->first / 10000, it->first / 100 % 100, it->first % 100});
}

BookReader::~BookReader()
{
    if (m_dirFd >= 0) ::close(m_dirFd);
}

const std::string& BookReader::NameOf(const BookList& list) const
{
    if (list.sideB) return m_sideBName;
    const int key = DateKey(list.date);
    const auto it = std::lower_bound(m_dayNames.begin(), m_dayNames.end(), key,
                                     [](const auto& entry, int k) { return entry.first < k; });
    if (it != m_dayNames.end() && it->first == key) return it->second;
    // A day the folder has no file for: its own name, which opens as missing.
    thread_local std::string own;
    own = BareName(MakeDayFileName(list.date));
    return own;
}

// What one thread needs to read lists: its own decoder, buffers and records.
class BookReader::Worker {
public:
    explicit Worker(const BookReader& reader) : m_reader(reader), m_files(reader.m_root) {}

    const RawRecordList& Raw() const { return m_raw; }
    const std::string& Problem() const { return m_problem; }
    const FileStamp* Stamp() const { return m_keepable && m_problem.empty() ? &m_stamp : nullptr; }

    void Read(const BookList& list)
    {
        m_problem.clear();
        m_keepable = false;
        // Taken before the file is looked at: a change after this moment
        // gets a ctime at or past it.
        timespec began {};
        ::clock_gettime(CLOCK_REALTIME_COARSE, &began);
        const std::string& name = m_reader.NameOf(list);
        const std::string path = m_reader.m_dirPath + "/" + name;
        // Not waiting: a named pipe in a file's place would otherwise stop
        // the search until something wrote into it.
        const int fd = ::openat(m_reader.m_dirFd, name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
        if (fd < 0) {
            // Missing, or a folder: no tasks. Anything else may hide some.
            const int err = errno;
            if (err != ENOENT && err != ENOTDIR && err != EISDIR) m_problem = DescribeFileError(path, err);
            m_raw.Clear();
            return;
        }
        struct stat st {};
        if (::fstat(fd, &st) == 0 && !S_ISREG(st.st_mode)) {
            ::close(fd);
            if (!S_ISDIR(st.st_mode)) m_problem = "\"" + path + "\": not a plain file";
            m_raw.Clear();
            return;
        }
        const int err = ReadAll(fd, static_cast<size_t>(std::max<off_t>(st.st_size, 0)));
        ::close(fd);
        // Kept only when read whole as fstat saw it, and when a later change
        // cannot carry the same ctime.
        m_stamp = FileStamp::Of(st);
        m_keepable = err == 0 && m_got == static_cast<size_t>(st.st_size) &&
                     (st.st_ctim.tv_sec < began.tv_sec || (st.st_ctim.tv_sec == began.tv_sec && st.st_ctim.tv_nsec < began.tv_nsec));
        if (err != 0) {
            m_problem = DescribeFileError(path, err);
            m_raw.Clear();
            return;
        }
        ReadRawRecordsFromBytes(m_files, std::string_view(m_bytes.data(), m_got), path, m_decoder, m_raw, &m_problem);
    }

private:
    // Reads as much of the file as the load looks at into m_bytes: one read
    // when the file is as long as fstat said, more only when it grew. The
    // system's error number, or 0.
    int ReadAll(int fd, size_t size)
    {
        size_t want = std::min(size + 1, TextFiles::kLoadLookBytes);
        if (m_bytes.size() < want) m_bytes.resize(want);
        m_got = 0;
        for (;;) {
            const ssize_t n = ::read(fd, m_bytes.data() + m_got, want - m_got);
            if (n < 0) {
                if (errno == EINTR) continue;
                // Plain files ignore the non-blocking flag on local file
                // systems; one that honours it gets a blocking read.
                if ((errno == EAGAIN || errno == EWOULDBLOCK) && ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) == 0)
                    continue;
                return errno;
            }
            if (n == 0) return 0;
            m_got += static_cast<size_t>(n);
            if (m_got < want) {
                if (m_got >= size) return 0;  // all that fstat promised, and no more
                continue;
            }
            if (want == TextFiles::kLoadLookBytes) return 0;
            // It grew since fstat.
            want = std::min(want + std::max(want, size_t {64 * 1024}), TextFiles::kLoadLookBytes);
            if (m_bytes.size() < want) m_bytes.resize(want);
        }
    }

    const BookReader& m_reader;
    TextFiles m_files;
    Cp932Decoder m_decoder;
    RawRecordList m_raw;
    std::string m_bytes;
    size_t m_got = 0;
    std::string m_problem;
    FileStamp m_stamp;
    bool m_keepable = false;
};

std::optional<FileStamp> BookReader::StampOf(const BookList& list) const
{
    struct stat st {};
    if (m_dirFd < 0 || ::fstatat(m_dirFd, NameOf(list).c_str(), &st, 0) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    return FileStamp::Of(st);
}

void BookReader::Read(const std::vector<BookList>& lists, const Take& take, unsigned threads) const
{
    Read(lists, StampedTake([&take](size_t i, const RawRecordList& raw, const std::string& problem, const FileStamp*) {
             take(i, raw, problem);
         }),
         threads);
}

void BookReader::Read(const std::vector<BookList>& lists, const StampedTake& take, unsigned threads) const
{
    if (lists.empty()) return;
    if (m_dirFd < 0) {
        // No folder to read through (missing, or not readable): each list is
        // looked up and loaded on its own, as a single load does.
        TextFiles files(m_root);
        RawRecordList raw;
        std::string problem;
        for (size_t i = 0; i < lists.size(); ++i) {
            ReadRawRecords(files, lists[i].FileName(), raw, &problem);
            take(i, raw, problem, nullptr);
        }
        return;
    }

    unsigned count = threads ? threads : std::max(1u, std::thread::hardware_concurrency());
    count = static_cast<unsigned>(std::min<size_t>(count, (lists.size() + kChunk - 1) / kChunk));
    std::atomic<size_t> next {0};
    std::atomic<bool> stop {false};
    std::exception_ptr failure;
    std::mutex failureLock;
    auto work = [&] {
        try {
            Worker worker(*this);
            while (!stop.load(std::memory_order_relaxed)) {
                const size_t first = next.fetch_add(kChunk, std::memory_order_relaxed);
                if (first >= lists.size()) break;
                for (size_t i = first; i < std::min(first + kChunk, lists.size()); ++i) {
                    worker.Read(lists[i]);
                    take(i, worker.Raw(), worker.Problem(), worker.Stamp());
                }
            }
        } catch (...) {
            // Handed to the caller's thread: a throw out of a thread would end the program.
            const std::lock_guard<std::mutex> lock(failureLock);
            if (!failure) failure = std::current_exception();
            stop = true;
        }
    };
    std::vector<std::thread> helpers;
    for (unsigned i = 1; i < count; ++i) {
        try {
            helpers.emplace_back(work);
        } catch (const std::system_error&) {
            break;  // no more threads to be had: the ones there do the work
        }
    }
    work();
    for (std::thread& helper : helpers) helper.join();
    if (failure) std::rethrow_exception(failure);
}

}  // namespace mirelan
