// The real window in a process of its own, and terminal commands beside it:
// a window that hangs or is killed, and a process of another user at the
// window's socket.

#include <gtest/gtest.h>

#include <grp.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "cli/WindowHandOver.h"
#include "platform/CommandSocket.h"
#include "support/ScopedEnv.h"
#include "support/Spawn.h"
#include "support/TempRoot.h"

using namespace mirelan;
using namespace mirelan::test;
using namespace std::chrono_literals;

namespace {

constexpr char kToday[] = "2030-01-05";
constexpr char kDay[] = "TODO/todov20300105.txt";
const std::string kOpen = "\x96\xA2";

std::string Line(const std::string& text) { return "20300105" + kOpen + text + "\t\n"; }

class WindowCommands : public ::testing::Test {
protected:
    TempRoot logs, data, runtime, config;
    std::vector<std::string> env;
    pid_t window = -1;
    std::string socket;
    int runs = 0;

    void SetUp() override
    {
        ::chmod(runtime.Dir().c_str(), 0700);
        env = {"XDG_RUNTIME_DIR=" + runtime.Dir(), "XDG_CONFIG_HOME=" + config.Dir(), std::string("MIRELAN_TODAY=") + kToday,
               "LANG=C.UTF-8"};
        data.Write("TODO/todoini.txt", "\x96\xB3\x8A\xFA\x8C\xC0\x95\xDB\x91\xB6");
        // The window's year has its line, so the window itself writes nothing.
        data.Write("TODO/holiday.txt", "2030,1/1,\n");
        data.Write(kDay, Line("first"));
        window = Spawn({MIRELAN_BINARY, "--root", data.Dir()}, logs.Path("w.out"), logs.Path("w.err"), env);
        std::string error;
        {
            ScopedEnv named {{"XDG_RUNTIME_DIR", runtime.Dir()}};
            socket = CommandSocketPath(data.Dir(), &error);
        }
        ASSERT_FALSE(socket.empty()) << error;
        const auto until = std::chrono::steady_clock::now() + 30s;
        struct stat st {};
        while (::lstat(socket.c_str(), &st) != 0 || !LockHeld(data.Path("lockfile.txt"))) {
            ASSERT_LT(std::chrono::steady_clock::now(), until) << logs.Read("w.err");
            std::this_thread::sleep_for(20ms);
        }
    }
    void TearDown() override
    {
        if (window > 0) {
            ::kill(window, SIGCONT);
            ::kill(window, SIGKILL);
            WaitFor(window);
        }
    }

    pid_t Begin(const std::vector<std::string>& args)
    {
        std::vector<std::string> argv {MIRELAN_BINARY, "--root", data.Dir()};
        argv.insert(argv.end(), args.begin(), args.end());
        const std::string name = std::to_string(runs++);
        return Spawn(argv, logs.Path(name + ".out"), logs.Path(name + ".err"), env);
    }
    Outcome End(pid_t pid, int index, std::chrono::milliseconds limit = 60s)
    {
        const int status = WaitFor(pid, limit);
        return {status, logs.Read(std::to_string(index) + ".out"), logs.Read(std::to_string(index) + ".err")};
    }
    Outcome Run(const std::vector<std::string>& args)
    {
        const int index = runs;
        return End(Begin(args), index);
    }
};

}  // namespace

TEST_F(WindowCommands, TheWindowCarriesOutTheCommandThroughItsOwnLibrary)
{
    const Outcome add = Run({"add", "second"});
    EXPECT_EQ(add.status, 0) << add.err << logs.Read("w.err");
    EXPECT_EQ(add.err, "");
    const Outcome done = Run({"done", "2"});
    EXPECT_EQ(done.status, 0) << done.err;
    EXPECT_EQ(done.out, "2 [x] second\n");
    EXPECT_EQ(data.Read(kDay), Line("first") + "20300105\x8A\xAEsecond\t\n");
    const Outcome missing = Run({"done", "9"});
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.err, "mirelan: 2030-01-05 has no task 9; nothing was changed\n");
}

