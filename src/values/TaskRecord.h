#pragma once

#include <array>
#include <string>
#include <string_view>

namespace mirelan {

// One line of a day file or of the Side B file as loaded: at most 131 units,
// then zeros. Layout: 8-unit date field, status mark at 8, task text from 9 up
// to a TAB, remark after the TAB.
inline constexpr int kRecordUnits = 132;
inline constexpr int kRecordKeptChars = 131;
using RawRecord = std::array<char16_t, kRecordUnits>;

// The first lines of the shown file, as the load read them.
struct RawRecordList {
    static constexpr int kMaxRecords = 30;
    std::array<RawRecord, kMaxRecords> records {};
    int count = 0;
    // The file's bytes after the lines loaded, as they are: records past the
    // 30th (written by hand, by another program or by a file-sync merge) are
    // not shown, but every save writes them back unchanged after the shown ones.
    std::string rest;

    void Clear();
    // Keeps the first kRecordKeptChars units of the line; false when full.
    bool Add(const std::u16string& line);
};

inline constexpr char16_t kOpenMark = u'未';
inline constexpr char16_t kDoneMark = u'完';

// The field readers. Positions count from 0; a record ends at its first zero.
std::u16string GetRecordStatus(const RawRecord& record);
std::u16string GetRecordText(const RawRecord& record);
std::u16string GetRecordRemark(const RawRecord& record);

// A line that begins with "daily" is never a task.
bool IsDailyRecord(const RawRecord& record);

// A record is one line with exactly one TAB, between text and remark, so
// neither field may carry a line break or a TAB of its own: a paste of several
// lines would otherwise split the task into records that the next load reads
// wrongly and the next save drops. Each run of CR, LF and TAB becomes one space;
// every other control character is left out.
std::u16string OneLineField(std::u16string_view field);

// One record line: date field, status mark, text, TAB, remark, LF, with text
// and remark made one-line. Every writer of task records builds them here.
std::u16string MakeRecord(std::u16string_view dateField, std::u16string_view status, std::u16string_view text,
                          std::u16string_view remark);

}  // namespace mirelan
