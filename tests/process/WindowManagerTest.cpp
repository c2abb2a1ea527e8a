// The shipped program under a real X server and window manager: the close
// request comes from openbox exactly as it does on a user's desktop, not from a
// call inside the process.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/CodePage.h"
#include "support/Spawn.h"
#include "support/TempRoot.h"

using mirelan::test::EndedWithin;
using mirelan::test::LockHeld;
using mirelan::test::Spawn;
using mirelan::test::TempRoot;
using mirelan::test::WaitFor;
using namespace std::chrono_literals;

namespace {

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

constexpr char kXvfb[] = "/usr/bin/Xvfb";
constexpr char kOpenbox[] = "/usr/bin/openbox";
constexpr char kXdotool[] = "/usr/bin/xdotool";
constexpr char kWmctrl[] = "/usr/bin/wmctrl";

template <typename Ready>
bool Within(std::chrono::milliseconds limit, Ready ready)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        if (ready()) return true;
        std::this_thread::sleep_for(50ms);
    }
    return ready();
}

// The day every program run here takes for today (MIRELAN_TODAY), so that
// no run straddles midnight.
std::string Today() { return "20261214"; }
constexpr char kTodayEnv[] = "MIRELAN_TODAY=2026-12-14";

// An X server with openbox on a display of its own, ended with the test.
class WindowManagerTest : public ::testing::Test {
protected:
    TempRoot logs, data;
    std::string display;
    std::vector<pid_t> started;

    void SetUp() override
    {
        // A missing tool is a broken test machine, not a reason to pass.
        logs.Write("lsan.supp", "leak:libdbus-1.so\n");
        for (const char* tool : {kXvfb, kOpenbox, kXdotool, kWmctrl})
            ASSERT_TRUE(std::filesystem::exists(tool)) << tool << " is missing: scripts/lib.sh installs it";
        // The server takes a free display itself and names it once it takes
        // clients: a number chosen here could be taken at the same moment by
        // another test's server (two tests then shared one display, and one's
        // keys reached the other's windows).
        const pid_t server = Background({kXvfb, "-displayfd", "1", "-screen", "0", "1024x768x24", "-nolisten", "tcp"}, "xvfb");
        ASSERT_GT(server, 0);
        ASSERT_TRUE(Within(30s, [&] {
            const std::string named = logs.Read("xvfb.out");
            const size_t end = named.find('\n');
            if (end == std::string::npos) return false;
            display = ":" + named.substr(0, end);
            return true;
        })) << logs.Read("xvfb.err");
        // The socket comes before the server takes clients: a window manager
        // started in between finds no display and ends at once.
        ASSERT_TRUE(Within(30s, [&] { return Tool({kXdotool, "getdisplaygeometry"}).status == 0; }))
            << logs.Read("xvfb.err");
        // Openbox's own settings, but Alt+F4 also leaves a line in a file
        // each time openbox takes the key: a close the program ignored is
        // then told apart from a key lost on its way to openbox.
        std::string rc = ReadFile("/etc/xdg/openbox/rc.xml");
        const std::string binding = "<keybind key=\"A-F4\">\n    <action name=\"Close\"/>\n  </keybind>";
        const size_t at = rc.find(binding);
        ASSERT_NE(at, std::string::npos) << "openbox's rc.xml binds Alt+F4 otherwise";
        rc.replace(at, binding.size(),
                   "<keybind key=\"A-F4\"><action name=\"Close\"/><action name=\"Execute\"><command>sh -c 'echo "
                   "taken &gt;&gt; " + logs.Path("alt-f4") + "'</command></action></keybind>");
        logs.Write("rc.xml", rc);
        const std::vector<std::string> openboxArgs {kOpenbox, "--sm-disable", "--config-file", logs.Path("rc.xml")};
        pid_t openbox = Background(openboxArgs, "openbox");
        // wmctrl speaks to the window manager; it answers once openbox runs.
        // On a loaded machine that can take a while, and an openbox that
        // ended on the way is started again.
        ASSERT_TRUE(Within(30s, [&] {
            if (Tool({kWmctrl, "-m"}).status == 0) return true;
            if (::waitpid(openbox, nullptr, WNOHANG) == openbox) {
                std::erase(started, openbox);  // gone: nothing to end later
                openbox = Background(openboxArgs, "openbox");
            }
            return false;
        })) << logs.Read("openbox.out") << logs.Read("openbox.err");
    }

    void TearDown() override
    {
        for (auto it = started.rbegin(); it != started.rend(); ++it) {
            ::kill(*it, SIGTERM);
            WaitFor(*it, 5s);
        }
    }

    // Qt on X talks to the session bus, and libdbus keeps a buffer to the
    // end: a leak in the system's library, not the program's, so a sanitizer
    // build must not fail its exit for it.
    std::vector<std::string> Env() const
    {
        return {"DISPLAY=" + display, "QT_QPA_PLATFORM=xcb", "LSAN_OPTIONS=suppressions=" + logs.Path("lsan.supp"), kTodayEnv};
    }

    pid_t Background(const std::vector<std::string>& args, const std::string& name)
    {
        const pid_t pid = Spawn(args, logs.Path(name + ".out"), logs.Path(name + ".err"), Env());
        if (pid > 0) started.push_back(pid);
        return pid;
    }

