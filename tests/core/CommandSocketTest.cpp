// The window's command socket: a command hands its words only to a socket of
// this user's in a folder nobody else can enter.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>

#include "platform/CommandSocket.h"
#include "support/ScopedEnv.h"
#include "support/TempRoot.h"

using namespace mirelan;
using namespace mirelan::test;

namespace {

// Any user other than the one running the test would do; the rows that use it run only as root,
// who may give files away.
constexpr uid_t kNobody = 65534;

// Owns the listening descriptor, so it is closed however a case ends. It stays at -1 where a case
// leaves nobody listening.
struct Listening {
    int fd = -1;
    ~Listening()
    {
        if (fd >= 0) ::close(fd);
    }
    // Whether a connection came, taken and closed.
    bool Reached() const
    {
        // The flag applies to the accepted descriptor. That the call returns at once when no one
        // has connected depends on the listening socket itself being non-blocking.
        const int c = ::accept4(fd, nullptr, nullptr, SOCK_NONBLOCK);
        if (c >= 0) ::close(c);
        return c >= 0;
    }
};

}  // namespace

TEST(CommandSocket, ConnectsOnlyToThisUsersSocketInAPrivateFolder)
{
    struct Case {
        const char* name;
        // Prepares what stands at the path before the connection is tried. It fills in window only
        // where something goes on listening, so that the loop can ask whether it was reached.
        std::function<void(const std::string& path, Listening& window)> place;
        ConnectOutcome outcome;
        bool rootOnly = false;
    };
    const Case cases[] = {
        {"the window's socket",
         [](const std::string& path, Listening& w) {
             std::string error;
             w.fd = ListenCommandSocket(path, &error);
         },
         ConnectOutcome::Connected},
        {"nothing there", [](const std::string&, Listening&) {}, ConnectOutcome::NoWindow},
        {"left by a window that was killed",
         [](const std::string& path, Listening& w) {
             std::string error;
             // Closing the descriptor leaves the socket's name in the folder with nobody behind
             // it. This counts as no window, not as a refusal. The descriptor is kept out of w,
             // which would close it a second time.
             const int fd = ListenCommandSocket(path, &error);
             ::close(fd);
             (void)w;
         },
         ConnectOutcome::NoWindow},
        {"a link to the window's socket",
         [](const std::string& path, Listening& w) {
             std::string error;
             w.fd = ListenCommandSocket(path + ".real", &error);
             // The link leads to this user's own live socket, so it is the link itself that must
             // be refused.
             ASSERT_EQ(::symlink((path + ".real").c_str(), path.c_str()), 0);
         },
         ConnectOutcome::Refused},
        {"a plain file",
         [](const std::string& path, Listening&) {
             std::string error;
             // The other cases get their folder from ListenCommandSocket; with no listener here,
             // it has to exist before the file can be created in it.
             ASSERT_TRUE(PrivateSocketFolder(path, true, &error)) << error;
             ::close(::open(path.c_str(), O_CREAT | O_WRONLY, 0600));
         },
         ConnectOutcome::Refused},
        {"another user's socket",
         [](const std::string& path, Listening& w) {
             std::string error;
             w.fd = ListenCommandSocket(path, &error);
             // The listener is still open and would accept, so only the changed owner can cause
             // the refusal.
             ASSERT_EQ(::lchown(path.c_str(), kNobody, kNobody), 0);
         },
         ConnectOutcome::Refused, true},
        {"in a folder others can enter",
         [](const std::string& path, Listening& w) {
             std::string error;
             w.fd = ListenCommandSocket(path, &error);
             ::chmod(path.substr(0, path.rfind('/')).c_str(), 0755);
         },
         ConnectOutcome::Refused},
        {"in a folder of another user's",
         [](const std::string& path, Listening& w) {
             std::string error;
             w.fd = ListenCommandSocket(path, &error);
             ASSERT_EQ(::chown(path.substr(0, path.rfind('/')).c_str(), kNobody, kNobody), 0);
         },
         ConnectOutcome::Refused, true},
        {"in a folder that is a link",
         [](const std::string& path, Listening& w) {
             // For a path such as /r/mirelan/s the socket is made at /r/mirelan2/s, and /r/mirelan
             // becomes a link to that folder. The symlink call fails if the folder already exists,
             // so this case needs CommandSocketPath to name the path without creating it.
             const std::string folder = path.substr(0, path.rfind('/'));
             std::string error;
             w.fd = ListenCommandSocket(folder + "2/" + path.substr(path.rfind('/') + 1), &error);
             ASSERT_GE(w.fd, 0) << error;
             ASSERT_EQ(::symlink((folder + "2").c_str(), folder.c_str()), 0);
         },
         ConnectOutcome::Refused},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.rootOnly && ::geteuid() != 0) continue;  // only root gives a file away
        // New folders for each case, so that nothing placed by one is found by the next. The
        // environment must be set before the path is worked out from it.
        TempRoot runtime, data;
        ScopedEnv env {{"XDG_RUNTIME_DIR", runtime.Dir()}};
        std::string error;
        const std::string path = CommandSocketPath(data.Dir(), &error);
        ASSERT_FALSE(path.empty()) << error;
        // Searching backwards from position 0 can match only at the start, so this asks whether
        // the path begins with the runtime folder.
        ASSERT_EQ(path.rfind(runtime.Dir() + "/mirelan/", 0), 0u) << path;
        Listening window;
        c.place(path, window);
        int fd = -1;
        EXPECT_EQ(ConnectCommandSocket(path, &fd, &error), c.outcome) << error;
        // A descriptor is handed back on success alone; in the other outcomes fd keeps its -1.
        EXPECT_EQ(fd >= 0, c.outcome == ConnectOutcome::Connected);
        if (c.outcome == ConnectOutcome::Refused) {
            EXPECT_NE(error.find(path.substr(0, path.rfind('/'))), std::string::npos) << "names the place: " << error;
            // Rows without a listener, such as the plain file, have nothing to ask. For the others
            // a refusal must come before connecting, since even a connection with no words sent
            // would be seen here.
            if (window.fd >= 0) {
                EXPECT_FALSE(window.Reached()) << "nothing was said to whoever listens there";
            }
        }
        if (fd >= 0) ::close(fd);
    }
}

