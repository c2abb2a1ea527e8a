// Start-up against the floor: starts the program and the bare window in turn,
// offscreen, and takes for each run the time from exec to the first painted
// frame (which both report under MIRELAN_FIRST_FRAME) and the peak resident
// memory from wait4. The program runs over two roots: one holding today's
// full list and ten years of day files, one holding no day file at all; and
// over the same with a hundred years of day files, over one holding today's
// list alone, and over a root whose retention period has 9 600 finished old
// day files to delete at every start (they are made again, untimed, before
// each start) beside the same root once they are gone.
//
//   mirelan_startup_bench PROGRAM BARE_WINDOW [RUNS [FLOOR_WINDOW]]
//
// With FLOOR_WINDOW (mirelan_floor_window) four more subjects run: the bare
// window drawing the program's texts in one widget, without and with today's
// list, which is how much of the first frame the text itself takes; and the
// same with real widgets of the window's kinds (row edits, empty or holding
// the list, push buttons, check boxes), which is what Qt's own controls take
// with none of the program around them. Page faults are counted too: on a
// virtual machine each costs more than many instructions.
//
// One more subject holds the same ten years and 50 repeating tasks whose
// coming week is not yet written: before each of its starts the rules are put
// back as new and the week's lists taken away (untimed), so every start
// writes a few hundred occurrences into eight lists before its first frame.
// The difference to the plain ten years is taken round by round, and printed
// with its spread.

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "BenchData.h"
#include "platform/CodePage.h"
#include "storage/Retention.h"

extern char** environ;

