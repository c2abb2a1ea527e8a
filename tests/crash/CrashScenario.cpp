#include "crash/CrashScenario.h"

#include <sys/resource.h>

#include <string_view>

#include "calendar/HolidayFile.h"
#include "calendar/HolidayStore.h"
#include "calendar/Holidays.h"
#include "platform/CodePage.h"
#include "platform/File.h"
#include "storage/Retention.h"
#include "storage/TaskFile.h"
#include "storage/TextFiles.h"
#include "storage/Themes.h"
#include "tasks/TaskMoves.h"
#include "values/TaskList.h"

namespace mirelan::test::crash {

namespace {

constexpr char kDayName[] = "TODO\\todov20261213.txt";
constexpr char16_t kDayField[] = u"20261213";
constexpr int kMoveBlock = 10;
constexpr int kMoveTargets = 3;
const std::u16string kCyclePrefix = u"世代 ";

std::u16string Num(long n)
{
    std::u16string s;
    for (char c : std::to_string(n)) s.push_back(static_cast<char16_t>(c));
    return s;
}

std::string SlashPath(std::string_view name)
{
    std::string p(name);
    for (char& c : p)
        if (c == '\\') c = '/';
    return p;
}

TaskList SideBList(long g)
{
    TaskList list;
    list.Store(0, false, kCyclePrefix + Num(g), u"B面");
    for (int k = 1; k <= g % 7 + 1; ++k)
        list.Store(k, k % 2 == 0, u"買い物 " + Num(g) + u"-" + Num(k) + std::u16string(static_cast<size_t>(k * 9), u'品'), u"備考" + Num(k));
    return list;
}

TaskList DayList(long g)
{
    TaskList list;
    if (g % 5 == 0) return list;  // emptied: the save deletes the file
    for (int k = 0; k <= g % 11; ++k)
        list.Store(k, k % 3 == 0, u"今日の仕事 " + Num(g) + u"-" + Num(k) + std::u16string(static_cast<size_t>(k * 7), u'字'), u"メモ");
    return list;
}

std::string MoveTargetName(long block)
{
    return "TODO\\todov2026121" + std::to_string(4 + block % kMoveTargets) + ".txt";
}

std::u16string MoveDateField(long block) { return u"2026121" + Num(4 + block % kMoveTargets); }

std::u16string MoveRecord(long g)
{
    TaskList one;
    one.Store(0, false, u"移動 " + Num(g), u"明日へ");
    return one.FileText(MoveDateField(g / kMoveBlock));
}

// The list a move takes its task from: the task that the next cycle moves
// waits here beside one that stays, so each cycle's save of this list is the
// move's second step (the task gone) and a new task typed in one write.
constexpr char kMoveSourceName[] = "TODO\\todov20261212.txt";
constexpr char16_t kMoveSourceField[] = u"20261212";

TaskList MoveSourceList(long g)
{
    TaskList list;
    list.Store(0, false, u"居残り " + Num(g), u"");
    list.Store(1, false, u"移動 " + Num(g + 1), u"明日へ");
    return list;
}

// A carry whose second step fails: the task goes to the target, the save of
// the list without it is refused, the target is put back, and then the
// session ends and saves the list as the window holds it, with the task's row
// given back and the other row as typed in this cycle.
constexpr char kCarrySourceName[] = "TODO\\todov20261201.txt";
constexpr char16_t kCarrySourceField[] = u"20261201";
constexpr char kCarryTargetName[] = "TODO\\todov20261202.txt";
constexpr char16_t kCarryTargetField[] = u"20261202";
constexpr char16_t kCarriedText[] = u"持越";
constexpr char16_t kCarriedRemark[] = u"戻る";

TaskList CarrySourceList(long g, bool withCarried = true)
{
    TaskList list;
    int slot = 0;
    if (withCarried) list.Store(slot++, false, kCarriedText, kCarriedRemark);
    list.Store(slot, true, u"残り " + Num(g), u"閉じる前に");
    return list;
}

// The save of the list without the task, failed the way a full disk fails
// it: the file size limit refuses the temporary's bytes (root included).
// True when the save was refused, as it must be here.
bool SaveIsRefused(TextFiles& files, const TaskList& list, std::string* error)
{
    rlimit old {};
    ::getrlimit(RLIMIT_FSIZE, &old);
    rlimit tiny = old;
    tiny.rlim_cur = 1;
    if (::setrlimit(RLIMIT_FSIZE, &tiny) != 0) {
        *error = "cannot limit the file size";
        return false;
    }
    std::string reason;
    const bool saved = WriteTaskFile(files, kCarrySourceName, list, &reason);
    ::setrlimit(RLIMIT_FSIZE, &old);
    if (saved) *error = "the save meant to fail went through";
    return !saved;
}

bool CarryFailsThenSessionEnds(const DataRoot& root, TextFiles& files, long g, std::string* error)
{
    if (g == 0) return WriteTaskFile(files, kCarrySourceName, CarrySourceList(0), error);  // the task's first save
    // A carry cut between its append and its rollback left the task in both
    // files, which is allowed; the rerun of the cycle clears that copy so the
    // files stay a function of the cycle.
    if (FileExists(root, kCarryTargetName) && !RemoveFile(root, kCarryTargetName, error)) return false;
    TargetBackup before;
    if (!AppendRecordLine(root, kCarryTargetName, MakeRecordLine(kCarryTargetField, false, kCarriedText, kCarriedRemark),
                          &before, error))
        return false;
    if (!SaveIsRefused(files, CarrySourceList(g, false), error)) return false;
    if (!RestoreTarget(root, kCarryTargetName, before, error)) return false;
    return WriteTaskFile(files, kCarrySourceName, CarrySourceList(g), error);
}

constexpr int kHolidayYear = 2026;

// The calendar year's flags as cycle g toggles them: one day more or less.
HolidayFlags HolidayFlagsOf(long g)
{
    HolidayFlags flags = LawHolidays(kHolidayYear);
    const int month = static_cast<int>(g % 12) + 1, day = static_cast<int>(g % 28) + 1;
    flags.Set(month, day, !flags.Get(month, day));
    return flags;
}

// The settings dialog's choice: each cycle the next period, so the name's
// length changes from cycle to cycle.
RetentionPeriod PeriodOf(long g) { return static_cast<RetentionPeriod>(g % kRetentionPeriodCount); }

// The themes as cycle g leaves them; every sixth cycle clears them all, which
// leaves the theme file empty.
ThemeList ThemesOf(long g)
{
    ThemeList themes;
    if (g % 6 == 0) return themes;
    for (int k = 0; k < kThemeCount; ++k)
        if ((g + k) % 3 != 0) themes[static_cast<size_t>(k)] = u"テーマ " + Num(g) + u"-" + Num(k) + std::u16string(static_cast<size_t>((g + k) % 9 * 5), u'題');
    return themes;
}

}  // namespace

Files Expected(long g)
{
    Files files;
    // The child generates the holiday file at its start, as the program does.
    files[SlashPath(kHolidayFileName)] = GenerateHolidayText();
    if (g < 0) return files;  // before the first cycle
    files[SlashPath(kHolidayFileName)] =
        RewriteHolidayText(GenerateHolidayText(), kHolidayYear, BuildYearLine(kHolidayYear, HolidayFlagsOf(g)));
    files[SlashPath(kSideBFileName)] = EncodeCp932(SideBList(g).FileText(kSideBDateField));
    files[SlashPath(kSettingsFileName)] = EncodeCp932(PeriodName(PeriodOf(g)));
    files[SlashPath(kThemeFileName)] = EncodeCp932(JoinThemes(ThemesOf(g)));
    if (const std::u16string day = DayList(g).FileText(kDayField); !day.empty())
        files[SlashPath(kDayName)] = EncodeCp932(day);
    // Each target holds the latest block that went to it, as far as it got.
    for (long block = g / kMoveBlock; block >= 0 && block > g / kMoveBlock - kMoveTargets; --block) {
        std::u16string text;
        for (long c = block * kMoveBlock; c <= g && c < (block + 1) * kMoveBlock; ++c) text += MoveRecord(c);
        files[SlashPath(MoveTargetName(block))] = EncodeCp932(text);
    }
    files[SlashPath(kMoveSourceName)] = EncodeCp932(MoveSourceList(g).FileText(kMoveSourceField));
    files[SlashPath(kCarrySourceName)] = EncodeCp932(CarrySourceList(g).FileText(kCarrySourceField));
    return files;
}

std::vector<InFlight> TasksInFlight(long g)
{
    if (g < 1) return {};  // the tasks' first saves are in cycle 0
    auto text = [](const std::u16string& task) { return EncodeCp932(task) + "\t"; };
    return {
        {"move", text(u"移動 " + Num(g)), SlashPath(kMoveSourceName), SlashPath(MoveTargetName(g / kMoveBlock))},
        {"carry", text(kCarriedText), SlashPath(kCarrySourceName), SlashPath(kCarryTargetName)},
    };
}

std::string CarryCopyName() { return SlashPath(kCarryTargetName); }

std::string CarryCopy()
{
    return EncodeCp932(MakeRecordLine(kCarryTargetField, false, kCarriedText, kCarriedRemark));
}

long CycleOf(const std::string& sideBBytes)
{
    const std::u16string text = DecodeCp932(sideBBytes);
    const size_t at = text.find(kCyclePrefix);
    if (at == std::u16string::npos) return -1;
    long g = 0;
    size_t i = at + kCyclePrefix.size();
    if (i >= text.size() || text[i] < u'0' || text[i] > u'9') return -1;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) g = g * 10 + (text[i] - u'0');
    return g;
}

