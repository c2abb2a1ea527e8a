#include "storage/ConflictCopies.h"

#include <algorithm>
#include <cctype>
#include <map>

#include "platform/CodePage.h"
#include "platform/File.h"
#include "storage/Retention.h"
#include "storage/TaskFile.h"

namespace mirelan {

namespace {

// A copy is a whole day file; one far larger than any list is not one the
// program wrote, and is read no further.
constexpr size_t kCopyReadBytes = 64 * 1024;
constexpr char16_t kReplacement = u'\uFFFD';

std::string Lower(std::string_view text)
{
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    return lower;
}

bool AllDigits(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); });
}

bool AllAlnum(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isalnum(c); });
}

// "-20261214-101500" then, from newer versions of the tool, "-ABCD123" (the
// short id of the computer that made the change).
bool IsSyncStamp(std::string_view s)
{
    if (s.size() != 16 && s.size() != 24) return false;
    if (s[0] != '-' || !AllDigits(s.substr(1, 8)) || s[9] != '-' || !AllDigits(s.substr(10, 6))) return false;
    return s.size() == 16 || (s[16] == '-' && AllAlnum(s.substr(17, 7)));
}

// The words inside the brackets that the tools write: "conflicted copy …"
// (after the owner's name on some), "conflict …", "case conflict …". A word
// must end where the marker's word ends: "(conflicting)" is someone's own name.
bool IsBracketMarker(std::string_view lower)
{
    auto startsWord = [&](std::string_view word) {
        return lower.substr(0, word.size()) == word && (lower.size() == word.size() || lower[word.size()] == ' ');
    };
    if (startsWord("conflicted copy") || startsWord("conflict") || startsWord("case conflict")) return true;
    // "Jane Doe's conflicted copy 2026-12-14"
    const size_t at = lower.find("'s conflicted copy");
    return at != std::string_view::npos && at > 0 &&
           (lower.size() == at + 18 || lower[at + 18] == ' ');
}

// The name with its last conflict marker taken off its end, or none.
std::optional<size_t> MarkerStart(std::string_view lowerBase)
{
    if (!lowerBase.empty() && lowerBase.back() == ')') {
        const size_t open = lowerBase.rfind(" (");
        if (open == std::string_view::npos || open == 0) return std::nullopt;
        const std::string_view inside = lowerBase.substr(open + 2, lowerBase.size() - open - 3);
        if (inside.find_first_of("()") != std::string_view::npos || !IsBracketMarker(inside)) return std::nullopt;
        return open;
    }
    constexpr std::string_view kSync = ".sync-conflict";
    const size_t at = lowerBase.rfind(kSync);
    if (at == std::string_view::npos || at == 0 || !IsSyncStamp(lowerBase.substr(at + kSync.size())))
        return std::nullopt;
    return at;
}

// Open tasks, done tasks, both in record order; what the load would skip
// ("daily" lines, lines without a status mark) is no task.
bool RecordTask(const RawRecord& record, TaskEntry& entry)
{
    if (IsDailyRecord(record) || (record[8] != kOpenMark && record[8] != kDoneMark)) return false;
    entry = TaskEntry {GetRecordStatus(record), GetRecordText(record), GetRecordRemark(record)};
    return entry.IsTask();
}

RawRecord MakeRaw(const std::u16string& line)
{
    RawRecordList one;
    one.Add(line);
    return one.records[0];
}

// Compared as the save writes them: a TAB or line break that a hand edit put
// into a remark is a space once the merged file is written, and a merge that
// a kill interrupted must still know the copy's task in the written file.
bool SameTask(const TaskEntry& a, const TaskEntry& b)
{
    return OneLineField(a.text) == OneLineField(b.text) && OneLineField(a.remark) == OneLineField(b.remark);
}

