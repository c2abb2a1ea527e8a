#include "tasks/TaskList.h"

#include <algorithm>
#include <string>

#include "platform/CodePage.h"
#include "storage/TextFiles.h"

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

namespace {

// The records the load would make of CP932 lines were they at the start of a
// file: one a line, a line longer than the load's line as several, CRs
// dropped. `each` gets the record, the bytes it was read from (CRs and all,
// no LF) and whether those bytes ended their line.
template <typename Each>
void ForEachLoadRecord(std::string_view bytes, Each each)
{
    constexpr size_t kLineChars = TextFiles::kLoadLineChars;
    RawRecordList one;
    Cp932Decoder decoder;
    auto record = [&](std::u16string_view chars, std::string_view from, bool lineEnd) {
        std::u16string line(chars);
        std::erase(line, u'\r');
        one.Clear();
        one.Add(line);
        each(one.records[0], from, lineEnd);
    };
    for (size_t start = 0; start < bytes.size();) {
        const size_t lf = bytes.find('\n', start);
        const size_t end = lf == std::string_view::npos ? bytes.size() : lf;
        const std::string_view line = bytes.substr(start, end - start);
        start = end + 1;
        std::u16string text;
        decoder.Reset();
        // A character takes one byte at least: a short line is one record.
        if (line.size() <= kLineChars) {
            decoder.Feed(line, true, text);
            record(text, line, true);
            continue;
        }
        // Where each character ends among the bytes, to cut the bytes where
        // the load cuts the text: after kLineChars characters other than CR.
        std::vector<size_t> endOf;
        for (size_t i = 0; i < line.size(); ++i) {
            decoder.Feed(line.substr(i, 1), i + 1 == line.size(), text);
            endOf.resize(text.size(), i + 1);
        }
        size_t first = 0, firstByte = 0;
        while (first < text.size()) {
            size_t past = first;
            for (size_t n = 0; past < text.size() && n < kLineChars; ++past)
                if (text[past] != u'\r') ++n;
            const size_t pastByte = past == text.size() ? line.size() : endOf[past - 1];
            record(std::u16string_view(text).substr(first, past - first), line.substr(firstByte, pastByte - firstByte),
                   past == text.size());
            first = past;
            firstByte = pastByte;
        }
    }
}

// What the build makes a slot of and the save writes back: a record with a
// status mark and a text, and not a "daily" line.
bool IsSavedTask(const RawRecord& record)
{
    return !IsDailyRecord(record) && (record[8] == kOpenMark || record[8] == kDoneMark) && !GetRecordText(record).empty();
}

}  // namespace

std::vector<TaskEntry> TaskList::TasksInBytes(std::string_view bytes)
{
    std::vector<TaskEntry> tasks;
    ForEachLoadRecord(bytes, [&](const RawRecord& record, std::string_view, bool) {
        if (IsSavedTask(record))
            tasks.push_back(TaskEntry {GetRecordStatus(record), GetRecordText(record), GetRecordRemark(record)});
    });
    return tasks;
}

std::string TaskList::TaskLinesOf(std::string_view bytes)
{
    std::string kept;
    kept.reserve(bytes.size());
    ForEachLoadRecord(bytes, [&](const RawRecord& record, std::string_view from, bool lineEnd) {
        if (!IsSavedTask(record)) return;
        kept += from;
        // The last line of a file may have no LF; a piece of a long line
        // becomes a line of its own, as the load reads it.
        if (!lineEnd || from.data() + from.size() < bytes.data() + bytes.size()) kept += '\n';
    });
    return kept;
}

void TaskList::Build(const RawRecordList& raw)
{
    Clear();
    size_t next = 0;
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
    slot.text = CutText(OneLineField(text), kMaxTaskChars);
    slot.remark = CutText(OneLineField(remark), kMaxRemarkChars);
}

bool TaskList::AnyOpen() const
{
    return std::any_of(m_slots.begin(), m_slots.end(), [](const TaskEntry& e) { return e.IsOpen(); });
}

bool TaskList::AnyTaskIn(int first, int last) const
{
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
        if (slot.IsTask()) text += MakeRecord(dateField, slot.status, slot.text, slot.remark);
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

int NextPageStart(int firstSlot) { return firstSlot < 20 ? firstSlot + 10 : 21; }

int PrevPageStart(int firstSlot) { return firstSlot < 10 ? 1 : firstSlot - 10; }

bool ShowsMoreBelow(const TaskList& list, int firstSlot)
{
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
