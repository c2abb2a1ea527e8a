// A kill -9 of the real program just after its first frame, while the work it
// leaves until then runs (old day files deleted, another list's conflict copy
// merged, a killed run's temporary file removed): no task is lost, and every
// file is whole, as it was or as the work meant it. A start after the kill
// finishes the work.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <random>
#include <set>
#include <string>
#include <thread>

#include "calendar/Repeat.h"
#include "platform/File.h"
#include "support/Spawn.h"
#include "support/StartCache.h"
#include "support/TempRoot.h"

namespace fs = std::filesystem;
using namespace mirelan;
using namespace mirelan::test;

namespace {

constexpr char kToday[] = "2026-12-14";
constexpr char kCopyOfRecent[] = "todov20261201.sync-conflict-20261201-101500-ABCD123.txt";
constexpr char kCopyOfOld[] = "todov20250601 (conflicted copy 2025-06-01 101500).txt";
constexpr char kStale[] = "todov20261130.txt.mirelan-AbC123";
// Days before "１年間"'s cut-off (14 December 2025), from the cut-off back.
constexpr int kOldDays = 400;

std::string Field(const Date& d)
{
    char text[16];
    std::snprintf(text, sizeof text, "%04d%02d%02d", d.year, d.month, d.day);
    return text;
}

// "未" and "完" in CP932.
std::string Open(const std::string& field, const std::string& text) { return field + "\x96\xA2" + text + "\t\n"; }
std::string Done(const std::string& field, const std::string& text) { return field + "\x8A\xAE" + text + "\t\n"; }

struct Book {
    std::map<std::string, std::string> files;  // bare name -> bytes, as written
    std::set<std::string> mayGo;               // the finished old days
    // What a merge makes of a real file: its bytes after (either is whole).
    std::map<std::string, std::string> merged;
};

Book MakeBook(const TempRoot& tmp)
{
    Book book;
    auto put = [&](const std::string& name, const std::string& bytes) {
        tmp.Write("TODO/" + name, bytes);
        book.files[name] = bytes;
    };
    // "１年間"
    put("todoini.txt", "\x82\x50\x94\x4E\x8A\xD4");
    put("todov20261214.txt", Open("20261214", "today"));
    put("todov20261201.txt", Open("20261201", "mine"));
    put(kCopyOfRecent, Open("20261201", "theirs"));
    book.merged["todov20261201.txt"] = Open("20261201", "mine") + Open("20261201", "theirs");
    put(kStale, "half a save");
    const long cutOff = DaySerial(Date {2025, 12, 14});
    for (int n = 1; n <= kOldDays; ++n) {
        const Date d = DateFromSerial(cutOff - n);
        const std::string field = Field(d);
        const std::string name = "todov" + field + ".txt";
        if (name == "todov20250601.txt") continue;
        // Every 37th old day still holds an open task: it stays.
        if (n % 37 == 0) {
            put(name, Done(field, "done") + Open(field, "still open"));
        } else {
            put(name, Done(field, "done " + std::to_string(n)));
            book.mayGo.insert(name);
        }
    }
    // An old finished day whose copy brings an open task: merged, it stays.
    put("todov20250601.txt", Done("20250601", "done"));
    put(kCopyOfOld, Open("20250601", "late"));
    book.merged["todov20250601.txt"] = Done("20250601", "done") + Open("20250601", "late");
    return book;
}

// What the folder holds now, by bare name, the temporary files of a cut
// replace (this run's own, not the stale one) apart.
std::map<std::string, std::string> Folder(const TempRoot& tmp, int& temporaries)
{
    std::map<std::string, std::string> files;
    temporaries = 0;
    for (const auto& entry : fs::directory_iterator(tmp.Path("TODO"))) {
        const std::string name = entry.path().filename().string();
        if (name != kStale && IsReplaceTemporaryName(name)) {
            ++temporaries;
            continue;
        }
        files[name] = tmp.Read("TODO/" + name);
    }
    return files;
}

// Every file as it was, gone where it may go, or what its merge made of it;
// no file the book did not have but the program's own (holiday file).
void ExpectWhole(const Book& book, const std::map<std::string, std::string>& now, int& sweptSome)
{
    for (const auto& [name, bytes] : book.files) {
        const auto it = now.find(name);
        const bool mayGo = book.mayGo.count(name) || name == kStale || name == kCopyOfRecent || name == kCopyOfOld;
        if (it == now.end()) {
            EXPECT_TRUE(mayGo) << name << " is gone";
            if (book.mayGo.count(name)) ++sweptSome;
            continue;
        }
        const auto merged = book.merged.find(name);
        if (it->second == bytes) continue;
        EXPECT_TRUE(merged != book.merged.end() && it->second == merged->second) << name << " holds " << it->second;
    }
    // A copy goes only once its tasks are in its list.
    for (const auto& [copy, list] : {std::pair {kCopyOfRecent, "todov20261201.txt"}, {kCopyOfOld, "todov20250601.txt"}})
        if (!now.count(copy)) {
            EXPECT_EQ(now.at(list), book.merged.at(list)) << copy;
        }
    for (const auto& [name, bytes] : now)
        EXPECT_TRUE(book.files.count(name) || name == "holiday.txt") << "unexpected " << name;
}

}  // namespace