bool RunCycle(const DataRoot& root, long g, std::string* error)
{
    TextFiles files(root);
    if (!WriteTaskFile(files, kSideBFileName, SideBList(g), error)) return false;
    if (!WriteTaskFile(files, kDayName, DayList(g), error)) return false;
    if (!WriteRetentionSetting(files, PeriodOf(g), error)) return false;
    if (!WriteThemeFile(files, ThemesOf(g), error)) return false;

    const std::string target = MoveTargetName(g / kMoveBlock);
    if (g % kMoveBlock == 0) {
        if (!files.WriteTextFile(target, MoveRecord(g), error)) return false;
    } else {
        // A move counts the destination's records first; a rerun of this
        // cycle finds its own record already there and adds it only once.
        RawRecordList raw;
        ReadRawRecords(files, target, raw);
        const bool there = raw.count > 0 && GetRecordText(raw.records[static_cast<size_t>(raw.count - 1)]) == u"移動 " + Num(g);
        if (!there && !files.AppendText(target, MoveRecord(g), error)) return false;
    }
    // The move's second step: the list it came from is saved without it.
    if (!WriteTaskFile(files, kMoveSourceName, MoveSourceList(g), error)) return false;
    if (!CarryFailsThenSessionEnds(root, files, g, error)) return false;
    return SaveHolidayYearFile(root, kHolidayYear, HolidayFlagsOf(g), error);
}

void GenerateHolidayFileIfMissing(const DataRoot& root)
{
    if (!FileExists(root, kHolidayFileName)) ReplaceFileContents(root, kHolidayFileName, GenerateHolidayText(), nullptr);
}

long FirstCycle(const DataRoot& root)
{
    std::u16string text;
    TextFiles files(root);
    if (!files.ReadTextPrefix(kSideBFileName, 4096, text)) return 0;
    const long g = CycleOf(EncodeCp932(text));
    return g < 0 ? 0 : g;
}

}  // namespace mirelan::test::crash