namespace mirelan::bench {
namespace {

constexpr int kPastDays = 3650;
constexpr int kCenturyDays = 36500;
// Day files of a root whose period is "１年間": the last year's stay, the rest
// (9 634 of them) are due for deletion.
constexpr int kSweepDays = 10000;
constexpr int kKeptDays = 366;

long long MonotonicNs()
{
    timespec now {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

Date LocalToday()
{
    const std::time_t t = std::time(nullptr);
    std::tm local {};
    localtime_r(&t, &local);
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

struct Sample {
    double ms = 0;     // exec to first frame, wall clock
    double cpuMs = 0;  // processor time of the whole run, user and system
    long maxRssKb = 0;
    // Pages mapped on first touch over the whole run, each a fault, and dear
    // on a virtual machine; those the window maps in one call count too.
    long pageFaults = 0;
};

struct Subject {
    std::string name;
    std::vector<std::string> argv;
    std::vector<Sample> samples;
    // Run before each start, untimed.
    std::function<void()> before = {};
};

constexpr int kRules = 50;

// 50 rules that each write in the coming week, none more than a list holds
// on any day: twelve daily, twelve on working days, thirteen on one weekday,
// thirteen on a day of the month, all starting tomorrow.
std::string RulesBytes(const Date& today)
{
    const std::string first = DateField(AddDays(today, 1));
    const char* weekdays[] = {"mon", "tue", "wed", "thu", "fri", "sat", "sun"};
    std::string bytes;
    for (int i = 0; i < kRules; ++i) {
        const std::string pattern = i < 12   ? "daily"
                                    : i < 24 ? "workdays"
                                    : i < 37 ? std::string("weekly:") + weekdays[i % 7]
                                             : "monthly:" + std::to_string((i - 37) * 2 + 1);
        const std::u16string text = u"繰り返しのタスク " + std::u16string(1, static_cast<char16_t>(u'あ' + i));
        bytes += pattern + "\tnone\t" + first + "\t-\t-\t-\t" + EncodeCp932(text) + "\t\n";
    }
    return bytes;
}

// Percentile p (0..1) of the values, nearest rank.
double Percentile(std::vector<double> v, double p)
{
    std::sort(v.begin(), v.end());
    const size_t at = static_cast<size_t>(p * static_cast<double>(v.size() - 1) + 0.5);
    return v[at];
}

// One start: exec, wait for the frame line, reap. Exits on any failure, as a
// figure from a run that did not show its window would mean nothing.
Sample StartOnce(const Subject& subject, const std::string& scratch)
{
    if (subject.before) subject.before();
    const std::string out = scratch + "/probe.out";
    const std::string err = scratch + "/probe.err";
    std::vector<char*> argv;
    for (const auto& a : subject.argv) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const long long start = MonotonicNs();
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        std::fprintf(stderr, "cannot start %s\n", argv[0]);
        std::exit(1);
    }
    int status = 0;
    rusage usage {};
    if (::wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "%s did not end well (status %d); its errors are in %s\n", subject.name.c_str(), status,
                     err.c_str());
        std::exit(1);
    }
    long long frame = 0;
    if (FILE* f = std::fopen(out.c_str(), "r")) {
        if (std::fscanf(f, "first-frame-ns %lld", &frame) != 1) frame = 0;
        std::fclose(f);
    }
    if (frame == 0) {
        std::fprintf(stderr, "%s reported no first frame\n", subject.name.c_str());
        std::exit(1);
    }
    auto ms = [](const timeval& t) { return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) / 1e3; };
    return {static_cast<double>(frame - start) / 1e6, ms(usage.ru_utime) + ms(usage.ru_stime), usage.ru_maxrss,
            usage.ru_minflt};
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

template <typename Field>
double MedianOf(const Subject& s, Field field)
{
    std::vector<double> v;
    for (const Sample& x : s.samples) v.push_back(static_cast<double>(field(x)));
    return Median(v);
}

// The spread of a ratio: each round's own ratio (the subjects ran side by
// side in it), the quartiles of those.
std::string RoundSpread(const Subject& of, const Subject& to)
{
    std::vector<double> r;
    for (size_t i = 0; i < of.samples.size() && i < to.samples.size(); ++i) r.push_back(of.samples[i].ms / to.samples[i].ms);
    if (r.empty()) return {};
    std::sort(r.begin(), r.end());
    char text[64];
    std::snprintf(text, sizeof text, "  rounds %.2f-%.2f", r[r.size() / 4], r[(r.size() * 3) / 4]);
    return text;
}

double MinMs(const Subject& s)
{
    double m = s.samples.front().ms;
    for (const Sample& x : s.samples) m = std::min(m, x.ms);
    return m;
}

double MaxMs(const Subject& s)
{
    double m = s.samples.front().ms;
    for (const Sample& x : s.samples) m = std::max(m, x.ms);
    return m;
}

double MedianMs(const Subject& s) { return MedianOf(s, [](const Sample& x) { return x.ms; }); }
double MedianCpuMs(const Subject& s) { return MedianOf(s, [](const Sample& x) { return x.cpuMs; }); }
double MedianFaults(const Subject& s) { return MedianOf(s, [](const Sample& x) { return x.pageFaults; }); }
double MedianRssKb(const Subject& s) { return MedianOf(s, [](const Sample& x) { return x.maxRssKb; }); }

}  // namespace
}  // namespace mirelan::bench

int main(int argc, char** argv)
{
    using namespace mirelan;
    using namespace mirelan::bench;
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s PROGRAM BARE_WINDOW [RUNS [FLOOR_WINDOW]]\n", argv[0]);
        return 2;
    }
    const int runs = argc > 3 ? std::max(1, std::atoi(argv[3])) : 21;
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    setenv("MIRELAN_FIRST_FRAME", "1", 1);

