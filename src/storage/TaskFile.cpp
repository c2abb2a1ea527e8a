#include "storage/TaskFile.h"

#include <cstdio>

#include "platform/CodePage.h"
#include "values/TaskList.h"

namespace mirelan {

std::string MakeDayFileName(const Date& date)
{
    char name[64];
    std::snprintf(name, sizeof name, "TODO\\todov%d%02d%02d.txt", date.year, date.month, date.day);
    return name;
}

std::u16string DateFieldFor(std::string_view taskFilePath)
{
    constexpr std::string_view kPrefix = "TODO\\todov";
    if (taskFilePath.substr(0, kPrefix.size()) == kPrefix && taskFilePath.size() >= kPrefix.size() + 8) {
        std::u16string field;
        for (char c : taskFilePath.substr(kPrefix.size(), 8)) field.push_back(static_cast<unsigned char>(c));
        return field;
    }
    return std::u16string(kSideBDateField);
}

void EnsureDataDirectory(const DataRoot& root)
{
    if (!DirectoryExists(root, kDataDirName)) CreateDirectory(root, kDataDirName, nullptr);
}

namespace {

void TakeBufferLines(TextFiles& files, RawRecordList& raw)
{
    std::u16string line;
    while (files.ReadBufferLine(line, TextFiles::kLoadLineChars) >= 0) {
        if (!raw.Add(line)) break;
    }
}

}  // namespace

void ReadRawRecords(TextFiles& files, std::string_view path, RawRecordList& raw, std::string* unreadable)
{
    raw.Clear();
    if (!files.LoadTextBuffer(path, unreadable, &raw.rest)) return;
    TakeBufferLines(files, raw);
}

void ReadRawRecordsFromBytes(TextFiles& files, std::string_view bytes, const std::string& path, Cp932Decoder& decoder,
                             RawRecordList& raw, std::string* unreadable)
{
    raw.Clear();
    files.LoadTextBytes(bytes, path, decoder, unreadable, &raw.rest);
    TakeBufferLines(files, raw);
}

bool FileHoldsExactly(const DataRoot& root, std::string_view path, std::string_view bytes)
{
    File file;
    if (!file.Open(root, path, File::Mode::Read, nullptr) || file.Length() != static_cast<long long>(bytes.size()))
        return false;
    std::string held(bytes.size() + 1, '\0');
    return file.Read(held.data(), held.size()) == static_cast<long>(bytes.size()) &&
           std::string_view(held.data(), bytes.size()) == bytes;
}

std::string TaskFileBytes(std::string_view path, const TaskList& list)
{
    // The tasks that lay beyond the loaded lines follow the shown records,
    // written as they are; a line there that is no task goes now, as it would
    // among the shown ones, so the first save settles the file for every
    // writer.
    const std::u16string dateField = DateFieldFor(path);
    return EncodeCp932(list.FileText(dateField) + TaskRecordsOf(list.Rest(), dateField));
}

bool WriteTaskFile(TextFiles& files, std::string_view path, const TaskList& list, std::string* error)
{
    const std::string bytes = TaskFileBytes(path, list);
    if (!bytes.empty()) {
        // Most commands save a list nobody changed: a file that already holds
        // exactly this text is left alone rather than rewritten and flushed.
        if (FileHoldsExactly(files.Root(), path, bytes)) return true;
        return ReplaceFileContents(files.Root(), path, bytes, error);
    }
    // Nothing left to keep: the file goes, as a day without tasks has none.
    // It is removed straight away rather than first written empty, so that a
    // crash in between cannot leave an empty file that marks the day.
    std::string reason;
    if (RemoveFile(files.Root(), path, &reason)) return true;
    const bool nothingThere = !FileExists(files.Root(), path) && !DirectoryExists(files.Root(), path);
    if (nothingThere) return true;
    if (error) *error = reason;
    return false;
}

namespace {

// The records the load would make of CP932 lines were they at the start of a
// file: one a line, a line longer than the load's line as several, CRs
// dropped.
template <typename Each>
void ForEachLoadRecord(std::string_view bytes, Each each)
{
    constexpr size_t kLineChars = TextFiles::kLoadLineChars;
    const std::u16string text = DecodeCp932(bytes);
    RawRecordList one;
    for (size_t start = 0; start < text.size();) {
        size_t lf = text.find(u'\n', start);
        if (lf == std::u16string::npos) lf = text.size();
        // Cut where the load cuts: after kLineChars characters other than CR.
        std::u16string piece;
        for (size_t i = start; i < lf; ++i) {
            if (text[i] == u'\r') continue;
            piece.push_back(text[i]);
            if (piece.size() == kLineChars && i + 1 < lf) {
                one.Clear();
                one.Add(piece);
                each(one.records[0]);
                piece.clear();
            }
        }
        one.Clear();
        one.Add(piece);
        each(one.records[0]);
        start = lf + 1;
    }
}

// What the build makes a slot of and the save writes back: a record with a
// status mark and a text, and not a "daily" line.
bool IsSavedTask(const RawRecord& record)
{
    return !IsDailyRecord(record) && (record[8] == kOpenMark || record[8] == kDoneMark) &&
           !OneLineField(GetRecordText(record)).empty();
}

}  // namespace

std::vector<TaskEntry> TasksInBytes(std::string_view bytes)
{
    std::vector<TaskEntry> tasks;
    ForEachLoadRecord(bytes, [&](const RawRecord& record) {
        if (IsSavedTask(record))
            tasks.push_back(TaskEntry {GetRecordStatus(record), GetRecordText(record), GetRecordRemark(record)});
    });
    return tasks;
}

std::u16string TaskRecordsOf(std::string_view bytes, std::u16string_view dateField)
{
    std::u16string kept;
    ForEachLoadRecord(bytes, [&](const RawRecord& record) {
        if (IsSavedTask(record))
            kept += MakeRecord(dateField, GetRecordStatus(record), GetRecordText(record), GetRecordRemark(record));
    });
    return kept;
}

std::vector<TaskEntry> HiddenTasks(const TaskList& list) { return TasksInBytes(list.Rest()); }

}  // namespace mirelan
