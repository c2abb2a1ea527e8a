// Today's notice and a task's reminders as the desktop shows them: a real
// notification server (dunst) on a bus of the test's own and an X server for
// it, the program under a clock set to the minute the case needs.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/CodePage.h"
#include "values/TaskRecord.h"
#include "support/Spawn.h"
#include "support/TempRoot.h"

using mirelan::test::Outcome;
using mirelan::test::RunCaptured;
using mirelan::test::Spawn;
using mirelan::test::TempRoot;
using mirelan::test::WaitFor;
using namespace std::chrono_literals;

namespace {

constexpr char kXvfb[] = "/usr/bin/Xvfb";
constexpr char kDbusDaemon[] = "/usr/bin/dbus-daemon";
constexpr char kDunst[] = "/usr/bin/dunst";
constexpr char kDunstctl[] = "/usr/bin/dunstctl";
constexpr char kFaketime[] = "/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1";

bool Within(std::chrono::milliseconds limit, const std::function<bool()>& done)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        if (done()) return true;
        std::this_thread::sleep_for(50ms);
    }
    return done();
}

// The bus has no service folders: nothing is started on demand, so a test
// without dunst has no notification service at all.
constexpr char kBusConfig[] = R"(<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:dir=DIR</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
)";

class Reminders : public ::testing::Test {
protected:
    TempRoot logs, data, config, runtime;
    std::string display, bus;
    std::vector<pid_t> started;

    void SetUp() override
    {
        for (const char* tool : {kXvfb, kDbusDaemon, kDunst, kDunstctl, kFaketime})
            ASSERT_TRUE(std::filesystem::exists(tool)) << tool << " is missing: scripts/lib.sh installs it";
        logs.Write("lsan.supp", "leak:libdbus-1.so\n");
        std::string busConfig = kBusConfig;
        busConfig.replace(busConfig.find("DIR"), 3, logs.Dir());
        logs.Write("bus.conf", busConfig);
        ASSERT_GT(Background({kDbusDaemon, "--config-file=" + logs.Path("bus.conf"), "--nofork", "--print-address=1"},
                             "bus"),
                  0);
        ASSERT_TRUE(Within(30s, [&] {
            const std::string named = logs.Read("bus.out");
            if (named.find('\n') == std::string::npos) return false;
            bus = named.substr(0, named.find('\n'));
            return true;
        })) << logs.Read("bus.err");
        ASSERT_GT(Background({kXvfb, "-displayfd", "1", "-screen", "0", "800x600x24", "-nolisten", "tcp"}, "xvfb"), 0);
        ASSERT_TRUE(Within(30s, [&] {
            const std::string named = logs.Read("xvfb.out");
            if (named.find('\n') == std::string::npos) return false;
            display = ":" + named.substr(0, named.find('\n'));
            return true;
        })) << logs.Read("xvfb.err");
        data.MakeDir("TODO");
        std::filesystem::permissions(runtime.Dir(), std::filesystem::perms::owner_all);
    }

    void TearDown() override
    {
        for (auto it = started.rbegin(); it != started.rend(); ++it) {
            ::kill(*it, SIGTERM);
            WaitFor(*it, 5s);
        }
    }

    std::vector<std::string> Env() const
    {
        return {"DISPLAY=" + display, "DBUS_SESSION_BUS_ADDRESS=" + bus, "XDG_CONFIG_HOME=" + config.Dir(),
                "XDG_RUNTIME_DIR=" + runtime.Dir(),
                "LSAN_OPTIONS=suppressions=" + logs.Path("lsan.supp")};
    }

    pid_t Background(const std::vector<std::string>& args, const std::string& name,
                     const std::vector<std::string>& extra = {})
    {
        std::vector<std::string> env = extra;
        for (const std::string& e : Env()) env.push_back(e);
        const pid_t pid = Spawn(args, logs.Path(name + ".out"), logs.Path(name + ".err"), env);
        if (pid > 0) started.push_back(pid);
        return pid;
    }

    // dunst, with a menu program that picks "5分後" when the context menu
    // of a notification is asked for. Each notification on its own, as it
    // came: one shown twice is not folded into the first.
    void StartDunst()
    {
        logs.Write("menu", "#!/bin/sh\ncat > \"$0.in\"\ngrep 5分後 \"$0.in\" | head -1\n");
        std::filesystem::permissions(logs.Path("menu"), std::filesystem::perms::owner_all);
        logs.Write("dunstrc", "[global]\ndmenu = " + logs.Path("menu") + "\nshow_indicators = no\nstack_duplicates = false\n");
        ASSERT_GT(Background({kDunst, "-config", logs.Path("dunstrc")}, "dunst"), 0);
        ASSERT_TRUE(Within(30s, [&] { return Dunstctl({"count"}).status == 0; })) << logs.Read("dunst.err");
    }

