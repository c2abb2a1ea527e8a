// Terminal commands while the window is open: the real `mirelan` program
// hands each writing command to this window, which carries it out as the
// command would alone and shows the change at once.

#include <QApplication>
#include <QDialog>
#include <QTest>

#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <functional>

#include "app/CommandServer.h"
#include "cli/Terminal.h"
#include "language/TerminalLanguage.h"
#include "platform/CommandSocket.h"
#include "support/ScopedEnv.h"
#include "support/Spawn.h"
#include "ui/TaskDlgFixture.h"

using namespace mirelan;
using namespace mirelan::test;
using namespace std::chrono_literals;

namespace {

constexpr char kTomorrowFile[] = "TODO/todov20261214.txt";

// What a command run alone leaves: the oracle for the window's run of it.
cli::CommandResult RunAlone(const TempRoot& root, const Clock& clock, const std::vector<std::string>& args)
{
    // Works on the given root in this process, with no window; args must hold at least the
    // command's name.
    cli::CommandRequest request;
    request.command = args.front();
    request.operands.assign(args.begin() + 1, args.end());
    return cli::RunCommand(request, cli::Environment {root.Root(), clock, true});
}

// The spawned program and the window talk over the command socket, and the window answers from
// this thread's event loop. So a test may not simply block on a command: Begin starts it, Finish
// runs the loop until it ends, and Run does both.
class TerminalBesideWindow : public TaskDlgTest {
protected:
    // runtime comes before env, whose initializer reads its path. logs lies outside tmp, so the
    // commands' output files do not show up in tmp.Snapshot().
    TempRoot runtime, logs;
    ScopedEnv env {{"XDG_RUNTIME_DIR", runtime.Dir()}};
    std::unique_ptr<CommandServer> server;
    int spawned = 0;

    // The XDG rules want the runtime directory open to its owner alone.
    void SetUp() override { ::chmod(runtime.Dir().c_str(), 0700); }
    void TearDown() override
    {
        // The server was built on *dlg, so it goes before the base class destroys the window; the
        // loops below keep the same order.
        server.reset();
        TaskDlgTest::TearDown();
    }

    // The window as the program starts it, with its command socket open.
    void Open(const std::vector<std::u16string>& today, const std::vector<std::u16string>& tomorrow)
    {
        std::string bytes;
        for (const auto& r : tomorrow) bytes += "20261214" + DayRecord(r).substr(8);
        // Written before StartWith, so that the window's start finds it already there. With no
        // records the file is not written at all.
        if (!tomorrow.empty()) tmp.Write(kTomorrowFile, bytes);
        StartWith(today);
        server = std::make_unique<CommandServer>(*dlg, tmp.Root(), [this](const cli::CommandRequest& request, bool japanese) {
            // The command runs with the language its request came with, and the window's own is
            // put back afterwards.
            const bool before = UseJapaneseTexts(japanese);
            cli::CommandResult result = cli::RunCommand(request, cli::Environment {tmp.Root(), clock, true, nullptr, true});
            UseJapaneseTexts(before);
            return result;
        });
        std::string error;
        ASSERT_TRUE(server->Open(&error)) << error;
    }

    pid_t Begin(const std::vector<std::string>& args, std::vector<std::string> extraEnv = {})
    {
        std::vector<std::string> argv {MIRELAN_BINARY, "--root", tmp.Dir()};
        argv.insert(argv.end(), args.begin(), args.end());
        // The number names the output files: the first command writes 0.out and 0.err. Finish
        // needs the same number, so callers read spawned before calling Begin.
        const std::string name = std::to_string(spawned++);
        extraEnv.push_back("LANG=C.UTF-8");
        return Spawn(argv, logs.Path(name + ".out"), logs.Path(name + ".err"), extraEnv);
    }

    // Runs the window's event loop until the command ends; its outcome.
    Outcome Finish(pid_t pid, int index, std::chrono::milliseconds limit = 60s)
    {
        const auto until = std::chrono::steady_clock::now() + limit;
        std::optional<int> status;
        // Waiting and serving take turns, about 5 ms each: if this thread only waited, the window
        // could not answer and the command would give up. Past the limit the logs are not read,
        // and the outcome carries a message of its own.
        while (!(status = EndedWithin(pid, 5ms))) {
            QApplication::processEvents(QEventLoop::AllEvents, 5);
            if (std::chrono::steady_clock::now() > until) return {WaitFor(pid, 0ms), "", "the command did not end"};
        }
        const std::string name = std::to_string(index);
        return {*status, logs.Read(name + ".out"), logs.Read(name + ".err")};
    }

    Outcome Run(const std::vector<std::string>& args)
    {
        const int index = spawned;
        return Finish(Begin(args), index);
    }