    struct Result {
        int status = -1;
        std::string out;
    };
    Result Tool(const std::vector<std::string>& args)
    {
        Result r;
        r.status = WaitFor(Spawn(args, logs.Path("tool.out"), logs.Path("tool.err"), Env()), 10s);
        r.out = logs.Read("tool.out");
        return r;
    }

    // The id of the program's window once the window manager has mapped it.
    std::string WindowOf(pid_t pid)
    {
        std::string id;
        Within(30s, [&] {
            const Result r = Tool({kXdotool, "search", "--onlyvisible", "--pid", std::to_string(pid)});
            id = r.status == 0 ? r.out.substr(0, r.out.find('\n')) : "";
            return !id.empty();
        });
        return id;
    }
};

TEST_F(WindowManagerTest, TheWindowManagersCloseSavesAndEndsWithoutAskingAnything)
{
    struct Case {
        const char* name;
        bool focusFirst;  // the request is a key: the window must have the focus
        std::vector<std::string> (*request)(const std::string& window);
    };
    const Case cases[] = {
        {"taskbar close (_NET_CLOSE_WINDOW)", false,
         [](const std::string& w) { return std::vector<std::string> {kWmctrl, "-i", "-c", w}; }},
        // With no window named, xdotool types the key through the X server's
        // test extension into whatever has the focus, as a keyboard does, and
        // openbox's binding takes it there.
        {"Alt+F4 through openbox's key binding", true,
         [](const std::string&) { return std::vector<std::string> {kXdotool, "key", "--clearmodifiers", "alt+F4"}; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string today = Today();
        const std::string day = "TODO/todov" + today + ".txt";
        // Done first on disk: the save after the load puts the open task first,
        // which shows that the close saved.
        data.Write(day, today + mirelan::EncodeCp932(u"完済み\t\n") + today + mirelan::EncodeCp932(u"未まだ\t\n"));
        const pid_t program = Spawn({MIRELAN_BINARY, "--root", data.Dir()}, logs.Path("program.out"),
                                    logs.Path("program.err"), Env());
        ASSERT_GT(program, 0);
        const std::string window = WindowOf(program);
        if (window.empty()) {
            WaitFor(program, 1ms);
            FAIL() << "no window appeared: " << logs.Read("program.err");
        }
        if (c.focusFirst) {
            // Activated is not yet focused: the window manager names the
            // active window before the X focus has always come to it.
            EXPECT_EQ(Tool({kXdotool, "windowactivate", "--sync", window}).status, 0) << logs.Read("tool.err");
            EXPECT_TRUE(Within(10s, [&] {
                const Result focus = Tool({kXdotool, "getwindowfocus", "-f"});
                return focus.status == 0 && focus.out.substr(0, focus.out.find('\n')) == window;
            })) << "the window never had the X focus: " << logs.Read("tool.out") << logs.Read("tool.err");
        }
        const Result sent = Tool(c.request(window));
        EXPECT_EQ(sent.status, 0) << logs.Read("tool.err");
        // A key typed into a loaded X server can be lost on its way to the
        // window manager's binding; a user would press it again. Again only
        // when openbox never took the key (a close it sent and the program
        // ignored must fail here, not be hidden by a second one), and while
        // the window stands alone and still has the focus: a box of the
        // program's (a question, a message) would be a window of its own, and
        // must not be closed by the next press.
        std::optional<int> status;
        for (int press = 1; c.focusFirst && press < 3; ++press) {
            status = EndedWithin(program, 5s);
            if (status) break;
            if (logs.Exists("alt-f4")) break;
            const Result windows = Tool({kXdotool, "search", "--onlyvisible", "--pid", std::to_string(program)});
            const Result focus = Tool({kXdotool, "getwindowfocus", "-f"});
            if (windows.out != window + "\n" || focus.out != window + "\n") break;
            // Said, so that a run shows how often it happens.
            std::fprintf(stderr, "%s: pressed again after 5 s\n", c.name);
            EXPECT_EQ(Tool(c.request(window)).status, 0) << logs.Read("tool.err");
        }
        // On a delete question or any other box the program stays, and is
        // killed here: the test fails instead of hanging.
        if (!status) status = WaitFor(program, 20s);
        // The window manager's and the tool's own words too: a close that
        // never came is theirs to explain as much as the program's.
        EXPECT_EQ(*status, 0) << "program: " << logs.Read("program.err") << "\nopenbox: " << logs.Read("openbox.err")
                             << "\nxdotool/wmctrl: " << logs.Read("tool.out") << logs.Read("tool.err");
        if (c.focusFirst) {
            EXPECT_TRUE(logs.Exists("alt-f4")) << "openbox never took Alt+F4";
        }
        std::filesystem::remove(logs.Path("alt-f4"));
        EXPECT_EQ(data.Read(day), today + mirelan::EncodeCp932(u"未まだ\t\n") + today + mirelan::EncodeCp932(u"完済み\t\n"));
        EXPECT_FALSE(LockHeld(data.Path("lockfile.txt")));
    }
}

}  // namespace
