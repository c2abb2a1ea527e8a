// What a screen reader is told of the window: names, roles and states of
// every control and of each calendar day, and the calendar's own keys.

#include <QAccessible>
#include <QTest>

#include "platform/CodePage.h"
#include "ui/CalendarGrid.h"
#include "ui/TaskDlgFixture.h"

using namespace mirelan;
using namespace mirelan::test;

namespace {

// Adds lookups by widget and by day to the dialog fixture. Each helper looks things up anew on
// every call, so after a change of month Day(1) means the first of the month now shown.
class AccessibleNamesTest : public TaskDlgTest {
protected:
    // Qt keeps one interface per object and returns it again on the next query, which is why the
    // tests can compare interface pointers.
    static QAccessibleInterface* Of(QObject* o) { return QAccessible::queryAccessibleInterface(o); }
    CalendarGrid* Grid() const { return dlg->Month().m_cells; }
    // Goes from day to cell to child, because the two numberings differ: the seven headings are
    // children too and the empty cells are not. The day must exist in the month shown.
    QAccessibleInterface* Day(int day) const
    {
        QAccessibleInterface* grid = Of(Grid());
        return grid->child(Grid()->AccessibleChildOfCell(Grid()->CellOfDay(day)));
    }
    // Sends the key to whatever has the focus, not to the grid, so a key that wrongly moves the
    // focus shows up in the next step.
    void Press(int key) { QTest::keyClick(QApplication::focusWidget(), static_cast<Qt::Key>(key)); }
};

}  // namespace

TEST_F(AccessibleNamesTest, EveryControlHasANameByWhatItDoesAndItsState)
{
    // The second task is done, so it is shown in row 3 and the third moves up to row 2. That is
    // why Check(2) is the ticked one below.
    StartWith({u"未first\tnote", u"完second\t", u"未third\t"});
    struct Case {
        const char* name;
        QWidget* widget;
        QString spoken;
        QAccessible::Role role;
        int checked;  // -1: not checkable
    };
    // Rows are counted from 0 in the helpers and from 1 in what is spoken: Text(9) is "10行目".
    const Case cases[] = {
        {"row 1's task", Text(0), "1行目 タスク", QAccessible::EditableText, -1},
        {"row 1's remark", Remark(0), "1行目 備考", QAccessible::EditableText, -1},
        {"row 1's tick, open", Check(0), "1行目 完了", QAccessible::CheckBox, 0},
        {"row 2's tick, open", Check(1), "2行目 完了", QAccessible::CheckBox, 0},
        {"row 3's tick, done (done tasks go last)", Check(2), "3行目 完了", QAccessible::CheckBox, 1},
        {"row 3's remark", Remark(2), "3行目 備考", QAccessible::EditableText, -1},
        {"row 10's task", Text(9), "10行目 タスク", QAccessible::EditableText, -1},
        {"↑", Button(ctl::kScrollUp), "前のページ", QAccessible::Button, -1},
        {"↓", Button(ctl::kScrollDown), "次のページ", QAccessible::Button, -1},
        {"←", Button(ctl::kPrevMonth), "前の月", QAccessible::Button, -1},
        {"→", Button(ctl::kNextMonth), "次の月", QAccessible::Button, -1},
        {"今日", Button(ctl::kToday), "今日", QAccessible::Button, -1},
        {"CLOSE", Button(ctl::kClose), "CLOSE", QAccessible::Button, -1},
        {"明日へ", Button(ctl::kCarryForward), "明日へ", QAccessible::Button, -1},
        {"Side A", Widget(ctl::kSideA), "Ａ面", QAccessible::RadioButton, 1},
        {"Side B", Widget(ctl::kSideB), "Ｂ面", QAccessible::RadioButton, 0},
        {"the title", Widget(ctl::kTitle), "今日のタスク", QAccessible::StaticText, -1},
        {"the month", Widget(ctl::kMonthCaption), "2026年12月", QAccessible::StaticText, -1},
        {"the calendar", Grid(), "カレンダー 2026年12月", QAccessible::Table, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QAccessibleInterface* a = Of(c.widget);
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->text(QAccessible::Name), c.spoken);
        EXPECT_EQ(a->role(), c.role);
        // A widget with -1 has no tick to compare. For the others, 0 and 1 become a bool to match
        // the state bit.
        if (c.checked >= 0) {
            EXPECT_EQ(a->state().checked, c.checked == 1);
        }
    }

    // Nothing a screen reader can reach is nameless: every shown control has
    // a name of its own (the status label speaks while it says something).
    for (QWidget* w : dlg->findChildren<QWidget*>()) {
        // Only direct children of the dialog count; widgets nested inside a control are passed
        // over.
        if (!w->isVisible() || w == Widget(ctl::kStatus) || w->parentWidget() != dlg.get()) continue;
        SCOPED_TRACE(w->objectName().toStdString());
        EXPECT_FALSE(Of(w)->text(QAccessible::Name).isEmpty());
    }

    // Ticking is heard; the next page's rows are named by the numbers they show.
    QTest::mouseClick(Check(0), Qt::LeftButton);
    EXPECT_TRUE(Of(Check(0))->state().checked);
    QTest::mouseClick(Button(ctl::kScrollDown), Qt::LeftButton);
    // A page has ten rows, so after one page down the first row is 11 and the last, index 9, is
    // 20.
    EXPECT_EQ(Of(Text(0))->text(QAccessible::Name), "11行目 タスク");
    EXPECT_EQ(Of(Check(9))->text(QAccessible::Name), "20行目 完了");
}

