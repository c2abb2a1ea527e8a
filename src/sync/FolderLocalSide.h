#pragma once

#include <map>
#include <optional>
#include <string>

#include "platform/DataRoot.h"
#include "sync/Sync.h"
#include "tasks/Repeats.h"

namespace mirelan::sync {

// The lists of a data folder, read and written with the same code as the
// terminal's commands. The caller holds the folder's lock for as long as the
// sync runs, so nobody else changes a list between its read and its write;
// conflict copies a file-sync tool left are the caller's to merge first.
class FolderLocalSide final : public LocalSide {
public:
    explicit FolderLocalSide(const DataRoot& root) : m_root(root) {}

    bool Stamps(std::map<std::string, ListStamp>& stamps, std::string* error) override;
    bool Read(const std::string& list, std::vector<TaskEntry>& tasks, ListStamp& stamp, std::string* error) override;
    WriteResult Write(const std::string& list, const std::vector<TaskEntry>& tasks, const ListStamp& expected,
                      ListStamp& after, std::string* error) override;
    std::optional<Date> RetentionCutOff(const Date& today) override;
    std::string OccurrenceOf(const TaskForm& form) override;

private:
    ListStamp StampOf(const std::string& list) const;

    const DataRoot& m_root;
    // The bytes a list had when it was read under a stamp that was not sure.
    std::map<std::string, std::optional<std::string>> m_unsureReads;
    // The repeating tasks' rules, read at the first question about them.
    std::optional<RepeatBook> m_repeats;
    std::optional<HolidayCalendar> m_calendar;
};

}  // namespace mirelan::sync
