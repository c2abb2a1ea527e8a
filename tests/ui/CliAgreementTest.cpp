// The terminal commands and the window must leave the same bytes behind for
// the same change, and read each other's files the same way.

#include <QTest>

#include <cstdio>
#include <filesystem>
#include <functional>

#include "cli/Terminal.h"
#include "ui/TaskDlgFixture.h"

using namespace mirelan;
using namespace mirelan::test;

namespace {

// The files a change can touch.
constexpr const char* kListFiles[] = {"TODO/todov20261213.txt", "TODO/todov20261214.txt", "TODO/todow.txt"};

// Puts each file's name before its content, so one string comparison covers all three files and a
// task written to the wrong one still shows as a difference.
std::string ListFiles(const TempRoot& root)
{
    std::string all;
    for (const char* name : kListFiles) all += std::string(name) + ": " + root.Read(name) + "\n";
    return all;
}

// Leaves every field but the command and its operands at its default; a caller that needs a remark
// or the done mark sets it on the result.
cli::CommandRequest Command(std::string name, std::vector<std::string> operands)
{
    cli::CommandRequest request;
    request.command = std::move(name);
    request.operands = std::move(operands);
    return request;
}

// Runs the command inside the test process, on the caller's folder and clock, so the terminal and
// the window agree on which day is today.
cli::CommandResult RunCli(const TempRoot& root, const Clock& clock, cli::CommandRequest request)
{
    return cli::RunCommand(request, cli::Environment {root.Root(), clock, true});
}

}  // namespace

