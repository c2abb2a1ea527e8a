/*
 * Checks a freshly started task window: where its controls and painted parts sit, what it shows,
 * how its fonts relate, how it treats Enter and what its status label shows during a load. The
 * tests open the window with Start or StartWith first, because the lookups that follow go through
 * it. Real controls are found by number, while painted rows and calendar cells are not widgets, so
 * their own rectangles are shifted into window coordinates and probed with childAt.
 */
#include <QApplication>
#include <QFontInfo>
#include <QRadioButton>
#include <QTest>

#include "ui/CalendarGrid.h"
#include "ui/RowNumbers.h"
#include "ui/TaskDlgFixture.h"

using namespace mirelan;
using namespace mirelan::test;

namespace {

// Expected rectangle of one control, relative to its parent widget, as QWidget::geometry() reports
// it.
struct Place {
    int id;
    int x, y, w, h;
};

}  // namespace

TEST_F(TaskDlgTest, EveryControlIsShownAtItsPlace)
{
    Start();
    std::vector<Place> places = {
        {1033, 33, 14, 15, 12},  {1034, 58, 14, 165, 12},  {1035, 240, 14, 105, 12}, {1036, 360, 14, 33, 12},
        {1038, 447, 2, 32, 19},  {1037, 481, 2, 33, 19},   {1039, 516, 2, 35, 19},   {1108, 553, 2, 35, 19},
        {1040, 590, 2, 47, 19},  {1041, 448, 35, 17, 25},  {1042, 448, 179, 17, 25}, {1000, 484, 23, 18, 15},
        {1087, 504, 23, 97, 14}, {1098, 604, 23, 18, 15},  {1112, 474, 151, 44, 18}, {1113, 519, 151, 73, 18},
        {1115, 593, 151, 44, 18}, {1052, 484, 175, 29, 16}, {1046, 524, 173, 45, 17}, {1047, 576, 173, 45, 17},
        {1053, 484, 196, 29, 16}, {1048, 524, 195, 49, 17}, {1049, 576, 194, 50, 17}, {1121, 452, 29, 7, 4},
        {1122, 452, 205, 7, 4},
        // Row 9 and a middle row.
        {1050, 32, 193, 17, 17}, {1082, 50, 195, 301, 14}, {1107, 354, 195, 88, 14},
        {1005, 32, 103, 17, 17}, {1013, 50, 105, 301, 14}, {1021, 354, 105, 88, 14},
    };
    // Rows stand 18 pixels apart from y = 33, so row 9 lands at 33 + 18 * 9 = 195, level with the
    // row 9 controls listed above.
    for (int r = 0; r < 10; ++r) {
        places.push_back({ctl::kRowText[static_cast<size_t>(r)], 50, 33 + 18 * r, 301, 14});
    }
    for (const Place& p : places) {
        SCOPED_TRACE(p.id);
        QWidget* w = Widget(p.id);
        // A fatal check, because the next line dereferences the pointer.
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->geometry(), QRect(p.x, p.y, p.w, p.h));
        // The two markers have a place but need not be visible: the list is empty here, so there
        // is nothing to scroll to.
        if (p.id != ctl::kMoreAbove && p.id != ctl::kMoreBelow) {
            EXPECT_TRUE(w->isVisible());
        }
    }
    // The painted parts: row numbers, weekday headings and day cells where
    // their labels stood, each the only thing a click there reaches.
    QWidget* numbers = dlg->Rows().m_rowLabel;
    QWidget* grid = dlg->Month().m_cells;
    EXPECT_TRUE(numbers->isVisible() && grid->isVisible());
    // The own rectangle is in the owner's coordinates and the expected one in the window's; adding
    // the owner's position must make them equal.
    struct Painted {
        QWidget* owner;
        QRect own;
        QRect expected;
    };
    std::vector<Painted> painted;
    for (int r = 0; r < 10; ++r) painted.push_back({numbers, RowNumbers::NumberRect(r), {12, 34 + 18 * r, 18, 13}});
    for (int c = 0; c < 7; ++c) painted.push_back({grid, CalendarGrid::HeadingRect(c), {484 + 20 * c, 39, 18, 15}});
    // Seven cells to a row: cell 41 is column 6 of row 5, so x = 484 + 120 = 604 and y = 55 + 80 =
    // 135.
    for (int i = 0; i < 42; ++i)
        painted.push_back({grid, CalendarGrid::CellRect(i), {484 + 20 * (i % 7), 55 + 16 * (i / 7), 18, 14}});
    for (const Painted& p : painted) {
        SCOPED_TRACE(testing::Message() << p.expected.x() << "," << p.expected.y());
        EXPECT_EQ(p.own.translated(p.owner->pos()), p.expected);
        // QRect::bottomRight() is the last pixel inside the rectangle, so both corners must still
        // hit the owner, and one step further diagonally must miss it.
        for (QPoint corner : {p.expected.topLeft(), p.expected.bottomRight()}) EXPECT_EQ(dlg->childAt(corner), p.owner);
        EXPECT_NE(dlg->childAt(p.expected.bottomRight() + QPoint(1, 1)), p.owner) << "the gap is the window's";
    }
    EXPECT_EQ(dlg->pos(), QPoint(0, 0));
    // The rightmost controls end at 590 + 47 = 637 and the lowest at 212, so these bounds keep the
    // listed controls inside the window.
    EXPECT_GE(dlg->width(), 637);
    EXPECT_GE(dlg->height(), 214);
    EXPECT_EQ(dlg->windowTitle(), "Mirelan");
    EXPECT_TRUE(dlg->windowFlags() & Qt::FramelessWindowHint);
}