    Outcome Dunstctl(const std::vector<std::string>& args)
    {
        std::vector<std::string> argv {kDunstctl};
        argv.insert(argv.end(), args.begin(), args.end());
        return RunCaptured(argv, logs.Dir(), Env(), 30s);
    }

    Outcome Mirelan(const std::vector<std::string>& args)
    {
        std::vector<std::string> argv {MIRELAN_BINARY};
        argv.insert(argv.end(), args.begin(), args.end());
        return RunCaptured(argv, logs.Dir(), Env(), 60s);
    }

    // Today's list and tomorrow's, as the window writes them.
    void WriteDay(const std::string& day, const std::vector<std::pair<bool, std::u16string>>& tasks)
    {
        std::u16string text;
        for (const auto& [done, task] : tasks)
            text += mirelan::MakeRecord(mirelan::FromUtf8(day), done ? u"完" : u"未", task, u"");
        data.Write("TODO/todov" + day + ".txt", mirelan::EncodeCp932(text));
    }

    // The window, its clock started at `now` ("2027-01-04 09:59:57").
    pid_t StartWindow(const std::string& now, const std::string& name = "window")
    {
        return Background({MIRELAN_BINARY, "--root", data.Dir()}, name,
                          {"QT_QPA_PLATFORM=offscreen", "LD_PRELOAD=" + std::string(kFaketime), "FAKETIME=@" + now,
                           "FAKETIME_NO_CACHE=1", "ASAN_OPTIONS=verify_asan_link_order=0:detect_leaks=0",
                           "MIRELAN_FIRST_FRAME=stay"});
    }

    void EndWindow(pid_t pid)
    {
        ::kill(pid, SIGTERM);
        EXPECT_EQ(WaitFor(pid, 30s), 0);
        std::erase(started, pid);
    }

    // The summaries of every notification shown so far, closed first so that
    // dunst's history holds them all.
    std::vector<std::string> Shown()
    {
        Dunstctl({"close-all"});
        std::this_thread::sleep_for(200ms);
        const std::string history = Dunstctl({"history"}).out;
        std::vector<std::string> summaries;
        const std::string data = "\"data\" : \"";
        for (size_t at = history.find("\"summary\""); at != std::string::npos; at = history.find("\"summary\"", at + 1)) {
            const size_t begin = history.find(data, at) + data.size();
            summaries.push_back(history.substr(begin, history.find('"', begin) - begin));
        }
        std::sort(summaries.begin(), summaries.end());
        return summaries;
    }

    // The summaries shown since `before` was read from Shown().
    std::vector<std::string> ShownSince(const std::vector<std::string>& before)
    {
        std::vector<std::string> now = Shown();
        for (const std::string& earlier : before)
            if (const auto it = std::find(now.begin(), now.end(), earlier); it != now.end()) now.erase(it);
        return now;
    }

    // The notifications on the screen now.
    int Displayed()
    {
        const std::string count = Dunstctl({"count", "displayed"}).out;
        return std::atoi(count.c_str());
    }
};

}  // namespace

TEST_F(Reminders, TodaysNoticeComesOnceADayAndNotWhenOff)
{
    StartDunst();
    WriteDay("20270104", {{false, u"買い物"}, {true, u"済んだこと"}, {false, u"電話"}});
    // Off, as they are until turned on: nothing is shown.
    pid_t window = StartWindow("2027-01-04 08:00:00");
    ASSERT_TRUE(Within(30s, [&] { return logs.Read("window.out").find("first-frame-ns") != std::string::npos; }));
    std::this_thread::sleep_for(2500ms);
    EXPECT_EQ(Displayed(), 0);
    EndWindow(window);

    ASSERT_EQ(Mirelan({"remind", "--on"}).status, 0);
    window = StartWindow("2027-01-04 08:00:00");
    ASSERT_TRUE(Within(30s, [&] { return Displayed() == 1; })) << logs.Read("window.err");
    EndWindow(window);
    // The second start of the day says nothing new.
    window = StartWindow("2027-01-04 08:30:00", "again");
    ASSERT_TRUE(Within(30s, [&] { return logs.Read("again.out").find("first-frame-ns") != std::string::npos; }));
    std::this_thread::sleep_for(2500ms);
    EXPECT_EQ(Displayed(), 1);
    EndWindow(window);
    EXPECT_EQ(Shown(), (std::vector<std::string> {"今日のタスク 2件"}));
    const std::string history = Dunstctl({"history"}).out;
    EXPECT_NE(history.find("買い物\\n電話"), std::string::npos) << history;
    EXPECT_EQ(history.find("済んだこと"), std::string::npos) << history;
}

