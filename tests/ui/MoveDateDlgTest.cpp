/*
 * Tests the date dialog on its own, without the main window. The dialog is built from the day
 * whose task is to be moved and opens on the day after it. Date text, spin, list, month heading
 * and week grid are views of one chosen day, so most tests change one of them and read the others.
 * Limits are tried at the end of year 9999, and the painted grid is judged by the pixels of a
 * grabbed picture.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>

#include <cstdlib>

#include "support/FakePrompts.h"
#include "ui/CMoveDateDlg.h"

using namespace mirelan;
using mirelan::test::FakePrompts;

namespace {

QString DateTextOf(CMoveDateDlg& d) { return qobject_cast<QLineEdit*>(d.Control(CMoveDateDlg::kDateText))->text(); }

}  // namespace

TEST(MoveDateDlg, ListOffersTheNextFourteenDaysInDateOrderWithTheirWeekdays)
{
    FakePrompts prompts;
    CMoveDateDlg dlg({2026, 12, 25}, prompts);
    EXPECT_EQ(dlg.windowTitle(), "移動先の日付指定");
    EXPECT_EQ(DateTextOf(dlg), "2026/12/26");
    auto* list = qobject_cast<QComboBox*>(dlg.Control(CMoveDateDlg::kList));
    // Entry i is the day i + 1 days after 25 December: entry 0 is the 26th, entry 6 is 1 January
    // and entry 13 is 8 January.
    ASSERT_EQ(list->count(), 14);
    EXPECT_EQ(list->itemText(0), "12/26 (土)");
    EXPECT_EQ(list->itemText(5), "12/31 (木)");
    EXPECT_EQ(list->itemText(6), "01/01 (金)");
    EXPECT_EQ(list->itemText(13), "01/08 (金)");
}

TEST(MoveDateDlg, TheClosedListAndTheMonthHeadingFollowTheChosenDay)
{
    FakePrompts prompts;
    CMoveDateDlg dlg({2026, 12, 25}, prompts);
    auto* list = qobject_cast<QComboBox*>(dlg.Control(CMoveDateDlg::kList));
    auto* heading = qobject_cast<QLabel*>(dlg.Control(CMoveDateDlg::kMonthHeading));
    ASSERT_NE(heading, nullptr);
    auto* text = qobject_cast<QLineEdit*>(dlg.Control(CMoveDateDlg::kDateText));
    struct Case {
        QString typed;
        QString listShows;
        QString heading;
    };
    // All cases run on one dialog in this order. The last leans on the one before it: the
    // unfinished text names no day, so the heading still shows the March set by 2027/03/03.
    const Case cases[] = {
        {"2026/12/26", "12/26 (土)", "2026年12月"},  // as it opens
        {"2027/01/08", "01/08 (金)", "2027年1月"},   // the list's last day, in the next month
        {"2027/03/03", "ほかの日", "2027年3月"},     // past the list
        {"2027/3/", "ほかの日", "2027年3月"},        // no date: the month stays
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        text->setText(c.typed);
        // What the closed list paints: its current item, or its placeholder.
        EXPECT_EQ(list->currentIndex() >= 0 ? list->currentText() : list->placeholderText(), c.listShows);
        EXPECT_EQ(heading->text(), c.heading);
    }
}

TEST(MoveDateDlg, DateTextReadsRealDatesOnly)
{
    // No date means that the text must be refused, not moved to a nearby day: 29 February 2027
    // does not become 1 March.
    struct Case {
        const char* name;
        QString text;
        std::optional<Date> date;
    };
    const Case cases[] = {
        {"padded", "2027/03/05", Date {2027, 3, 5}},
        {"unpadded with spaces", " 2027/3/5 ", Date {2027, 3, 5}},
        {"full-width", QStringLiteral("２０２８／０２／２９"), Date {2028, 2, 29}},
        {"29 February of a common year", "2027/02/29", std::nullopt},
        {"month 13", "2027/13/01", std::nullopt},
        {"day 0", "2027/01/00", std::nullopt},
        {"other separator", "2027-01-05", std::nullopt},
        {"words", "tomorrow", std::nullopt},
        {"empty", "", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // ParseDateText is static, so reading the text is tested without a dialog.
        EXPECT_EQ(CMoveDateDlg::ParseDateText(c.text), c.date);
    }
}

TEST(MoveDateDlg, SpinAndArrowKeysStepADayWithinTheAllowedYears)
{
    FakePrompts prompts;
    CMoveDateDlg dlg({9999, 12, 30}, prompts);
    auto* text = qobject_cast<QLineEdit*>(dlg.Control(CMoveDateDlg::kDateText));
    // The day after 30 December is already the last one allowed, so the first step up has nowhere
    // to go.
    EXPECT_EQ(text->text(), "9999/12/31");
    dlg.OnSpin(1);
    EXPECT_EQ(text->text(), "9999/12/31") << "no further than 9999, the last year a day file can name";
    QTest::keyClick(dlg.Control(CMoveDateDlg::kSpin), Qt::Key_Down);
    EXPECT_EQ(text->text(), "9999/12/30");
    text->setText("not a date");
    dlg.OnSpin(-1);
    // The dialog opened on 31 December; a step of -1 from there gives the 30th. The text shown
    // before the bad one plays no part.
    EXPECT_EQ(text->text(), "9999/12/30") << "a bad text steps from the day the dialog opened on";
    text->setText("2028/03/01");
    dlg.OnSpin(-1);
    // 2028 is a leap year, so the day before 1 March is the 29th.
    EXPECT_EQ(text->text(), "2028/02/29");
}

TEST(MoveDateDlg, GridShowsTheWeeksOfTheChosenDaysMonthWithItsMarks)
{
    FakePrompts prompts;
    CMoveDateDlg dlg({2026, 12, 25}, prompts);
    // The first function tells which days are holidays, the second which days have a file. The
    // pixel checks below rely on this order.
    dlg.SetDayMarks({[](const Date& d) { return d == Date {2026, 12, 23}; },
                     [](const Date& d) { return d == Date {2026, 12, 20}; }});
    const MoveDateGrid& grid = *dlg.Grid();
    // December 2026 begins on a Tuesday: the first week's Sunday and Monday
    // are empty, and the 31st is the fifth week's Thursday.
    struct Cell {
        const char* name;
        // Weeks run across and weekdays run down: column is the week, row the weekday from Sunday.
        // With two empty cells before the 1st, day d has index d + 1; the 31st has 32, which is
        // column 32 / 7 = 4 and row 32 % 7 = 4.
        int column, row;
        int day;  // 0: empty
    };
    const Cell cells[] = {
        {"first week's Sunday", 0, 0, 0}, {"first week's Tuesday", 0, 2, 1}, {"first week's Saturday", 0, 6, 5},
        {"second week's Sunday", 1, 0, 6}, {"the 31st", 4, 4, 31},         {"after the 31st", 4, 5, 0},
        {"sixth week", 5, 0, 0},
    };
    for (const Cell& c : cells) {
        SCOPED_TRACE(c.name);
        const std::optional<Date> day = grid.DayOfCell(c.column, c.row);
        EXPECT_EQ(day ? day->day : 0, c.day);
    }

    const QImage image = dlg.grab().toImage();
    // Text is smoothed into the cell's colour: a pixel counts as the colour
    // it is nearest to.
    auto pixelsOf = [&](int column, int row, QRgb colour) {
        // The cell is given in the grid's coordinates and the picture is of the whole dialog, so
        // the grid's position is added.
        const QRect cell = grid.CellRect(column, row).translated(grid.pos());
        int n = 0;
        for (int y = cell.top(); y <= cell.bottom(); ++y) {
            for (int x = cell.left(); x <= cell.right(); ++x) {
                const QRgb p = image.pixel(x, y);
                // All three channels must lie within 80. The colours asked for differ by 255 in at
                // least one channel, so no pixel can count for two of them.
                n += std::abs(qRed(p) - qRed(colour)) < 80 && std::abs(qGreen(p) - qGreen(colour)) < 80 &&
                     std::abs(qBlue(p) - qBlue(colour)) < 80;
            }
        }
        return n;
    };
    const QRgb blue = qRgb(0, 0, 255), red = qRgb(255, 0, 0), white = qRgb(255, 255, 255), yellow = qRgb(255, 255, 0);
    // QRgb carries alpha in its top byte; the mask leaves only the colour to compare.
    EXPECT_EQ(image.pixel(0, 0) & 0xFFFFFF, blue & 0xFFFFFF) << "the frame";
    EXPECT_GT(pixelsOf(3, 3, red), 0) << "the 23rd, a holiday, in red";
    EXPECT_EQ(pixelsOf(3, 2, red), 0) << "the 22nd is not";
    EXPECT_GT(pixelsOf(3, 2, white), 0) << "its number in white";
    // The highlight fills the cell, so far more pixels are expected than a number alone would
    // give.
    EXPECT_GT(pixelsOf(3, 6, yellow), 60) << "the 26th, chosen, highlighted";
    EXPECT_EQ(pixelsOf(3, 5, yellow), 0);
    EXPECT_GT(pixelsOf(0, 0, blue), 200) << "an empty cell, plain blue";
    auto under = [&](int column, int row) {
        const QRect cell = grid.CellRect(column, row).translated(grid.pos());
        // bottom() is the cell's last line, so this reads the line just below the cell, where the
        // mark for a day with a file is drawn.
        return image.pixel(cell.center().x(), cell.bottom() + 1) & 0xFFFFFF;
    };
    EXPECT_EQ(under(3, 0), 0u) << "the 20th has a file: underlined in black";
    EXPECT_EQ(under(3, 1), white & 0xFFFFFF);

    if (const char* dir = std::getenv("MIRELAN_PICTURES")) {
        dlg.show();
        dlg.grab().save(QString::fromLocal8Bit(dir) + "/move-date-dialog.png");
        // As a 144 DPI screen shows it: Qt scales the whole dialog by 1.5.
        QPixmap large(dlg.size() * 1.5);
        // Must be set before render: it makes the painter work in the dialog's own units and
        // spread them over the larger pixmap. Without it the dialog would fill only two thirds of
        // each side.
        large.setDevicePixelRatio(1.5);
        dlg.render(&large);
        large.save(QString::fromLocal8Bit(dir) + "/move-date-dialog-144dpi.png");
    }
}

TEST(MoveDateDlg, ArrowsAndClicksChooseTheDayAndEnterConfirmsIt)
{
    FakePrompts prompts;
    CMoveDateDlg dlg({2026, 12, 25}, prompts);
    dlg.show();
    // A widget gets the keyboard focus only in an active window, and the next check asks for the
    // focus.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dlg));
    MoveDateGrid* grid = dlg.Grid();
    EXPECT_EQ(QApplication::focusWidget(), grid) << "arrows choose from the start";
    struct Step {
        const char* name;
        Qt::Key key;
        const char* text;
    };
    // Each step starts from the day the one before it reached, so their order cannot change.
    const Step steps[] = {
        {"down: the next day", Qt::Key_Down, "2026/12/27"},
        {"right: a week on, into January", Qt::Key_Right, "2027/01/03"},
        {"up: the day before", Qt::Key_Up, "2027/01/02"},
        {"left: a week back, into December", Qt::Key_Left, "2026/12/26"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        QTest::keyClick(grid, s.key);
        EXPECT_EQ(DateTextOf(dlg), s.text);
        EXPECT_EQ(grid->Chosen(), CMoveDateDlg::ParseDateText(s.text)) << "the highlight follows";
    }
    QTest::keyClick(grid, Qt::Key_Right);
    // The Right key went from 26 December to 2 January. January 2027 begins on a Friday, so its
    // first day is in week 0, row 5.
    EXPECT_EQ(grid->DayOfCell(0, 5), (Date {2027, 1, 1})) << "January's weeks shown";

    // A click on a day chooses it; a click on an empty cell changes nothing.
    QTest::mouseClick(grid, Qt::LeftButton, {}, grid->CellRect(1, 3).center());
    // January has five empty cells before the 1st, so the 6th has index 5 + 5 = 10: column 1, row
    // 3.
    EXPECT_EQ(DateTextOf(dlg), "2027/01/06");
    QTest::mouseClick(grid, Qt::LeftButton, {}, grid->CellRect(0, 0).center());
    EXPECT_EQ(DateTextOf(dlg), "2027/01/06");

    // The text leads too; one that names no day leaves nothing highlighted.
    auto* text = qobject_cast<QLineEdit*>(dlg.Control(CMoveDateDlg::kDateText));
    text->setText("2027/02/14");
    EXPECT_EQ(grid->Chosen(), (Date {2027, 2, 14}));
    text->setText("2027/02/30");
    EXPECT_EQ(grid->Chosen(), std::nullopt);
    // Return needs a real day to confirm, so the impossible date is replaced first.
    text->setText("2027/01/06");

    QTest::keyClick(grid, Qt::Key_Return);
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.Destination(), (Date {2027, 1, 6}));
}

TEST(MoveDateDlg, TheGridGoesNoFurtherThanTheLastDayAFileCanName)
{
    FakePrompts prompts;
    CMoveDateDlg dlg({9999, 12, 30}, prompts);
    // Right means a week on, which would be in year 10000. The choice stops at the last day
    // instead of staying where it was or being lost.
    QTest::keyClick(dlg.Grid(), Qt::Key_Right);
    EXPECT_EQ(DateTextOf(dlg), "9999/12/31");
    EXPECT_EQ(dlg.Grid()->Chosen(), (Date {9999, 12, 31}));
}

TEST(MoveDateDlg, ListHasALabelAndCancelReadsAsInEveryOtherBox)
{
    FakePrompts prompts;
    CMoveDateDlg dlg({2026, 12, 25}, prompts);
    auto* label = qobject_cast<QLabel*>(dlg.Control(CMoveDateDlg::kListLabel));
    ASSERT_NE(label, nullptr);
    // The buddy ties the label to the list, so the label's shortcut key moves the focus there.
    EXPECT_EQ(label->buddy(), dlg.Control(CMoveDateDlg::kList));
    EXPECT_FALSE(label->text().isEmpty());
    EXPECT_EQ(qobject_cast<QPushButton*>(dlg.Control(CMoveDateDlg::kCancel))->text(), "キャンセル");
    // Nothing overlaps, and every control lies inside the dialog.
    const QList<QWidget*> children = dlg.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    // Only direct children are compared, because their geometries share the dialog's coordinates.
    // A widget is not compared with itself, as it would always overlap.
    for (QWidget* a : children) {
        EXPECT_TRUE(dlg.rect().contains(a->geometry())) << a->objectName().toStdString();
        for (QWidget* b : children) {
            if (a == b) continue;
            EXPECT_FALSE(a->geometry().intersects(b->geometry())) << a->objectName().toStdString() << " " << b->objectName().toStdString();
        }
    }
}
