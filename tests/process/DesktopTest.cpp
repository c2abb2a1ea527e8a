// The program as a desktop sees it: the installed tree and its validators, the
// end of a session by signal, and the window on a screen with twice the pixels.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <QColor>
#include <QImage>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <ctime>
#include <string>
#include <thread>
#include <vector>

#include "calendar/HolidayFile.h"
#include "platform/CodePage.h"
#include "support/Spawn.h"
#include "support/TempRoot.h"


using mirelan::test::LockHeld;
using mirelan::test::Spawn;
using mirelan::test::TempRoot;
using mirelan::test::WaitFor;
using namespace std::chrono_literals;

namespace {

struct Outcome {
    int status = -1;  // exit status, or -1 when killed by a signal or timed out
    std::string out;
    std::string err;
};

// Starts `argv[0]` with stdout and stderr into files under `logs` and the extra
// environment entries ("NAME=value") added.
pid_t Start(const TempRoot& logs, const std::vector<std::string>& args, const std::vector<std::string>& env = {})
{
    return Spawn(args, logs.Path("stdout.log"), logs.Path("stderr.log"), env);
}

Outcome Finish(const TempRoot& logs, pid_t pid, std::chrono::milliseconds limit = 60s)
{
    Outcome run;
    run.status = WaitFor(pid, limit);
    run.out = logs.Read("stdout.log");
    run.err = logs.Read("stderr.log");
    return run;
}

Outcome RunToEnd(const TempRoot& logs, const std::vector<std::string>& args, const std::vector<std::string>& env = {})
{
    return Finish(logs, Start(logs, args, env));
}

bool WaitForOutput(const TempRoot& logs, const std::string& text, std::chrono::milliseconds limit = 30s)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        if (logs.Read("stdout.log").find(text) != std::string::npos) return true;
        std::this_thread::sleep_for(20ms);
    }
    return false;
}

// The day the program takes for today under MIRELAN_TODAY=2026-12-14, as
// its day files name it: no run here straddles midnight.
std::string Today() { return "20261214"; }

std::string Cp932(const std::u16string& text) { return mirelan::EncodeCp932(text); }

}  // namespace

