/*
 * Checks the way of a task list from the day file to the rows and back. Each test starts the
 * window on known records or on none, works it through clicks, typing or direct calls, and then
 * compares rows, recorded prompts and file bytes. The fake prompts both supply the answers and log
 * what was asked, so a test must queue answers before the action that asks.
 */
#include <QApplication>
#include <QTest>

#include "platform/CodePage.h"
#include "ui/TaskDlgFixture.h"

using namespace mirelan;
using namespace mirelan::test;

// Open tasks come first and each group keeps its file order: A, B, C, D with B and D open show as
// B, D, A, C. The record marked x gets no row.
TEST_F(TaskDlgTest, BuildShowsOpenTasksBeforeDoneOnesWithTheirFonts)
{
    StartWith({u"完A\ta", u"未B\tb", u"完C\tc", u"未D\td", u"xE\te"});
    EXPECT_EQ(RowTexts(), (std::vector<QString> {"B", "D", "A", "C", "", "", "", "", "", ""}));
    for (int r = 0; r < 4; ++r) {
        SCOPED_TRACE(r);
        const bool done = r >= 2;
        EXPECT_EQ(Check(r)->isChecked(), done);
        EXPECT_EQ(Text(r)->font().strikeOut(), done);
        EXPECT_EQ(Text(r)->font().weight(), done ? 300 : 700);
    }
    // Row 2 shows A, which was first in the file, so this proves that a remark moves along with
    // its task.
    EXPECT_EQ(Remark(2)->text(), "a");
}

TEST_F(TaskDlgTest, TypingTickingAndCloseEndUpInTheDayFile)
{
    StartWith({u"未first\tr1", u"未second\t"});
    QTest::mouseClick(Text(2), Qt::LeftButton);
    // Row 2 is the first empty row after two loaded tasks; text typed there becomes a third
    // record, saved with the open mark.
    Type(Text(2), QStringLiteral("新しいタスク"));
    QTest::mouseClick(Remark(2), Qt::LeftButton);
    Type(Remark(2), QStringLiteral("メモ"));
    QTest::mouseClick(Check(1), Qt::LeftButton);
    EXPECT_TRUE(prompts.dialogs.empty()) << "open tasks remain";
    EXPECT_TRUE(Text(1)->font().strikeOut());

    QTest::mouseClick(Button(ctl::kClose), Qt::LeftButton);
    // The ticked task keeps its second place in the file. Sorting done tasks to the end is seen
    // when a list is loaded, not here.
    EXPECT_EQ(TodayFile(), DayRecord(u"未first\tr1") + DayRecord(u"完second\t") + DayRecord(u"未新しいタスク\tメモ"));
    EXPECT_FALSE(dlg->isVisible());
    // The dialog result is Rejected even though the save went through, so it cannot be used to
    // tell whether data was saved.
    EXPECT_EQ(dlg->result(), QDialog::Rejected);
    EXPECT_TRUE(prompts.asked.empty());
}

// When no task has text left, the save removes the day file and does not leave an empty one
// behind.
TEST_F(TaskDlgTest, CloseWithEveryTaskEmptiedLeavesNoDayFile)
{
    StartWith({u"未only\t"});
    Text(0)->clear();
    dlg->OnCloseButton();
    EXPECT_FALSE(tmp.Exists(kTodayFile));
}

TEST_F(TaskDlgTest, CongratulationComesWhenNoOpenTaskIsLeft)
{
    StartWith({u"未a\t", u"未b\t"});
    QTest::mouseClick(Check(0), Qt::LeftButton);
    EXPECT_TRUE(prompts.dialogs.empty());
    QTest::mouseClick(Check(1), Qt::LeftButton);
    EXPECT_EQ(prompts.dialogs, (std::vector<QString> {"CDoneDlg"}));
    QTest::mouseClick(Check(1), Qt::LeftButton);  // clearing a box never congratulates
    EXPECT_EQ(prompts.dialogs.size(), 1u);
    QTest::mouseClick(Check(1), Qt::LeftButton);
    EXPECT_EQ(prompts.dialogs.size(), 2u) << "the test is made afresh each time";

    // Each tick reached the file as it came; nothing moved on screen.
    EXPECT_EQ(RowTexts()[0], "a");
    EXPECT_EQ(TodayFile(), DayRecord(u"完a\t") + DayRecord(u"完b\t"));
}

