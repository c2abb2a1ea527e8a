// What the secondary dialogs and the help page look like. The chosen pixels
// are checked; with MIRELAN_PICTURE_DIR set, the pictures are saved there too.

#include <gtest/gtest.h>

#include <QPushButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QAbstractButton>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTextBrowser>

#include "platform/CodePage.h"
#include "support/FakeClock.h"
#include "support/FakePrompts.h"
#include "support/TempRoot.h"
#include "calendar/DateMath.h"
#include "calendar/RepeatChoice.h"
#include "ui/CAboutDlg.h"
#include "ui/CRepeatDlg.h"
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

bool HasJapanese(const QString& text)
{
    for (QChar c : text)
        if (c.unicode() >= 0x3000) return true;
    return false;
}

// A widget of the dialog that shows a Japanese text of its own.
struct ShownText {
    QWidget* widget;
    QString text;
    QColor colour;
};

std::vector<ShownText> JapaneseTexts(QWidget& dialog)
{
    std::vector<ShownText> texts;
    for (QWidget* w : dialog.findChildren<QWidget*>()) {
        // A control the dialog hides for now draws nothing.
        if (!w->isVisibleTo(&dialog)) continue;
        if (auto* label = qobject_cast<QLabel*>(w); label && HasJapanese(label->text()))
            texts.push_back({w, label->text(), label->palette().color(label->foregroundRole())});
        else if (auto* button = qobject_cast<QAbstractButton*>(w); button && HasJapanese(button->text()))
            texts.push_back({w, button->text(), button->palette().color(QPalette::ButtonText)});
        else if (auto* edit = qobject_cast<QLineEdit*>(w); edit && HasJapanese(edit->text()))
            texts.push_back({w, edit->text(), edit->palette().color(QPalette::Text)});
    }
    return texts;
}

void SetText(QWidget* w, const QString& text)
{
    if (auto* label = qobject_cast<QLabel*>(w)) label->setText(text);
    if (auto* button = qobject_cast<QAbstractButton*>(w)) button->setText(text);
    if (auto* edit = qobject_cast<QLineEdit*>(w)) edit->setText(text);
}

// Pixels of about the colour inside the widget's rectangle of the picture.
int PixelsOfColour(const QImage& picture, QWidget& dialog, QWidget* w, const QColor& colour)
{
    const QRect rect = QRect(w->mapTo(&dialog, QPoint(0, 0)), w->size()).intersected(picture.rect());
    int count = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x) {
            const QColor p = picture.pixelColor(x, y);
            count += std::abs(p.red() - colour.red()) + std::abs(p.green() - colour.green()) +
                         std::abs(p.blue() - colour.blue()) <= 96;
        }
    return count;
}

// Every Japanese text of the dialog is drawn: its rectangle holds far more
// pixels of its colour than in a picture of the same dialog with the texts
// empty. A missing glyph (a font without Japanese) draws nothing or a box
// outline; the count tells.
void ExpectJapaneseTextsDrawn(QWidget& dialog, const QImage& picture)
{
    const std::vector<ShownText> texts = JapaneseTexts(dialog);
    ASSERT_FALSE(texts.empty()) << "the dialog shows no Japanese text";
    for (const ShownText& t : texts) SetText(t.widget, QString());
    QApplication::processEvents();
    const QImage empty = dialog.grab().toImage();
    for (const ShownText& t : texts) SetText(t.widget, t.text);
    QApplication::processEvents();
    for (const ShownText& t : texts) {
        const int drawn = PixelsOfColour(picture, dialog, t.widget, t.colour);
        const int ground = PixelsOfColour(empty, dialog, t.widget, t.colour);
        // Anti-aliased 12-pixel glyphs leave three or four pixels of the full
        // colour each; two a character at least.
        EXPECT_GE(drawn - ground, 2 * static_cast<int>(t.text.size())) << t.text.toStdString() << ": " << drawn << " with the text, "
                                                   << ground << " without";
    }
}

}  // namespace