TEST_F(Reminders, TodaysNoticeNamesTheHoliday)
{
    StartDunst();
    // A holiday with nothing to do is still worth a word.
    WriteDay("20270111", {{true, u"済んだこと"}});
    ASSERT_EQ(Mirelan({"remind", "--on"}).status, 0);
    const pid_t window = StartWindow("2027-01-11 08:00:00");
    ASSERT_TRUE(Within(30s, [&] { return Displayed() == 1; })) << logs.Read("window.err");
    EndWindow(window);
    EXPECT_EQ(Shown(), (std::vector<std::string> {"今日のタスク 0件"}));
    const std::string history = Dunstctl({"history"}).out;
    EXPECT_NE(history.find("今日は成人の日です"), std::string::npos) << history;
}

TEST_F(Reminders, ATaskIsRemindedAtItsTimeLessTheLeadWhileOpenOnToday)
{
    StartDunst();
    struct Case {
        const char* name;
        const char* lead;
        const char* start;     // the clock when the window starts, ten times as fast
        std::u16string task;   // on today's list, open
        bool reminded;         // within the next two minutes and a half
    };
    // Ninety seconds on the clock (nine here) leave a loaded machine time to
    // start the window before the reminder's minute.
    const Case cases[] = {
        {"at its time", "0", "2027-01-04 09:58:30", u"10:00 会議", true},
        {"five minutes ahead", "5", "2027-01-04 09:53:30", u"10時 会議", true},
        {"not before its lead", "5", "2027-01-04 09:52:00", u"10:00 会議", false},
        {"not for a time already past at the start", "0", "2027-01-04 10:01:30", u"10:00 会議", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteDay("20270104", {{false, c.task}, {true, u"10:00 済んだ打合せ"}, {false, u"買い物"}});
        WriteDay("20270105", {{false, u"10:00 明日の会議"}});
        ASSERT_EQ(Mirelan({"remind", "--on", "--lead", c.lead}).status, 0);
        const std::vector<std::string> before = Shown();
        const auto started = std::chrono::steady_clock::now();
        const pid_t window = StartWindow(std::string(c.start) + " x10");
        // Today's notice first; the reminder only when its minute has come.
        ASSERT_TRUE(Within(30s, [&] { return Displayed() >= 1; })) << logs.Read("window.err");
        std::this_thread::sleep_for(500ms);
        EXPECT_EQ(Displayed(), 1);
        std::this_thread::sleep_until(started + 15s);
        EndWindow(window);
        std::vector<std::string> expected {"今日のタスク 2件"};
        if (c.reminded) expected.push_back(mirelan::Utf8(c.task));
        std::sort(expected.begin(), expected.end());
        // Never the done task, never tomorrow's.
        EXPECT_EQ(ShownSince(before), expected);
        // The day's notice again for the next case's start.
        std::filesystem::remove(config.Path("mirelan/reminders.conf"));
    }
}

TEST_F(Reminders, SnoozeShowsItAgainFiveMinutesLater)
{
    StartDunst();
    WriteDay("20270104", {{false, u"10:00 会議"}});
    ASSERT_EQ(Mirelan({"remind", "--on"}).status, 0);
    // The clock runs twenty times as fast: five minutes in fifteen seconds.
    const pid_t window = Background({MIRELAN_BINARY, "--root", data.Dir()}, "window",
                                    {"QT_QPA_PLATFORM=offscreen", "LD_PRELOAD=" + std::string(kFaketime),
                                     "FAKETIME=@2027-01-04 09:59:00 x20", "FAKETIME_NO_CACHE=1",
                                     "ASAN_OPTIONS=verify_asan_link_order=0:detect_leaks=0"});
    ASSERT_TRUE(Within(30s, [&] { return Displayed() == 2; })) << logs.Read("window.err");
    // The menu program picks "5分後", which only the reminder offers.
    Dunstctl({"context"});
    ASSERT_TRUE(Within(10s, [&] { return Displayed() < 2; })) << logs.Read("menu.in");
    EXPECT_NE(logs.Read("menu.in").find("5分後"), std::string::npos);
    // Not at once, but within the five minutes (fifteen seconds here) and a little.
    std::this_thread::sleep_for(1s);
    EXPECT_EQ(Shown(), (std::vector<std::string> {"10:00 会議", "今日のタスク 1件"}));
    EXPECT_TRUE(Within(30s, [&] { return Displayed() == 1; })) << logs.Read("window.err");
    EndWindow(window);
    EXPECT_EQ(Shown(), (std::vector<std::string> {"10:00 会議", "10:00 会議", "今日のタスク 1件"}));
}

TEST_F(Reminders, WithoutANotificationServiceNothingFailsOrWaits)
{
    // The bus is there, nothing answers for notifications on it.
    WriteDay("20270104", {{false, u"10:00 会議"}});
    ASSERT_EQ(Mirelan({"remind", "--on"}).status, 0);
    const pid_t window = StartWindow("2027-01-04 09:59:56");
    ASSERT_TRUE(Within(30s, [&] { return logs.Read("window.out").find("first-frame-ns") != std::string::npos; }));
    std::this_thread::sleep_for(6s);
    ASSERT_EQ(::waitpid(window, nullptr, WNOHANG), 0) << "the window ended: " << logs.Read("window.err");
    EndWindow(window);
    EXPECT_EQ(logs.Read("window.err"), "");
    // No day's notice was shown, so the next start with a service still shows it.
    EXPECT_EQ(config.Read("mirelan/reminders.conf").find("shown."), std::string::npos);
}

namespace {

constexpr char kTrayer[] = "/usr/bin/trayer";
constexpr char kXwininfo[] = "/usr/bin/xwininfo";
constexpr char kXdotool[] = "/usr/bin/xdotool";
constexpr char kOpenbox[] = "/usr/bin/openbox";
constexpr char kAtSpiBus[] = "/usr/libexec/at-spi-bus-launcher";

// Every file under `dir` with its size and the time it was last written:
// what a process that writes nothing leaves as it was.
std::string Stamps(const std::string& dir)
{
    std::string out;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir)) {
        struct stat st {};
        if (::lstat(entry.path().c_str(), &st) != 0) continue;
        out += entry.path().string() + " " + std::to_string(st.st_size) + " " + std::to_string(st.st_mtim.tv_sec) + "." +
               std::to_string(st.st_mtim.tv_nsec) + "\n";
    }
    return out;
}