    ScratchRoot scratch;
    // What the program keeps outside its data folder between starts stays
    // with the run, not with the user running it.
    setenv("XDG_CACHE_HOME", (scratch.Dir() + "/cache").c_str(), 1);
    ScratchRoot full;
    ScratchRoot empty;
    const Date today = LocalToday();
    full.Write(DayFilePath(today), FullListBytes(DateField(today)));
    for (int d = 1; d < kPastDays; ++d) {
        const Date date = AddDays(today, -d);
        full.Write(DayFilePath(date), FullListBytes(DateField(date), 3));
    }
    empty.Write("TODO/.keep", "");
    ScratchRoot century;
    century.Write(DayFilePath(today), FullListBytes(DateField(today)));
    for (int d = 1; d < kCenturyDays; ++d) {
        const Date date = AddDays(today, -d);
        century.Write(DayFilePath(date), FullListBytes(DateField(date), 3));
    }
    ScratchRoot todayOnly;
    todayOnly.Write(DayFilePath(today), FullListBytes(DateField(today)));
    // The retention roots: the same settings and the same kept days; the
    // first also holds the old finished days the period lets go.
    ScratchRoot sweep;
    ScratchRoot swept;
    for (ScratchRoot* root : {&sweep, &swept}) {
        root->Write("TODO/todoini.txt", EncodeCp932(kRetentionPeriodNames[2]));
        root->Write(DayFilePath(today), FullListBytes(DateField(today)));
        for (int d = 1; d < kKeptDays; ++d) {
            const Date date = AddDays(today, -d);
            root->Write(DayFilePath(date), FullListBytes(DateField(date), 3));
        }
    }
    // Stat-ing 9 634 names right before a start would leave the processor's
    // caches to the bench, not to the start; the folder's times say whether
    // a start took any away.
    struct timespec sweptAt {};
    auto restoreOldDays = [&sweep, &sweptAt, today] {
        struct stat folder {};
        if (::stat((sweep.Dir() + "/TODO").c_str(), &folder) == 0 && folder.st_ctim.tv_sec == sweptAt.tv_sec &&
            folder.st_ctim.tv_nsec == sweptAt.tv_nsec)
            return;
        for (int d = kKeptDays; d < kSweepDays; ++d) {
            const Date date = AddDays(today, -d);
            const std::string relative = DayFilePath(date);
            struct stat st {};
            if (::stat((sweep.Dir() + "/" + relative).c_str(), &st) == 0) continue;
            // Done tasks: a day with an open task is never swept.
            sweep.Write(relative, FinishedListBytes(DateField(date), 3));
        }
        if (::stat((sweep.Dir() + "/TODO").c_str(), &folder) == 0) sweptAt = folder.st_ctim;
    };
    ScratchRoot rules;
    rules.Write(DayFilePath(today), FullListBytes(DateField(today)));
    for (int d = 1; d < kPastDays; ++d) {
        const Date date = AddDays(today, -d);
        rules.Write(DayFilePath(date), FullListBytes(DateField(date), 3));
    }
    const std::string rulesBytes = RulesBytes(today);
    const auto freshRules = [&rules, &rulesBytes, today] {
        rules.Write("TODO/repeat.txt", rulesBytes);
        for (int d = 1; d <= 8; ++d) std::filesystem::remove(rules.Dir() + "/" + DayFilePath(AddDays(today, d)));
        std::filesystem::remove_all(rules.Dir() + "/undo-journal");
    };