// Every line of a copy. A line with bytes that decode to no character, or
// that is no record the load would read, makes the copy damaged: its good
// records are merged, and the copy is left for the user to look at.
void ReadCopy(const DataRoot& root, ConflictMerge::Copy& copy)
{
    const std::string path = std::string(kDataDirName) + "\\" + copy.name;
    File file;
    std::string error;
    if (!file.Open(root, path, File::Mode::Read, &error)) {
        copy.damaged = true;
        copy.problem = error;
        return;
    }
    std::string bytes;
    char chunk[4096];
    for (;;) {
        const long n = file.Read(chunk, sizeof chunk);
        if (n < 0) {
            copy.damaged = true;
            copy.problem = DescribeFileError(file.Path(), file.LastError());
            return;
        }
        if (n == 0) break;
        bytes.append(chunk, static_cast<size_t>(n));
        if (bytes.size() > kCopyReadBytes) {
            bytes.resize(kCopyReadBytes);
            copy.damaged = true;
            copy.problem = "\"" + file.Path() + "\": larger than any task list; only its start was read";
            break;
        }
    }
    const std::u16string text = DecodeCp932(bytes);
    size_t start = 0;
    int badLines = 0;
    while (start < text.size()) {
        size_t end = text.find(u'\n', start);
        if (end == std::u16string::npos) end = text.size();
        std::u16string line;
        for (size_t i = start; i < end; ++i)
            if (text[i] != u'\r') line.push_back(text[i]);
        start = end + 1;
        if (line.empty()) continue;
        const RawRecord record = MakeRaw(line);
        TaskEntry entry;
        const bool damaged = line.find(kReplacement) != std::u16string::npos || line.find(u'\0') != std::u16string::npos;
        if (!damaged && RecordTask(record, entry)) {
            copy.tasks.push_back(std::move(entry));
        } else if (!damaged && IsDailyRecord(record)) {
            continue;
        } else {
            ++badLines;
        }
    }
    if (badLines > 0 && copy.problem.empty()) {
        copy.damaged = true;
        copy.problem = "\"" + file.Path() + "\": " + std::to_string(badLines) +
                       (badLines == 1 ? " line" : " lines") + " could not be read as a task";
    }
}

std::u16string CopyText(std::string_view taskFile, const std::vector<TaskEntry>& tasks)
{
    const std::u16string field = DateFieldFor(taskFile);
    std::u16string text;
    for (const TaskEntry& t : tasks) text += MakeRecord(field, t.status, t.text, t.remark);
    return text;
}

// Every marker ends in ")" or holds a "-": a day file's own name has neither,
// so ten years of them are passed over without a look at each.
bool MayBeConflictCopy(std::string_view bareName)
{
    return std::any_of(bareName.begin(), bareName.end(), [](char c) { return c == ')' || c == '-'; });
}

std::string InData(std::string_view bareName) { return std::string(kDataDirName) + "\\" + std::string(bareName); }

}  // namespace

std::optional<std::string> ConflictCopyOwner(std::string_view bareName)
{
    if (!MayBeConflictCopy(bareName)) return std::nullopt;
    const size_t dot = bareName.rfind('.');
    if (dot == std::string_view::npos || dot == 0) return std::nullopt;
    const std::string lower = Lower(bareName);
    size_t baseEnd = dot;
    bool any = false;
    // A copy of a copy carries two markers; the first file is under both.
    while (auto at = MarkerStart(std::string_view(lower).substr(0, baseEnd))) {
        baseEnd = *at;
        any = true;
    }
    if (!any) return std::nullopt;
    return std::string(bareName.substr(0, baseEnd)) + std::string(bareName.substr(dot));
}

std::vector<ConflictCopy> ListConflictCopies(const DataRoot& root)
{
    std::vector<ConflictCopy> copies;
    for (std::string& name : ListPlainFiles(root, kDataDirName, MayBeConflictCopy)) {
        // The program's names have no backslash: one in a name would be read
        // as a folder separator.
        if (name.find('\\') != std::string::npos) continue;
        if (auto owner = ConflictCopyOwner(name)) copies.push_back({std::move(name), std::move(*owner)});
    }
    return copies;
}

