// A task ticked from the tray's menu: written as `mirelan done` writes it,
// under the folder's lock, and never another task than the one picked.

#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QMenu>

#include "app/BackgroundApp.h"
#include "cli/EditCommands.h"
#include "cli/OneChange.h"
#include "platform/CodePage.h"
#include "platform/LockFile.h"
#include "storage/ChangeJournal.h"
#include "support/FakeClock.h"
#include "support/FakePrompts.h"
#include "support/TempRoot.h"
#include "values/TaskRecord.h"

using namespace mirelan;
using namespace mirelan::test;

namespace {

// Runs the tray's task list against a day file in a temporary folder, with a fake clock fixed on
// the day that file is for. A test writes the file, has the tray refresh or the app tick a task,
// then checks the menu, the tooltip or the bytes on disk. A tick names its task by text, and the
// last test goes below the app to the command itself, where number and text must agree. The date
// in the clock, the file name and the records has to stay the same in all three places.
const Date kToday {2027, 1, 4};
constexpr char kDay[] = "TODO/todov20270104.txt";

// Each call replaces the whole file, so a test that adds a task passes the earlier ones again. The
// note is empty, which is why a record ends in a tab: {true, 済み} becomes "20270104完済み", tab,
// newline.
void WriteDay(const TempRoot& root, const std::vector<std::pair<bool, std::u16string>>& tasks)
{
    std::u16string text;
    for (const auto& [done, task] : tasks) text += MakeRecord(u"20270104", done ? u"完" : u"未", task, u"");
    root.Write(kDay, EncodeCp932(text));
}

// Decoded from CP932 to UTF-8 so that expectations can be plain string literals.
std::string Day(const TempRoot& root) { return Utf8(DecodeCp932(root.Read(kDay))); }

// The open tasks the tray's menu offers now, in its order.
QStringList InMenu(BackgroundApp& app)
{
    QStringList tasks;
    for (QAction* action : app.Tray().Menu()->actions())
        if (action->objectName() == QLatin1String("task")) tasks << action->text();
    return tasks;
}

// The same once the list has been read again.
QStringList Offered(BackgroundApp& app)
{
    app.Tray().Refresh();
    // Lets work queued by the refresh finish before the menu is read.
    QCoreApplication::processEvents();
    return InMenu(app);
}

}  // namespace