    std::vector<Subject> subjects {
        {"bare Qt window", {argv[2]}, {}},
        {"mirelan, no day files", {argv[1], "--root", empty.Dir()}, {}},
        {"mirelan, 3650 day files", {argv[1], "--root", full.Dir()}, {}},
        {"mirelan, 3650 + 50 rules", {argv[1], "--root", rules.Dir()}, {}, freshRules},
        {"mirelan, 36500 day files", {argv[1], "--root", century.Dir()}, {}},
        {"mirelan, today's list only", {argv[1], "--root", todayOnly.Dir()}, {}},
        {"mirelan, 9634 to delete", {argv[1], "--root", sweep.Dir()}, {}, restoreOldDays},
        {"mirelan, those deleted", {argv[1], "--root", swept.Dir()}, {}},
    };
    const bool floors = argc > 4;
    if (floors) {
        subjects.push_back({"floor: the texts", {argv[4], "texts"}, {}});
        subjects.push_back({"floor: the texts and list", {argv[4], "list"}, {}});
        // The same texts with real widgets of the window's kinds where it has
        // them: all Qt, none of the program.
        subjects.push_back({"floor: widgets, empty", {argv[4], "texts", "edits", "buttons", "checks"}, {}});
        subjects.push_back({"floor: widgets, list", {argv[4], "list", "filled-edits", "buttons", "checks"}, {}});
    }
    // MIRELAN_BENCH_BEFORE names another build of the program (an earlier
    // commit's): it starts over the same roots in the same rounds, so that a
    // change is measured side by side with what it changes.
    const char* beforeProgram = std::getenv("MIRELAN_BENCH_BEFORE");
    const size_t firstBefore = subjects.size();
    if (beforeProgram && *beforeProgram) {
        for (size_t i = 1; i < firstBefore; ++i) {
            if (subjects[i].argv.front() != argv[1]) continue;
            Subject before = subjects[i];
            before.name = "before:" + before.name.substr(std::string("mirelan").size());
            before.argv.front() = beforeProgram;
            subjects.push_back(before);
        }
    }
    // The first start of a root sets it up (settings, holidays); it and one
    // start of each subject to warm the caches are not counted.
    for (const Subject& s : subjects) StartOnce(s, scratch.Dir());
    // A user's data folder has not changed in the seconds before a start;
    // one changed just now (by the set-up above) is not taken from the
    // start's cache of its names, as a change in the same clock tick could
    // hide from it, and every start here would read the whole folder as no
    // user's does. Once it is old enough, a start leaves the cache.
    std::this_thread::sleep_for(std::chrono::seconds(4));
    for (const Subject& s : subjects) StartOnce(s, scratch.Dir());
    for (int run = 0; run < runs; ++run) {
        // Interleaved, and the order turned each round, so that drift in the
        // machine's load falls on every subject alike.
        for (size_t i = 0; i < subjects.size(); ++i) {
            Subject& s = subjects[(i + static_cast<size_t>(run)) % subjects.size()];
            s.samples.push_back(StartOnce(s, scratch.Dir()));
        }
    }

