#include <gtest/gtest.h>

#include <QComboBox>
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
    ASSERT_EQ(list->count(), 14);
    EXPECT_EQ(list->itemText(0), "12/26 (土)");
    EXPECT_EQ(list->itemText(5), "12/31 (木)");
    EXPECT_EQ(list->itemText(6), "01/01 (金)");
    EXPECT_EQ(list->itemText(13), "01/08 (金)");
    EXPECT_EQ(list->currentIndex(), -1) << "nothing is picked until the user picks";
}

TEST(MoveDateDlg, DateTextReadsRealDatesOnly)
{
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
        EXPECT_EQ(CMoveDateDlg::ParseDateText(c.text), c.date);
    }
}

TEST(MoveDateDlg, SpinAndArrowKeysStepADayWithinTheAllowedYears)
{
    FakePrompts prompts;
    CMoveDateDlg dlg({9999, 12, 30}, prompts);
    auto* text = qobject_cast<QLineEdit*>(dlg.Control(CMoveDateDlg::kDateText));
    EXPECT_EQ(text->text(), "9999/12/31");
    dlg.OnSpin(1);
    EXPECT_EQ(text->text(), "9999/12/31") << "no further than 9999, the last year a day file can name";
    QTest::keyClick(dlg.Control(CMoveDateDlg::kSpin), Qt::Key_Down);
    EXPECT_EQ(text->text(), "9999/12/30");
    text->setText("not a date");
    dlg.OnSpin(-1);
    EXPECT_EQ(text->text(), "9999/12/30") << "a bad text steps from the day the dialog opened on";
    text->setText("2028/03/01");
    dlg.OnSpin(-1);
    EXPECT_EQ(text->text(), "2028/02/29");
}

TEST(MoveDateDlg, PaintsItsBlueGridOnWhite)
{
    FakePrompts prompts;
    CMoveDateDlg dlg({2026, 12, 13}, prompts);
    const QImage image = dlg.grab().toImage();
    ASSERT_GE(image.width(), 274);
    ASSERT_GE(image.height(), 128);
    const QRgb blue = qRgb(0, 0, 255);
    const QRgb white = qRgb(255, 255, 255);
    struct Case {
        const char* name;
        int x, y;
        QRgb colour;
    };
    const Case cases[] = {
        {"frame", 0, 0, blue},
        {"inside the frame", 2, 2, white},
        {"first cell outline", 160, 10, blue},
        {"first cell filling", 168, 17, blue},
        {"gap between columns", 178, 17, white},
        {"gap between rows", 168, 25, white},
        {"last cell corner", 160 + 19 * 5 + 17, 10 + 17 * 6 + 14, blue},
        {"beyond the last column", 160 + 19 * 5 + 19, 20, white},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(image.pixel(c.x, c.y) & 0xFFFFFF, c.colour & 0xFFFFFF);
    }
    if (const char* dir = std::getenv("MIRELAN_PICTURES")) {
        dlg.show();
        dlg.grab().save(QString::fromLocal8Bit(dir) + "/move-date-dialog.png");
    }
}
