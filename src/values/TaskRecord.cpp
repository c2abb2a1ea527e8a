#include "values/TaskRecord.h"

#include <algorithm>

namespace mirelan {

namespace {

constexpr int kStatusPos = 8;
constexpr int kTextPos = 9;
constexpr int kTextLastPos = 122;    // the text never reaches past this
constexpr int kRemarkNoTabPos = 123; // where the remark starts when no TAB is found
constexpr char16_t kTab = u'\t';

}  // namespace

void RawRecordList::Clear()
{
    for (auto& r : records) r.fill(0);
    count = 0;
    rest.clear();
}

bool RawRecordList::Add(const std::u16string& line)
{
    if (count >= kMaxRecords) return false;
    RawRecord& r = records[static_cast<size_t>(count++)];
    r.fill(0);
    std::copy_n(line.begin(), std::min<size_t>(line.size(), kRecordKeptChars), r.begin());
    return true;
}

std::u16string GetRecordStatus(const RawRecord& record)
{
    return std::u16string(1, record[kStatusPos]);
}

std::u16string GetRecordText(const RawRecord& record)
{
    std::u16string text;
    for (int i = kTextPos; i <= kTextLastPos; ++i) {
        char16_t c = record[static_cast<size_t>(i)];
        if (c == kTab || c == 0) break;
        text.push_back(c);
    }
    return text;
}

std::u16string GetRecordRemark(const RawRecord& record)
{
    int start = kRemarkNoTabPos;
    // The TAB is looked for past zeros too, as the record's fixed layout allows,
    // and up to the place right after the longest text: that is where the save
    // puts it after a text of full length, and reading it as part of the remark
    // would grow the remark by a TAB at every save.
    for (int i = kTextPos; i <= kRemarkNoTabPos; ++i) {
        if (record[static_cast<size_t>(i)] == kTab) {
            start = i + 1;
            break;
        }
    }
    std::u16string remark;
    for (int i = start; i < kRecordKeptChars; ++i) {
        char16_t c = record[static_cast<size_t>(i)];
        if (c == 0) break;
        remark.push_back(c);
    }
    return remark;
}

bool IsDailyRecord(const RawRecord& record)
{
    static constexpr char16_t kDaily[] = u"daily";
    return std::equal(kDaily, kDaily + 5, record.begin());
}

std::u16string OneLineField(std::u16string_view field)
{
    std::u16string out;
    out.reserve(field.size());
    bool inRun = false;
    for (char16_t c : field) {
        const bool breaks = c == u'\r' || c == u'\n' || c == kTab;
        // Other control characters (a pasted bell or escape) mean nothing in
        // a task and no calendar may carry them: left out, without a space.
        if (!breaks && (c < 0x20 || c == 0x7F)) continue;
        if (breaks && !inRun) out.push_back(u' ');
        if (!breaks) out.push_back(c);
        inRun = breaks;
    }
    return out;
}

std::u16string MakeRecord(std::u16string_view dateField, std::u16string_view status, std::u16string_view text,
                          std::u16string_view remark)
{
    std::u16string record(dateField);
    record.append(status).append(OneLineField(text));
    record.push_back(kTab);
    record.append(OneLineField(remark));
    record.push_back(u'\n');
    return record;
}

}  // namespace mirelan