std::string ReadWhole(const std::string& path)
{
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The processor time a process has used so far, in seconds.
double ProcessorSeconds(pid_t pid)
{
    const std::string stat = ReadWhole("/proc/" + std::to_string(pid) + "/stat");
    // After the command's name in parentheses: state, then 11 fields, then
    // the user's and the system's ticks.
    std::istringstream fields(stat.substr(stat.rfind(')') + 2));
    std::string field;
    long ticks = 0;
    for (int i = 1; i <= 13 && fields >> field; ++i)
        if (i >= 12) ticks += std::stol(field);
    return static_cast<double>(ticks) / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

// The inodes `pid` holds a lock on now, from the system's table.
std::vector<unsigned long> LocksHeldBy(pid_t pid)
{
    std::istringstream table(ReadWhole("/proc/locks"));
    std::vector<unsigned long> inodes;
    std::string line;
    while (std::getline(table, line)) {
        std::istringstream words(line.substr(line.find(':') + 1));
        std::string kind, mode, access, device;
        long holder = 0;
        if (!(words >> kind >> mode >> access >> holder >> device) || holder != pid) continue;
        inodes.push_back(std::stoul(device.substr(device.rfind(':') + 1)));
    }
    return inodes;
}

unsigned long InodeOf(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

// The tray's icon under a real X11 tray: trayer, docked at the top right.
class Background : public Reminders {
protected:
    void StartTray()
    {
        for (const char* tool : {kTrayer, kXwininfo, kXdotool})
            ASSERT_TRUE(std::filesystem::exists(tool)) << tool << " is missing: scripts/lib.sh installs it";
        ASSERT_GT(Reminders::Background({kTrayer, "--edge", "top", "--align", "right", "--widthtype", "pixel", "--width",
                                         "200", "--height", "24", "--SetDockType", "false"},
                                        "trayer"),
                  0);
        ASSERT_TRUE(Within(30s, [&] { return Tree().find("\"panel\": (\"panel\" \"trayer\")") != std::string::npos; }))
            << logs.Read("trayer.err");
    }

    std::string Tree() { return RunCaptured({kXwininfo, "-root", "-tree"}, logs.Dir(), Env(), 30s).out; }

    // `mirelan --background` under a clock started at `now`.
    pid_t StartBackground(const std::string& now, const std::string& name = "background")
    {
        return Reminders::Background({MIRELAN_BINARY, "--background", "--root", data.Dir()}, name,
                                     {"QT_QPA_PLATFORM=xcb", "LD_PRELOAD=" + std::string(kFaketime), "FAKETIME=@" + now,
                                      "FAKETIME_NO_CACHE=1", "ASAN_OPTIONS=verify_asan_link_order=0:detect_leaks=0",
                                      "MIRELAN_TRAY_TRACE=1"});
    }

    bool Traced(const std::string& line, const std::string& name = "background")
    {
        return logs.Read(name + ".err").find(line + "\n") != std::string::npos;
    }

    // Where the icon is on the screen, when trayer holds it: a window of the
    // program's inside trayer's panel.
    std::optional<std::pair<int, int>> EmbeddedIcon()
    {
        std::istringstream tree(Tree());
        std::string line;
        size_t panelIndent = std::string::npos;
        while (std::getline(tree, line)) {
            const size_t indent = line.find_first_not_of(' ');
            if (line.find("\"panel\": (\"panel\" \"trayer\")") != std::string::npos) {
                panelIndent = indent;
                continue;
            }
            if (panelIndent == std::string::npos || indent == std::string::npos) continue;
            if (indent <= panelIndent) break;
            if (line.find("\"mirelan\": (\"mirelan\"") == std::string::npos) continue;
            // "...  22x22+0+0  +777+1": the last group is where it is on the screen.
            const std::string at = line.substr(line.rfind(' ') + 1);
            const size_t second = at.find_first_of("+-", 1);
            return std::pair {std::stoi(at.substr(0, second)) + 8, std::stoi(at.substr(second)) + 8};
        }
        return std::nullopt;
    }

    // Opens the icon's menu with the right button and goes through it by keys.
    void Menu(const std::pair<int, int>& icon, const std::vector<std::string>& keys)
    {
        RunCaptured({kXdotool, "mousemove", std::to_string(icon.first), std::to_string(icon.second), "click", "3"},
                    logs.Dir(), Env(), 30s);
        std::this_thread::sleep_for(800ms);
        std::vector<std::string> argv {kXdotool, "key", "--delay", "100"};
        argv.insert(argv.end(), keys.begin(), keys.end());
        RunCaptured(argv, logs.Dir(), Env(), 30s);
    }

    std::string List()
    {
        return Mirelan({"--root", data.Dir(), "list", "2027-01-04"}).out;
    }
};

}  // namespace

TEST_F(Background, TheTrayHoldsTheIconItsCountFollowsTheFilesAndItsMenuTicksAsACommandWould)
{
    WriteDay("20270104", {{false, u"10:00 会議"}, {false, u"買い物"}, {true, u"済み"}});
    // Started before the desktop's tray, as a login may start it: the icon
    // goes in once the tray is there.
    const pid_t tray = StartBackground("2027-01-04 09:00:00");
    ASSERT_TRUE(Within(60s, [&] { return Traced("tray-tooltip Mirelan: 今日のタスク 2件"); })) << logs.Read("background.err");
    StartTray();
    std::optional<std::pair<int, int>> icon;
    ASSERT_TRUE(Within(30s, [&] { return (icon = EmbeddedIcon()).has_value(); })) << Tree();

    // A change made in the terminal: the count follows it.
    ASSERT_EQ(Mirelan({"--root", data.Dir(), "done", "2027-01-04", "1"}).status, 0);
    EXPECT_TRUE(Within(10s, [&] { return Traced("tray-tooltip Mirelan: 今日のタスク 1件"); })) << logs.Read("background.err");

    // 表示, 追加…, then today's open task: ticked as `mirelan done` ticks it,
    // one change for undo.
    Menu(*icon, {"Down", "Down", "Down", "Return"});
    EXPECT_TRUE(Within(10s, [&] { return Traced("tray-tooltip Mirelan: 今日のタスク 0件"); })) << logs.Read("background.err");
    EXPECT_NE(List().find("2 [x] 買い物"), std::string::npos) << List();
    EXPECT_NE(Mirelan({"--root", data.Dir(), "undo", "--list"}).out.find("ticked “買い物”"), std::string::npos);

    // 表示 opens the window in a process of its own; while it holds the
    // folder's lock a tick from the menu says so and changes nothing.
    WriteDay("20270104", {{false, u"電話"}});
    ASSERT_TRUE(Within(10s, [&] { return Traced("tray-tooltip Mirelan: 今日のタスク 1件"); }));
    Menu(*icon, {"Down", "Return"});
    std::string window;
    ASSERT_TRUE(Within(60s, [&] {
        window = RunCaptured({kXdotool, "search", "--onlyvisible", "--name", "^Mirelan$"}, logs.Dir(), Env(), 30s).out;
        return !window.empty();
    })) << logs.Read("background.err");
    const pid_t windowPid = std::atoi(
        RunCaptured({kXdotool, "getwindowpid", window.substr(0, window.find('\n'))}, logs.Dir(), Env(), 30s).out.c_str());
    ASSERT_GT(windowPid, 0);
    const std::string before = data.Read("TODO/todov20270104.txt");
    Menu(*icon, {"Down", "Down", "Down", "Return"});
    EXPECT_TRUE(Within(10s, [&] { return Traced("tray-message Mirelan のウィンドウが開いているため、ここでは変更できません。"
                                                "ウィンドウで操作してください。何も変更していません。"); }))
        << logs.Read("background.err");
    EXPECT_EQ(data.Read("TODO/todov20270104.txt"), before);
    ::kill(windowPid, SIGTERM);
    ASSERT_TRUE(Within(30s, [&] { return ::kill(windowPid, 0) != 0; }));

    // 終了, the last entry.
    Menu(*icon, {"Up", "Return"});
    EXPECT_EQ(WaitFor(tray, 30s), 0) << logs.Read("background.err");
    std::erase(started, tray);
}

TEST_F(Background, AtMidnightTheCountIsTheNewDays)
{
    WriteDay("20270104", {{false, u"買い物"}, {false, u"電話"}});
    WriteDay("20270105", {{false, u"歯医者"}});
    // Ten times as fast: midnight in three seconds, and the day looked at
    // again within a minute of it (six seconds here).
    StartBackground("2027-01-04 23:59:30 x10");
    ASSERT_TRUE(Within(60s, [&] { return Traced("tray-tooltip Mirelan: 今日のタスク 2件"); })) << logs.Read("background.err");
    EXPECT_TRUE(Within(30s, [&] { return Traced("tray-tooltip Mirelan: 今日のタスク 1件"); })) << logs.Read("background.err");
}

TEST_F(Background, TodaysNoticeWaitsForTheTimeSetForIt)
{
    StartDunst();
    WriteDay("20270104", {{false, u"買い物"}});
    config.Write("mirelan/reminders.conf", "reminders=on\nlead=0\ndaily=08:00\n");
    // Ten times as fast: 08:00 eighteen seconds after the start.
    const auto started = std::chrono::steady_clock::now();
    StartBackground("2027-01-04 07:57:00 x10");
    ASSERT_TRUE(Within(60s, [&] { return Traced("tray-tooltip Mirelan: 今日のタスク 1件"); })) << logs.Read("background.err");
    // Not at the start (the reminders start right after the icon), at 08:00; once.
    std::this_thread::sleep_for(1500ms);
    ASSERT_LT(std::chrono::steady_clock::now(), started + 15s) << "the start took too long to tell";
    EXPECT_EQ(Displayed(), 0);
    EXPECT_TRUE(Within(30s, [&] { return Displayed() == 1; })) << logs.Read("background.err");
    std::this_thread::sleep_for(3s);
    EXPECT_EQ(Shown(), (std::vector<std::string> {"今日のタスク 1件"}));
}

TEST_F(Background, AWindowOpenOnTheFolderSpeaksForItAndNoReminderComesTwice)
{
    StartDunst();
    WriteDay("20270104", {{false, u"10:00 会議"}, {false, u"10:02 電話"}});
    ASSERT_EQ(Mirelan({"remind", "--on"}).status, 0);
    // Both clocks ten times as fast; the window's reaches 10:00 a little later.
    const pid_t window = Reminders::Background({MIRELAN_BINARY, "--root", data.Dir()}, "window",
                                               {"QT_QPA_PLATFORM=offscreen", "LD_PRELOAD=" + std::string(kFaketime),
                                                "FAKETIME=@2027-01-04 09:59:00 x10", "FAKETIME_NO_CACHE=1",
                                                "ASAN_OPTIONS=verify_asan_link_order=0:detect_leaks=0",
                                                "MIRELAN_FIRST_FRAME=stay"});
    ASSERT_TRUE(Within(30s, [&] { return logs.Read("window.out").find("first-frame-ns") != std::string::npos; }));
    StartBackground("2027-01-04 09:59:30 x10");
    ASSERT_TRUE(Within(60s, [&] { return Traced("tray-tooltip Mirelan: 今日のタスク 2件"); })) << logs.Read("background.err");
    // Today's notice and 10:00's, from the window alone.
    ASSERT_TRUE(Within(30s, [&] { return Displayed() >= 2; })) << logs.Read("window.err");
    std::this_thread::sleep_for(2s);
    EXPECT_EQ(Shown(), (std::vector<std::string> {"10:00 会議", "今日のタスク 2件"}));
    EndWindow(window);
    // The window gone, the background speaks: 10:02's, once.
    EXPECT_TRUE(Within(30s, [&] { return Displayed() == 1; })) << logs.Read("background.err");
    std::this_thread::sleep_for(1s);
    EXPECT_EQ(Shown(), (std::vector<std::string> {"10:00 会議", "10:02 電話", "今日のタスク 2件"}));
}

TEST_F(Background, AnIdleHourCostsNoProcessorTimeHoldsNoLockAndWritesNothing)
{
    StartDunst();
    WriteDay("20270104", {{false, u"10:30 会議"}, {false, u"買い物"}});
    ASSERT_EQ(Mirelan({"remind", "--on"}).status, 0);
    // An hour on the clock in thirty seconds.
    const pid_t tray = StartBackground("2027-01-04 10:00:00 x120");
    ASSERT_TRUE(Within(60s, [&] { return Traced("tray-tooltip Mirelan: 今日のタスク 2件"); })) << logs.Read("background.err");
    ASSERT_TRUE(Within(30s, [&] { return Displayed() == 1; })) << logs.Read("background.err");
    // The day's notice has been kept as shown; from here on nothing happens
    // but the reminder at 10:30.
    ASSERT_TRUE(Within(10s, [&] { return config.Read("mirelan/reminders.conf").find("shown.") != std::string::npos; }));
    std::this_thread::sleep_for(500ms);
    const std::string dataBefore = Stamps(data.Dir()), configBefore = Stamps(config.Dir());
    const double processorBefore = ProcessorSeconds(tray);
    const auto end = std::chrono::steady_clock::now() + 31s;
    // The one lock it holds is its own, in the runtime folder: that no second
    // one runs for the folder.
    std::vector<unsigned long> own;
    for (const auto& entry : std::filesystem::directory_iterator(runtime.Dir())) own.push_back(InodeOf(entry.path()));
    while (std::chrono::steady_clock::now() < end) {
        for (unsigned long inode : LocksHeldBy(tray))
            EXPECT_NE(std::find(own.begin(), own.end(), inode), own.end()) << "a lock outside the runtime folder";
        std::this_thread::sleep_for(250ms);
    }
    const double used = ProcessorSeconds(tray) - processorBefore;
    std::printf("processor time over an idle hour: %.2f s\n", used);
    EXPECT_LT(used, 0.5);
    EXPECT_EQ(Stamps(data.Dir()), dataBefore);
    EXPECT_EQ(Stamps(config.Dir()), configBefore);
    // Awake all the same: the reminder came at its minute.
    EXPECT_EQ(Shown(), (std::vector<std::string> {"10:30 会議", "今日のタスク 2件"}));
}

// A click on a notice while the window, put away, shows another day: the
// window comes back to the front on today's list. What it shows is read as a
// screen reader reads it, under a window manager that decides what is in front.
TEST_F(Reminders, AClickOnANoticeBringsTheWindowToTheFrontOnToday)
{
    for (const char* tool : {kOpenbox, kXdotool, kXwininfo, kAtSpiBus, "/usr/bin/python3"})
        ASSERT_TRUE(std::filesystem::exists(tool)) << tool << " is missing: scripts/lib.sh installs it";
    StartDunst();
    ASSERT_GT(Background({kOpenbox}, "openbox"), 0);
    ASSERT_GT(Background({kAtSpiBus, "--launch-immediately"}, "atspi"), 0);
    const std::string script = std::string(MIRELAN_SOURCE_DIR) + "/tests/process/shown_day.py";
    const auto shows = [&](const char* day, const std::u16string& task) {
        const Outcome read = RunCaptured({"/usr/bin/python3", script, day, mirelan::Utf8(task)}, logs.Dir(), Env(), 60s);
        return ::testing::AssertionResult(read.status == 0) << read.out << read.err << logs.Read("window.err");
    };
    const auto xdotool = [&](const std::vector<std::string>& args) {
        std::vector<std::string> argv {kXdotool};
        argv.insert(argv.end(), args.begin(), args.end());
        const Outcome run = RunCaptured(argv, logs.Dir(), Env(), 30s);
        return run.out.substr(0, run.out.find('\n'));
    };
    struct Case {
        const char* name;
        const char* start;    // the window's clock
        std::u16string task;  // today's only task, open
        bool reminder;        // the click goes to the task's reminder, not the day's notice
    };
    // Fifteen seconds before the reminder's minute leave a loaded machine time
    // to start the window and take it to the next day.
    const Case cases[] = {
        {"today's notice", "2027-01-04 08:00:00", u"買い物", false},
        {"a task's reminder", "2027-01-04 09:59:45", u"10:00 会議", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteDay("20270104", {{false, c.task}});
        WriteDay("20270105", {{false, u"明日の用事"}});
        std::filesystem::remove(config.Path("mirelan/reminders.conf"));
        ASSERT_EQ(Mirelan({"remind", "--on"}).status, 0);
        const std::vector<std::string> before = Shown();
        const pid_t window = Background({MIRELAN_BINARY, "--root", data.Dir()}, "window",
                                        {"QT_QPA_PLATFORM=xcb", "QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1",
                                         "LD_PRELOAD=" + std::string(kFaketime), "FAKETIME=@" + std::string(c.start),
                                         "FAKETIME_NO_CACHE=1", "ASAN_OPTIONS=verify_asan_link_order=0:detect_leaks=0"});
        ASSERT_GT(window, 0);
        ASSERT_TRUE(Within(30s, [&] { return Displayed() == 1; })) << logs.Read("window.err");
        // The day's notice goes unclicked where the reminder's is the one clicked.
        if (c.reminder) Dunstctl({"close"});
        ASSERT_TRUE(shows("2027年1月4日", c.task));
        std::string id;
        ASSERT_TRUE(Within(30s, [&] {
            return !(id = xdotool({"search", "--onlyvisible", "--name", "^Mirelan$"})).empty();
        }));
        const auto viewable = [&] {
            return RunCaptured({kXwininfo, "-id", id}, logs.Dir(), Env(), 30s).out.find("IsViewable") !=
                   std::string::npos;
        };

        // The next day by its key, then the window put away by its own key.
        xdotool({"windowactivate", "--sync", id});
        xdotool({"key", "--clearmodifiers", "alt+Right"});
        ASSERT_TRUE(shows("2027年1月5日", u"明日の用事"));
        xdotool({"key", "--clearmodifiers", "alt+F9"});
        ASSERT_TRUE(Within(30s, [&] { return !viewable(); })) << "the window was not put away";

        ASSERT_TRUE(Within(30s, [&] { return Displayed() == 1; })) << logs.Read("window.err");
        ASSERT_EQ(Dunstctl({"action"}).status, 0);
        EXPECT_TRUE(shows("2027年1月4日", c.task));
        EXPECT_TRUE(Within(30s, [&] { return viewable() && xdotool({"getactivewindow"}) == id; }))
            << "in front: " << xdotool({"getactivewindow"}) << ", the window: " << id;
        EndWindow(window);
        std::vector<std::string> shown {"今日のタスク 1件"};
        if (c.reminder) shown.push_back(mirelan::Utf8(c.task));
        std::sort(shown.begin(), shown.end());
        EXPECT_EQ(ShownSince(before), shown);
    }
}

TEST(RemindCommand, TurnsThisComputersRemindersOnAndOff)
{
    TempRoot config, data, logs;
    const std::vector<std::string> env {"XDG_CONFIG_HOME=" + config.Dir()};
    auto run = [&](std::vector<std::string> args) {
        args.insert(args.begin(), {MIRELAN_BINARY, "--root", data.Dir()});
        return RunCaptured(args, logs.Dir(), env, 30s);
    };
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string out;
    };
    const Case cases[] = {
        {{"remind"}, 0, "reminders are off\n"},
        {{"remind", "--on"}, 0, "reminders are on, 0 minutes ahead of a task's time\n"},
        {{"remind", "--lead", "15"}, 0, "reminders are on, 15 minutes ahead of a task's time\n"},
        {{"remind", "--lead", "20"}, 2, ""},
        {{"remind", "--lead", "5x"}, 2, ""},
        {{"remind", "--on", "--off"}, 2, ""},
        {{"remind", "soon"}, 2, ""},
        {{"remind"}, 0, "reminders are on, 15 minutes ahead of a task's time\n"},
        {{"remind", "--off"}, 0, "reminders are off\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.back());
        const Outcome got = run(c.args);
        EXPECT_EQ(got.status, c.status) << got.err;
        EXPECT_EQ(got.out, c.out);
    }
    // Kept beside the desktop's settings, nothing in the data folder.
    EXPECT_TRUE(config.Exists("mirelan/reminders.conf"));
    EXPECT_FALSE(data.Exists("TODO"));
    EXPECT_FALSE(data.Exists("undo-journal"));
}
