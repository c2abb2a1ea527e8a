#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "values/Date.h"
#include "values/TaskRecord.h"

namespace mirelan {

// One slot of the list. A slot whose text is empty holds no task; its status
// and remark then mean nothing and are never saved.
struct TaskEntry {
    std::u16string status;  // "未" open, "完" done
    std::u16string text;
    std::u16string remark;

    bool IsTask() const { return !text.empty(); }
    bool IsOpen() const { return IsTask() && status == std::u16string(1, kOpenMark); }
};

// What the program takes from a row: longer contents are cut here.
inline constexpr int kMaxTaskChars = 99;
inline constexpr int kMaxRemarkChars = 19;

std::u16string CutText(std::u16string_view text, int maxChars);

// The 30 slots of the shown file. No count is kept: the slots are packed only
// right after a build, and write-backs from the rows may leave gaps that the
// next save and build close.
class TaskList {
public:
    static constexpr int kSlots = 30;

    TaskEntry& Slot(int index) { return m_slots[static_cast<size_t>(index)]; }
    const TaskEntry& Slot(int index) const { return m_slots[static_cast<size_t>(index)]; }

    void Clear();

    // Open tasks first, then done ones, each in file order; "daily" lines and
    // lines without a status mark become no slot.
    void Build(const RawRecordList& raw);

    // Stores what a row shows into slot `index`, made one-line and cut to the
    // row limits.
    void Store(int index, bool done, std::u16string_view text, std::u16string_view remark);

    bool AnyOpen() const;
    // Whether any of slots first..last (1-based, inclusive, clamped) holds a task.
    bool AnyTaskIn(int first, int last) const;

    // The file text: one record per slot with a task, slot order, each line
    // "<date field><mark><text>\t<remark>\n" (see MakeRecord).
    std::u16string FileText(std::u16string_view dateField) const;

    // The file's bytes after the lines the build was given, which the save
    // writes back unchanged after FileText (the tasks they hold, which no slot
    // shows, are read from them by HiddenTasks in storage/TaskFile.h).
    const std::string& Rest() const { return m_rest; }

    // Whether the save writes this slot: a task whose text is not blank once
    // made one line.
    static bool IsWritten(const TaskEntry& slot);

private:
    std::array<TaskEntry, kSlots> m_slots;
    std::string m_rest;
};

// The heading over the rows.
std::u16string TaskListTitle(bool sideB, const Date& today, int calYear, int calMonth, int calDay);

// Page arithmetic of the ten rows: pages start at slot 1, 11 or 21.
int NextPageStart(int firstSlot);
int PrevPageStart(int firstSlot);
bool ShowsMoreBelow(const TaskList& list, int firstSlot);
bool ShowsMoreAbove(const TaskList& list, int firstSlot);

}  // namespace mirelan
