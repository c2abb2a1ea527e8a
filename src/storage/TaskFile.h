#pragma once

#include <string>
#include <string_view>

#include "calendar/Date.h"
#include "storage/TaskRecord.h"
#include "storage/TextFiles.h"

namespace mirelan {

class TaskList;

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

}  // namespace mirelan
