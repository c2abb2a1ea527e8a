/*
 * Turns loaded records into the fixed slots of the shown list and the slots back into record
 * lines. Build replaces everything, Store overwrites one slot, and FileText leaves out the kept
 * tail, so a save has to add Rest itself. The free functions word the heading and page through the
 * slots ten at a time.
 */
#include "values/TaskList.h"

#include <algorithm>
#include <string>

namespace mirelan {

std::u16string CutText(std::u16string_view text, int maxChars)
{
    return std::u16string(text.substr(0, static_cast<size_t>(std::max(maxChars, 0))));
}

void TaskList::Clear()
{
    for (auto& slot : m_slots) slot = TaskEntry {};
    m_rest.clear();
}

bool TaskList::IsWritten(const TaskEntry& slot)
{
    // A text of control characters alone is blank once written: such a
    // record would be no task at the next load.
    return slot.IsTask() && !OneLineField(slot.text).empty();
}

void TaskList::Build(const RawRecordList& raw)
{
    Clear();
    size_t next = 0;
    // One pass per mark puts open tasks first and keeps file order within each group: 完A, 未B, 未C
    // fills the slots as B, C, A.
    for (char16_t mark : {kOpenMark, kDoneMark}) {
        for (int i = 0; i < raw.count && next < m_slots.size(); ++i) {
            const RawRecord& record = raw.records[static_cast<size_t>(i)];
            if (IsDailyRecord(record) || record[8] != mark) continue;
            m_slots[next++] = TaskEntry {GetRecordStatus(record), GetRecordText(record), GetRecordRemark(record)};
        }
    }
    m_rest = raw.rest;
}

void TaskList::Store(int index, bool done, std::u16string_view text, std::u16string_view remark)
{
    TaskEntry& slot = Slot(index);
    slot.status = std::u16string(1, done ? kDoneMark : kOpenMark);
    // Made one-line before the cut, so the limit counts what is really written. After an 8-unit
    // date field, 99 units fill positions 9 to 107, the TAB is at 108 and the remark ends by 127,
    // inside the 131 units a load keeps.
    slot.text = CutText(OneLineField(text), kMaxTaskChars);
    slot.remark = CutText(OneLineField(remark), kMaxRemarkChars);
}

bool TaskList::AnyOpen() const
{
    return std::any_of(m_slots.begin(), m_slots.end(), [](const TaskEntry& e) { return e.IsOpen(); });
}

bool TaskList::AnyTaskIn(int first, int last) const
{
    // A range wholly outside 1..30 ends up with first above last, so the loop finds nothing.
    first = std::max(first, 1);
    last = std::min(last, kSlots);
    for (int n = first; n <= last; ++n)
        if (Slot(n - 1).IsTask()) return true;
    return false;
}

std::u16string TaskList::FileText(std::u16string_view dateField) const
{
    std::u16string text;
    for (const TaskEntry& slot : m_slots) {
        if (IsWritten(slot)) text += MakeRecord(dateField, slot.status, slot.text, slot.remark);
    }
    return text;
}

std::u16string TaskListTitle(bool sideB, const Date& today, int calYear, int calMonth, int calDay)
{
    if (sideB) return u"実行日未定のタスク";
    if (today == Date {calYear, calMonth, calDay}) return u"今日のタスク";
    auto number = [](int n) {
        const std::string digits = std::to_string(n);
        return std::u16string(digits.begin(), digits.end());
    };
    return number(calMonth) + u"月" + number(calDay) + u"日のタスク";
}

// Starts run 1, 11, 21 and then stay at 21.
int NextPageStart(int firstSlot) { return firstSlot < 20 ? firstSlot + 10 : 21; }

int PrevPageStart(int firstSlot) { return firstSlot < 10 ? 1 : firstSlot - 10; }

bool ShowsMoreBelow(const TaskList& list, int firstSlot)
{
    // From slot 21 the next page would start at 31, so nothing is below.
    return firstSlot + 10 <= TaskList::kSlots && list.AnyTaskIn(firstSlot + 10, TaskList::kSlots);
}

bool ShowsMoreAbove(const TaskList& list, int firstSlot)
{
    // Looks at slots 1 .. f-10 only: the page before the one above is not
    // searched beyond its first slot. Harmless, since after a build the tasks
    // are packed from slot 1.
    return firstSlot >= 11 && list.AnyTaskIn(1, firstSlot - 10);
}

}  // namespace mirelan
