// The terminal commands load only what they use: the program itself maps no
// Qt, no libical and no ICU; export and sync load the library that has them,
// and the window's libraries are mapped only when the window starts.

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/Spawn.h"
#include "support/TempRoot.h"

using mirelan::test::Outcome;
using mirelan::test::RunCaptured;
using mirelan::test::TempRoot;

namespace {

namespace fs = std::filesystem;

constexpr char kOpen[] = "\x96\xA2";

std::string Rec(const char* date, const std::string& text) { return std::string(date) + kOpen + text + "\t\n"; }

// The end of a loader log, enough to see what went wrong.
std::string Tail(const std::string& text) { return text.substr(text.size() > 2000 ? text.size() - 2000 : 0); }

// What the dynamic loader says it mapped, on standard error.
Outcome RunWithLoaderLog(const TempRoot& logs, const std::vector<std::string>& args,
                         const std::string& binary = MIRELAN_BINARY, const char* lang = "LANG=C.UTF-8")
{
    std::vector<std::string> argv {binary};
    argv.insert(argv.end(), args.begin(), args.end());
    return RunCaptured(argv, logs.Dir(), {"LD_DEBUG=libs", "MIRELAN_TODAY=2026-12-14", lang, "LC_ALL=", "LC_MESSAGES="});
}

TEST(LeanCommands, MapNoQtNoLibicalAndNoIcu)
{
    const TempRoot logs, data;
    const std::vector<std::vector<std::string>> commands {
        {"--version"},
        {"help", "list"},
        {"--root", data.Dir(), "add", "a", "task"},
        {"--root", data.Dir(), "list"},
        {"--root", data.Dir(), "done", "1"},
        {"--root", data.Dir(), "search", "task"},
        {"--root", data.Dir(), "undo", "--list"},
        {"--root", data.Dir(), "list", "--format", "json"},
    };
    for (const auto& args : commands) {
        SCOPED_TRACE(args.back());
        const Outcome run = RunWithLoaderLog(logs, args);
        EXPECT_EQ(run.status, 0) << Tail(run.err);
        // The log is there at all.
        EXPECT_NE(run.err.find("libc.so"), std::string::npos);
        for (const char* library : {"libQt6", "libical", "libicu", "libmirelan-"})
            EXPECT_EQ(run.err.find(library), std::string::npos) << library << "\n" << Tail(run.err);
    }
}

class ExchangeCommands : public ::testing::Test {
protected:
    TempRoot logs, data;

    void SetUp() override
    {
        data.Write("TODO/todov20261214.txt", Rec("20261214", "mine"));
        data.Write("TODO/todov20261214 (conflict).txt", Rec("20261214", "theirs"));
    }
};

// The library has its own copy of the command code: its change still goes to
// the journal the program's undo reads.
TEST_F(ExchangeCommands, ExportRunsInItsLibraryAndItsMergeCanBeTakenBack)
{
    const Outcome exported = RunWithLoaderLog(logs, {"--root", data.Dir(), "export", "--ics", "-"});
    ASSERT_EQ(exported.status, 0) << Tail(exported.err);
    EXPECT_NE(exported.err.find("libmirelan-exchange.so"), std::string::npos);
    EXPECT_NE(exported.err.find("libical.so"), std::string::npos);
    EXPECT_EQ(exported.err.find("libQt6Gui.so"), std::string::npos);
    EXPECT_NE(exported.out.find("BEGIN:VCALENDAR"), std::string::npos);
    EXPECT_NE(exported.out.find("SUMMARY:theirs"), std::string::npos) << exported.out;
    EXPECT_FALSE(data.Exists("TODO/todov20261214 (conflict).txt"));

    const Outcome undo = RunCaptured({MIRELAN_BINARY, "--root", data.Dir(), "undo"}, logs.Dir(), {"MIRELAN_TODAY=2026-12-14"});
    EXPECT_EQ(undo.status, 0) << undo.err;
    EXPECT_EQ(data.Read("TODO/todov20261214.txt"), Rec("20261214", "mine"));
}

// The library takes the data folder's lock and speaks the user's language.
TEST_F(ExchangeCommands, ExportLeavesALockedFolderAloneAndSpeaksJapanese)
{
    data.Write("lockfile.txt", "");
    const int fd = ::open(data.Path("lockfile.txt").c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::flock(fd, LOCK_EX), 0);
    const std::string before = data.Snapshot();
    const Outcome exported =
        RunCaptured({MIRELAN_BINARY, "--root", data.Dir(), "export", "--ics", "-"}, logs.Dir(),
                    {"MIRELAN_TODAY=2026-12-14", "LANG=ja_JP.UTF-8", "LC_ALL=", "LC_MESSAGES="});
    ::close(fd);
    EXPECT_EQ(exported.status, 0) << exported.err;
    EXPECT_NE(exported.out.find("SUMMARY:theirs"), std::string::npos) << exported.out;
    EXPECT_NE(exported.err.find("Mirelan のウィンドウが " + data.Dir() + " を開いています。"), std::string::npos)
        << exported.err;
    EXPECT_EQ(data.Snapshot(), before);
}

TEST_F(ExchangeCommands, SyncAnswersThroughItsLibrary)
{
    const Outcome help = RunWithLoaderLog(logs, {"help", "sync"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("mirelan [--root DIR] sync"), std::string::npos) << help.out;

    const Outcome sync = RunWithLoaderLog(logs, {"--root", data.Dir(), "sync"}, MIRELAN_BINARY, "LANG=ja_JP.UTF-8");
    EXPECT_EQ(sync.status, 2);
    EXPECT_NE(sync.err.find("libQt6Network.so"), std::string::npos);
    EXPECT_NE(sync.err.find("mirelan: " + data.Dir() + " には同期のアカウントがありません。"), std::string::npos)
        << Tail(sync.err);
}

// A program copied away from its libraries still runs every other command,
// and says in one line why export cannot run.
TEST_F(ExchangeCommands, AMissingLibraryIsOneLineAndStatusOne)
{
    const std::string alone = logs.Path("mirelan");
    fs::copy_file(MIRELAN_BINARY, alone);
    fs::permissions(alone, fs::perms::owner_all);
    const Outcome list = RunCaptured({alone, "--root", data.Dir(), "list", "2026-12-14"}, logs.Dir());
    EXPECT_EQ(list.status, 0) << list.err;
    const Outcome exported = RunCaptured({alone, "--root", data.Dir(), "export", "--ics", "-"}, logs.Dir());
    EXPECT_EQ(exported.status, 1);
    EXPECT_EQ(exported.out, "");
    EXPECT_EQ(exported.err.rfind("mirelan: cannot load the command export (", 0), 0u) << exported.err;
    EXPECT_NE(exported.err.find("libmirelan-exchange.so"), std::string::npos) << exported.err;
    EXPECT_EQ(std::count(exported.err.begin(), exported.err.end(), '\n'), 1) << exported.err;
}

TEST(LeanCommands, TheWindowStillLoadsItsLibrariesInTheSameProgram)
{
    const TempRoot logs, data;
    const Outcome shot =
        RunWithLoaderLog(logs, {"--root", data.Dir(), "--screenshot", logs.Path("window.png")});
    EXPECT_EQ(shot.status, 0) << Tail(shot.err);
    EXPECT_NE(shot.err.find("libQt6Widgets.so"), std::string::npos);
    EXPECT_NE(shot.err.find("libmirelan-window.so"), std::string::npos);
    EXPECT_EQ(logs.Read("window.png").substr(1, 3), "PNG");
}

}  // namespace