    std::printf("Start-up to the first painted frame, offscreen, %d interleaved runs each (medians)\n", runs);
    std::printf("%-28s %10s %13s %10s %14s %12s\n", "", "time ms", "min-max", "cpu ms", "peak RSS KiB", "page faults");
    for (const Subject& s : subjects)
        std::printf("%-28s %10.1f %6.1f-%6.1f %10.1f %14.0f %12.0f\n", s.name.c_str(), MedianMs(s), MinMs(s), MaxMs(s),
                    MedianCpuMs(s), MedianRssKb(s), MedianFaults(s));
    const Subject& bare = subjects[0];
    const Subject& none = subjects[1];
    const Subject& many = subjects[2];
    std::printf("ratio time   mirelan (3650 files) / bare window: %.2f  (target <= 1.15)\n",
                MedianMs(many) / MedianMs(bare));
    std::printf("ratio time   mirelan (no files)   / bare window: %.2f  (target <= 1.15)\n",
                MedianMs(none) / MedianMs(bare));
    std::printf("ratio memory mirelan (3650 files) / bare window: %.3f  (target <= 1.15)\n",
                MedianRssKb(many) / MedianRssKb(bare));
    std::printf("ratio memory mirelan (no files)   / bare window: %.3f  (target <= 1.15)\n",
                MedianRssKb(none) / MedianRssKb(bare));
    std::printf("ratio time   3650 day files / no day files:      %.2f  (target <= 1.05)%s\n",
                MedianMs(many) / MedianMs(none), RoundSpread(many, none).c_str());
    const Subject& century100 = subjects[4];
    const Subject& listOnly = subjects[5];
    std::printf("ratio time   36500 day files / no day files:     %.2f  (target <= 1.15)%s\n",
                MedianMs(century100) / MedianMs(none), RoundSpread(century100, none).c_str());
    std::printf("ratio time   3650 day files / today's list only: %.2f  (target <= 1.05)%s\n",
                MedianMs(many) / MedianMs(listOnly), RoundSpread(many, listOnly).c_str());
    std::printf("ratio time   36500 day files / today's list only:%.2f  (target <= 1.15)%s\n",
                MedianMs(century100) / MedianMs(listOnly), RoundSpread(century100, listOnly).c_str());
    std::printf("ratio time   today's list only / no day files:   %.2f%s\n", MedianMs(listOnly) / MedianMs(none),
                RoundSpread(listOnly, none).c_str());
    std::printf("ratio time   9634 to delete / those deleted:     %.2f  (target <= 1.1)%s\n",
                MedianMs(subjects[6]) / MedianMs(subjects[7]), RoundSpread(subjects[6], subjects[7]).c_str());
    std::printf("ratio cpu    mirelan (3650 files) / bare window: %.2f\n", MedianCpuMs(many) / MedianCpuMs(bare));
    std::printf("ratio cpu    3650 day files / no day files:      %.2f\n", MedianCpuMs(many) / MedianCpuMs(none));
    {
        // Round by round, as the two ran next to each other in each.
        const Subject& withRules = subjects[3];
        std::vector<double> diff;
        for (size_t i = 0; i < many.samples.size(); ++i) diff.push_back(withRules.samples[i].ms - many.samples[i].ms);
        std::printf("50 rules writing their week, added to the first frame (3650 day files), per round: median %.2f ms, "
                    "quartiles %.2f .. %.2f ms, range %.2f .. %.2f ms (target <= 5)\n",
                    Percentile(diff, 0.5), Percentile(diff, 0.25), Percentile(diff, 0.75), Percentile(diff, 0.0),
                    Percentile(diff, 1.0));
    }
    if (subjects.size() > firstBefore) {
        // The "before" subjects in the order of theirs: no files, 3650, rules,
        // 36500, today's list only, 9634 to delete, those deleted.
        auto find = [&subjects](const std::string& name) -> const Subject& {
            for (const Subject& s : subjects)
                if (s.name == name) return s;
            return subjects[0];
        };
        constexpr struct {
            const char* label;
            const char *of, *to;
        } kCompared[] = {
            {"3650 / no day files", ", 3650 day files", ", no day files"},
            {"3650 / today's list only", ", 3650 day files", ", today's list only"},
            {"36500 / no day files", ", 36500 day files", ", no day files"},
            {"36500 / today's list only", ", 36500 day files", ", today's list only"},
            {"9634 to delete / those deleted", ", 9634 to delete", ", those deleted"},
            {"9634 to delete / no day files", ", 9634 to delete", ", no day files"},
            {"9634 to delete / today's list only", ", 9634 to delete", ", today's list only"},
        };
        std::printf("before (%s) and after, side by side in the same rounds:\n", beforeProgram);
        for (const auto& c : kCompared) {
            const Subject& afterOf = find(std::string("mirelan") + c.of);
            const Subject& afterTo = find(std::string("mirelan") + c.to);
            const Subject& beforeOf = find(std::string("before:") + c.of);
            const Subject& beforeTo = find(std::string("before:") + c.to);
            std::printf("ratio time   %-36s before %.2f%s   after %.2f%s\n", c.label,
                        MedianMs(beforeOf) / MedianMs(beforeTo), RoundSpread(beforeOf, beforeTo).c_str(),
                        MedianMs(afterOf) / MedianMs(afterTo), RoundSpread(afterOf, afterTo).c_str());
        }
    }
    if (floors) {
        // Subjects by their place above: 0 bare, 1 no files, 2 3650 files, 3 rules,
        // 4 to 7 the larger and the retention roots, then the floors in the
        // order they were added.
        constexpr struct {
            const char* label;
            size_t of, to;
        } kFloorRatios[] = {
            {"floor: the texts / bare window:", 8, 0},
            {"floor: the texts and list / bare window:", 9, 0},
            {"mirelan (no files) / floor: the texts:", 1, 8},
            {"mirelan (3650 files) / floor: the list:", 2, 9},
            {"floor: widgets, empty / bare window:", 10, 0},
            {"floor: widgets, list / bare window:", 11, 0},
            {"mirelan (no files) / floor: widgets:", 1, 10},
            {"mirelan (3650 files) / floor: widgets:", 2, 11},
        };
        for (const auto& r : kFloorRatios)
            std::printf("ratio time   %-41s%.2f\n", r.label, MedianMs(subjects[r.of]) / MedianMs(subjects[r.to]));
    }
    return 0;
}