TEST(DialogPictures, SettingsThemesAndVersionBox)
{
    TempRoot tmp;
    FakeClock clock {Date {2026, 12, 13}};
    FakePrompts prompts;
    tmp.Write("TODO/todoini.txt", EncodeCp932(u"３ヶ月間"));
    for (const char* d : {"20261101", "20261212", "20261213", "20261214"}) tmp.Write(std::string("TODO/todov") + d + ".txt", "x");
    tmp.Write("TODO/theme.txt", EncodeCp932(u"毎朝の体操を続ける\n家計簿をつける\n\n英語の勉強\n"));

    // As the window opens it: with the button to the sync's settings.
    CSettingsDlg settings(tmp.Root(), clock, prompts, nullptr, [](QWidget*) {});
    EXPECT_TRUE(FontHas(settings.font(), u'設'));
    const QImage s = Picture(settings, "settings-dialog.png");
    EXPECT_EQ(settings.PeriodList()->currentText(), "３ヶ月間");
    ExpectJapaneseTextsDrawn(settings, s);
    ASSERT_NE(settings.SyncSetup(), nullptr);
    for (QWidget* w : settings.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (!w->isVisible() || w == settings.SyncSetup()) continue;
        EXPECT_FALSE(w->geometry().intersects(settings.SyncSetup()->geometry())) << w->objectName().toStdString();
    }
    EXPECT_TRUE(settings.rect().contains(settings.SyncSetup()->geometry()));

    CThemeDlg themes(tmp.Root(), prompts);
    const QImage t = Picture(themes, "theme-dialog.png");
    ExpectJapaneseTextsDrawn(themes, t);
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
    // The page's text is drawn: many more pixels of the text colour than on
    // the same browser with no page in it.
    const QColor text = browser.palette().color(QPalette::Text);
    browser.setHtml(QString());
    QApplication::processEvents();
    const QImage empty = browser.grab().toImage();
    const int drawn = PixelsOfColour(image, browser, &browser, text), ground = PixelsOfColour(empty, browser, &browser, text);
    EXPECT_GT(drawn - ground, 500) << drawn << " with the page, " << ground << " without";
}

// The repeating task's dialog, for a new rule and for one to change: every
// kind's controls inside the dialog and clear of each other, the Japanese
// drawn.
TEST(DialogPictures, RepeatDialog)
{
    FakePrompts prompts;
    HolidayCalendar calendar(LawHolidays);
    RepeatRule rule;
    rule.text = u"ゴミ出し";
    rule.remark = u"燃える";
    rule.first = {2026, 12, 14};
    CRepeatDlg fresh(rule, false, rule.first, calendar, prompts);
    fresh.KindList()->setCurrentIndex(static_cast<int>(RepeatChoice::Kind::Weekly));
    fresh.WeekdayBox(kThursday)->setChecked(true);
    EXPECT_TRUE(FontHas(fresh.font(), u'繰'));
    const QImage a = Picture(fresh, "repeat-dialog.png");
    ExpectJapaneseTextsDrawn(fresh, a);

    rule.text = u"経費精算";
    rule.remark.clear();
    rule.pattern = *ParseRepeatPattern(u"monthly:25");
    rule.shift = RepeatShift::Before;
    CRepeatDlg change(rule, true, rule.first, calendar, prompts);
    const QImage b = Picture(change, "repeat-dialog-change.png");
    ExpectJapaneseTextsDrawn(change, b);
    EXPECT_NE(change.Preview()->text().indexOf(QStringLiteral("2027/04/23 (金)")), -1) << "25 April 2027 is a Sunday";

    for (int kind = 0; kind < RepeatChoice::kKinds; ++kind) {
        SCOPED_TRACE(kind);
        change.KindList()->setCurrentIndex(kind);
        QApplication::processEvents();
        std::vector<QWidget*> shown;
        for (QWidget* w : change.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
            if (w->isVisible()) shown.push_back(w);
        for (QWidget* w : shown) {
            EXPECT_TRUE(change.rect().contains(w->geometry())) << w->objectName().toStdString();
            for (QWidget* v : shown)
                if (v != w) EXPECT_FALSE(w->geometry().intersects(v->geometry()))
                    << w->objectName().toStdString() << " / " << v->objectName().toStdString();
        }
    }
}
