// Each command of the main window, offscreen, through the real CTaskDlg with
// 30 tasks in every list it shows, in a root with no other day files and in
// one holding ten years of them. A command is timed from the click until the
// frame it causes is painted; whatever puts the window back for the next
// round is left out of the time.

#include <benchmark/benchmark.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLocale>
#include <QMouseEvent>
#include <QTest>

#include <chrono>
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "BenchData.h"
#include "ProbeCounter.h"
#include "platform/File.h"
#include "storage/TaskFile.h"
#include "support/FakeClock.h"
#include "support/FakePrompts.h"
#include "ui/CTaskDlg.h"
#include "ui/CalendarGrid.h"
#include "ui/RowNumbers.h"
#include "ui/ControlIds.h"

namespace mirelan::bench {
namespace {

constexpr Date kToday {2026, 12, 13};

// The window over its own root: today, tomorrow and Side B hold 30 tasks
// each, and `pastDays` day files of the days before today three tasks each.
struct Window {
    ScratchRoot root;
    test::FakeClock clock {kToday};
    test::FakePrompts prompts;
    std::unique_ptr<CTaskDlg> dlg;

    explicit Window(int pastDays)
    {
        for (int d = -pastDays; d <= 1; ++d) {
            const Date date = AddDays(kToday, d);
            root.Write(DayFilePath(date), FullListBytes(DateField(date), d >= 0 ? 30 : 3));
        }
        root.Write("TODO/todow.txt", FullListBytes("YYYYMMDD"));
        g_closing = 0;
        dlg = std::make_unique<CTaskDlg>(root.Root(), clock, prompts);
        dlg->OnInitDialog();
        dlg->activateWindow();
        (void)QTest::qWaitForWindowActive(dlg.get());
        Settle();
    }
    ~Window()
    {
        dlg.reset();
        g_closing = 0;
    }

    QWidget* Control(int id) const { return dlg->Control(id); }
    void Click(int id) const { static_cast<QAbstractButton*>(Control(id))->click(); }
    int FirstSlotShown() const { return dlg->Rows().m_rowLabel->Text(0).toInt(); }

    // A release of the mouse on calendar cell i, as a click delivers it.
    void ClickCell(int i) const
    {
        if (i < 0) return;
        QTest::mouseClick(dlg->Month().m_cells, Qt::LeftButton, Qt::NoModifier, CalendarGrid::CellRect(i).center());
    }
    // The cell that shows the given day of the shown month, or -1.
    int CellOfDay(int day) const
    {
        return dlg->Month().m_cells->CellOfDay(day);
    }

    bool Shows(const Date& date) const { return dlg->TaskFilePath() == MakeDayFileName(date); }
    bool SideAShown() const { return static_cast<QAbstractButton*>(Control(ctl::kSideA))->isChecked(); }

    // Today with 30 tasks again, tomorrow with 29, row 0 current.
    void ResetForCarry()
    {
        const Date tomorrow = AddDays(kToday, 1);
        root.Write(DayFilePath(kToday), FullListBytes(DateField(kToday)));
        root.Write(DayFilePath(tomorrow), FullListBytes(DateField(tomorrow), 29));
        dlg->List().LoadTaskFile();
        dlg->List().BuildTaskList();
        dlg->Rows().SetCurrentRow(0);
    }