std::optional<std::string> TaskFileOfOwner(std::string_view ownerBareName)
{
    if (auto date = DayFileDate(ownerBareName)) return InData("todov" + *date + ".txt");
    const std::string sideB(kSideBFileName);
    if (Lower(ownerBareName) == Lower(sideB.substr(sideB.find('\\') + 1))) return sideB;
    return std::nullopt;
}

ConflictMerge PlanConflictMerge(TextFiles& files, std::string_view taskFile, const std::vector<std::string>& copyNames)
{
    ConflictMerge plan;
    plan.file = std::string(taskFile);
    RawRecordList raw;
    ReadRawRecords(files, taskFile, raw, &plan.unreadable);
    plan.rest = raw.rest;
    for (int i = 0; i < raw.count; ++i) {
        TaskEntry entry;
        if (RecordTask(raw.records[static_cast<size_t>(i)], entry) &&
            plan.merged.size() < static_cast<size_t>(TaskList::kSlots))
            plan.merged.push_back(std::move(entry));
    }
    for (const std::string& name : copyNames) {
        ConflictMerge::Copy copy;
        copy.name = name;
        ReadCopy(files.Root(), copy);
        // Each task of the real file answers for one task of the copy, so a
        // task the user wrote twice is kept twice, and a copy merged before
        // (a kill came before it was removed) adds nothing again.
        std::vector<bool> matched(plan.merged.size(), false);
        auto find = [&](const TaskEntry& task, bool sameStatus) -> int {
            for (size_t i = 0; i < plan.merged.size(); ++i) {
                if (i < matched.size() && !matched[i] && SameTask(plan.merged[i], task) &&
                    (!sameStatus || plan.merged[i].status == task.status))
                    return static_cast<int>(i);
            }
            return -1;
        };
        for (const TaskEntry& task : copy.tasks) {
            int at = find(task, true);
            if (at < 0) at = find(task, false);
            if (at >= 0) {
                matched[static_cast<size_t>(at)] = true;
                // Ticked on one computer and not yet on the other: done wins.
                if (!plan.merged[static_cast<size_t>(at)].IsOpen() || task.IsOpen()) continue;
                plan.merged[static_cast<size_t>(at)].status = std::u16string(1, kDoneMark);
                plan.changed = true;
            } else if (plan.merged.size() < static_cast<size_t>(TaskList::kSlots)) {
                plan.merged.push_back(task);
                matched.push_back(true);
                plan.changed = true;
            } else {
                copy.left.push_back(task);
            }
        }
        plan.copies.push_back(std::move(copy));
    }
    return plan;
}

std::vector<ConflictNotice> PlanNotices(const ConflictMerge& plan)
{
    std::vector<ConflictNotice> notices;
    if (!plan.unreadable.empty()) {
        for (const auto& copy : plan.copies)
            notices.push_back({ConflictNotice::Kind::NotMerged, plan.file, copy.name, plan.unreadable});
        return notices;
    }
    for (const auto& copy : plan.copies) {
        if (copy.damaged) notices.push_back({ConflictNotice::Kind::Damaged, plan.file, copy.name, copy.problem});
        if (!copy.left.empty())
            notices.push_back({ConflictNotice::Kind::WaitingForRoom, plan.file, copy.name, {},
                               static_cast<int>(copy.left.size())});
    }
    return notices;
}

std::vector<ConflictNotice> ApplyConflictMerge(TextFiles& files, const ConflictMerge& plan)
{
    std::vector<ConflictNotice> notices = PlanNotices(plan);
    // The real file's tasks are unknown: writing over it could lose them.
    if (!plan.unreadable.empty() || plan.copies.empty()) return notices;
    std::string error;
    if (plan.changed) {
        // Records past the 30th that the real file holds go back after the
        // merged ones, unchanged, as every save writes them.
        RawRecordList beyond;
        beyond.rest = plan.rest;
        TaskList list;
        list.Build(beyond);
        for (size_t i = 0; i < plan.merged.size(); ++i) list.Slot(static_cast<int>(i)) = plan.merged[i];
        if (!WriteTaskFile(files, plan.file, list, &error)) {
            for (const auto& copy : plan.copies)
                notices.push_back({ConflictNotice::Kind::NotMerged, plan.file, copy.name, error});
            return notices;
        }
    }
    for (const auto& copy : plan.copies) {
        if (copy.damaged) continue;
        const std::string path = InData(copy.name);
        bool done = true;
        if (copy.left.empty()) {
            done = RemoveFile(files.Root(), path, &error) || !FileExists(files.Root(), path);
        } else if (copy.left.size() != copy.tasks.size()) {
            // Written whole or not at all, like the lists themselves.
            done = files.WriteTextFile(path, CopyText(plan.file, copy.left), &error);
        }
        if (!done) notices.push_back({ConflictNotice::Kind::NotMerged, plan.file, copy.name, error});
    }
    return notices;
}

