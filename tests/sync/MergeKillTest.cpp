// A merge killed at a random moment: whatever the kill left, the next start
// finishes the merge with every task present once.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <thread>

#include "support/Spawn.h"
#include "support/TempRoot.h"

using namespace mirelan::test;
namespace fs = std::filesystem;

namespace {

constexpr int kRoots = 20;
constexpr int kKills = 8;
constexpr int kMostKills = 80;

std::string Tasks(const char* prefix, int from, int to, const char* mark = "\x96\xA2")
{
    std::string bytes;
    for (int i = from; i <= to; ++i) bytes += std::string("20261214") + mark + prefix + std::to_string(i) + "\t\n";
    return bytes;
}

const std::string kDone = "\x8A\xAE";
const std::string kReal = Tasks("r", 1, 27) + "20261214\x96\xA2shared\t\n";
const std::string kSyncCopy = "20261214" + kDone + "shared\t\n" + Tasks("c", 1, 4);
const std::string kOtherCopy = Tasks("c", 1, 1) + Tasks("d", 1, 1);
// The copies in name order, " (" before ".": the day holds 30, its own 28
// with the tick, c1 and d1; c2 to c4 wait in the second copy.
const std::string kMerged = Tasks("r", 1, 27) + "20261214" + kDone + "shared\t\n" + Tasks("c", 1, 1) + Tasks("d", 1, 1);

constexpr char kRealName[] = "TODO/todov20261214.txt";
constexpr char kSyncName[] = "TODO/todov20261214.sync-conflict-20261214-101500-ABCD123.txt";
constexpr char kOtherName[] = "TODO/todov20261214 (conflicted copy 2026-12-14 101500).txt";

// The data folder's files other than a replace's leftover temporary file.
std::string Files(const TempRoot& tmp, const std::string& root)
{
    std::string all;
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(tmp.Path(root + "/TODO"))) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    for (const auto& n : names)
        if (n.find(".mirelan-") == std::string::npos) all += n + "=" + tmp.Read(root + "/TODO/" + n) + ";";
    return all;
}

}  // namespace

TEST(ConflictMergeKill, KilledAnywhereTheNextMergeEndsWithEveryTaskOnce)
{
    std::mt19937 random(std::random_device {}());
    TempRoot tmp;
    const std::string expected = "todov20261214.sync-conflict-20261214-101500-ABCD123.txt=" + Tasks("c", 2, 4) +
                                 ";todov20261214.txt=" + kMerged + ";";
    auto setUp = [&](int round) {
        std::vector<std::string> argv {MIRELAN_MERGE_CHILD};
        for (int i = 0; i < kRoots; ++i) {
            const std::string root = "r" + std::to_string(round) + "-" + std::to_string(i);
            tmp.Write(root + "/" + kRealName, kReal);
            tmp.Write(root + "/" + kSyncName, kSyncCopy);
            tmp.Write(root + "/" + kOtherName, kOtherCopy);
            argv.push_back(tmp.Path(root));
        }
        return argv;
    };

    // How long the merges of an unbroken run take, to kill among them.
    const pid_t unbroken = StartReadyChild(setUp(0));
    ASSERT_GT(unbroken, 0) << "the merge did not start";
    const auto started = std::chrono::steady_clock::now();
    ASSERT_EQ(WaitFor(unbroken), 0);
    const auto full = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - started);
    for (int i = 0; i < kRoots; ++i) ASSERT_EQ(Files(tmp, "r0-" + std::to_string(i)), expected);

    // Kills that left a root between its real file and a copy: the state the
    // next start must finish. A run that left none has not tested it, so it
    // goes on (within a bound) until one does.
    int halfway = 0;
    int round = 1;
    for (; round <= kKills || (halfway == 0 && round <= kMostKills); ++round) {
        const auto argv = setUp(round);
        const pid_t child = StartReadyChild(argv);
        ASSERT_GT(child, 0) << "the merge did not start";
        std::this_thread::sleep_for(
            std::chrono::microseconds(std::uniform_int_distribution<long long>(0, full.count())(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        for (int i = 0; i < kRoots; ++i) {
            const std::string root = "r" + std::to_string(round) + "-" + std::to_string(i);
            const std::string files = Files(tmp, root);
            if (files != expected && tmp.Read(root + "/" + kRealName) == kMerged) ++halfway;
        }
        // The next start.
        ASSERT_EQ(WaitFor(Spawn(argv, tmp.Path("out"), tmp.Path("err"))), 0) << tmp.Read("err");
        for (int i = 0; i < kRoots; ++i) {
            SCOPED_TRACE("round " + std::to_string(round) + ", root " + std::to_string(i));
            EXPECT_EQ(Files(tmp, "r" + std::to_string(round) + "-" + std::to_string(i)), expected);
        }
    }
    RecordProperty("halfway", halfway);
    std::printf("%d kills in %lld us of merges left %d roots with the real file merged and a copy not yet rewritten\n",
                round - 1, static_cast<long long>(full.count()), halfway);
    EXPECT_GT(halfway, 0) << "no kill landed between a root's real file and its copies";
}
