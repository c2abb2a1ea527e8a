#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "storage/TextFiles.h"
#include "values/Date.h"
#include "values/TaskList.h"
#include "values/TaskRecord.h"

namespace mirelan {

// The folder under the root that holds every data file.
inline constexpr std::string_view kDataDirName = "TODO";
inline constexpr std::string_view kSideBFileName = "TODO\\todow.txt";
inline constexpr std::u16string_view kSideBDateField = u"YYYYMMDD";

// "TODO\todov20011105.txt" for 5 November 2001.
std::string MakeDayFileName(const Date& date);

// The date field that the save writes in front of every record of the file:
// the eight characters after "TODO\todov" in a day file's name, else "YYYYMMDD".
std::u16string DateFieldFor(std::string_view taskFilePath);

// Creates the data folder when it is missing; a failure is left to the file
// operations that follow, which report it in their own way.
void EnsureDataDirectory(const DataRoot& root);

// Reads the first lines of the file into the raw record list (emptied first),
// and keeps the bytes after them in its `rest`.
// A missing or unreadable file gives an empty list. A file that is there but
// cannot be read also fills `unreadable` with a description naming the file
// and the reason: its tasks are unknown, so that list must never replace or
// delete the file.
void ReadRawRecords(TextFiles& files, std::string_view path, RawRecordList& raw, std::string* unreadable = nullptr);

// The same over the start of a file already in memory (see
// TextFiles::LoadTextBytes); `path` names the file in `unreadable`.
void ReadRawRecordsFromBytes(TextFiles& files, std::string_view bytes, const std::string& path, Cp932Decoder& decoder,
                             RawRecordList& raw, std::string* unreadable = nullptr);

// Whether the file exists and holds exactly these bytes.
bool FileHoldsExactly(const DataRoot& root, std::string_view path, std::string_view bytes);

// The bytes WriteTaskFile writes for the list: its records, then the tasks
// that lay beyond its loaded lines.
std::string TaskFileBytes(std::string_view path, const TaskList& list);

// Writes the list to the file it was loaded from, followed by the tasks that
// lay beyond its loaded lines, each written as a shown task is (the lines
// there that are no task go, as they go among the loaded ones); a list
// without tasks and without such tasks deletes the file instead, so a day without tasks has no day file. False with a
// description naming the file and the reason when that cannot be done; the file
// on disk is then unchanged.
bool WriteTaskFile(TextFiles& files, std::string_view path, const TaskList& list, std::string* error);

// The tasks of CP932 record lines, in their order, as a load would read
// them ("daily" lines, lines without a status mark or without a text are
// none; a line longer than a load's line is read as several).
std::vector<TaskEntry> TasksInBytes(std::string_view bytes);

// The tasks of the list's file that lay beyond its loaded lines, in file
// order, which no slot shows.
std::vector<TaskEntry> HiddenTasks(const TaskList& list);

// The tasks of those bytes as the save writes a task, each a record with
// this date field; the lines that are no task left out. A save writes
// the rest through this, so that every line of a saved file is a record
// the next save writes again as it stands: a line that is no task goes at
// the first save wherever it stands, as one among the shown lines does,
// instead of at a later save once the lines above it have moved it among
// those.
std::u16string TaskRecordsOf(std::string_view bytes, std::u16string_view dateField);

}  // namespace mirelan
