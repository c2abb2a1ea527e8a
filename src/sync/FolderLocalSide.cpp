#include "sync/FolderLocalSide.h"

#include <sys/stat.h>

#include <cerrno>
#include <ctime>

#include "platform/File.h"
#include "storage/Retention.h"
#include "storage/TaskFile.h"
#include "storage/TextFiles.h"

namespace mirelan::sync {

namespace {

long long Nanoseconds(const timespec& t) { return static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec; }

}  // namespace

ListStamp FolderLocalSide::StampOf(const std::string& list) const
{
    ListStamp stamp;
    const std::optional<std::string> path = m_root.Resolve(ListFileName(list));
    if (!path) return stamp;
    // The kernel stamps files with a clock that moves in ticks: a file
    // changed in the tick it is looked at could change again in the same
    // tick without a new time, so such a stamp is not relied on.
    timespec tick {};
    clock_gettime(CLOCK_REALTIME_COARSE, &tick);
    struct stat st {};
    if (::lstat(path->c_str(), &st) != 0) {
        stamp.sure = errno == ENOENT;
        return stamp;
    }
    if (!S_ISREG(st.st_mode)) {
        // A link or anything else in the file's place is read and reported
        // by the file layer as it always is, never taken as unchanged.
        stamp.sure = false;
        return stamp;
    }
    stamp.size = st.st_size;
    stamp.mtimeNs = Nanoseconds(st.st_mtim);
    stamp.sure = stamp.mtimeNs < Nanoseconds(tick);
    return stamp;
}

bool FolderLocalSide::Stamps(std::map<std::string, ListStamp>& stamps, std::string* error)
{
    stamps.clear();
    if (!DirectoryExists(m_root, kDataDirName)) {
        if (FileExists(m_root, kDataDirName)) {
            *error = DescribeFileError(m_root.Dir() + "/" + std::string(kDataDirName), ENOTDIR);
            return false;
        }
        return true;
    }
    // Every entry of a day file's name, not only plain files: a link in a
    // file's place is read through as the commands read it, and must not
    // count as a list whose tasks were all removed.
    for (const std::string& name : ListNames(m_root, kDataDirName, "todov*.txt")) {
        const std::optional<std::string> date = DayFileDate(name);
        if (!date || !IsList(*date)) continue;
        stamps[*date] = StampOf(*date);
    }
    if (FileExists(m_root, kSideBFileName)) stamps[std::string(kSideBList)] = StampOf(std::string(kSideBList));
    return true;
}

bool FolderLocalSide::Read(const std::string& list, std::vector<TaskEntry>& tasks, ListStamp& stamp, std::string* error)
{
    tasks.clear();
    stamp = StampOf(list);
    TextFiles files(m_root);
    RawRecordList raw;
    std::string unreadable;
    ReadRawRecords(files, ListFileName(list), raw, &unreadable);
    if (!unreadable.empty()) {
        *error = unreadable;
        return false;
    }
    TaskList built;
    built.Build(raw);
    for (int i = 0; i < TaskList::kSlots; ++i) {
        if (built.Slot(i).IsTask()) tasks.push_back(built.Slot(i));
    }
    return true;
}

LocalSide::WriteResult FolderLocalSide::Write(const std::string& list, const std::vector<TaskEntry>& tasks,
                                              const ListStamp& expected, ListStamp& after, std::string* error)
{
    const std::string name = ListFileName(list);
    const ListStamp now = StampOf(list);
    if (now.size != expected.size || now.mtimeNs != expected.mtimeNs) return WriteResult::ChangedMeanwhile;
    TextFiles files(m_root);
    RawRecordList raw;
    std::string unreadable;
    ReadRawRecords(files, name, raw, &unreadable);
    if (!unreadable.empty()) {
        *error = unreadable;
        return WriteResult::Failed;
    }
    // Built from the file as it stands, so the bytes past its shown lines
    // are written back after the new tasks as every save writes them.
    TaskList saved;
    saved.Build(raw);
    for (int i = 0; i < TaskList::kSlots; ++i) {
        saved.Slot(i) = i < static_cast<int>(tasks.size()) ? tasks[static_cast<size_t>(i)] : TaskEntry {};
    }
    EnsureDataDirectory(m_root);
    if (!WriteTaskFile(files, name, saved, error)) return WriteResult::Failed;
    after = StampOf(list);
    return WriteResult::Written;
}

std::optional<Date> FolderLocalSide::RetentionCutOff(const Date& today)
{
    TextFiles files(m_root);
    const std::optional<RetentionPeriod> period = PeriodFromName(WithoutLineEnds(ReadRetentionSetting(files)));
    if (!period) return std::nullopt;
    return mirelan::RetentionCutOff(*period, today);
}

}  // namespace mirelan::sync