// A list without tasks has no open one, so the tick congratulates. The box stays ticked on screen
// while slot 3 gets no status.
TEST_F(TaskDlgTest, TickingAnEmptyRowOfAnEmptyListCongratulatesAndWritesNothing)
{
    Start();
    QTest::mouseClick(Check(3), Qt::LeftButton);
    EXPECT_EQ(prompts.dialogs.size(), 1u);
    EXPECT_TRUE(Check(3)->isChecked());
    EXPECT_TRUE(dlg->Tasks().Slot(3).status.empty());
}

TEST_F(TaskDlgTest, FailedSaveOnCloseAsksAndCancelKeepsEverythingForAnotherTry)
{
    StartWith({u"未keep me"});
    // The day file's name is taken by a folder: permissions cannot fake this for root.
    std::filesystem::remove(tmp.Path(kTodayFile));
    tmp.MakeDir(kTodayFile);
    // A second day in the snapshot shows that the failed save leaves other files alone too. The y
    // after \xA2 ends the hex escape; a letter from a to f would be read as part of it.
    tmp.Write("TODO/todov20261212.txt", "20261212\x96\xA2yesterday\t\n");
    const std::string before = tmp.Snapshot();
    Text(0)->setText(QStringLiteral("edited"));

    // Used in order: Ok for the box that reports the error, Cancel for the question whether to end
    // without saving.
    prompts.answers = {PromptAnswer::Ok, PromptAnswer::Cancel};
    QTest::mouseClick(Button(ctl::kClose), Qt::LeftButton);
    ASSERT_EQ(prompts.asked.size(), 2u);
    const MessageRequest& box = prompts.asked[0];
    EXPECT_TRUE(box.text.contains(QString::fromStdString(tmp.Path(kTodayFile)))) << box.text.toStdString();
    EXPECT_TRUE(box.text.contains("Is a directory")) << box.text.toStdString();
    EXPECT_EQ(box.caption, "mirelan");
    EXPECT_EQ(box.buttons, PromptButtons::Ok);
    const MessageRequest& question = prompts.asked[1];
    EXPECT_EQ(question.text, QStringLiteral("保存できませんでした。\n保存せずに終了しますか？"));
    EXPECT_EQ(question.caption, "Mirelan");
    EXPECT_EQ(question.buttons, PromptButtons::OkCancel);
    EXPECT_EQ(question.icon, PromptIcon::Exclamation);
    EXPECT_TRUE(dlg->isVisible()) << "Cancel keeps the window";
    EXPECT_EQ(tmp.Snapshot(), before);
    EXPECT_EQ(Text(0)->text(), "edited");

    // Esc afterwards is a row command, not an end without saving.
    prompts.answers = {PromptAnswer::Cancel};
    // The third prompt is the row's delete question. It is answered with Cancel, so the edited
    // text is still there for the last save.
    Key(Qt::Key_Escape);
    EXPECT_TRUE(dlg->isVisible());
    EXPECT_EQ(prompts.asked.size(), 3u);

    // With the cause gone, CLOSE saves and ends.
    std::filesystem::remove(tmp.Path(kTodayFile));
    QTest::mouseClick(Button(ctl::kClose), Qt::LeftButton);
    EXPECT_EQ(prompts.asked.size(), 3u);
    EXPECT_FALSE(dlg->isVisible());
    EXPECT_EQ(TodayFile(), DayRecord(u"未edited\t"));
}
