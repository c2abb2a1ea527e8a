// Finding tasks among ten years of day files: reading the book into the index
// (what the find dialog does once when it opens, and `mirelan search` once
// per run), one search of the index (what each key in the dialog costs), and
// the dialog's whole answer to a key, list redrawn.
//
//   mirelan_search_bench [benchmark options]   run the benchmarks
//   mirelan_search_bench --write-book DIR      write the everyday book into DIR
//                                              (for timing `mirelan search`)

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTreeView>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "BenchData.h"
#include "platform/CodePage.h"
#include "storage/BookSearch.h"
#include "storage/TaskFile.h"
#include "ui/CFindDlg.h"

namespace mirelan::bench {
namespace {

constexpr Date kToday {2026, 12, 13};
constexpr int kDays = 3650;

// What people write in a task book, some of it in half-width katakana or
// full-width letters, as typed on other machines.
constexpr const char16_t* kTasks[] = {
    u"歯医者を予約する", u"牛乳を買う",       u"配管工に電話",   u"ｶﾞｽ代を払う",       u"会議の資料を作る",
    u"Plumber invoice", u"レポートを提出",   u"銀行へ行く",     u"ジムで運動",         u"図書館に本を返す",
    u"請求書を送る",    u"ﾒｰﾙに返信する",    u"ＰＣの更新",     u"クリーニング受け取り", u"誕生日プレゼント",
};
constexpr const char16_t* kRemarks[] = {u"", u"午前中", u"ＡＢＣ銀行", u"tel 0120", u"急ぎ", u"", u"駅前"};

using Writer = std::function<void(const std::string& relative, const std::string& bytes)>;

// Ten tasks a day, half of them done, for kDays days up to kToday; or, with
// `full`, 30 tasks of 99 characters a day, the most a day can hold.
void WriteBook(const Writer& write, bool full)
{
    unsigned seed = 7;
    auto next = [&seed] { return (seed = seed * 1103515245u + 12345u) >> 8; };
    for (int d = 0; d < kDays; ++d) {
        const Date date = AddDays(kToday, -d);
        if (full) {
            write(DayFilePath(date), FullListBytes(DateField(date)));
            continue;
        }
        std::u16string text;
        const std::string field = DateField(date);
        for (int t = 0; t < 10; ++t) {
            text += std::u16string(field.begin(), field.end());
            text += next() % 2 ? u'完' : u'未';
            text += kTasks[next() % std::size(kTasks)];
            text += u" " + std::u16string(1, static_cast<char16_t>(u'0' + t));
            text += u'\t';
            text += kRemarks[next() % std::size(kRemarks)];
            text += u'\n';
        }
        write(DayFilePath(date), EncodeCp932(text));
    }
    write("TODO/todow.txt", EncodeCp932(u"YYYYMMDD未いつか配管工に相談\t\n"));
}

void WriteBook(const ScratchRoot& root, bool full)
{
    WriteBook([&root](const std::string& relative, const std::string& bytes) { root.Write(relative, bytes); }, full);
}

void BM_ReadBookIntoIndex(benchmark::State& state)
{
    ScratchRoot root;
    WriteBook(root, state.range(0) != 0);
    BookIndex index;
    for (auto _ : state) {
        index.Load(root.Root(), {});
        benchmark::DoNotOptimize(index);
    }
    state.counters["tasks"] = static_cast<double>(index.Tasks().size());
}
// The reading is shared among threads: the processor time is the whole process's.
BENCHMARK(BM_ReadBookIntoIndex)->ArgName("full")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

// The same book read one file at a time, each name looked up and opened on
// its own, the way a single list is loaded: what the reader is measured against.
void BM_ReadBookOneFileAtATime(benchmark::State& state)
{
    ScratchRoot root;
    WriteBook(root, false);
    TextFiles files(root.Root());
    size_t tasks = 0;
    for (auto _ : state) {
        tasks = 0;
        RawRecordList raw;
        std::string problem;
        for (const Date& date : DayFileDatesNewestFirst(root.Root())) {
            ReadRawRecords(files, MakeDayFileName(date), raw, &problem);
            for (const TaskEntry& entry : TasksInFileOrder(raw))
                tasks += TaskMatcher::FoldForSearch(entry.text, entry.remark).empty() ? 0 : 1;
        }
        benchmark::DoNotOptimize(tasks);
    }
    state.counters["tasks"] = static_cast<double>(tasks);
}
BENCHMARK(BM_ReadBookOneFileAtATime)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

const char16_t* const kQueries[] = {u"配管工", u"ｶﾞｽ", u"電話 ＴＥＬ", u"見つからない言葉"};

void BM_SearchIndex(benchmark::State& state)
{
    ScratchRoot root;
    WriteBook(root, false);
    BookIndex index;
    index.Load(root.Root(), {});
    const TaskMatcher matcher(kQueries[state.range(0)]);
    size_t found = 0;
    for (auto _ : state) {
        found = index.Find(matcher).size();
        benchmark::DoNotOptimize(found);
    }
    state.counters["found"] = static_cast<double>(found);
}
BENCHMARK(BM_SearchIndex)->ArgName("query")->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

// One key in the dialog: the edit's text changes, the list is searched again
// and redrawn. Two texts in turn so that every round changes the list.
void BM_DialogKey(benchmark::State& state)
{
    ScratchRoot root;
    WriteBook(root, false);
    CFindDlg find(root.Root());
    find.show();
    QApplication::processEvents();
    const QString texts[] = {QStringLiteral("配"), QStringLiteral("配管")};
    int round = 0;
    for (auto _ : state) {
        find.Edit()->setText(texts[round++ % 2]);
        find.List()->viewport()->repaint();
        find.Count()->repaint();
    }
    state.counters["rows"] = find.List()->model()->rowCount();
}
BENCHMARK(BM_DialogKey)->Unit(benchmark::kMicrosecond);

// The dialog's opening: reading the book and the first frame.
void BM_DialogOpen(benchmark::State& state)
{
    ScratchRoot root;
    WriteBook(root, false);
    for (auto _ : state) {
        CFindDlg find(root.Root());
        find.show();
        find.repaint();
        benchmark::DoNotOptimize(find);
    }
}
BENCHMARK(BM_DialogOpen)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace mirelan::bench

int main(int argc, char** argv)
{
    using namespace mirelan::bench;
    if (argc == 3 && std::strcmp(argv[1], "--write-book") == 0) {
        const std::filesystem::path dir = argv[2];
        std::filesystem::create_directories(dir / "TODO");
        WriteBook(
            [&dir](const std::string& relative, const std::string& bytes) {
                std::ofstream out(dir / relative, std::ios::binary | std::ios::trunc);
                out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
            },
            false);
        return 0;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    benchmark::Initialize(&argc, argv);
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    QApplication::setStyle(QStringLiteral("Fusion"));
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
