/*
 * Checks how the thirty slots are shown ten at a time and how the current row follows the mouse,
 * paging, Enter, Esc and Tab. Rows are numbered from 0 within the page and slots from 1 in the
 * labels, so row r on a page starting at f shows slot f + r. The generated tasks carry their slot
 * number in their name, which lets a test tell from a row's text which slot it shows.
 */
#include <QApplication>
#include <QTest>

#include "ui/TaskDlgFixture.h"

using namespace mirelan;
using namespace mirelan::test;

namespace {

std::u16string TaskName(int i)
{
    const std::string t = "task" + std::to_string(i);
    // Copying char by char into UTF-16 is right only because the name is plain ASCII.
    return std::u16string(t.begin(), t.end());
}

std::vector<std::u16string> Tasks(int count)
{
    std::vector<std::u16string> records;
    // Counting from 1 makes task n land in slot n. All are open, so loading does not reorder them.
    for (int i = 1; i <= count; ++i) records.push_back(u"未" + TaskName(i) + u"\t");
    return records;
}

// The ten labels of a page, for example 11 to 20 for Page(11).
std::vector<int> Page(int first)
{
    std::vector<int> numbers;
    for (int n = first; n < first + 10; ++n) numbers.push_back(n);
    return numbers;
}

}  // namespace

TEST_F(TaskDlgTest, PagingWalksThroughTheThirtySlotsWithTheMarkers)
{
    StartWith(Tasks(12));
    struct Step {
        const char* name;
        int button;
        int first;
        bool above, below;
    };
    // Button 0 means no click, only a look at the starting page. The lower marker speaks of tasks,
    // not of further pages: with 12 tasks it shows on page 1, where 11 and 12 lie below, but not
    // on page 2, although slots 21 to 30 follow.
    const Step walk[] = {
        {"start", 0, 1, false, true},
        {"down", ctl::kScrollDown, 11, true, false},
        {"down", ctl::kScrollDown, 21, true, false},
        {"down on the last page stays", ctl::kScrollDown, 21, true, false},
        {"up", ctl::kScrollUp, 11, true, false},
        {"up", ctl::kScrollUp, 1, false, true},
        {"up on the first page stays", ctl::kScrollUp, 1, false, true},
    };
    for (const Step& s : walk) {
        SCOPED_TRACE(s.name);
        if (s.button) QTest::mouseClick(Button(s.button), Qt::LeftButton);
        EXPECT_EQ(LabelNumbers(), Page(s.first));
        EXPECT_EQ(MarkerAbove(), s.above);
        EXPECT_EQ(MarkerBelow(), s.below);
        // Pages starting at 1 and 11 have task1 and task11 on top; the page starting at 21 is
        // empty with only 12 tasks.
        EXPECT_EQ(Text(0)->text(), s.first <= 11 ? QString("task%1").arg(s.first) : QString());
        if (s.button) {
            EXPECT_EQ(QApplication::focusWidget(), Text(0)) << "back where typing goes";
        }
    }
}

// Paging keeps the row, not the slot: row 3 is slot 4 on the first page and slot 14 on the second.
// Going back from row 4 of the second page therefore lands on task5.
TEST_F(TaskDlgTest, DownAndUpKeepTheCurrentRowWhereItIs)
{
    StartWith(Tasks(12));
    QTest::mouseClick(Text(3), Qt::LeftButton);
    QTest::mouseClick(Button(ctl::kScrollDown), Qt::LeftButton);
    EXPECT_EQ(dlg->Rows().CurrentRow(), 3) << "the row typing returns to";
    EXPECT_EQ(QApplication::focusWidget(), Text(3));
    QTest::mouseClick(Text(4), Qt::LeftButton);
    QTest::mouseClick(Button(ctl::kScrollUp), Qt::LeftButton);
    EXPECT_EQ(dlg->Rows().CurrentRow(), 4);
    EXPECT_EQ(dlg->Rows().RowColor(4), kYellow);
    EXPECT_EQ(Text(4)->text(), "task5");
}

TEST_F(TaskDlgTest, EditsSurvivePagingAndReachTheFileAtTheNextSave)
{
    StartWith(Tasks(3));
    Text(1)->setText(QStringLiteral("changed"));
    QTest::mouseClick(Button(ctl::kScrollDown), Qt::LeftButton);
    QTest::mouseClick(Button(ctl::kScrollUp), Qt::LeftButton);
    EXPECT_EQ(Text(1)->text(), "changed");
    // Paging keeps the edit in memory only; the file still has the old text until the close.
    EXPECT_EQ(TodayFile(), DayRecord(u"未task1\t") + DayRecord(u"未task2\t") + DayRecord(u"未task3\t"));
    dlg->OnCloseButton();
    EXPECT_EQ(TodayFile(), DayRecord(u"未task1\t") + DayRecord(u"未changed\t") + DayRecord(u"未task3\t"));
}

