/*
 * Renders the main window and the completion box into images and compares chosen pixels with exact
 * colours, which pins down palettes, frames and markers. Each test first brings the widget into
 * the state it wants and then grabs it, since a grabbed image does not follow later changes.
 * Coordinates are image pixels counted from the widget's top left corner, so they hold only at a
 * device pixel ratio of 1.
 */
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "ui/CDoneDlg.h"
#include "ui/TaskDlgFixture.h"

using namespace mirelan;
using namespace mirelan::test;

namespace {

QColor At(const QImage& image, int x, int y) { return image.pixelColor(x, y); }

// The limits accept nearly pure red and reject blurred glyph edges: an even mix of red with the
// pale blue background is about (224, 96, 128), and its green is too high.
bool IsRed(const QColor& c) { return c.red() > 180 && c.green() < 90 && c.blue() < 90; }

}  // namespace

TEST_F(TaskDlgTest, WindowPaintsThePalettesAndFramesAtTheirPixels)
{
    std::vector<std::u16string> records;
    // Tasks 4, 8 and 12 are finished, the other nine open. Twelve tasks are more than the ten rows
    // of a page, which the more-below marker needs.
    for (int i = 1; i <= 12; ++i) records.push_back((i % 4 == 0 ? u"完t" : u"未t") + std::u16string(1, static_cast<char16_t>(u'a' + i)));
    StartWith(records);
    QTest::mouseClick(Text(2), Qt::LeftButton);
    const QImage image = dlg->grab().toImage();
    ASSERT_GE(image.width(), 637);

    struct Pixel {
        const char* name;
        int x, y;
        QColor color;
    };
    const QColor paleBlue(192, 192, 255), blue(0, 0, 255), green(0, 128, 0), black(0, 0, 0), white(255, 255, 255),
        yellow(255, 255, 0);
    const Pixel pixels[] = {
        {"window background", 2, 100, paleBlue},
        {"window background right of the rows", 446, 120, paleBlue},
        {"green frame of the side box", 480, 171, green},
        {"green frame around the title", 200, 12, green},
        {"black left edge of row 0", 8, 40, black},
        {"black edge between rows 3 and 4", 200, 102, black},
        {"blue inside a row frame, left of the edit", 49, 75, blue},
        {"blue inside a row frame, above the edit", 200, 68, blue},
        {"current row's task edit", 340, 75, yellow},
        {"current row's task edit, first pixel", 50, 69, yellow},
        {"current row's remark edit", 440, 75, yellow},
        {"another row's task edit", 340, 129, white},
        {"another row's remark edit", 440, 129, white},
        {"bar between the page buttons", 456, 120, blue},
        {"more-below marker, blue tip", 455, 208, blue},
        {"more-below marker, grey corner", 452, 208, QColor(192, 192, 192)},
        {"calendar cell underline of a day without file", 490, 69, paleBlue},
    };
    for (const Pixel& p : pixels) {
        SCOPED_TRACE(p.name);
        EXPECT_EQ(At(image, p.x, p.y), p.color) << "at " << p.x << "," << p.y;
    }

    // Each heading is searched in an 18 by 15 box, Monday's 20 pixels to the right. More than five
    // red pixels are enough, so the glyph's exact shape does not matter.
    int redInSunday = 0, redInMonday = 0;
    for (int y = 39; y < 54; ++y)
        for (int x = 484; x < 502; ++x) {
            redInSunday += IsRed(At(image, x, y));
            redInMonday += IsRed(At(image, x + 20, y));
        }
    EXPECT_GT(redInSunday, 5) << "the heading 日 is red";
    EXPECT_EQ(redInMonday, 0);
}

TEST_F(TaskDlgTest, DayFileUnderlineIsThinAndBlack)
{
    Start();
    // Seven cells make a row, so index 8 is 1 * 7 + 1. Set after Start and before the grab, or the
    // image would not show it.
    dlg->Month().m_cellHasDayFile[8] = 1;  // row 1, column 1
    const QImage image = dlg->grab().toImage();
    EXPECT_EQ(At(image, 510, 85), QColor(0, 0, 0));
    EXPECT_EQ(At(image, 510, 86), QColor(192, 192, 255));
    EXPECT_EQ(At(image, 530, 85), QColor(192, 192, 255)) << "neighbour without a day file";
}

TEST(CDoneDlg, IsAWhiteBoxWithTheMessageTheIconAndOk)
{
    CDoneDlg done;
    done.show();
    EXPECT_EQ(done.findChild<QLabel*>("message")->text(), "おめでとう！\n今日のタスクは全部できました。");
    auto* ok = done.findChild<QPushButton*>("ok");
    EXPECT_TRUE(ok->isDefault());
    const QImage image = done.grab().toImage();
    EXPECT_EQ(image.pixelColor(image.width() - 5, image.height() / 2), QColor(255, 255, 255));
    // Both icon samples are offsets from the icon's corner at (10, 10).
    EXPECT_EQ(image.pixelColor(10 + 16, 10 + 8), QColor(255, 255, 255)) << "icon page";
    EXPECT_EQ(image.pixelColor(10 + 8, 10 + 4), QColor(0, 0, 255)) << "icon header";
    QTest::mouseClick(ok, Qt::LeftButton);
    // A dialog's result starts as Rejected, so Accepted can only come from the click.
    EXPECT_EQ(done.result(), QDialog::Accepted);
}
