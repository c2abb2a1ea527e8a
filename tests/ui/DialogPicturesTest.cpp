// What the secondary dialogs and the help page look like. The chosen pixels
// are checked; with MIRELAN_PICTURE_DIR set, the pictures are saved there too.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QTest>
#include <QTextBrowser>

#include "platform/CodePage.h"
#include "support/FakeClock.h"
#include "support/FakePrompts.h"
#include "support/TempRoot.h"
#include "ui/CAboutDlg.h"
#include "ui/CSettingsDlg.h"
#include "ui/CThemeDlg.h"
#include "ui/HelpPage.h"

using namespace mirelan;
using namespace mirelan::test;

namespace {

QImage Picture(QWidget& w, const char* file)
{
    w.show();
    QApplication::processEvents();
    const QImage image = w.grab().toImage();
    const QByteArray dir = qgetenv("MIRELAN_PICTURE_DIR");
    if (!dir.isEmpty()) image.save(QDir(QString::fromLocal8Bit(dir)).filePath(file), "PNG");
    return image;
}

// True when the glyph of c comes from a font that has it, not a box.
bool FontHas(const QFont& font, char16_t c) { return QFontMetrics(font).inFont(QChar(c)); }

}  // namespace

TEST(DialogPictures, SettingsThemesAndVersionBox)
{
    TempRoot tmp;
    FakeClock clock {Date {2026, 12, 13}};
    FakePrompts prompts;
    tmp.Write("TODO/todoini.txt", EncodeCp932(u"３ヶ月間"));
    for (const char* d : {"20261101", "20261212", "20261213", "20261214"}) tmp.Write(std::string("TODO/todov") + d + ".txt", "x");
    tmp.Write("TODO/theme.txt", EncodeCp932(u"毎朝の体操を続ける\n家計簿をつける\n\n英語の勉強\n"));

    CSettingsDlg settings(tmp.Root(), clock, prompts);
    EXPECT_TRUE(FontHas(settings.font(), u'設'));
    const QImage s = Picture(settings, "settings-dialog.png");
    EXPECT_EQ(settings.PeriodList()->currentText(), "３ヶ月間");
    EXPECT_FALSE(s.isNull());

    CThemeDlg themes(tmp.Root(), prompts);
    const QImage t = Picture(themes, "theme-dialog.png");
    // Blue ground with the default outline, between and around the fields.
    EXPECT_EQ(t.pixelColor(2, t.height() - 3), QColor(0, 0, 255));
    EXPECT_EQ(t.pixelColor(0, 0), QColor(0, 0, 0));
    const QPoint beside = themes.ThemeEdit(0)->geometry().topLeft() - QPoint(4, 0);
    EXPECT_EQ(t.pixelColor(beside), QColor(0, 0, 255));

    CAboutDlg about;
    const QImage a = Picture(about, "version-box.png");
    // The program icon sits at 10,10; outside it the box is its plain ground.
    const QColor ground = a.pixelColor(a.width() - 5, 5);
    int iconPixels = 0;
    for (int y = 10; y < 42; ++y)
        for (int x = 10; x < 42; ++x) iconPixels += a.pixelColor(x, y) != ground;
    EXPECT_GT(iconPixels, 100);
    EXPECT_EQ(a.pixelColor(9, 26), ground);
}

TEST(DialogPictures, HelpPageRendersWithJapaneseText)
{
    const QString page = FindHelpPage(QCoreApplication::applicationDirPath());
    ASSERT_FALSE(page.isEmpty());
    QFile file(page);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QTextBrowser browser;
    browser.resize(760, 2350);
    browser.setHtml(QString::fromUtf8(file.readAll()));
    EXPECT_EQ(browser.documentTitle(), "Mirelan ヘルプ");
    const QImage image = Picture(browser, "help-page.png");
    EXPECT_FALSE(image.isNull());
}
