#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/DataRoot.h"
#include "storage/ConflictCopies.h"
#include "storage/TextFiles.h"
#include "values/Date.h"

namespace mirelan {

// How long past day files are kept. The stored setting is the period's name,
// so the names below are a file format: they are compared whole and exactly.
enum class RetentionPeriod { Forever, TwoYears, OneYear, SixMonths, ThreeMonths, TwoMonths, OneMonth, OneDay };

inline constexpr int kRetentionPeriodCount = 8;
// In the order the settings dialog lists them.
inline constexpr std::array<std::u16string_view, kRetentionPeriodCount> kRetentionPeriodNames {
    u"無期限保存", u"２年間", u"１年間", u"６ヶ月間", u"３ヶ月間", u"２ヶ月間", u"１ヶ月間", u"１日（昨日のデータは削除）",
};

inline constexpr std::string_view kSettingsFileName = "TODO\\todoini.txt";
// Readers look at no more of the settings file than this.
inline constexpr int kSettingsReadBytes = 100;

// The period whose name the text is, exactly once the line ends a text editor
// leaves after the name are set aside; none for anything else (a blank or a
// prefix makes it no period).
std::optional<RetentionPeriod> PeriodFromName(std::u16string_view text);
// The setting text without the CR and LF characters that end it.
std::u16string_view WithoutLineEnds(std::u16string_view text);
std::u16string_view PeriodName(RetentionPeriod period);

// The date before which day files go: today moved back by the period. Its day
// need not exist in its month (31 February is a fine cut-off), since only its
// text is compared. None for Forever. "１日（昨日のデータは削除）" says that
// yesterday's data goes, so its cut-off is today itself.
std::optional<Date> RetentionCutOff(RetentionPeriod period, const Date& today);

// "20011105": the year in decimal, month and day as two digits each; the same
// text a day file carries in its name.
std::string DateText(const Date& date);

// The date text of a day file's bare name, "todov" + eight digits + ".txt" in
// any letter case; none for every other name.
std::optional<std::string> DayFileDate(std::string_view bareName);

struct DayFile {
    std::string name;  // bare name as it stands in the folder
    std::string date;  // its eight digits
};

// The day files in the data folder: plain files named as above. Folders, links
// and anything else of a matching name are not day files.
std::vector<DayFile> ListDayFiles(const DataRoot& root);

// The stored setting: the decoded first bytes of the settings file, or
// "無期限保存" when it cannot be read.
std::u16string ReadRetentionSetting(TextFiles& files);
// Replaces the settings file with exactly the period's name.
bool WriteRetentionSetting(TextFiles& files, RetentionPeriod period, std::string* error);

// Deletes the day files dated before the stored period's cut-off, and never one
// dated today or later, whatever the clock or the file names say. A day file
// that still holds an open task stays, and so does one that cannot be read
// (its tasks are unknown): a task not done yet is never old. Files that cannot
// be deleted stay for a later start. Returns how many went; `keptOpen` gets how
// many old day files stayed for their open tasks.
int ApplyRetention(TextFiles& files, const Date& today, int* keptOpen = nullptr);

// The same sweep in steps, for the window, which must not stop for the whole
// of it: made from day files already listed, it decides and deletes a few of
// them at each step. A file is read for its open tasks right before it goes,
// in the same step, so what a step deletes is what it has just seen.
class RetentionSweep {
public:
    // The files dated before the stored period's cut-off and before today
    // among `dayFiles`; none for "無期限保存" or an unknown setting. With
    // `copies`, the folder's conflict copies as listed with the day files;
    // without, they are listed when the first day file has gone.
    RetentionSweep(TextFiles& files, const Date& today, std::vector<DayFile> dayFiles,
                   std::optional<std::vector<ConflictCopy>> copies = std::nullopt);
    ~RetentionSweep();

    // Decides up to `count` more files and deletes those that may go; a file
    // for which `spare` says true stays (a list the window has opened since
    // the listing). The stored period is read again at each step: one the
    // user has made longer meanwhile keeps what it keeps. True while files
    // are left.
    bool Step(size_t count, const std::function<bool(std::string_view bareName)>& spare = {});
    bool Finished() const { return m_next >= m_old.size(); }
    int Removed() const { return m_removed; }
    int KeptOpen() const { return m_keptOpen; }

private:
    // The stored period's cut-off as date text, never after today; none when
    // the period keeps everything.
    std::optional<std::string> CutOffText() const;

    TextFiles& m_files;
    Date m_today;
    std::vector<DayFile> m_old;
    size_t m_next = 0;
    int m_removed = 0;
    int m_keptOpen = 0;
    std::optional<std::vector<ConflictCopy>> m_copies;
};

struct DayFileCounts {
    int total = 0;
    int upToToday = 0;  // dated today or before ("今日以前")
};
DayFileCounts CountDayFiles(const DataRoot& root, const Date& today);

}  // namespace mirelan