TEST_F(AccessibleNamesTest, EachCalendarDayIsAChildWithItsDateWeekdayAndMarks)
{
    // The 13th is today and a Sunday (a holiday by the file); the 14th has a file.
    tmp.Write("TODO/todov20261214.txt", "20261214" + EncodeCp932(u"未x") + "\n");
    // The file of the 14th has to be there before the start, as the grid looks for day files when
    // it is built.
    Start();
    QAccessibleInterface* grid = Of(Grid());
    // Stops the test here if the count is wrong, since the heading checks below index children
    // directly. 38 leaves no room for the empty cells.
    ASSERT_EQ(grid->childCount(), 7 + 31) << "seven headings, then the days of December";
    EXPECT_EQ(grid->child(0)->text(QAccessible::Name), "日曜日");
    EXPECT_EQ(grid->child(0)->role(), QAccessible::ColumnHeader);
    EXPECT_EQ(grid->child(6)->text(QAccessible::Name), "土曜日");

    struct Case {
        const char* name;
        int day;
        QString spoken;
        bool selected;
    };
    // The name is date, weekday, then the marks. The 13th has no day file yet, so it lacks 予定あり.
    const Case before[] = {
        {"today, shown, a Sunday", 13, "2026年12月13日 日曜日 休日 今日", true},
        {"a day with a file", 14, "2026年12月14日 月曜日 予定あり", false},
        {"the first, a Tuesday", 1, "2026年12月1日 火曜日", false},
        {"the last", 31, "2026年12月31日 木曜日", false},
    };
    for (const Case& c : before) {
        SCOPED_TRACE(c.name);
        QAccessibleInterface* day = Day(c.day);
        ASSERT_NE(day, nullptr);
        EXPECT_EQ(day->role(), QAccessible::Cell);
        EXPECT_EQ(day->text(QAccessible::Name), c.spoken);
        EXPECT_EQ(day->state().selected, c.selected);
        EXPECT_EQ(day->parent(), grid);
        // The way back from interface to index has to give the number that Day() went in with.
        EXPECT_EQ(grid->indexOfChild(day), Grid()->AccessibleChildOfCell(Grid()->CellOfDay(c.day)));
        // Where the day is painted is where the reader points.
        const QRect r = day->rect();
        // Both rect() and childAt() work in screen coordinates, so nothing is mapped in between.
        EXPECT_EQ(grid->childAt(r.center().x(), r.center().y()), day);
    }

    ClickCell(Grid()->CellOfDay(14));
    EXPECT_TRUE(Day(14)->state().selected);
    EXPECT_FALSE(Day(13)->state().selected);
    // The name also gains no 予定あり: leaving the 13th with an empty list marks no day file.
    EXPECT_EQ(Day(13)->text(QAccessible::Name), "2026年12月13日 日曜日 休日 今日") << "today stays today";

    // With the focus the reader follows the keyboard's day.
    Grid()->setFocus(Qt::TabFocusReason);
    // The keyboard's day starts at the selected day, here the 14th just clicked; Right then moves
    // it to the 15th.
    EXPECT_EQ(grid->focusChild(), Day(14));
    EXPECT_TRUE(Day(14)->state().focused);
    QTest::keyClick(Grid(), Qt::Key_Right);
    EXPECT_EQ(grid->focusChild(), Day(15));
    EXPECT_FALSE(Day(14)->state().focused);

    dlg->Calendar().OnNextMonth();
    // January has 31 days as well, so the count stays 38 while the days behind the same grid
    // interface change.
    EXPECT_EQ(grid->childCount(), 7 + 31);
    EXPECT_EQ(Day(1)->text(QAccessible::Name), "2027年1月1日 金曜日 休日");
}

TEST_F(AccessibleNamesTest, CalendarArrowsMoveTheDayAndEnterShowsIt)
{
    // The dates follow from steps of 1 and 7 days. Three times Down is 13 + 21 = 34, which is 3
    // January; twice Up is 13 - 14 = -1, which is 29 November.
    struct Case {
        const char* name;
        std::vector<Qt::Key> keys;
        Date shown;
    };
    // Today is Sunday 13 December 2026, shown when the calendar takes the focus.
    const Case cases[] = {
        {"Right, Enter", {Qt::Key_Right, Qt::Key_Return}, {2026, 12, 14}},
        {"Left, Up: a week back from the 12th", {Qt::Key_Left, Qt::Key_Up, Qt::Key_Enter}, {2026, 12, 5}},
        {"Down three times past the month's end", {Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Return}, {2027, 1, 3}},
        {"Up twice past the month's start", {Qt::Key_Up, Qt::Key_Up, Qt::Key_Return}, {2026, 11, 29}},
        {"arrows alone show nothing", {Qt::Key_Right, Qt::Key_Down}, {2026, 12, 13}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartWith({u"未kept\t"});
        // Focus by Tab would select the whole text in a Qt line edit and the "!" would replace it.
        // With the mouse reason it is added in front of "kept".
        Text(0)->setFocus(Qt::MouseFocusReason);
        QTest::keyClicks(Text(0), "!");
        Grid()->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(Grid()->hasFocus());
        for (Qt::Key key : c.keys) {
            Press(key);
            // Where the focus goes after Return or Enter is left open here.
            if (key != Qt::Key_Return && key != Qt::Key_Enter) {
                EXPECT_TRUE(Grid()->hasFocus()) << "the keys stay in the calendar";
            }
        }
        // The last case has no Enter, so the date stays the 13th, yet the typed "!" is expected in
        // the file there too: the save cannot wait for Enter.
        EXPECT_EQ(dlg->DisplayedDate(), c.shown);
        // Like a click: the list shown before is in its file.
        EXPECT_EQ(TodayFile(), DayRecord(u"未!kept\t")) << "typed at the start of the row";
        // The old dialog goes before the next case starts one, so two copies do not meet over the
        // lock file.
        dlg.reset();
    }
}
