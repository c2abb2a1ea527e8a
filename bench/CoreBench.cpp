// The program's file and list work without a window: what every command
// spends before anything is drawn.

#include <benchmark/benchmark.h>

#include <string>

#include "BenchData.h"
#include "calendar/HolidayFile.h"
#include "calendar/Holidays.h"
#include "calendar/MonthGrid.h"
#include "calendar/Repeat.h"
#include "platform/CodePage.h"
#include "platform/File.h"
#include "storage/Retention.h"
#include "storage/TaskFile.h"
#include "storage/TextFiles.h"
#include "tasks/Repeats.h"
#include "values/TaskList.h"

namespace mirelan::bench {
namespace {

constexpr Date kToday {2026, 12, 13};
const std::string kTodayName = "TODO\\todov20261213.txt";

// A root whose TODO folder holds today's full list and `others` more day
// files of the days before it, a short list each.
void FillRoot(const ScratchRoot& root, int others)
{
    root.Write(DayFilePath(kToday), FullListBytes(DateField(kToday)));
    for (int d = 1; d <= others; ++d) {
        const Date date = AddDays(kToday, -d);
        root.Write(DayFilePath(date), FullListBytes(DateField(date), 3));
    }
}

void BM_LoadAndBuildFullList(benchmark::State& state)
{
    ScratchRoot root;
    FillRoot(root, 0);
    TextFiles text(root.Root());
    RawRecordList raw;
    TaskList list;
    for (auto _ : state) {
        ReadRawRecords(text, kTodayName, raw);
        list.Build(raw);
        benchmark::DoNotOptimize(list);
    }
    if (!list.Slot(29).IsTask()) state.SkipWithError("the list did not load 30 tasks");
}
BENCHMARK(BM_LoadAndBuildFullList);

// A day without a file, in a folder of ten years of day files: what a day
// click on an empty day costs.
void BM_LoadMissingDay(benchmark::State& state)
{
    ScratchRoot root;
    FillRoot(root, static_cast<int>(state.range(0)));
    TextFiles text(root.Root());
    RawRecordList raw;
    const std::string name = MakeDayFileName(AddDays(kToday, 1));
    for (auto _ : state) {
        ReadRawRecords(text, name, raw);
        benchmark::DoNotOptimize(raw);
    }
}
BENCHMARK(BM_LoadMissingDay)->Arg(0)->Arg(3650);

// The save writes the whole file through a flushed side file and a rename.
// Slot 1 is ticked and unticked in turn so that every round has a change to
// write; with range(0) == 0 nothing changes, and the save finds the file as it
// would write it and leaves it alone.
void BM_SaveFullList(benchmark::State& state)
{
    ScratchRoot root;
    FillRoot(root, 0);
    TextFiles text(root.Root());
    RawRecordList raw;
    TaskList list;
    ReadRawRecords(text, kTodayName, raw);
    list.Build(raw);
    const TaskEntry first = list.Slot(0);
    const bool changes = state.range(0) != 0;
    bool done = false;
    std::string error;
    for (auto _ : state) {
        if (changes) done = !done;
        list.Store(0, done, first.text, first.remark);
        if (!WriteTaskFile(text, kTodayName, list, &error)) state.SkipWithError(error.c_str());
    }
}
BENCHMARK(BM_SaveFullList)->ArgName("changed")->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

// Which cell holds which day, for one month.
void BM_MonthLayout(benchmark::State& state)
{
    int month = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(LayOutMonth(2026, month + 1));
        month = (month + 1) % 12;
    }
}
BENCHMARK(BM_MonthLayout);

// The day-file marks of a month with no day files, in a folder of ten years
// of them: 31 existence tests, the way the grid build makes them.
void BM_MonthDayFileMarks(benchmark::State& state)
{
    ScratchRoot root;
    FillRoot(root, static_cast<int>(state.range(0)));
    int marked = 0;
    for (auto _ : state) {
        const DataRoot::ListingScope listings(root.Root());
        marked = 0;
        for (int d = 1; d <= 31; ++d) marked += FileExists(root.Root(), MakeDayFileName(Date {2027, 1, d}));
    }
    if (marked != 0) state.SkipWithError("January 2027 has no day files");
}
BENCHMARK(BM_MonthDayFileMarks)->Arg(0)->Arg(3650)->Unit(benchmark::kMicrosecond);

// Ten thousand day files, one for each of the days up to today.
constexpr int kSweepFiles = 10000;

void FillSweepRoot(const ScratchRoot& root)
{
    for (int d = 0; d < kSweepFiles; ++d) {
        const Date date = AddDays(kToday, -d);
        // Done tasks: a day with an open task is never swept.
        root.Write(DayFilePath(date), DateField(date) + "\x8A\xAEtask\t\n");
    }
}

// The start-up's retention sweep with "１年間" over 10 000 real day files:
// every file listed, all but the last year's deleted. The files are made
// again between rounds, untimed.
void BM_RetentionSweep(benchmark::State& state)
{
    ScratchRoot root;
    root.Write("TODO/todoini.txt", EncodeCp932(kRetentionPeriodNames[2]));
    TextFiles text(root.Root());
    int deleted = 0;
    for (auto _ : state) {
        state.PauseTiming();
        FillSweepRoot(root);
        state.ResumeTiming();
        deleted = ApplyRetention(text, kToday);
    }
    state.counters["deleted"] = deleted;
    if (deleted < kSweepFiles - 400) state.SkipWithError("the sweep deleted too little");
}
BENCHMARK(BM_RetentionSweep)->Iterations(5)->Unit(benchmark::kMillisecond);

// The same 10 000 files counted the way the settings dialog does: the
// listing and the date test without a deletion.
void BM_CountDayFiles(benchmark::State& state)
{
    ScratchRoot root;
    FillSweepRoot(root);
    for (auto _ : state) {
        const DayFileCounts counts = CountDayFiles(root.Root(), kToday);
        if (counts.total != kSweepFiles) state.SkipWithError("not every day file was counted");
    }
}
BENCHMARK(BM_CountDayFiles)->Unit(benchmark::kMillisecond);

// The holiday file's first version: 52 years of holidays by the law of each.
void BM_GenerateHolidayFile(benchmark::State& state)
{
    for (auto _ : state) benchmark::DoNotOptimize(GenerateHolidayText());
}
BENCHMARK(BM_GenerateHolidayFile)->Unit(benchmark::kMicrosecond);

// The holiday flags of one year from the whole generated file, as the window
// reads them: read from disk, the year's line found among the bytes (the last
// year, so every line is passed), only that line decoded and scanned.
void BM_HolidayYearScan(benchmark::State& state)
{
    ScratchRoot root;
    root.Write("TODO/holiday.txt", GenerateHolidayText());
    TextFiles text(root.Root());
    for (auto _ : state) {
        File file;
        if (!file.Open(root.Root(), "TODO\\holiday.txt", File::Mode::Read, nullptr)) {
            state.SkipWithError("cannot open the holiday file");
            break;
        }
        std::string bytes;
        file.ReadToEnd(bytes);
        const std::string_view line = YearLineBytes(bytes, 2050);
        YearScan scan;
        if (!line.empty()) scan = ScanYearLine(DecodeCp932(line));
        if (scan.flags.Count() == 0) state.SkipWithError("no line for the year");
        benchmark::DoNotOptimize(scan);
    }
}
BENCHMARK(BM_HolidayYearScan)->Unit(benchmark::kMicrosecond);

// One year's line replaced in the whole file and the file replaced on disk.
void BM_HolidayYearRewrite(benchmark::State& state)
{
    ScratchRoot root;
    const std::string bytes = GenerateHolidayText();
    root.Write("TODO/holiday.txt", bytes);
    HolidayFlags flags = LawHolidays(2050);
    flags.Set(6, 15, true);
    const std::string line = BuildYearLine(2050, flags);
    std::string error;
    for (auto _ : state) {
        const std::string rewritten = RewriteHolidayText(bytes, 2050, line);
        if (!ReplaceFileContents(root.Root(), "TODO\\holiday.txt", rewritten, &error))
            state.SkipWithError(error.c_str());
    }
}
BENCHMARK(BM_HolidayYearRewrite)->Unit(benchmark::kMicrosecond);

// `rules` repeating tasks of every kind, their coming week already written:
// what each start then pays before the first frame, in a folder of ten
// years of day files and the generated holiday file.
void RepeatRoot(const ScratchRoot& root, int rules)
{
    FillRoot(root, 3650);
    root.Write("TODO/holiday.txt", GenerateHolidayText());
    const char16_t* patterns[] = {u"daily", u"workdays", u"weekly:mon,thu", u"every:3d", u"monthly:25",
                                  u"monthly:last", u"monthly:2tue", u"yearly:12-24"};
    RepeatBook book;
    for (int i = 0; i < rules; ++i) {
        RepeatEntry e;
        e.rule.pattern = *ParseRepeatPattern(patterns[i % 8]);
        if (e.rule.pattern.TakesShift()) e.rule.shift = RepeatShift::Before;
        e.rule.first = AddDays(kToday, -400);
        e.rule.text = u"繰り返し" + std::u16string(1, static_cast<char16_t>(u'あ' + i));
        book.entries.push_back(e);
    }
    if (rules > 0) SaveRepeatBook(root.Root(), book, nullptr);
    HolidayCalendar calendar = CalendarOf(root.Root());
    WriteDueOccurrences(root.Root(), kToday, std::nullopt, calendar);
}

// What the window's start adds for its rules, side by side with none (the
// window then only looks whether the rules file exists).
void BM_RepeatAtStart(benchmark::State& state)
{
    ScratchRoot root;
    RepeatRoot(root, static_cast<int>(state.range(0)));
    for (auto _ : state) {
        if (!FileExists(root.Root(), kRepeatFileName)) continue;
        HolidayCalendar calendar = CalendarOf(root.Root());
        const RepeatOutcome out = WriteDueOccurrences(root.Root(), kToday, std::nullopt, calendar);
        if (out.written != 0) state.SkipWithError("the coming week was written again");
    }
}
BENCHMARK(BM_RepeatAtStart)->Arg(0)->Arg(50)->Unit(benchmark::kMicrosecond);

// The same 50 rules with their coming week not yet written: what a start
// pays on the day the rules are new, or after a week away. Before each
// round (untimed) the rules are put back as new and the week's lists taken
// away.
void BM_RepeatWriteWeek(benchmark::State& state)
{
    ScratchRoot root;
    RepeatRoot(root, 50);
    RepeatBook fresh;
    LoadRepeatBook(root.Root(), fresh, nullptr);
    for (RepeatEntry& e : fresh.entries) {
        e.through.reset();
        e.written.clear();
        e.rule.first = AddDays(kToday, 1);
    }
    for (auto _ : state) {
        state.PauseTiming();
        SaveRepeatBook(root.Root(), fresh, nullptr);
        for (int d = 1; d <= kRepeatDaysAhead; ++d) RemoveFile(root.Root(), MakeDayFileName(AddDays(kToday, d)), nullptr);
        state.ResumeTiming();
        HolidayCalendar calendar = CalendarOf(root.Root());
        const RepeatOutcome out = WriteDueOccurrences(root.Root(), kToday, std::nullopt, calendar);
        if (out.written == 0 || !out.notices.empty()) state.SkipWithError("the week was not written as it should");
    }
}
BENCHMARK(BM_RepeatWriteWeek)->Unit(benchmark::kMicrosecond);

// `repeat next N 5` past the process start: the rules read, the dates found.
void BM_RepeatNext(benchmark::State& state)
{
    ScratchRoot root;
    RepeatRoot(root, 50);
    for (auto _ : state) {
        RepeatBook book;
        LoadRepeatBook(root.Root(), book, nullptr);
        HolidayCalendar calendar = CalendarOf(root.Root());
        // The yearly rule looks furthest ahead.
        benchmark::DoNotOptimize(NextRepeatDates(book.entries[7].rule, kToday, 5, calendar));
    }
}
BENCHMARK(BM_RepeatNext)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace mirelan::bench

BENCHMARK_MAIN();