    // The rows on screen: "[ ] text" or "[x] text", the empty ones left out.
    std::vector<QString> Shown() const
    {
        // Looks at the ten rows of the page; a row with a remark but no text counts as empty.
        std::vector<QString> rows;
        for (int r = 0; r < 10; ++r)
            if (!Text(r)->text().isEmpty()) rows.push_back((Check(r)->isChecked() ? "[x] " : "[ ] ") + Text(r)->text());
        return rows;
    }
};

// Commands count tasks from 1 and Text() counts rows from 0, so b is task 2 and row 1.
const std::vector<std::u16string> kToday {u"未a\t", u"未b\t", u"完c\t"};
const std::vector<std::u16string> kTomorrow {u"未x\t"};

}  // namespace

TEST_F(TerminalBesideWindow, CommandsAreCarriedOutByTheWindowAsAloneAndShownAtOnce)
{
    struct Case {
        const char* name;
        std::vector<std::vector<std::string>> commands;  // the last one is looked at
        bool showTomorrow;
        std::vector<QString> rows;
    };
    // With tomorrow shown, add and done on today leave the rows at x, and their effect is seen
    // only in the files. carry moves a from today to tomorrow, so there it joins x on screen.
    const Case cases[] = {
        {"add to the shown day", {{"add", "new"}}, false, {"[ ] a", "[ ] b", "[ ] new", "[x] c"}},
        {"done on the shown day", {{"done", "2"}}, false, {"[ ] a", "[x] b", "[x] c"}},
        {"edit on the shown day", {{"edit", "1", "renamed"}}, false, {"[ ] renamed", "[ ] b", "[x] c"}},
        {"carry from the shown day", {{"carry", "1"}}, false, {"[ ] b", "[x] c"}},
        {"undo on the shown day", {{"done", "1"}, {"undo"}}, false, {"[ ] a", "[ ] b", "[x] c"}},
        {"add to another day", {{"add", "new"}}, true, {"[ ] x"}},
        {"done on another day", {{"done", "2"}}, true, {"[ ] x"}},
        {"edit the shown day from another", {{"edit", "tomorrow", "1", "y"}}, true, {"[ ] y"}},
        {"carry onto the shown day", {{"carry", "1"}}, true, {"[ ] x", "[ ] a"}},
        {"undo of the shown day", {{"add", "tomorrow", "z"}, {"undo"}}, true, {"[ ] x"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh root for each case, with the same bytes Open writes into tmp. Each command runs
        // in both, so an undo finds the same command before it.
        TempRoot alone;
        {
            std::string bytes;
            for (const auto& r : kToday) bytes += DayRecord(r);
            alone.Write(kTodayFile, bytes);
            alone.Write(kTomorrowFile, "20261214" + DayRecord(kTomorrow[0]).substr(8));
        }
        Open(kToday, kTomorrow);
        if (c.showTomorrow) dlg->Commands().OnNextDay();
        cli::CommandResult expected;
        Outcome got;
        for (const auto& command : c.commands) {
            // The status is compared after each command, the output only after the last.
            expected = RunAlone(alone, clock, command);
            got = Run(command);
            EXPECT_EQ(got.status, expected.status) << got.err;
        }
        EXPECT_EQ(got.out, expected.out);
        EXPECT_EQ(got.err, expected.err);
        EXPECT_EQ(tmp.Read(kTodayFile), alone.Read(kTodayFile));
        EXPECT_EQ(tmp.Read(kTomorrowFile), alone.Read(kTomorrowFile));
        EXPECT_EQ(Shown(), c.rows);
        // tmp serves all the cases, so the window, the close count, both day files and the undo
        // journal are cleared before the next one; TearDown runs only once, after the last.
        server.reset();
        dlg.reset();
        g_closing = 0;
        for (const char* file : {kTodayFile, kTomorrowFile}) ::unlink(tmp.Path(file).c_str());
        std::filesystem::remove_all(tmp.Path("undo-journal"));
    }
}

TEST_F(TerminalBesideWindow, ARowBeingTypedIntoKeepsItsTypingWhenACommandAddsToItsList)
{
    struct Case {
        const char* name;
        int row;  // typed into at its end
        std::vector<QString> rows;
        int rowAfter;  // where the typing goes on
        std::string file;
    };
    // Row 3 is the first empty one, below a, b and c. The text typed there is an open task, so it
    // moves above the done c to row 2; the added task follows at row 3 and c ends at row 4.
    const Case cases[] = {
        {"a new task in the empty row", 3, {"[ ] a", "[ ] b", "[ ] typing", "[ ] from the terminal", "[x] c"}, 2,
         DayRecord(u"未a\t") + DayRecord(u"未b\t") + DayRecord(u"未typing on\t") + DayRecord(u"未from the terminal\t") +
             DayRecord(u"完c\t")},
        // The added task comes before the done one, which moves down a row.
        {"a done task", 2, {"[ ] a", "[ ] b", "[ ] from the terminal", "[x] ctyping"}, 3,
         DayRecord(u"未a\t") + DayRecord(u"未b\t") + DayRecord(u"未from the terminal\t") + DayRecord(u"完ctyping on\t")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Open(kToday, {});
        QTest::mouseClick(Text(c.row), Qt::LeftButton);
        // end(false) puts the cursor after the text without selecting it, so the typing appends: c
        // becomes ctyping. The click alone leaves the cursor wherever it landed.
        Text(c.row)->end(false);
        Type(Text(c.row), "typing");
        const Outcome add = Run({"add", "from the terminal"});
        EXPECT_EQ(add.status, 0) << add.err;
        EXPECT_EQ(Shown(), c.rows);
        EXPECT_EQ(QApplication::focusWidget(), Text(c.rowAfter)) << "the typing goes on in its task";
        EXPECT_EQ(Text(c.rowAfter)->cursorPosition(), Text(c.rowAfter)->text().size());
        EXPECT_EQ(dlg->Rows().CurrentRow(), c.rowAfter);
        // The typing goes on, and its save (which writes the rows in their
        // order, open tasks first) keeps the task that came meanwhile.
        Type(Text(c.rowAfter), " on");
        dlg->List().FinishEdit();
        EXPECT_EQ(TodayFile(), c.file);
        server.reset();
        dlg.reset();
        g_closing = 0;
        // Today's file needs no removing here, since Open writes it anew.
        std::filesystem::remove_all(tmp.Path("undo-journal"));
    }
}

TEST_F(TerminalBesideWindow, ABoxOpenInTheWindowEndsTheCommandWithinSixSecondsChangingNothing)
{
    Open(kToday, {});
    const std::string before = tmp.Snapshot();
    QDialog box(dlg.get());
    box.setModal(true);
    // show() returns at once; exec() would run a loop of its own and keep the test from reaching
    // the command.
    box.show();
    ASSERT_TRUE(QApplication::activeModalWidget());
    const auto start = std::chrono::steady_clock::now();
    const Outcome add = Run({"add", "late"});
    // Five seconds are the command's own wait; the sixth leaves room for starting and ending it.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 6s);
    EXPECT_EQ(add.status, 3);
    EXPECT_EQ(add.out, "");
    EXPECT_EQ(add.err, "mirelan: the Mirelan window is open on " + tmp.Dir() +
                           " and did not answer within 5 seconds (a box may be open in it); nothing was changed\n");
    // The box closes later: the command that gave up is never carried out.
    box.close();
    // Running the loop for a while gives a request left waiting its chance to be carried out,
    // which would change the snapshot.
    QTest::qWait(300);
    EXPECT_EQ(tmp.Snapshot(), before);
    EXPECT_EQ(Shown(), (std::vector<QString> {"[ ] a", "[ ] b", "[x] c"}));
    // And the window takes the next one.
    EXPECT_EQ(Run({"add", "now"}).status, 0);
    EXPECT_EQ(Shown(), (std::vector<QString> {"[ ] a", "[ ] b", "[ ] now", "[x] c"}));
}

TEST_F(TerminalBesideWindow, TwoCommandsAtOnceAreBothCarriedOut)
{
    Open(kToday, {});
    const int first = spawned;
    const pid_t one = Begin({"add", "one"});
    const pid_t two = Begin({"done", "1"});
    // Both commands are started before the loop runs, and Finish on the first can serve the second
    // too. Either order gives the same result: a is task 1 with or without the added one.
    const Outcome a = Finish(one, first), b = Finish(two, first + 1);
    EXPECT_EQ(a.status, 0) << a.err;
    EXPECT_EQ(b.status, 0) << b.err;
    EXPECT_EQ(b.out, "1 [x] a\n");
    // The file keeps a in its place, now done, and has the new task at its end; the window shows
    // open tasks first, so a moves below one.
    EXPECT_EQ(TodayFile(), DayRecord(u"完a\t") + DayRecord(u"未b\t") + DayRecord(u"完c\t") + DayRecord(u"未one\t"));
    EXPECT_EQ(Shown(), (std::vector<QString> {"[ ] b", "[ ] one", "[x] a", "[x] c"}));
}

TEST_F(TerminalBesideWindow, ASyncAskedOfAWindowWithoutAnAccountSaysWhatItSaysAlone)
{
    // No account is set up here; the refusal must name the root and leave the files under it as
    // they were.
    Open(kToday, {});
    const std::string before = tmp.Snapshot();
    const Outcome asked = Run({"sync"});
    EXPECT_EQ(asked.status, 2);
    EXPECT_EQ(asked.err, "mirelan: no sync account for " + tmp.Dir() + "; set one up with mirelan sync --setup URL\n");
    EXPECT_EQ(tmp.Snapshot(), before);
}