TEST_F(TaskDlgTest, EnterMovesDownAndTurnsThePageAtTheBottom)
{
    struct Case {
        const char* name;
        int page;  // times "↓" is pressed first
        int row;
        int currentAfter;
        int firstAfter;
    };
    // Row 4 steps to row 5 of the same page. Row 9 on the first page is slot 10, so Enter turns to
    // slot 11 in row 0. Two pages down, row 9 is slot 30, the last one, and nothing moves.
    const Case cases[] = {
        {"row 4", 0, 4, 5, 1},
        {"row 9 of the first page", 0, 9, 0, 11},
        {"row 9 of the last page does nothing", 2, 9, 9, 21},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartWith(Tasks(25));
        for (int i = 0; i < c.page; ++i) QTest::mouseClick(Button(ctl::kScrollDown), Qt::LeftButton);
        QTest::mouseClick(Text(c.row), Qt::LeftButton);
        ASSERT_EQ(dlg->Rows().CurrentRow(), c.row);
        Key(Qt::Key_Return);
        EXPECT_EQ(dlg->Rows().CurrentRow(), c.currentAfter);
        EXPECT_EQ(Label(0)->text().toInt(), c.firstAfter);
        EXPECT_EQ(QApplication::focusWidget(), Text(c.currentAfter));
        // Exactly one row is highlighted, so the row that was left must have turned white again.
        for (int r = 0; r < 10; ++r) EXPECT_EQ(dlg->Rows().RowColor(r), r == c.currentAfter ? kYellow : kWhite);
        EXPECT_TRUE(dlg->isVisible());
        // Ends this window before the next case rewrites the day file and builds another.
        dlg.reset();
    }
}

TEST_F(TaskDlgTest, EscDeletesTheCurrentTaskAfterConfirmation)
{
    StartWith(Tasks(15));
    QTest::mouseClick(Button(ctl::kScrollDown), Qt::LeftButton);
    QTest::mouseClick(Text(3), Qt::LeftButton);  // slot 14
    // The question is expected to name the task's text alone, without this remark.
    Remark(3)->setText(QStringLiteral("note"));

    // Only one answer is queued. The second Esc below finds none left and counts on the fake
    // prompts answering OK.
    prompts.answers = {PromptAnswer::Cancel};
    Key(Qt::Key_Escape);
    ASSERT_EQ(prompts.asked.size(), 1u);
    EXPECT_EQ(prompts.asked[0].text, "このタスクを削除します。\ntask14");
    EXPECT_EQ(prompts.asked[0].caption, "Mirelan");
    EXPECT_EQ(prompts.asked[0].buttons, PromptButtons::OkCancel);
    EXPECT_EQ(prompts.asked[0].icon, PromptIcon::Exclamation);
    EXPECT_EQ(Text(3)->text(), "task14") << "Cancel changes nothing";
    EXPECT_EQ(Label(0)->text(), "11");

    Key(Qt::Key_Escape);  // OK
    std::string expected;
    for (int i = 1; i <= 15; ++i)
        if (i != 14) expected += DayRecord(u"未" + TaskName(i) + u"\t");
    EXPECT_EQ(TodayFile(), expected);
    // After the delete the list is back on its first page while the current row number stays 3,
    // which is now slot 4 and no longer the place of the deleted task.
    EXPECT_EQ(LabelNumbers(), Page(1));
    EXPECT_EQ(dlg->Rows().CurrentRow(), 3);
    EXPECT_EQ(dlg->Rows().RowColor(3), kYellow);
    EXPECT_TRUE(dlg->isVisible());
}

// No row is clicked here. Paging puts the focus into the first text edit, as the paging walk above
// checks, but that alone makes no row current, so Esc asks nothing and Enter does not move.
TEST_F(TaskDlgTest, EscAndEnterWithoutCurrentRowDoNothing)
{
    StartWith(Tasks(3));
    QTest::mouseClick(Button(ctl::kScrollDown), Qt::LeftButton);
    Key(Qt::Key_Escape);
    Key(Qt::Key_Return);
    EXPECT_TRUE(prompts.asked.empty());
    EXPECT_EQ(Label(0)->text(), "11");
    EXPECT_TRUE(dlg->isVisible());
}

TEST_F(TaskDlgTest, LongTextAndRemarkAreCutWhenAnotherRowBecomesCurrent)
{
    Start();
    QTest::mouseClick(Text(0), Qt::LeftButton);
    // Both texts are set longer than a row keeps. Leaving the row cuts them to 99 and 19
    // characters, counted as characters and not as CP932 bytes.
    Text(0)->setText(QString(120, QChar(u'あ')));
    Remark(0)->setText(QString(25, QChar(u'い')));
    QTest::mouseClick(Text(1), Qt::LeftButton);
    EXPECT_EQ(Text(0)->text(), QString(99, QChar(u'あ')));
    EXPECT_EQ(Remark(0)->text(), QString(19, QChar(u'い')));
    EXPECT_EQ(dlg->Rows().CurrentRow(), 1);
}

// Within a row Tab goes from box to text to remark, then on to the next row's box. Five steps from
// the text of row 0 end on the box of row 2.
TEST_F(TaskDlgTest, TabWalksTheRowsAndMakesTheirRowCurrent)
{
    StartWith(Tasks(3));
    QTest::mouseClick(Text(0), Qt::LeftButton);
    // A row's box makes its row current as its edits do.
    const QWidget* expected[] = {Remark(0), Check(1), Text(1), Remark(1), Check(2)};
    for (const QWidget* w : expected) {
        Key(Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), w);
    }
    // Row 2 was reached only through its box, so focus on the box is enough to make it current and
    // to take the highlight off row 1.
    EXPECT_EQ(dlg->Rows().CurrentRow(), 2);
    EXPECT_EQ(dlg->Rows().RowColor(1), kWhite);
}
