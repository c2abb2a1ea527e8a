/*
 * Deletes day files that have outlived the stored retention period, along with their conflict
 * copies. The setting's text becomes a period, the period a cut-off date, and the date eight-digit
 * text that is compared with the digits in each file's name. A sweep gathers its candidates once
 * at construction, then works through them in steps behind a cursor, checking each one again just
 * before deletion. Whenever the setting, a name or a file's content cannot be understood, the
 * result is that the file stays.
 */
#include "storage/Retention.h"

#include <cstdio>
#include <limits>

#include "calendar/DateMath.h"
#include "platform/File.h"
#include "storage/ChangeJournal.h"
#include "storage/ConflictCopies.h"
#include "storage/TaskFile.h"
#include "values/TaskList.h"
#include "values/TaskRecord.h"

namespace mirelan {

namespace {

constexpr std::string_view kDayFilePattern = "todov????????.txt";
constexpr size_t kDateStart = 5;
constexpr size_t kDateLength = 8;

// m months back from (y, m), the day kept as it is.
Date MonthsBack(const Date& today, int months)
{
    // The comparison is strict because there is no month 0: June less six months falls through to
    // the next line and gives 6 + 12 - 6 = 12, December of the year before.
    if (today.month > months) return {today.year, today.month - months, today.day};
    return {today.year - 1, today.month + 12 - months, today.day};
}

}  // namespace

std::u16string_view WithoutLineEnds(std::u16string_view text)
{
    while (!text.empty() && (text.back() == u'\n' || text.back() == u'\r')) text.remove_suffix(1);
    return text;
}

std::optional<RetentionPeriod> PeriodFromName(std::u16string_view text)
{
    text = WithoutLineEnds(text);
    // The index doubles as the enum value, so the names must stay in the order of the enumerators.
    for (int i = 0; i < kRetentionPeriodCount; ++i) {
        if (text == kRetentionPeriodNames[static_cast<size_t>(i)]) return static_cast<RetentionPeriod>(i);
    }
    return std::nullopt;
}

std::u16string_view PeriodName(RetentionPeriod period) { return kRetentionPeriodNames[static_cast<size_t>(period)]; }

std::optional<Date> RetentionCutOff(RetentionPeriod period, const Date& today)
{
    const Date& t = today;
    switch (period) {
    case RetentionPeriod::Forever: return std::nullopt;
    case RetentionPeriod::TwoYears:
        // Two years back from 29 February lands on a common year's 28th.
        if (t.month == 2 && t.day == 29 && DaysInYear(t.year - 2) == 365) return Date {t.year - 2, 2, 28};
        return Date {t.year - 2, t.month, t.day};
    // 29 February is kept even in a common year: from 20240229 the cut-off is 20230229, which
    // sorts after 20230228 and before 20230301, so 28 February goes and 1 March stays.
    case RetentionPeriod::OneYear: return Date {t.year - 1, t.month, t.day};
    case RetentionPeriod::SixMonths: return MonthsBack(t, 6);
    case RetentionPeriod::ThreeMonths: return MonthsBack(t, 3);
    case RetentionPeriod::TwoMonths: return MonthsBack(t, 2);
    case RetentionPeriod::OneMonth: return MonthsBack(t, 1);
    case RetentionPeriod::OneDay: return t;
    }
    return std::nullopt;
}

std::string DateText(const Date& date)
{
    char text[40];
    std::snprintf(text, sizeof text, "%d%02d%02d", date.year, date.month, date.day);
    return text;
}

std::optional<std::string> DayFileDate(std::string_view bareName)
{
    // The exact length, 5 + 8 + 4 = 17, keeps the substr below in range; the pattern's question
    // marks do not demand digits, hence the loop.
    if (bareName.size() != kDateStart + kDateLength + 4 || !MatchesPattern(bareName, kDayFilePattern))
        return std::nullopt;
    std::string_view date = bareName.substr(kDateStart, kDateLength);
    for (char c : date) {
        if (c < '0' || c > '9') return std::nullopt;
    }
    return std::string(date);
}

std::vector<DayFile> ListDayFiles(const DataRoot& root)
{
    std::vector<DayFile> files;
    for (std::string& name : ListPlainFiles(root, kDataDirName, kDayFilePattern)) {
        auto date = DayFileDate(name);
        if (!date) continue;
        files.push_back({std::move(name), std::move(*date)});
    }
    return files;
}

std::u16string ReadRetentionSetting(TextFiles& files)
{
    std::u16string text;
    // An unreadable setting counts as the period that deletes nothing.
    if (!files.ReadTextPrefix(kSettingsFileName, kSettingsReadBytes, text)) return std::u16string(PeriodName(RetentionPeriod::Forever));
    return text;
}

bool WriteRetentionSetting(TextFiles& files, RetentionPeriod period, std::string* error)
{
    return files.WriteTextFile(kSettingsFileName, PeriodName(period), error);
}

namespace {

enum class OldDay { Finished, HasOpenTask, Unreadable };

OldDay ReadOldDay(TextFiles& files, const std::string& bareName)
{
    RawRecordList raw;
    std::string unreadable;
    ReadRawRecords(files, std::string(kDataDirName) + "\\" + bareName, raw, &unreadable);
    // Tested before the list is built: records missing after a failed read could otherwise make
    // the day look finished and let it be deleted.
    if (!unreadable.empty()) return OldDay::Unreadable;
    TaskList list;
    list.Build(raw);
    return list.AnyOpen() ? OldDay::HasOpenTask : OldDay::Finished;
}

}  // namespace

RetentionSweep::RetentionSweep(TextFiles& files, const Date& today, std::vector<DayFile> dayFiles,
                               std::optional<std::vector<ConflictCopy>> copies)
    : m_files(files), m_today(today), m_copies(std::move(copies))
{
    // Without a cut-off m_old stays empty, so the sweep is finished from the start.
    const std::optional<std::string> cutOff = CutOffText();
    if (!cutOff) return;
    for (DayFile& file : dayFiles)
        if (file.date < *cutOff) m_old.push_back(std::move(file));
}

std::optional<std::string> RetentionSweep::CutOffText() const
{
    const auto period = PeriodFromName(ReadRetentionSetting(m_files));
    if (!period) return std::nullopt;
    const auto cutOff = RetentionCutOff(*period, m_today);
    if (!cutOff) return std::nullopt;
    // Eight-digit dates compare as text in calendar order. Today's list and
    // lists carried into the future are never old, whatever the period.
    return std::min(DateText(*cutOff), DateText(m_today));
}

RetentionSweep::~RetentionSweep() = default;

bool RetentionSweep::Step(size_t count, const std::function<bool(std::string_view bareName)>& spare)
{
    std::vector<std::string> going;
    const std::optional<std::string> cutOff = CutOffText();
    if (!cutOff) {
        // Moving the cursor to the end finishes this sweep for good, even if a shorter period is
        // stored later.
        m_next = m_old.size();
        return false;
    }
    // Taking the minimum with what is left, rather than adding count to m_next, keeps a huge count
    // from overflowing. With 10 files, m_next at 8 and count 5, end is 10.
    const size_t end = m_next + std::min(count, m_old.size() - m_next);
    for (; m_next < end; ++m_next) {
        const std::string& name = m_old[m_next].name;
        // The candidates were chosen by the cut-off at construction, which may have moved back
        // since. The cursor passes a skipped file, so this sweep does not return to it.
        if (!(m_old[m_next].date < *cutOff)) continue;
        if (spare && spare(name)) continue;
        // A folder, a link or anything else of a day file's name is not one.
        if (!IsRegularFile(m_files.Root(), std::string(kDataDirName) + "\\" + name)) continue;
        switch (ReadOldDay(m_files, name)) {
        case OldDay::Finished: going.push_back(name); break;
        case OldDay::HasOpenTask: ++m_keptOpen; break;
        case OldDay::Unreadable: break;
        }
    }
    std::vector<std::string> gone;
    m_removed += RemoveFilesIn(m_files.Root(), kDataDirName, going, &gone);
    if (!gone.empty()) {
        // Not to be taken back, but the user can see where the days went. A
        // sweep in steps adds to the note its first step wrote.
        std::vector<std::string> names;
        for (const std::string& name : gone) names.push_back(std::string(kDataDirName) + "\\" + name);
        // m_removed already includes this step. If the first step deletes 3 files, 3 > 3 is false
        // and a new note starts; if the next deletes 2, 5 > 2 is true and the note is extended.
        RecordJournalNote(m_files.Root(), "sweep", {}, names, m_removed > static_cast<int>(gone.size()));
        // Their conflict copies were merged into them at start-up: they go too.
        if (!m_copies) m_copies = ListConflictCopies(m_files.Root());
        // Given the files that really went, not those chosen to go, so a day file whose deletion
        // failed is not treated as removed.
        RemoveConflictCopiesOfRemoved(m_files.Root(), gone, *m_copies);
    }
    return !Finished();
}

int ApplyRetention(TextFiles& files, const Date& today, int* keptOpen)
{
    RetentionSweep sweep(files, today, ListDayFiles(files.Root()));
    // One step with the largest count covers every candidate, so the result need not be looked at.
    sweep.Step(std::numeric_limits<size_t>::max());
    if (keptOpen) *keptOpen = sweep.KeptOpen();
    return sweep.Removed();
}

DayFileCounts CountDayFiles(const DataRoot& root, const Date& today)
{
    DayFileCounts counts;
    const std::string todayText = DateText(today);
    for (const DayFile& file : ListDayFiles(root)) {
        ++counts.total;
        if (file.date <= todayText) ++counts.upToToday;
    }
    return counts;
}

}  // namespace mirelan
