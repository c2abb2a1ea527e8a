// The window maps only what it shows until a sync is due: no Qt Network and
// no libical at its start, and none at all without a sync account. The sync
// then loads the exchange library, and a missing or broken one is a failed
// sync said in one line, never a crash.

#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/FolderKey.h"
#include "support/Spawn.h"
#include "support/TempRoot.h"

using mirelan::test::Spawn;
using mirelan::test::TempRoot;
using mirelan::test::WaitFor;
using namespace std::chrono_literals;

namespace {

namespace fs = std::filesystem;

// The libraries only the sync uses.
const char* const kSyncLibraries[] = {"libQt6Network", "libical", "libmirelan-exchange"};

// One window on a data folder of its own, offscreen, its loader's log on
// standard error; a server that refuses every connection when it has an account.
class LeanWindow : public ::testing::Test {
protected:
    TempRoot logs, data, home;

    std::string AccountFile() const { return home.Path("config/mirelan/sync/" + mirelan::FolderKey(data.Dir()) + ".conf"); }

    void GiveAccount() const
    {
        home.Write("config/mirelan/sync/" + mirelan::FolderKey(data.Dir()) + ".conf",
                   "url=http://127.0.0.1:1/tasks/\npassword=none\n");
    }

    pid_t Start(const std::string& program, std::vector<std::string> env = {}) const
    {
        env.insert(env.end(), {"LD_DEBUG=libs", "QT_QPA_PLATFORM=offscreen", "LANG=C.UTF-8", "LC_ALL=",
                               "MIRELAN_TODAY=2026-12-14", "XDG_CONFIG_HOME=" + home.Path("config"),
                               "XDG_STATE_HOME=" + home.Path("state"), "XDG_RUNTIME_DIR=" + home.Dir()});
        return Spawn({program, "--root", data.Dir()}, logs.Path("out"), logs.Path("err"), env);
    }

    std::string Err() const { return logs.Read("err"); }

    // Waits until standard error holds `text`.
    bool WaitForErr(const std::string& text) const
    {
        const auto until = std::chrono::steady_clock::now() + 60s;
        while (Err().find(text) == std::string::npos && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(50ms);
        return Err().find(text) != std::string::npos;
    }

    // The lines of standard error that are not the loader's.
    std::vector<std::string> OwnLines() const
    {
        std::vector<std::string> lines;
        const std::string err = Err();
        for (size_t start = 0, end; (end = err.find('\n', start)) != std::string::npos; start = end + 1) {
            const std::string line = err.substr(start, end - start);
            if (line.rfind("mirelan: ", 0) == 0) lines.push_back(line);
        }
        return lines;
    }

    static std::string Tail(const std::string& text) { return text.substr(text.size() > 3000 ? text.size() - 3000 : 0); }
};

TEST_F(LeanWindow, MapsNoNetworkAndNoLibicalUntilASyncIsDue)
{
    // The first frame, with an account: the first sync is not due yet.
    GiveAccount();
    const pid_t first = Start(MIRELAN_BINARY, {"MIRELAN_FIRST_FRAME=1"});
    ASSERT_EQ(WaitFor(first, 60s), 0) << Tail(Err());
    ASSERT_NE(Err().find("libQt6Widgets"), std::string::npos) << "the window's libraries are in the log";
    for (const char* library : kSyncLibraries) EXPECT_EQ(Err().find(library), std::string::npos) << library;

    // Once the first sync's time has come it loads the sync, which fails here
    // against a port nobody listens on, quietly and once.
    const pid_t syncing = Start(MIRELAN_BINARY);
    ASSERT_TRUE(WaitForErr("mirelan: sync: ")) << Tail(Err());
    ::kill(syncing, SIGTERM);
    EXPECT_EQ(WaitFor(syncing, 30s), 0) << Tail(Err());
    EXPECT_NE(Err().find("libmirelan-exchange.so"), std::string::npos);
    EXPECT_NE(Err().find("libQt6Network.so"), std::string::npos);

    // Without an account, well past the time the first sync would be due:
    // it is armed when the window is shown, and comes half a second after.
    fs::remove(AccountFile());
    const pid_t plain = Start(MIRELAN_BINARY, {"MIRELAN_FIRST_FRAME=stay"});
    const auto until = std::chrono::steady_clock::now() + 60s;
    while (logs.Read("out").find("first-frame-ns") == std::string::npos && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(50ms);
    ASSERT_NE(logs.Read("out").find("first-frame-ns"), std::string::npos) << "no first frame: " << Tail(Err());
    std::this_thread::sleep_for(2s);
    ::kill(plain, SIGTERM);
    EXPECT_EQ(WaitFor(plain, 30s), 0) << Tail(Err());
    for (const char* library : kSyncLibraries) EXPECT_EQ(Err().find(library), std::string::npos) << library;
    EXPECT_TRUE(OwnLines().empty()) << Tail(Err());
}

// The program and its window's library copied away from the exchange library:
// each sync fails with the reason, said once, and the window runs on and ends
// as it always does.
TEST_F(LeanWindow, AMissingOrBrokenSyncLibraryIsAFailedSyncInOneLine)
{
    const fs::path built = fs::path(MIRELAN_BINARY).parent_path();
    const fs::path window = built / "libmirelan-window.so";
    struct Case {
        const char* name;
        std::string exchange;  // what stands in the exchange library's place: empty for nothing
        const char* reason;
    };
    const Case cases[] = {
        {"missing", "", "not found"},
        {"not a library", "just some text\n", "libmirelan-exchange.so: "},
        {"another library", "window", "no sync entry"},
    };
    GiveAccount();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TempRoot place;
        const std::string program = place.Path("mirelan");
        fs::copy_file(MIRELAN_BINARY, program);
        fs::copy_file(window, place.Path("libmirelan-window.so"));
        if (c.exchange == "window") fs::copy_file(window, place.Path("libmirelan-exchange.so"));
        else if (!c.exchange.empty()) place.Write("libmirelan-exchange.so", c.exchange);

        const pid_t pid = Start(program);
        ASSERT_TRUE(WaitForErr("mirelan: sync: ")) << Tail(Err());
        // Time for another sync's try: the "CLOSE" one after the signal.
        ::kill(pid, SIGTERM);
        EXPECT_EQ(WaitFor(pid, 30s), 0) << Tail(Err());
        const std::vector<std::string> lines = OwnLines();
        ASSERT_EQ(lines.size(), 1u) << Tail(Err());
        EXPECT_EQ(lines[0].rfind("mirelan: sync: cannot load the command sync (", 0), 0u) << lines[0];
        EXPECT_NE(lines[0].find(c.reason), std::string::npos) << lines[0];
    }
}

// A program copied away from its window's library says why in one line.
TEST_F(LeanWindow, WithoutItsLibraryTheWindowIsOneLineAndStatusOne)
{
    const TempRoot place;
    const std::string program = place.Path("mirelan");
    fs::copy_file(MIRELAN_BINARY, program);
    const pid_t pid = Start(program);
    EXPECT_EQ(WaitFor(pid, 30s), 1) << Tail(Err());
    const std::vector<std::string> lines = OwnLines();
    ASSERT_EQ(lines.size(), 1u) << Tail(Err());
    EXPECT_EQ(lines[0].rfind("mirelan: cannot load the window (", 0), 0u) << lines[0];
    EXPECT_NE(lines[0].find("libmirelan-window.so"), std::string::npos) << lines[0];
}

}  // namespace