TEST(CommandSocket, TheWindowsSocketIsMadeForThisUserAlone)
{
    TempRoot runtime, data;
    ScopedEnv env {{"XDG_RUNTIME_DIR", runtime.Dir()}};
    std::string error;
    const std::string path = CommandSocketPath(data.Dir(), &error);
    Listening window;
    window.fd = ListenCommandSocket(path, &error);
    ASSERT_GE(window.fd, 0) << error;
    struct stat st {};
    // lstat does not follow links, so a link in the socket's place would fail the next check.
    ASSERT_EQ(::lstat(path.c_str(), &st), 0);
    EXPECT_TRUE(S_ISSOCK(st.st_mode));
    // The mask takes in the set-id and sticky bits as well as the permissions, so the mode has to
    // be exactly 0600, and 0700 for the folder below.
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    ASSERT_EQ(::lstat(path.substr(0, path.rfind('/')).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0700u);
    // Two spellings of one data folder reach one window; no runtime folder, no socket.
    EXPECT_EQ(CommandSocketPath(data.Dir() + "/./", &error), path);
    ScopedEnv none {{"XDG_RUNTIME_DIR", std::nullopt}};
    EXPECT_EQ(CommandSocketPath(data.Dir(), &error), "");
    // A relative runtime folder would depend on where each program was started, so it gives an
    // empty path just as a missing one does.
    ScopedEnv relative {{"XDG_RUNTIME_DIR", "run"}};
    EXPECT_EQ(CommandSocketPath(data.Dir(), &error), "");
}
