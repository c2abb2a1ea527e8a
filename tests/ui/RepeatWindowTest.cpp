// Repeating tasks in the window: the occurrences written at start-up and when
// a later day is shown, and the mark on their rows that a screen reader names.

#include <QAccessible>

#include "platform/CodePage.h"
#include "ui/CalendarGrid.h"
#include "ui/RowNumbers.h"
#include "ui/TaskDlgFixture.h"

using namespace mirelan;

namespace {

class RepeatWindowTest : public test::TaskDlgTest {
protected:
    bool Marked(int r) const { return dlg->Rows().m_rowLabel->Repeats(r); }
};

}  // namespace

TEST_F(RepeatWindowTest, OccurrencesAreWrittenAndMarked)
{
    tmp.Write("TODO/repeat.txt", EncodeCp932(u"daily\tnone\t20261201\t-\t-\t-\t日報\t朝\n"));
    StartWith({u"未買い物\t"});
    ASSERT_EQ(Text(1)->text(), QStringLiteral("日報"));
    EXPECT_EQ(Remark(1)->text(), QStringLiteral("朝"));
    EXPECT_TRUE(Marked(1));
    EXPECT_FALSE(Marked(0)) << "a task typed by hand is no occurrence";
    EXPECT_FALSE(Marked(2));
    EXPECT_EQ(Label(1)->text(), QStringLiteral("2")) << "the number stays as it was";
    QAccessibleInterface* spoken = QAccessible::queryAccessibleInterface(Text(1));
    ASSERT_NE(spoken, nullptr);
    EXPECT_EQ(spoken->text(QAccessible::Name), QStringLiteral("2行目 タスク（繰り返し）"));
    EXPECT_EQ(QAccessible::queryAccessibleInterface(Text(0))->text(QAccessible::Name), QStringLiteral("1行目 タスク"));

    // The coming week is written at start-up, not beyond it.
    EXPECT_TRUE(tmp.Exists("TODO/todov20261220.txt"));
    EXPECT_FALSE(tmp.Exists("TODO/todov20261228.txt"));
    // A later day's list gets its occurrence when it is shown, once.
    ClickCell(dlg->Month().m_cells->CellOfDay(28));
    EXPECT_EQ(Text(0)->text(), QStringLiteral("日報"));
    EXPECT_TRUE(Marked(0));
    ClickCell(dlg->Month().m_cells->CellOfDay(27));
    ClickCell(dlg->Month().m_cells->CellOfDay(28));
    EXPECT_EQ(tmp.Read("TODO/todov20261228.txt"), "20261228" + EncodeCp932(u"未日報\t朝\n"));

    // Edited, the row is the user's task and loses the mark at the next load.
    Text(0)->setText(QStringLiteral("日報（午後）"));
    ClickCell(dlg->Month().m_cells->CellOfDay(27));
    ClickCell(dlg->Month().m_cells->CellOfDay(28));
    EXPECT_EQ(Text(0)->text(), QStringLiteral("日報（午後）"));
    EXPECT_FALSE(Marked(0));
}
