// The terminal commands load only what they use: the window's libraries (Qt
// Gui, Qt Widgets, D-Bus) are mapped only when the window starts.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/Spawn.h"
#include "support/TempRoot.h"

using mirelan::test::Outcome;
using mirelan::test::RunCaptured;
using mirelan::test::TempRoot;

namespace {

const char* const kWindowLibraries[] = {"libQt6Gui.so", "libQt6Widgets.so", "libQt6DBus.so", "libdbus-1.so"};

// What the dynamic loader says it mapped, on standard error.
Outcome RunWithLoaderLog(const TempRoot& logs, const std::vector<std::string>& args)
{
    std::vector<std::string> argv {MIRELAN_BINARY};
    argv.insert(argv.end(), args.begin(), args.end());
    return RunCaptured(argv, logs.Dir(), {"LD_DEBUG=libs", "MIRELAN_TODAY=2026-12-14", "LANG=C.UTF-8"});
}

TEST(LeanCommands, MapNoWindowLibrary)
{
    const TempRoot logs, data;
    const std::vector<std::vector<std::string>> commands {
        {"--version"},
        {"--root", data.Dir(), "add", "a", "task"},
        {"--root", data.Dir(), "list"},
        {"--root", data.Dir(), "done", "1"},
        {"--root", data.Dir(), "list", "--format", "json"},
        {"help", "list"},
    };
    for (const auto& args : commands) {
        SCOPED_TRACE(args.back());
        const Outcome run = RunWithLoaderLog(logs, args);
        EXPECT_EQ(run.status, 0) << run.err.substr(run.err.size() > 2000 ? run.err.size() - 2000 : 0);
        // The log is there at all: Qt Core is what the commands do use.
        EXPECT_NE(run.err.find("libQt6Core.so"), std::string::npos);
        for (const char* library : kWindowLibraries) EXPECT_EQ(run.err.find(library), std::string::npos) << library;
    }
}

TEST(LeanCommands, TheWindowStillLoadsItsLibrariesInTheSameProgram)
{
    const TempRoot logs, data;
    const Outcome shot =
        RunWithLoaderLog(logs, {"--root", data.Dir(), "--screenshot", logs.Path("window.png")});
    EXPECT_EQ(shot.status, 0) << shot.err.substr(shot.err.size() > 2000 ? shot.err.size() - 2000 : 0);
    EXPECT_NE(shot.err.find("libQt6Widgets.so"), std::string::npos);
    EXPECT_NE(shot.err.find("libmirelan-window.so"), std::string::npos);
    EXPECT_EQ(logs.Read("window.png").substr(1, 3), "PNG");
}

}  // namespace
