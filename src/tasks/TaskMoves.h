#pragma once

#include <string>
#include <string_view>

#include "platform/DataRoot.h"
#include "storage/TextFiles.h"

namespace mirelan {

// The rules by which a task leaves the shown list for another file: carried to
// another day, or moved between the dated list and the undated one.

// Most records a task file may hold; a full target refuses a move.
inline constexpr int kMaxTargetRecords = 30;

// One record line as the save writes it: date field, mark, text, TAB, remark,
// LF. Text and remark are made one-line and cut to what a row gives.
std::u16string MakeRecordLine(std::u16string_view dateField, bool done, std::u16string_view text,
                              std::u16string_view remark);

// The eight digits YYYYMMDD of a date, the date field of its day file.
std::u16string DateField(int year, int month, int day);

// Records of the file whose date field is `dateField`, counted up to 30; a
// file that cannot be read counts as empty.
int CountDatedRecords(TextFiles& files, std::string_view path, std::u16string_view dateField);

// Lines of the file that are tasks (a status mark in the ninth place), counted
// up to 30; a file that cannot be read counts as empty.
int CountTaskLines(TextFiles& files, std::string_view path);

// Lines the load of the file would take, counted up to 30. A target whose
// first 30 lines are taken, by records or by anything else, has no room: a
// record added after them would never be loaded and would be gone at the
// file's next save.
int CountLoadedLines(TextFiles& files, std::string_view path);

// Whether a target has no room for one more record: a side move counts the
// task lines, a carry the records of the destination day, and either way a
// target whose first 30 lines are taken is full. The window and the terminal
// commands refuse by these.
bool SideTargetFull(TextFiles& files, std::string_view path);
bool CarryTargetFull(TextFiles& files, std::string_view path, std::u16string_view dateField);

// What a target held before a record was added to it, so that the addition
// can be undone when the task cannot leave the list it came from.
struct TargetBackup {
    bool existed = false;
    std::string bytes;
};

// Adds the line to the end of the file by writing the whole file anew (its
// old bytes, then the line) through the atomic replace, so that a crash
// leaves the old file or the new one and never half a record. A missing file
// is created. A last line without LF gets one first, so the record stands on
// a line of its own. False with a description naming the file and the reason
// when the file cannot be read or written; it is then unchanged.
bool AppendRecordLine(const DataRoot& root, std::string_view path, std::u16string_view line, TargetBackup* before,
                      std::string* error);
// The bytes AppendRecordLine would write, read and put together without
// writing them, for a caller that writes several files together; false as
// AppendRecordLine when the file cannot be read.
bool BytesWithRecordLine(const DataRoot& root, std::string_view path, std::u16string_view line, std::string& bytes,
                         std::string* error);

// Puts the target back as the backup holds it: the old bytes, or no file.
bool RestoreTarget(const DataRoot& root, std::string_view path, const TargetBackup& before, std::string* error);

}  // namespace mirelan
