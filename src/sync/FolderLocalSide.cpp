#include "sync/FolderLocalSide.h"

#include <sys/stat.h>

#include <cerrno>
#include <ctime>

#include "platform/File.h"
#include "storage/ChangeJournal.h"
#include "storage/Retention.h"
#include "storage/TaskFile.h"
#include "storage/TextFiles.h"

namespace mirelan::sync {

namespace {

long long Nanoseconds(const timespec& t) { return static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec; }

// The file's bytes as they stand; none when there is no file or it cannot be
// read whole (then it is taken as changed).
std::optional<std::string> BytesOf(const DataRoot& root, const std::string& name)
{
    File file;
    if (!file.Open(root, name, File::Mode::Read, nullptr)) return std::nullopt;
    std::string bytes;
    if (!file.ReadToEnd(bytes)) return std::nullopt;
    return bytes;
}

// A sync's writes bring the lists to what both sides agreed on; they are no
// change of the user's. Taken back, they would make the next sync send the
// removal of other devices' tasks. So they are kept out of any change the
// caller has open (the terminal opens one for every command) and listed in
// the journal only as a note that cannot be taken back.
class OutsideAnyChange {
public:
    OutsideAnyChange() : m_outer(WatchFileChanges(nullptr)) {}
    ~OutsideAnyChange() { WatchFileChanges(m_outer); }
    OutsideAnyChange(const OutsideAnyChange&) = delete;
    OutsideAnyChange& operator=(const OutsideAnyChange&) = delete;

private:
    FileChangeWatcher* m_outer;
};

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
    // A stamp taken in the file's own clock tick cannot show a same-size
    // change made later in that tick: the bytes themselves are kept to
    // compare before a write (taken before the tasks, so that a change
    // between the two shows as one).
    if (stamp.sure) m_unsureReads.erase(list);
    else m_unsureReads[list] = BytesOf(m_root, ListFileName(list));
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
    if (!expected.sure) {
        const auto read = m_unsureReads.find(list);
        if (read == m_unsureReads.end() || read->second != BytesOf(m_root, name)) return WriteResult::ChangedMeanwhile;
    }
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
    {
        OutsideAnyChange outside;
        EnsureDataDirectory(m_root);
        if (!WriteTaskFile(files, name, saved, error)) return WriteResult::Failed;
    }
    m_unsureReads.erase(list);
    after = StampOf(list);
    RecordJournalNote(m_root, "sync", {}, {name}, true);
    return WriteResult::Written;
}

std::optional<Date> FolderLocalSide::RetentionCutOff(const Date& today)
{
    TextFiles files(m_root);
    const std::optional<RetentionPeriod> period = PeriodFromName(WithoutLineEnds(ReadRetentionSetting(files)));
    if (!period) return std::nullopt;
    return mirelan::RetentionCutOff(*period, today);
}

std::string FolderLocalSide::OccurrenceOf(const TaskForm& form)
{
    const std::optional<Date> day = DateOfList(form.list);
    if (!day) return {};
    if (!m_repeats) {
        m_repeats.emplace();
        // Rules that cannot be read give no identities: their occurrences go
        // up as plain tasks, as any task does, and the rules' own commands
        // name the fault.
        std::string error;
        if (!LoadRepeatBook(m_root, *m_repeats, &error)) m_repeats->entries.clear();
        if (!m_repeats->entries.empty()) m_calendar.emplace(CalendarOf(m_root));
    }
    if (m_repeats->entries.empty()) return {};
    return OccurrenceIdOf(*m_repeats, *day, form.text, form.remark, *m_calendar);
}

}  // namespace mirelan::sync