std::vector<ConflictNotice> MergeConflictCopies(TextFiles& files, std::string_view taskFile)
{
    const std::string own = Lower(taskFile.substr(taskFile.rfind('\\') + 1));
    const size_t dot = own.rfind('.');
    // Only names that begin with the file's own name can be its copies.
    const std::string pattern = own.substr(0, dot) + "*" + own.substr(dot);
    std::vector<std::string> names;
    for (std::string& name : ListPlainFilesKept(files.Root(), kDataDirName, pattern)) {
        if (name.find('\\') != std::string::npos) continue;
        const auto owner = ConflictCopyOwner(name);
        if (owner && Lower(*owner) == own) names.push_back(std::move(name));
    }
    if (names.empty()) return {};
    return ApplyConflictMerge(files, PlanConflictMerge(files, taskFile, names));
}

std::vector<ConflictNotice> MergeAllConflictCopies(TextFiles& files)
{
    std::map<std::string, std::vector<std::string>> byTaskFile;
    std::vector<ConflictNotice> notices;
    for (ConflictCopy& copy : ListConflictCopies(files.Root())) {
        if (auto taskFile = TaskFileOfOwner(copy.owner)) {
            byTaskFile[*taskFile].push_back(std::move(copy.name));
        } else if (FileExists(files.Root(), InData(copy.owner))) {
            // The holiday, theme and settings files are not lists of tasks:
            // the real one is used, and the user decides what to take over.
            notices.push_back({ConflictNotice::Kind::CopyOfOtherFile, InData(copy.owner), copy.name, {}});
        }
    }
    for (const auto& [taskFile, names] : byTaskFile) {
        auto more = ApplyConflictMerge(files, PlanConflictMerge(files, taskFile, names));
        notices.insert(notices.end(), more.begin(), more.end());
    }
    return notices;
}

void RemoveConflictCopiesOfRemoved(const DataRoot& root, const std::vector<std::string>& removedDayFiles)
{
    if (removedDayFiles.empty()) return;
    RemoveConflictCopiesOfRemoved(root, removedDayFiles, ListConflictCopies(root));
}

void RemoveConflictCopiesOfRemoved(const DataRoot& root, const std::vector<std::string>& removedDayFiles,
                                   const std::vector<ConflictCopy>& copies)
{
    if (removedDayFiles.empty()) return;
    std::vector<std::string> lower;
    for (const std::string& name : removedDayFiles) lower.push_back(Lower(name));
    std::sort(lower.begin(), lower.end());
    std::vector<std::string> going;
    for (const ConflictCopy& copy : copies) {
        const std::string owner = Lower(copy.owner);
        if (!std::binary_search(lower.begin(), lower.end(), owner)) continue;
        // A day file that could not be deleted is kept, and so is its copy.
        if (FileExists(root, InData(copy.owner))) continue;
        going.push_back(copy.name);
    }
    RemoveFilesIn(root, kDataDirName, going);
}

void MergedRecords(const ConflictMerge& plan, RawRecordList& raw)
{
    raw.Clear();
    const std::u16string field = DateFieldFor(plan.file);
    for (const TaskEntry& t : plan.merged) {
        std::u16string line = MakeRecord(field, t.status, t.text, t.remark);
        line.pop_back();  // the LF, which the load does not keep
        raw.Add(line);
    }
}

}  // namespace mirelan