    // Runs what the command left queued, its repaint included.
    static void Settle()
    {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
};

struct Command {
    const char* name;
    std::function<void(Window&)> run;    // timed, with the frame it causes
    std::function<void(Window&)> reset;  // not timed; may be empty
    bool resetFirst = false;             // the reset also prepares the first round
    bool readsFiles = true;              // a round that reads no day file did nothing
};

const std::vector<Command>& Commands()
{
    static const std::vector<Command> commands {
        // Ticks row 0 on one round and off on the next: both are a tick.
        {"Tick", [](Window& w) { static_cast<QCheckBox*>(w.Control(ctl::kRowCheck[0]))->click(); }, {}, false, false},
        // Down from the first page, up from the second.
        {"PageTurn",
         [](Window& w) { w.Click(w.FirstSlotShown() == 1 ? ctl::kScrollDown : ctl::kScrollUp); },
         {}, false, false},
        // Between today and tomorrow, 30 tasks each: save one, load the other.
        {"DayClick",
         [](Window& w) { w.ClickCell(w.CellOfDay(w.Shows(kToday) ? 14 : 13)); },
         {}},
        // December to January: the year's holidays written back, the next
        // year's read, the grid built. The way back is not timed.
        {"NextMonthAcrossYear", [](Window& w) { w.Click(ctl::kNextMonth); },
         [](Window& w) { w.Click(ctl::kPrevMonth); }},
        // Back to today from tomorrow; going to tomorrow is not timed.
        {"Today", [](Window& w) { w.Click(ctl::kToday); },
         [](Window& w) { w.ClickCell(w.CellOfDay(14)); }, true},
        {"Redisplay", [](Window& w) { w.Click(ctl::kRedisplay); }, {}},
        // Side A to Side B and back, 30 tasks each.
        {"SideSwitch",
         [](Window& w) { w.Click(w.SideAShown() ? ctl::kSideB : ctl::kSideA); },
         {}},
        // Row 0 of today's list to tomorrow, which has room for one; both
        // files are put back afterwards, untimed.
        {"CarryForward", [](Window& w) { w.Click(ctl::kCarryForward); },
         [](Window& w) { w.ResetForCarry(); }, true},
    };
    return commands;
}

double ThreadCpuSeconds()
{
    timespec t {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// The time is the wall time of the command; "cpu_us" is the processor time
// the window's thread spent on it, which other work on a busy machine does
// not inflate.
void RunCommand(benchmark::State& state, const Command& command)
{
    Window w(static_cast<int>(state.range(0)));
    if (command.resetFirst) {
        command.reset(w);
        Window::Settle();
    }
    double cpu = 0;
    double dayFiles = 0;
    double folderReads = 0;
    double existenceTests = 0;
    for (auto _ : state) {
        Probes().Start();
        ResetFileAccessCounts();
        const double cpuStart = ThreadCpuSeconds();
        const auto start = std::chrono::steady_clock::now();
        command.run(w);
        Window::Settle();
        const auto end = std::chrono::steady_clock::now();
        cpu += ThreadCpuSeconds() - cpuStart;
        Probes().Stop();
        dayFiles += static_cast<double>(Probes().dayFiles.size());
        folderReads += Probes().folderReads;
        existenceTests += static_cast<double>(CountedFileAccess().probes);
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        if (command.reset) {
            command.reset(w);
            Window::Settle();
        }
    }
    state.counters["cpu_us"] = benchmark::Counter(cpu * 1e6, benchmark::Counter::kAvgIterations);
    // Distinct day files the command looked at, and folders it read through.
    state.counters["probed"] = benchmark::Counter(dayFiles, benchmark::Counter::kAvgIterations);
    state.counters["dirscans"] = benchmark::Counter(folderReads, benchmark::Counter::kAvgIterations);
    // Existence tests the program made (a grid build should make at most 31).
    state.counters["exists"] = benchmark::Counter(existenceTests, benchmark::Counter::kAvgIterations);
    if (command.readsFiles && dayFiles == 0) state.SkipWithError("the command read no day file: not built yet?");
    if (!w.prompts.asked.empty()) state.counters["boxes"] = static_cast<double>(w.prompts.asked.size());
}

}  // namespace
}  // namespace mirelan::bench

int main(int argc, char** argv)
{
    using namespace mirelan::bench;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    benchmark::Initialize(&argc, argv);
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    QApplication::setStyle(QStringLiteral("Fusion"));
    QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));
    for (const Command& command : Commands()) {
        benchmark::RegisterBenchmark((std::string("Window/") + command.name).c_str(),
                                     [&command](benchmark::State& state) { RunCommand(state, command); })
            ->ArgName("dayfiles")
            ->Arg(0)
            ->Arg(3650)
            ->UseManualTime()
            ->Unit(benchmark::kMicrosecond);
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
