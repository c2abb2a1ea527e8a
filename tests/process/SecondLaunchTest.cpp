// Starting the program while it runs: the running window is asked to the
// front through a socket in the runtime folder, and the second copy ends at
// once without touching a file.

#include <gtest/gtest.h>
#include <dirent.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "platform/LockFile.h"
#include "support/Spawn.h"
#include "support/TempRoot.h"

using mirelan::LockFile;
using mirelan::test::LockHeld;
using mirelan::test::Spawn;
using mirelan::test::TempRoot;
using mirelan::test::WaitFor;
using namespace std::chrono_literals;

namespace {

// The socket files in the folder.
std::vector<std::string> Sockets(const std::string& dir)
{
    std::vector<std::string> found;
    if (DIR* d = ::opendir(dir.c_str())) {
        while (dirent* e = ::readdir(d)) {
            struct stat st {};
            const std::string path = dir + "/" + e->d_name;
            if (::lstat(path.c_str(), &st) == 0 && S_ISSOCK(st.st_mode)) found.push_back(path);
        }
        ::closedir(d);
    }
    return found;
}

template <typename Done>
bool WaitUntil(Done done, std::chrono::milliseconds limit)
{
    const auto until = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(20ms);
    }
    return true;
}

class SecondLaunch : public ::testing::Test {
protected:
    TempRoot logs, data, runtime, config;
    std::vector<std::string> env;

    void SetUp() override
    {
        ::chmod(runtime.Dir().c_str(), 0700);
        env = {"XDG_RUNTIME_DIR=" + runtime.Dir(), "XDG_CONFIG_HOME=" + config.Dir()};
        data.Write("TODO/todoini.txt", "\x96\xB3\x8A\xFA\x8C\xC0\x95\xDB\x91\xB6");
        data.Write("TODO/todov20011105.txt", "20011105\x96\xA2old task\t\n");
        // As the running copy made it at its start.
        data.Write("TODO/holiday.txt", "2001,1/1,\n");
    }

    pid_t Start(const std::string& name)
    {
        return Spawn({MIRELAN_BINARY, "--root", data.Dir()}, logs.Path(name + ".out"), logs.Path(name + ".err"), env);
    }
};

}  // namespace

TEST_F(SecondLaunch, KnocksAtTheRunningCopysDoorAndEndsTouchingNothing)
{
    // The first copy opens its door once it holds the lock, and closes it
    // (taking the socket file away) when it ends.
    const pid_t first = Start("first");
    ASSERT_TRUE(WaitUntil([&] { return LockHeld(data.Path("lockfile.txt")) && Sockets(runtime.Dir()).size() == 1; }, 30s))
        << logs.Read("first.err");
    const std::string door = Sockets(runtime.Dir()).front();
    ::kill(first, SIGTERM);
    EXPECT_EQ(WaitFor(first, 30s), 0) << logs.Read("first.err");
    EXPECT_TRUE(Sockets(runtime.Dir()).empty()) << "the door went with the copy";
    EXPECT_NE(config.Read("mirelan/desktop.ini").find("place="), std::string::npos) << "the window's place is kept";

    // Now this test is the running copy: it holds the lock and listens at the door.
    LockFile lock;
    ASSERT_TRUE(lock.Open(data.Path("lockfile.txt")));
    const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, door.c_str(), sizeof address.sun_path - 1);
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0) << std::strerror(errno);
    ASSERT_EQ(::listen(listener, 4), 0);
    const std::string before = data.Snapshot();

    const auto start = std::chrono::steady_clock::now();
    const pid_t second = Start("second");
    pollfd waiting {listener, POLLIN, 0};
    ASSERT_EQ(::poll(&waiting, 1, 20000), 1) << "no knock came: " << logs.Read("second.err");
    const int knock = ::accept(listener, nullptr, nullptr);
    ASSERT_GE(knock, 0);
    char said[16] = {};
    ssize_t got = 0;
    pollfd reading {knock, POLLIN, 0};
    if (::poll(&reading, 1, 5000) == 1) got = ::read(knock, said, sizeof said - 1);
    EXPECT_GT(got, 0);
    ::close(knock);
    EXPECT_EQ(WaitFor(second, 10s), 0) << logs.Read("second.err");
    // A sanitizer build on a busy machine takes a second or more to start.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 8s);
    EXPECT_EQ(data.Snapshot(), before);
    ::close(listener);
}

TEST_F(SecondLaunch, WithNobodyAtTheDoorTheSecondCopyStillEndsAtOnce)
{
    // A copy that holds the lock but has no door (another version, or no
    // runtime folder): the knock finds nobody and the start ends all the same.
    LockFile lock;
    ASSERT_TRUE(lock.Open(data.Path("lockfile.txt")));
    const std::string before = data.Snapshot();
    const pid_t second = Start("second");
    EXPECT_EQ(WaitFor(second, 10s), 0) << logs.Read("second.err");
    EXPECT_EQ(data.Snapshot(), before);
}
