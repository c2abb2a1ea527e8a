// The program's file and list work without a window: what every command
// spends before anything is drawn.

#include <benchmark/benchmark.h>

#include <string>

#include "BenchData.h"
#include "storage/TaskFile.h"
#include "storage/TextFiles.h"
#include "tasks/TaskList.h"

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
void BM_SaveFullList(benchmark::State& state)
{
    ScratchRoot root;
    FillRoot(root, 0);
    TextFiles text(root.Root());
    RawRecordList raw;
    TaskList list;
    ReadRawRecords(text, kTodayName, raw);
    list.Build(raw);
    std::string error;
    for (auto _ : state) {
        if (!WriteTaskFile(text, kTodayName, list, &error)) state.SkipWithError(error.c_str());
    }
}
BENCHMARK(BM_SaveFullList)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace mirelan::bench

BENCHMARK_MAIN();