TEST_F(TaskDlgTest, StartShowsTodaysEmptyListWithRowZeroCurrent)
{
    Start();
    EXPECT_EQ(qobject_cast<QLabel*>(Widget(ctl::kTitle))->text(), "今日のタスク");
    EXPECT_EQ(qobject_cast<QLabel*>(Widget(ctl::kStatus))->text(), "");
    // The window reports its path with a backslash, unlike the forward-slash names the tests give
    // to tmp.
    EXPECT_EQ(dlg->TaskFilePath(), "TODO\\todov20261213.txt");
    EXPECT_EQ(LabelNumbers(), (std::vector<int> {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    EXPECT_EQ(dlg->Rows().CurrentRow(), 0);
    EXPECT_EQ(dlg->Rows().RowColor(0), kYellow);
    for (int r = 1; r < 10; ++r) EXPECT_EQ(dlg->Rows().RowColor(r), kWhite);
    EXPECT_FALSE(MarkerAbove());
    EXPECT_FALSE(MarkerBelow());
    EXPECT_TRUE(qobject_cast<QRadioButton*>(Widget(ctl::kSideA))->isChecked());
    EXPECT_FALSE(tmp.Exists(kTodayFile)) << "start-up writes no day file";
}

TEST_F(TaskDlgTest, FontsDeriveFromTheWindowFontInTheirOrder)
{
    // The window lends its font to the application while it makes its
    // controls; the boxes it opens later must have the application's own.
    const QFont applicationFont = QGuiApplication::font();
    Start();
    EXPECT_EQ(QGuiApplication::font(), applicationFont);
    EXPECT_NE(QGuiApplication::font(), dlg->font());
    const QFont base = dlg->Controls().Fonts().normal;
    EXPECT_EQ(base, dlg->font());
    // QFontInfo tells which font was really matched, and that depends on the fonts installed, so
    // either family name will do.
    EXPECT_TRUE(QFontInfo(base).family().contains("IPA", Qt::CaseInsensitive) ||
                QFontInfo(base).family().contains("Gothic", Qt::CaseInsensitive))
        << QFontInfo(base).family().toStdString();
    struct Case {
        const char* name;
        QFont font;
        int weight;
        bool strikeOut, underline;
    };
    const Case cases[] = {
        {"open task", dlg->Controls().Fonts().openTask, 700, false, false},
        {"done task", dlg->Controls().Fonts().doneTask, 300, true, false},
        {"selected day", dlg->Controls().Fonts().selectedDay, 800, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.font.weight(), c.weight);
        EXPECT_EQ(c.font.strikeOut(), c.strikeOut);
        EXPECT_EQ(c.font.underline(), c.underline);
        // Size and families must equal the base font's, which leaves weight, strike-out and
        // underline as the differences between the cases.
        EXPECT_EQ(c.font.pointSize(), base.pointSize());
        EXPECT_EQ(c.font.families(), base.families());
    }
    for (int r = 0; r < 10; ++r) EXPECT_EQ(Text(r)->font().weight(), 700) << "row " << r;
}

TEST_F(TaskDlgTest, NoButtonAnswersEnter)
{
    StartWith({u"未one", u"未two"});
    int clicks = 0;
    for (QPushButton* b : dlg->findChildren<QPushButton*>()) {
        EXPECT_FALSE(b->autoDefault()) << b->text().toStdString();
        EXPECT_FALSE(b->isDefault()) << b->text().toStdString();
        QObject::connect(b, &QPushButton::clicked, [&clicks] { ++clicks; });
    }
    // QPushButton clicks itself on Return when it is the default or an auto-default button, so a
    // focused button is the hardest case for this rule.
    Button(ctl::kScrollUp)->setFocus();
    QTest::keyClick(Button(ctl::kScrollUp), Qt::Key_Return);
    EXPECT_EQ(clicks, 0);
}

TEST_F(TaskDlgTest, StatusLabelShowsLoadingWhileTheFileIsRead)
{
    StartWith({u"未a\t"});
    // Notes the label's text at each paint event and returns false, so that the painting still
    // goes ahead. The cast relies on the filter being installed on that label alone.
    struct PaintRecorder : QObject {
        QStringList seen;
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            if (event->type() == QEvent::Paint) seen << static_cast<QLabel*>(watched)->text();
            return false;
        }
    } recorder;
    auto* status = qobject_cast<QLabel*>(Widget(ctl::kStatus));
    status->installEventFilter(&recorder);
    dlg->List().LoadTaskFile();
    status->removeEventFilter(&recorder);
    // No event loop runs between installing and removing the filter, so the text is only seen if
    // LoadTaskFile itself gets the label painted before it returns.
    EXPECT_TRUE(recorder.seen.contains("読み込み中")) << recorder.seen.join(",").toStdString();
    EXPECT_EQ(status->text(), "");
    EXPECT_EQ(dlg->List().RawRecords().count, 1);
}