TEST_F(WindowCommands, AnImportReadsTheTerminalsInputAndFilesAndSpeaksItsLanguage)
{
    // The same import alone, over a copy of the folder no window holds.
    TempRoot alone, work;
    alone.Write(kDay, Line("first"));
    work.Write("todo.txt", "from a file due:2030-01-05\n");
    const std::string program = MIRELAN_BINARY;
    struct Case {
        const char* name;
        std::string shell;  // %P: the program with its environment and data folder
        std::string language;
    };
    const Case cases[] = {
        {"standard input", "printf 'piped due:2030-01-05\\n' | %P import -", "C.UTF-8"},
        {"a file named from the command's folder", "cd " + work.Dir() + " && %P import todo.txt", "C.UTF-8"},
        {"in Japanese", "%P done 9", "ja_JP.UTF-8"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto run = [&](const TempRoot& root, const std::string& logName) {
            // Set on the command itself: the shell's environment may hold
            // the same names twice, and a shell keeps either.
            std::string command;
            for (const std::string& var : env) command += var + " ";
            command += "LANG=" + c.language + " LC_ALL=" + c.language + " " + program + " --root " + root.Dir();
            std::string line = c.shell;
            line.replace(line.find("%P"), 2, command);
            return RunCaptured({"/bin/sh", "-c", line}, logs.Path(logName));
        };
        logs.MakeDir(std::string(c.name) + "-window");
        logs.MakeDir(std::string(c.name) + "-alone");
        const Outcome window = run(data, std::string(c.name) + "-window");
        const Outcome byItself = run(alone, std::string(c.name) + "-alone");
        EXPECT_EQ(window.status, byItself.status) << window.err;
        EXPECT_EQ(window.out, byItself.out);
        EXPECT_EQ(window.err, byItself.err);
        EXPECT_EQ(data.Read(kDay), alone.Read(kDay));
    }
    EXPECT_EQ(data.Read(kDay), Line("first") + Line("piped") + Line("from a file"));
}

TEST_F(WindowCommands, AWindowThatHangsIsGivenUpAfterFiveSecondsAndNeverCarriesTheCommandOut)
{
    const std::string before = data.Snapshot();
    ::kill(window, SIGSTOP);
    const auto start = std::chrono::steady_clock::now();
    const Outcome add = Run({"add", "late"});
    EXPECT_LT(std::chrono::steady_clock::now() - start, 6s);
    EXPECT_EQ(add.status, 3);
    EXPECT_EQ(add.err, "mirelan: the Mirelan window is open on " + data.Dir() +
                           " and did not answer within 5 seconds (a box may be open in it); nothing was changed\n");
    // The window wakes with the request still in its socket: it is not carried out.
    ::kill(window, SIGCONT);
    std::this_thread::sleep_for(1s);
    EXPECT_EQ(data.Snapshot(), before);
    EXPECT_EQ(Run({"add", "now"}).status, 0);
    EXPECT_EQ(data.Read(kDay), Line("first") + Line("now"));
}

TEST_F(WindowCommands, AWindowKilledWhileACommandWaitsLeavesTheCommandToRunAlone)
{
    ::kill(window, SIGSTOP);
    const int index = runs;
    const pid_t add = Begin({"add", "after"});
    std::this_thread::sleep_for(1s);
    ::kill(window, SIGKILL);
    WaitFor(window);
    window = -1;
    // The window never began it, so it is carried out once, by the command.
    const Outcome ran = End(add, index);
    EXPECT_EQ(ran.status, 0) << ran.err;
    EXPECT_EQ(ran.err, "");
    EXPECT_EQ(data.Read(kDay), Line("first") + Line("after"));
    // The socket the killed window left leads nowhere; the next command runs alone.
    EXPECT_EQ(Run({"add", "more"}).status, 0);
    EXPECT_EQ(data.Read(kDay), Line("first") + Line("after") + Line("more"));
}

TEST_F(WindowCommands, AnotherUsersProcessCannotHandTheWindowACommand)
{
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to run a process as nobody";
    // The folders are opened to everyone, so that only the window's own look
    // at its peer stands between nobody and the lists.
    const std::string folder = socket.substr(0, socket.rfind('/'));
    for (const std::string& path : {runtime.Dir(), folder, socket}) ASSERT_EQ(::chmod(path.c_str(), 0777), 0);
    const std::string before = data.Snapshot();
    cli::HandedCommand command;
    command.request.command = "add";
    command.request.operands = {"intruder"};
    const std::string request = cli::EncodeHandedCommand(command);

    const pid_t child = ::fork();
    if (child == 0) {
        // As nobody: connect, hand over a well-formed request, and say how the
        // window answered (2: it did not let in, 1: it said nothing, 0: it spoke).
        if (::setgroups(0, nullptr) != 0 || ::setresgid(65534, 65534, 65534) != 0 || ::setresuid(65534, 65534, 65534) != 0)
            ::_exit(9);
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, socket.c_str(), sizeof address.sun_path - 1);
        if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) ::_exit(2);
        if (!SendFrame(fd, request)) ::_exit(1);
        std::string answer;
        ::_exit(ReceiveFrame(fd, &answer, 8000, 64) ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1) << "the window let nobody in and hung up without a word";
    EXPECT_EQ(data.Snapshot(), before);

    // Opened to others, the folder is not trusted by a command either.
    const Outcome refused = Run({"add", "x"});
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.err.find(folder), std::string::npos) << refused.err;
    EXPECT_EQ(data.Snapshot(), before);
    ASSERT_EQ(::chmod(folder.c_str(), 0700), 0);
    EXPECT_EQ(Run({"add", "x"}).status, 0) << "the window still takes its user's commands";
}

TEST_F(WindowCommands, ASocketReplacedByALinkIsRefused)
{
    const std::string before = data.Snapshot();
    ASSERT_EQ(::rename(socket.c_str(), (socket + ".moved").c_str()), 0);
    ASSERT_EQ(::symlink((socket + ".moved").c_str(), socket.c_str()), 0);
    const Outcome refused = Run({"add", "x"});
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.err, "mirelan: \"" + socket +
                               "\": not the window's socket (a link, another kind of file, or another user's); nothing was handed to it\n");
    EXPECT_EQ(data.Snapshot(), before);
    // With no window holding the folder, whatever lies there keeps no
    // command from running alone.
    ::kill(window, SIGKILL);
    WaitFor(window);
    window = -1;
    const Outcome alone = Run({"add", "x"});
    EXPECT_EQ(alone.status, 0) << alone.err;
    EXPECT_EQ(data.Read(kDay), Line("first") + Line("x"));
}