// Each case makes one change twice, in the window on `tmp` and by command on a folder of its own,
// then compares the two folders.
TEST_F(TaskDlgTest, CommandsWriteTheBytesTheWindowWrites)
{
    struct Case {
        const char* name;
        // Runs only after StartWith, so the rows it clicks belong to that case's window.
        std::function<void()> window;
        cli::CommandRequest command;
    };
    // A file as the window saves it, open tasks first: the terminal's numbers
    // (places in the file) are then the window's rows, and both sides write
    // the same bytes. The terminal keeps any other order as it finds it.
    const std::vector<std::u16string> records {u"未B\tb", u"未C\t", u"完A\ta", u"daily junk"};
    // Operands count from 1 and rows from 0: "undone 3" and Check(2) both mean 完A, the third
    // record.
    const Case cases[] = {
        {"done", [this] { QTest::mouseClick(Check(1), Qt::LeftButton); }, Command("done", {"2"})},
        {"undone", [this] { QTest::mouseClick(Check(2), Qt::LeftButton); }, Command("undone", {"3"})},
        {"remove",
         [this] {
             // The click makes row 0 the current row, which is the one OnCancel then removes.
             QTest::mouseClick(Text(0), Qt::LeftButton);
             dlg->OnCancel();
         },
         Command("remove", {"1"})},
        {"carry",
         [this] {
             QTest::mouseClick(Text(1), Qt::LeftButton);
             dlg->Moves().OnCarryForward();
         },
         Command("carry", {"2"})},
        {"move to Side B",
         [this] {
             QTest::mouseClick(Text(0), Qt::LeftButton);
             dlg->Moves().OnMoveToOtherSide();
         },
         Command("move", {"1"})},
        {"add with a remark, done",
         [this] {
             QTest::mouseClick(Text(3), Qt::LeftButton);
             Type(Text(3), QStringLiteral("新しい"));
             QTest::mouseClick(Remark(3), Qt::LeftButton);
             Type(Remark(3), QStringLiteral("メモ"));
             QTest::mouseClick(Check(3), Qt::LeftButton);
         },
         [] {
             // The lambda is called on the spot, because remark and done can only be set once
             // Command has built the request.
             cli::CommandRequest r = Command("add", {"新しい"});
             r.remark = "メモ";
             r.done = true;
             return r;
         }()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempRoot terminal;
        for (const char* name : kListFiles) std::filesystem::remove(tmp.Path(name));  // left by the case before
        StartWith(records);
        // Copied after the window has started and before it changes anything, so both sides set
        // out from the same bytes.
        terminal.Write(kTodayFile, TodayFile());
        c.window();
        // Closing comes before the comparison, so that whatever the window writes only on closing
        // is in its files too.
        dlg->OnCloseButton();

        const cli::CommandResult run = RunCli(terminal, clock, c.command);
        EXPECT_EQ(run.status, cli::kExitOk) << run.err;
        EXPECT_EQ(ListFiles(terminal), ListFiles(tmp));
        // Ends this case's window before the next one starts. The framework calls TearDown again
        // after the test body, so it must bear a repeated call.
        TearDown();
    }
}

TEST_F(TaskDlgTest, TaskAddedFromTheTerminalShowsInTheWindowInItsPlace)
{
    // The done task stands first in the file, so the expected rows differ from file order: open
    // tasks first, the new one after the older open one, then the done one.
    tmp.Write(kTodayFile, DayRecord(u"完done one\t") + DayRecord(u"未open one\tx"));
    cli::CommandRequest add = Command("add", {"端末から"});
    add.remark = "備考";
    ASSERT_EQ(RunCli(tmp, clock, add).status, cli::kExitOk);
    Start();
    EXPECT_EQ(RowTexts(), (std::vector<QString> {"open one", "端末から", "done one", "", "", "", "", "", "", ""}));
    EXPECT_EQ(Remark(1)->text(), "備考");
    EXPECT_FALSE(Check(1)->isChecked());
    EXPECT_TRUE(Check(2)->isChecked());
}

TEST_F(TaskDlgTest, TerminalWritesWaitForTheWindowToClose)
{
    StartWith({u"未a\t"});
    // Taken with the window already open, so a difference later can only come from the refused
    // command.
    const std::string before = tmp.Snapshot();
    const cli::CommandResult run = RunCli(tmp, clock, Command("add", {"b"}));
    EXPECT_EQ(run.status, cli::kExitLocked);
    EXPECT_NE(run.err.find("window is open"), std::string::npos) << run.err;
    EXPECT_EQ(tmp.Snapshot(), before);
    EXPECT_EQ(RunCli(tmp, clock, Command("list", {})).out, "1 [ ] a\n") << "reading needs no lock";

    dlg->OnCloseButton();
    dlg.reset();
    EXPECT_EQ(RunCli(tmp, clock, Command("add", {"b"})).status, cli::kExitOk);
}

// `holidays` of a year the file lacks prints the days the calendar then adds
// for it, and afterwards prints them again from the added line.
TEST_F(TaskDlgTest, HolidaysCommandPrintsWhatTheCalendarAddsForAYear)
{
    for (const Date today : {Date {1960, 5, 3}, Date {2051, 1, 9}, Date {2099, 9, 22}}) {
        SCOPED_TRACE(today.year);
        // The previous year's window goes before the holiday file is put back to 2026 alone; each
        // pass thus starts with its year absent.
        dlg.reset();
        tmp.Write("TODO/holiday.txt", "2026,1/1,\n");
        // Runs before the clock moves, so the year has to come from the operand.
        const cli::CommandResult before = RunCli(tmp, clock, Command("holidays", {std::to_string(today.year)}));
        ASSERT_EQ(before.status, 0) << before.err;
        clock.today = today;
        Start();
        // Keeps the comparison from passing with two empty lists: each chosen date must itself be
        // a holiday.
        ASSERT_TRUE(dlg->Holidays().Get(today.month, today.day));
        std::string shown;
        for (int m = 1; m <= 12; ++m) {
            // Asks for 31 days in every month, so a true answer for a day such as 30 February
            // would add a date that does not exist to the expected text.
            for (int d = 1; d <= 31; ++d) {
                if (!dlg->Holidays().Get(m, d)) continue;
                char date[16];
                std::snprintf(date, sizeof date, "%04d-%02d-%02d\n", today.year, m, d);
                shown += date;
            }
        }
        EXPECT_EQ(before.out, shown);
        EXPECT_EQ(RunCli(tmp, clock, Command("holidays", {std::to_string(today.year)})).out, shown);
    }
}