TEST(CrashSafety, AKillJustAfterTheFirstFrameLosesNoTaskAndLeavesEveryFileWhole)
{
    const char* v = std::getenv("MIRELAN_CRASH_KILLS");
    // The long form kills fifty times fewer here: each kill is a whole start.
    const int kills = v && std::atoi(v) >= 50 ? std::atoi(v) / 50 : 4;
    std::mt19937 random(std::random_device {}());
    std::uniform_int_distribution<int> delayUs(0, 300000);
    TempRoot home;
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    ::setenv("MIRELAN_TODAY", kToday, 1);
    ::setenv("XDG_CONFIG_HOME", home.Path("config").c_str(), 1);
    ::setenv("XDG_STATE_HOME", home.Path("state").c_str(), 1);
    ::setenv("XDG_RUNTIME_DIR", home.Dir().c_str(), 1);
    ::setenv("XDG_CACHE_HOME", home.Path("cache").c_str(), 1);
    int midSweep = 0;
    std::string holidays;  // as the first start wrote it
    for (int k = 0; k < kills; ++k) {
        SCOPED_TRACE("kill " + std::to_string(k));
        TempRoot tmp;
        const Book book = MakeBook(tmp);
        // Every other start goes by the cache of the folder's other names, as
        // a long-kept book's does, and reads the folder only after the frame.
        // (The holiday file is there already: a start that writes it changes
        // the folder, and the cache is not used.)
        if (k % 2 == 1) {
            tmp.Write("TODO/holiday.txt", holidays);
            ASSERT_TRUE(WriteStartCache(tmp.Dir()));
        }
        ::setenv("MIRELAN_FIRST_FRAME", "stay", 1);
        // Ready once the first frame is out: the probe's line is the sign.
        const pid_t child = StartReadyChild({MIRELAN_BINARY, "--root", tmp.Dir()});
        ::unsetenv("MIRELAN_FIRST_FRAME");
        ASSERT_GT(child, 0);
        std::this_thread::sleep_for(std::chrono::microseconds(delayUs(random)));
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);

        int temporaries = 0;
        int swept = 0;
        ExpectWhole(book, Folder(tmp, temporaries), swept);
        if (swept > 0 && swept < static_cast<int>(book.mayGo.size())) ++midSweep;

        // The next start finishes what the killed one left, and clears the
        // side files a cut replace left.
        const Outcome next = RunCaptured({MIRELAN_BINARY, "--root", tmp.Dir(), "--screenshot", home.Path("shot.png")},
                                         home.Dir());
        // Status 1 says a box was shown: the one about the old days kept for
        // their open tasks, when the killed start had not told it yet.
        EXPECT_TRUE(next.status == 0 || (next.status == 1 && next.err.find("--all-open") != std::string::npos)) << next.err;
        const std::map<std::string, std::string> after = Folder(tmp, temporaries);
        EXPECT_EQ(temporaries, 0);
        swept = 0;
        ExpectWhole(book, after, swept);
        EXPECT_EQ(swept, static_cast<int>(book.mayGo.size())) << "every finished old day has gone";
        EXPECT_FALSE(after.count(kStale));
        EXPECT_FALSE(after.count(kCopyOfRecent));
        EXPECT_FALSE(after.count(kCopyOfOld));
        EXPECT_EQ(after.at("todov20261201.txt"), book.merged.at("todov20261201.txt"));
        EXPECT_EQ(after.at("todov20250601.txt"), book.merged.at("todov20250601.txt"));
        holidays = tmp.Read("TODO/holiday.txt");
    }
    std::printf("kills in the middle of the sweep: %d of %d\n", midSweep, kills);
    if (kills >= 20) {
        EXPECT_GT(midSweep, 0) << "no kill landed while old days were being deleted";
    }
}
