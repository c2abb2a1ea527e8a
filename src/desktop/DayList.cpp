/*
 * Builds one day's task list straight from its file, afresh on each call.
 */
#include "desktop/DayList.h"

#include <string>

#include "storage/TaskFile.h"
#include "storage/TextFiles.h"

namespace mirelan::desktop {

std::optional<TaskList> ReadDayList(const DataRoot& root, const Date& day)
{
    TextFiles files(root);
    RawRecordList raw;
    std::string unreadable;
    ReadRawRecords(files, MakeDayFileName(day), raw, &unreadable);
    // Without this, an unreadable day could pass for an empty one.
    if (!unreadable.empty()) return std::nullopt;
    TaskList list;
    list.Build(raw);
    return list;
}

}  // namespace mirelan::desktop