TEST(Install, PutsEveryFileWhereTheDesktopLooksAndTheValidatorsAgree)
{
    TempRoot prefix, logs;
    const Outcome install = RunToEnd(logs, {MIRELAN_CMAKE, "--install", MIRELAN_BUILD_DIR, "--prefix", prefix.Dir()});
    ASSERT_EQ(install.status, 0) << install.out << install.err;

    const std::string id = MIRELAN_APP_ID;
    std::vector<std::string> expected = {
        "bin/mirelan",
        "share/applications/" + id + ".desktop",
        "share/metainfo/" + id + ".metainfo.xml",
        "share/icons/hicolor/scalable/apps/" + id + ".svg",
        "share/man/man1/mirelan.1.gz",
        "share/man/ja/man1/mirelan.1.gz",
        "share/doc/mirelan/copyright",
        "share/doc/mirelan/changelog.gz",
        "share/bash-completion/completions/mirelan",
        "share/zsh/vendor-completions/_mirelan",
    };
    for (int size : {16, 32, 48, 64, 128, 256}) {
        const std::string dim = std::to_string(size) + "x" + std::to_string(size);
        expected.push_back("share/icons/hicolor/" + dim + "/apps/" + id + ".png");
        SCOPED_TRACE(dim);
        const QImage icon(QString::fromStdString(prefix.Path(expected.back())));
        EXPECT_EQ(icon.size(), QSize(size, size));
    }
    // The help page goes with the program once the tree has one.
    if (std::filesystem::exists(MIRELAN_SOURCE_DIR "/dist/help/mirelan.html"))
        expected.push_back("share/mirelan/help/mirelan.html");
    for (const auto& file : expected) EXPECT_TRUE(prefix.Exists(file)) << file;
    // Nothing starts at login until the user asks for it in 設定.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(prefix.Dir()))
        EXPECT_EQ(entry.path().string().find("autostart"), std::string::npos) << entry.path();

    const std::string desktop = prefix.Read("share/applications/" + id + ".desktop");
    EXPECT_NE(desktop.find("\nIcon=" + id + "\n"), std::string::npos) << "the launcher shows the installed icon";
    EXPECT_NE(desktop.find("\nExec=mirelan\n"), std::string::npos);
    EXPECT_NE(prefix.Read("share/metainfo/" + id + ".metainfo.xml").find("<launchable type=\"desktop-id\">" + id + ".desktop<"),
              std::string::npos);

    const Outcome entry = RunToEnd(logs, {"/usr/bin/desktop-file-validate", prefix.Path("share/applications/" + id + ".desktop")});
    EXPECT_EQ(entry.status, 0) << entry.out << entry.err;
    EXPECT_EQ(entry.out + entry.err, "") << "no warnings either";
    const Outcome meta = RunToEnd(logs, {"/usr/bin/appstreamcli", "validate", "--no-net", "--strict",
                                    prefix.Path("share/metainfo/" + id + ".metainfo.xml")});
    EXPECT_EQ(meta.status, 0) << meta.out << meta.err;

    // The manual pages read as pages, each in its language.
    for (const auto& [page, heading] : {std::pair {"share/man/man1/mirelan.1.gz", "SYNOPSIS"},
                                        std::pair {"share/man/ja/man1/mirelan.1.gz", "書式"}}) {
        const Outcome man = RunToEnd(logs, {"/usr/bin/env", "LANG=C.UTF-8", "MANWIDTH=80", "man", "-l", prefix.Path(page)});
        EXPECT_EQ(man.status, 0) << page << man.err;
        EXPECT_NE(man.out.find(heading), std::string::npos) << page << "\n" << man.out.substr(0, 400);
    }

    const Outcome version = RunToEnd(logs, {prefix.Path("bin/mirelan"), "--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "mirelan " MIRELAN_VERSION "\n");
}

// The probe types "<task>" and "<remark>" into row 0 of the 13 December 2026
// list and makes that Sunday a working day; the session then ends by a signal.
class SessionEndTest : public ::testing::Test {
protected:
    static constexpr char kDayFile[] = "TODO/todov20261213.txt";
    TempRoot data, logs;

    // Waits until the command's box or dialog is open, or else the edits are in.
    pid_t StartProbe(const std::string& task, const std::string& remark, const std::string& command = "")
    {
        std::vector<std::string> args = {MIRELAN_SESSION_PROBE, data.Dir(), "20261213", task, remark};
        if (!command.empty()) args.push_back(command);
        const pid_t pid = Start(logs, args);
        EXPECT_GT(pid, 0);
        EXPECT_TRUE(WaitForOutput(logs, command.empty() ? "ready" : "asking")) << logs.Read("stderr.log");
        return pid;
    }

    // The year's line of the holiday file.
    std::string HolidayLine(const std::string& year) const
    {
        const std::string text = data.Read("TODO/holiday.txt");
        const size_t at = text.find("\n" + year);
        return at == std::string::npos ? "<none>" : text.substr(at + 1, text.find('\n', at + 1) - at);
    }
    std::string HolidayLine2026() const { return HolidayLine("2026"); }
    static bool Sunday13IsHoliday(const std::string& line) { return line.find(",12/13,") != std::string::npos; }
};

TEST_F(SessionEndTest, EachEndingSignalSavesTheEditsAndTheHolidaysAndEndsCleanly)
{
    struct Case {
        const char* name;
        int signal;
        bool boxOpen;  // the delete confirmation is up when the signal comes
    };
    const Case cases[] = {{"logout or kill", SIGTERM, false},
                          {"terminal closed", SIGHUP, false},
                          {"Ctrl+C", SIGINT, false},
                          {"while a box asks", SIGTERM, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A done task on disk that the edit of row 0 replaces.
        data.Write(kDayFile, "20261213" + Cp932(u"完古い\t\n"));
        ::remove(data.Path("TODO/holiday.txt").c_str());
        const pid_t pid = StartProbe("牛乳を買う", "駅前", c.boxOpen ? "ask" : "");
        ASSERT_TRUE(Sunday13IsHoliday(HolidayLine2026())) << "freshly generated: " << HolidayLine2026();
        ::kill(pid, c.signal);
        const Outcome run = Finish(logs, pid);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(data.Read(kDayFile), "20261213" + Cp932(u"完牛乳を買う\t駅前\n"));
        const std::string line = HolidayLine2026();
        EXPECT_FALSE(Sunday13IsHoliday(line)) << line;
        EXPECT_NE(line.find(",12/6,"), std::string::npos) << "the other Sundays stay: " << line;
        EXPECT_FALSE(LockHeld(data.Path("lockfile.txt")));
    }
}

TEST_F(SessionEndTest, AFailedSaveEndsWithStatusOneAndSaysWhyAndSavesTheRest)
{
    struct Case {
        const char* name;
        const char* folder;  // a folder that takes a file's name
        const char* named;   // the file the message names
        bool listSaved, holidaysSaved;
    };
    const Case cases[] = {
        {"day file", "TODO/todov20261213.txt/keep", "todov20261213.txt", false, true},
        {"holiday side file", "TODO/holiday2.txt/keep", "holiday2.txt", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(data.Dir());
        std::filesystem::create_directories(data.Dir());
        data.MakeDir(c.folder);
        const pid_t pid = StartProbe("消えては困る", "");
        ::kill(pid, SIGTERM);
        const Outcome run = Finish(logs, pid);
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.err.find("mirelan: \""), std::string::npos) << run.err;
        EXPECT_NE(run.err.find(c.named), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("directory"), std::string::npos) << "the system's reason: " << run.err;
        EXPECT_EQ(data.Read(kDayFile) == "20261213" + Cp932(u"未消えては困る\t\n"), c.listSaved);
        EXPECT_EQ(!Sunday13IsHoliday(HolidayLine2026()), c.holidaysSaved) << HolidayLine2026();
    }
}

TEST(Program, TheShippedProgramSavesOnSigterm)
{
    // The program itself, not the probe: with nothing typed the save still
    // rewrites the file, open tasks first, which shows that it ran.
    TempRoot data, logs;
    setenv("MIRELAN_TODAY", "2026-12-14", 1);
    const std::string today = Today();
    const std::string day = "TODO/todov" + today + ".txt";
    data.Write(day, today + Cp932(u"完済み\t\n") + today + Cp932(u"未まだ\t\n"));
    const pid_t pid = Start(logs, {MIRELAN_BINARY, "--root", data.Dir()});
    const auto until = std::chrono::steady_clock::now() + 30s;
    while (!LockHeld(data.Path("lockfile.txt")) && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(20ms);
    ASSERT_TRUE(LockHeld(data.Path("lockfile.txt"))) << logs.Read("stderr.log");
    ::kill(pid, SIGTERM);
    const Outcome run = Finish(logs, pid);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(data.Read(day), today + Cp932(u"未まだ\t\n") + today + Cp932(u"完済み\t\n"));
    unsetenv("MIRELAN_TODAY");
}

TEST(Program, AtScaleTwoTheWindowHasTwiceThePixelsInTheSamePlaces)
{
    TempRoot data, logs;
    const Outcome run = RunToEnd(logs, {MIRELAN_BINARY, "--root", data.Dir(), "--screenshot", logs.Path("shot.png")},
                            {"QT_SCALE_FACTOR=2"});
    ASSERT_EQ(run.status, 0) << run.err;
    const QImage shot(QString::fromStdString(logs.Path("shot.png")));
    ASSERT_EQ(shot.size(), QSize(1280, 432));
    struct Case {
        const char* name;
        int x, y;  // window pixels
        QColor colour;
    };
    const Case cases[] = {
        {"background", 3, 3, QColor(192, 192, 255)},
        {"bar between the page buttons", 456, 120, QColor(0, 0, 255)},
        {"green frame of the heading", 32, 20, QColor(0, 128, 0)},
        {"row frame", 200, 30, QColor(0, 0, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both device pixels of a window pixel, so the edges are sharp too.
        EXPECT_EQ(shot.pixelColor(2 * c.x, 2 * c.y), c.colour);
        EXPECT_EQ(shot.pixelColor(2 * c.x + 1, 2 * c.y + 1), c.colour);
    }
}

// The session ends while a command waits in a box or a dialog. The box ends as
// its Cancel would (OK where it has none), the command finishes, undoing what
// it must, and only then is everything saved as "CLOSE" saves it.
TEST_F(SessionEndTest, ACommandUnderWayFinishesBeforeTheSaveAndLosesNothing)
{
    // The generated file with the last place of a year's line written
    // wrongly; the scan stops there, so the year keeps all its other days.
    auto damaged = [](const std::string& year) {
        std::string text = "\n" + mirelan::GenerateHolidayText();
        const size_t line = text.find("\n" + year + ",");
        EXPECT_NE(line, std::string::npos) << year;
        if (line == std::string::npos) return text;
        const size_t slash = text.rfind('/', text.find('\n', line + 1));
        text[slash] = '-';
        return text.substr(1);
    };
    struct Case {
        const char* name;
        std::string command;   // the probe's
        std::string holidays;  // the holiday file at start; empty: none
    };
    const Case cases[] = {
        {"\"明日へ\" whose save fails, waiting in its failure box", "carry", ""},
        {"\"→\" into a year with a damaged line, waiting in that box", "next-month", damaged("2027")},
        {"a damaged line at start-up, before the window runs", "start", damaged("2026")},
        {"the destination dialog", "move-date", ""},
        {"the theme dialog", "theme", ""},
    };
    const std::string nextDay = "TODO/todov20261214.txt";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(data.Dir());
        std::filesystem::create_directories(data.Dir());
        data.Write(kDayFile, "20261213" + Cp932(u"未古い\t\n") + "20261213" + Cp932(u"未残る\t\n"));
        if (!c.holidays.empty()) data.Write("TODO/holiday.txt", c.holidays);
        const pid_t pid = StartProbe("牛乳を買う", "駅前", c.command);
        if (c.command == "carry") {
            // The cause of the failure is gone by the time the session ends.
            std::filesystem::remove(data.Path(kDayFile));
        }
        ::kill(pid, SIGTERM);
        const Outcome run = Finish(logs, pid, 20s);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(data.Read(kDayFile), "20261213" + Cp932(u"未牛乳を買う\t駅前\n") + "20261213" + Cp932(u"未残る\t\n"))
            << "the task is in its own file, once";
        EXPECT_FALSE(data.Exists(nextDay)) << data.Read(nextDay);
        EXPECT_FALSE(data.Exists("TODO/theme.txt"));
        const std::string line = HolidayLine2026();
        EXPECT_FALSE(Sunday13IsHoliday(line)) << line;
        EXPECT_NE(line.find(",12/6,"), std::string::npos) << "the other Sundays stay: " << line;
        if (c.command == "next-month") {
            const std::string next = HolidayLine("2027");
            EXPECT_NE(next.find(",1/3,"), std::string::npos) << "the new year's line is the new year's: " << next;
        }
        EXPECT_FALSE(LockHeld(data.Path("lockfile.txt")));
    }
}