TEST(TrayTick, TicksThePickedTaskAsDoneDoesAndRefusesWhatChangedOrIsLocked)
{
    TempRoot root;
    root.MakeDir("TODO");
    FakeClock clock(kToday);
    FakePrompts prompts;
    BackgroundApp app(root.Root(), clock, prompts, QStringLiteral("/bin/false"));
    WriteDay(root, {{true, u"済み"}, {false, u"電話"}, {false, u"買い物 & 郵便"}});
    // The done task is left out, and the ampersand is doubled because Qt takes a single one in a
    // menu text as a shortcut mark.
    EXPECT_EQ(Offered(app), (QStringList {QStringLiteral("電話"), QStringLiteral("買い物 && 郵便")}));
    EXPECT_EQ(app.Tray().ToolTip(), QStringLiteral("Mirelan: 今日のタスク 2件"));

    // The third task of the file, though the menu shows it second.
    QString said;
    // Tick gets the task's own text with one ampersand, not the menu's label.
    ASSERT_TRUE(app.Tick(kToday, QStringLiteral("買い物 & 郵便"), &said)) << said.toStdString();
    EXPECT_EQ(Day(root), "20270104完済み\t\n20270104未電話\t\n20270104完買い物 & 郵便\t\n");
    EXPECT_EQ(Offered(app), (QStringList {QStringLiteral("電話")}));
    // One change, which undo takes back.
    EXPECT_EQ(UndoLastChange(root.Root()).status, UndoOutcome::Status::Done);
    EXPECT_EQ(Day(root), "20270104完済み\t\n20270104未電話\t\n20270104未買い物 & 郵便\t\n");

    struct Case {
        const char* name;
        std::u16string picked;
        bool lockHeld;
        const char* says;
    };
    // After the undo above, 済み is done and the other two tasks are open.
    const Case cases[] = {
        {"gone from the list since the menu was built", u"歯医者", false, "もうありません"},
        {"ticked elsewhere since", u"済み", false, "もうありません"},
        {"a window holds the folder", u"電話", true, "ウィンドウが開いている"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string before = root.Snapshot();
        LockFile window;
        if (c.lockHeld) ASSERT_TRUE(window.Open(root.Path("lockfile.txt")));
        // The first two cases expect the same words, so a message left over from the first could
        // pass for the second.
        said.clear();
        EXPECT_FALSE(app.Tick(kToday, QString::fromStdU16String(c.picked), &said));
        EXPECT_TRUE(said.contains(QString::fromUtf8(c.says))) << said.toStdString();
        EXPECT_EQ(root.Snapshot(), before) << "nothing changed";
    }
}

TEST(TrayTick, TheMenuIsNeverRebuiltUnderThePointerButOnceItCloses)
{
    TempRoot root;
    root.MakeDir("TODO");
    FakeClock clock(kToday);
    FakePrompts prompts;
    BackgroundApp app(root.Root(), clock, prompts, QStringLiteral("/bin/false"));
    WriteDay(root, {{false, u"電話"}});
    ASSERT_EQ(Offered(app), (QStringList {QStringLiteral("電話")}));
    QMenu* menu = app.Tray().Menu();
    // Unlike exec(), popup() returns at once, so the test can go on while the menu is open.
    menu->popup(QPoint(10, 10));
    ASSERT_TRUE(menu->isVisible());
    // Compared by pointer below, so new actions with the same texts would also count as a rebuild.
    const QList<QAction*> shown = menu->actions();
    WriteDay(root, {{false, u"電話"}, {false, u"買い物"}});
    app.Tray().Refresh();
    QCoreApplication::processEvents();
    EXPECT_EQ(app.Tray().ToolTip(), QStringLiteral("Mirelan: 今日のタスク 2件")) << "the count at once";
    EXPECT_EQ(menu->actions(), shown) << "the open menu as it was";
    menu->hide();
    QCoreApplication::processEvents();
    // Read without Offered(), whose own refresh would hide a menu that failed to catch up on
    // closing.
    EXPECT_EQ(InMenu(app), (QStringList {QStringLiteral("電話"), QStringLiteral("買い物")}));
}

TEST(TrayTick, UnderTheLockAnotherTaskAtThatNumberIsNeverTicked)
{
    // The list changed between the look at it and the write: the number now
    // holds another task.
    TempRoot root;
    root.MakeDir("TODO");
    FakeClock clock(kToday);
    WriteDay(root, {{false, u"電話"}, {false, u"買い物"}});
    // The lock's empty file, as any command leaves it.
    root.Write("lockfile.txt", "");
    const std::string before = root.Snapshot();
    cli::CommandRequest request;
    request.command = "done";
    request.operands = {"2027-01-04", "1"};
    // Number 1 is 電話 in the file, while the request expects 買い物, which stands at 2.
    request.expectedText = "買い物";
    const cli::Environment env {root.Root(), clock, true};
    const cli::CommandResult refused = cli::RunAsOneChange(request, env, cli::RunDone);
    EXPECT_NE(refused.status, cli::kExitOk);
    EXPECT_NE(refused.err.find("task 1 of 2027-01-04 is no longer \"買い物\"; nothing was changed"), std::string::npos)
        << refused.err;
    EXPECT_EQ(root.Snapshot(), before);
    // The same request with the matching text goes through, which shows that the text alone caused
    // the refusal.
    request.expectedText = "電話";
    EXPECT_EQ(cli::RunAsOneChange(request, env, cli::RunDone).status, cli::kExitOk);
    EXPECT_EQ(Day(root), "20270104完電話\t\n20270104未買い物\t\n");
}
