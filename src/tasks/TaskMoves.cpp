/*
 * Builds task record lines, adds them to a list file's bytes and counts what such a file already
 * holds. Text from MakeRecordLine goes either to AppendRecordLine, which replaces the file at
 * once, or to BytesWithRecordLine, which leaves the writing to its caller. AppendRecordLine can
 * hand out the file's earlier state, which RestoreTarget takes to undo the addition. The counting
 * functions each load the file into the TextFiles buffer anew, so they can be called in any order.
 */
#include "tasks/TaskMoves.h"

#include <cerrno>
#include <cstdio>

#include "platform/CodePage.h"
#include "platform/File.h"
#include "values/TaskList.h"
#include "values/TaskRecord.h"

namespace mirelan {

namespace {

// The counts read a line in pieces of this many units: a record written by
// the program is never longer.
constexpr int kCountLineChars = 132;

// Reads the whole file; a missing file is no error and leaves `existed` false.
bool ReadWholeFile(const DataRoot& root, std::string_view path, TargetBackup& out, std::string* error)
{
    out = TargetBackup {};
    File file;
    std::string openError;
    if (!file.Open(root, path, File::Mode::Read, &openError)) {
        // Copied at once, since the FileExists call below may change errno.
        const int openErrno = errno;
        if (openErrno == ENOENT && !FileExists(root, path)) return true;
        if (error) *error = openError;
        return false;
    }
    out.existed = true;
    if (file.ReadToEnd(out.bytes)) return true;
    if (error) *error = DescribeFileError(file.Path(), file.LastError());
    return false;
}

}  // namespace

std::u16string MakeRecordLine(std::u16string_view dateField, bool done, std::u16string_view text,
                              std::u16string_view remark)
{
    // Made one-line before the cut, as a row's write-back does, so the record
    // says what the save would have written.
    return MakeRecord(dateField, std::u16string(1, done ? kDoneMark : kOpenMark),
                      CutText(OneLineField(text), kMaxTaskChars), CutText(OneLineField(remark), kMaxRemarkChars));
}

std::u16string DateField(int year, int month, int day)
{
    char digits[32];
    // Zero padding keeps the field at eight digits: 2024, 3, 5 gives "20240305", the width
    // CountDatedRecords compares.
    std::snprintf(digits, sizeof digits, "%04d%02d%02d", year, month, day);
    return std::u16string(digits, digits + std::char_traits<char>::length(digits));
}

int CountDatedRecords(TextFiles& files, std::string_view path, std::u16string_view dateField)
{
    int count = 0;
    if (!files.LoadTextBuffer(path)) return 0;
    std::u16string line;
    // Stops at kMaxTargetRecords, so the result says "full" or how many, not the total of a longer
    // file.
    while (count < kMaxTargetRecords && files.ReadBufferLine(line, kCountLineChars) >= 0) {
        if (line.size() >= 8 && std::u16string_view(line).substr(0, 8) == dateField) ++count;
    }
    return count;
}

int CountTaskLines(TextFiles& files, std::string_view path)
{
    int count = 0;
    if (!files.LoadTextBuffer(path)) return 0;
    std::u16string line;
    while (count < kMaxTargetRecords && files.ReadBufferLine(line, kCountLineChars) >= 0) {
        // The mark follows the eight date digits, at index 8; the size test keeps that index
        // inside the line.
        if (line.size() > 8 && (line[8] == kDoneMark || line[8] == kOpenMark)) ++count;
    }
    return count;
}

// Counts lines whatever they hold, blank ones included. The cap keeps the room WriteDueOccurrences
// works out from it from going below zero.
int CountLoadedLines(TextFiles& files, std::string_view path)
{
    int count = 0;
    if (!files.LoadTextBuffer(path)) return 0;
    std::u16string line;
    while (count < kMaxTargetRecords && files.ReadBufferLine(line, TextFiles::kLoadLineChars) >= 0) ++count;
    return count;
}

bool SideTargetFull(TextFiles& files, std::string_view path)
{
    // Either limit fills the list: lines that are no tasks take up room too.
    return CountTaskLines(files, path) >= kMaxTargetRecords || CountLoadedLines(files, path) >= kMaxTargetRecords;
}

bool CarryTargetFull(TextFiles& files, std::string_view path, std::u16string_view dateField)
{
    return CountDatedRecords(files, path, dateField) >= kMaxTargetRecords ||
           CountLoadedLines(files, path) >= kMaxTargetRecords;
}

namespace {

void AddLine(std::string& bytes, std::u16string_view line)
{
    // A last line without its LF would otherwise run together with the new record. An empty file
    // gets no leading LF.
    if (!bytes.empty() && bytes.back() != '\n') bytes.push_back('\n');
    bytes += EncodeCp932(line);
}

}  // namespace

// `line` may hold several records, each with its LF, as WriteDueOccurrences passes a day's worth.
// A missing file gives the new lines alone.
bool BytesWithRecordLine(const DataRoot& root, std::string_view path, std::u16string_view line, std::string& bytes,
                         std::string* error)
{
    TargetBackup old;
    if (!ReadWholeFile(root, path, old, error)) return false;
    bytes = std::move(old.bytes);
    AddLine(bytes, line);
    return true;
}

bool AppendRecordLine(const DataRoot& root, std::string_view path, std::u16string_view line, TargetBackup* before,
                      std::string* error)
{
    TargetBackup old;
    if (!ReadWholeFile(root, path, old, error)) return false;
    std::string bytes = old.bytes;
    AddLine(bytes, line);
    if (!ReplaceFileContents(root, path, bytes, error)) return false;
    // Handed over only after the write succeeded; on failure the caller's backup is left as it
    // was.
    if (before) *before = std::move(old);
    return true;
}

bool RestoreTarget(const DataRoot& root, std::string_view path, const TargetBackup& before, std::string* error)
{
    // A file that was not there before is removed, not left behind empty.
    if (before.existed) return ReplaceFileContents(root, path, before.bytes, error);
    return RemoveFile(root, path, error);
}

}  // namespace mirelan
