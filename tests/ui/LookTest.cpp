// The window's two colour schemes and today's frame.

#include <QCheckBox>
#include <QImage>
#include <QTest>

#include <cmath>
#include <cstdlib>

#include "platform/CodePage.h"

#include "ui/CSettingsDlg.h"
#include "ui/CalendarGrid.h"
#include "ui/DesktopSettings.h"
#include "ui/TaskDlgFixture.h"

using namespace mirelan;
using namespace mirelan::test;

namespace {

// Turns an sRGB channel of 0 to 255 into linear light of 0 to 1. Values up to 10 take the straight
// branch (10 / 255 = 0.039); from 11 on the power curve applies.
double Linear(int channel)
{
    const double c = channel / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// The weights add up to 1, so black gives 0 and white 1, while pure red gives 0.2126 and pure blue
// 0.0722.
double Luminance(const QColor& c)
{
    return 0.2126 * Linear(c.red()) + 0.7152 * Linear(c.green()) + 0.0722 * Linear(c.blue());
}

// The contrast ratio of two colours as the accessibility guidelines define it.
double Contrast(const QColor& a, const QColor& b)
{
    // Taking the larger luminance on top makes the order of the arguments irrelevant, and the 0.05
    // keeps the divisor above zero for black. White on black gives 1.05 / 0.05 = 21.
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// One text colour with the colour beneath it; the name only serves to identify the pair in a
// failure.
struct TextPair {
    const char* name;
    QColor text;
    QColor background;
};

// Every text of the window over what lies under it, read from the scheme's
// own palettes (and, for the day cells, from the colour a holiday is shown in).
std::vector<TextPair> TextPairs(WindowColors& colors)
{
    // Colours are copied out of these palettes into the pairs, so the returned list does not
    // depend on the WindowColors object.
    const QPalette& labels = colors.Static();
    const QPalette& buttons = colors.Button();
    const QPalette& sunday = colors.SundayHeading();
    const QPalette& row = colors.Edit(kWhite);
    const QPalette& current = colors.Edit(kYellow);
    // Keep the first two entries in place: the check of the standard scheme picks labels and
    // holiday cells by index 0 and 1.
    return {
        {"labels, row numbers, weekday headings, day cells",
         labels.color(QPalette::WindowText), labels.color(QPalette::Window)},
        {"holiday day cells", colors.ShownQ(kRed), labels.color(QPalette::Window)},
        {"the Sunday heading", sunday.color(QPalette::WindowText), sunday.color(QPalette::Window)},
        {"push buttons", buttons.color(QPalette::ButtonText), buttons.color(QPalette::Button)},
        {"a push button that cannot be pressed", buttons.color(QPalette::Disabled, QPalette::ButtonText),
         buttons.color(QPalette::Disabled, QPalette::Button)},
        {"row edits", row.color(QPalette::Text), row.color(QPalette::Base)},
        {"the current row's edits", current.color(QPalette::Text), current.color(QPalette::Base)},
    };
}

}  // namespace

TEST(ColorSchemes, EveryTextOfTheClearSchemeStandsOutFromItsBackground)
{
    WindowColors clear(ColorScheme::Clear);
    for (const TextPair& p : TextPairs(clear)) {
        SCOPED_TRACE(p.name);
        // The guidelines ask for at least 4.5 to 1 for text of normal size.
        EXPECT_GE(Contrast(p.text, p.background), 4.5) << p.text.name().toStdString() << " on "
                                                        << p.background.name().toStdString();
    }
    // The program's own scheme is what the clear one mends: red on blue is
    // about 2:1, and the measure has to say so.
    WindowColors standard;
    const std::vector<TextPair> own = TextPairs(standard);
    // With the pure red and blue asserted below, the ratio is (0.2126 + 0.05) / (0.0722 + 0.05),
    // about 2.15. A measure that rated this pair well would make the loop above worthless.
    EXPECT_LT(Contrast(own[1].text, own[1].background), 2.5);
    EXPECT_EQ(own[1].text, QColor(255, 0, 0));
    EXPECT_EQ(own[0].background, QColor(0, 0, 255)) << "the standard scheme is the program's own palette";
}

class LookTest : public TaskDlgTest {
protected:
    // Stands in for Start when a scheme is to be chosen. The new window is built before the
    // assignment destroys an old one, so callers reset dlg first. A failed ASSERT_TRUE leaves only
    // this function, not the test that called it.
    void StartIn(ColorScheme scheme)
    {
        dlg = std::make_unique<CTaskDlg>(tmp.Root(), clock, prompts, nullptr, scheme);
        dlg->OnInitDialog();
        dlg->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(dlg.get()));
    }
    // Image pixels equal widget coordinates only at a device pixel ratio of 1, which the pixel
    // positions in these tests count on.
    QImage Picture() const { return dlg->grab().toImage(); }
    // The top-left pixel of a cell's frame, in window pixels.
    QPoint CellCorner(int cell) const { return dlg->Month().m_cells->pos() + CalendarGrid::CellRect(cell).topLeft(); }
    // Seven down is half of a cell's 14 pixels, a point where a frame would show on the left edge.
    QPoint CellMiddleOfLeftEdge(int cell) const { return CellCorner(cell) + QPoint(0, 7); }
};

TEST_F(LookTest, TodayKeepsItsFrameWhenAnotherDayIsSelectedInBothSchemes)
{
    const QColor yellow(255, 255, 0);
    for (ColorScheme scheme : {ColorScheme::Standard, ColorScheme::Clear}) {
        SCOPED_TRACE(scheme == ColorScheme::Standard ? "standard" : "clear");
        StartIn(scheme);
        const CalendarGrid& grid = *dlg->Month().m_cells;
        const int today = grid.CellOfDay(13), other = grid.CellOfDay(17);
        const QColor fill = WindowColors(scheme).ShownQ(kBlue);
        // At this moment today is also the selected day, so this check alone could not tell a
        // frame for today from one for the selection; the click below separates them.
        EXPECT_EQ(Picture().pixelColor(CellMiddleOfLeftEdge(today)), yellow);
        EXPECT_EQ(Picture().pixelColor(CellMiddleOfLeftEdge(other)), fill) << "other days have no frame";

        ClickCell(other);
        ASSERT_EQ(dlg->DisplayedDate(), (Date {2026, 12, 17}));
        const QImage after = Picture();
        EXPECT_EQ(after.pixelColor(CellMiddleOfLeftEdge(today)), yellow) << "today stays framed";
        EXPECT_EQ(after.pixelColor(CellMiddleOfLeftEdge(other)), fill) << "selection is the font, not a frame";

        // A month without today has no frame at all, however its cells lie.
        dlg->Calendar().OnNextMonth();
        // January has a 13th as well, so a frame tied to the day number or to the cell's position
        // instead of the full date would be counted here.
        int framed = 0;
        const QImage january = Picture();
        for (int cell = 0; cell < CalendarGrid::kCells; ++cell) framed += january.pixelColor(CellCorner(cell)) == yellow;
        EXPECT_EQ(framed, 0);
        dlg.reset();
    }
}

TEST_F(LookTest, ClearSchemeKeepsTheLayoutAndDarkensTheBlue)
{
    // A holiday in the shown month so that a red cell is drawn, a file for
    // the 8th, and a list with a done task.
    tmp.Write(kTodayFile, DayRecord(u"未年賀状を書く\t郵便局") + DayRecord(u"完大掃除\t") + DayRecord(u"未買い物\t"));
    // Record layout is the date field, the CP932 text and a line feed.
    tmp.Write("TODO/todov20261208.txt", "20261208" + EncodeCp932(u"未x\t") + "\n");
    StartIn(ColorScheme::Clear);
    // The month was already built when the window started, so it is built again for the new
    // holiday to reach the cells.
    dlg->Holidays().Set(12, 8, true);
    dlg->Calendar().BuildMonthGrid(2026, 12, 13);
    const QImage clear = Picture();
    // CellCorner reads the open window, so the position has to be taken before dlg is reset; it is
    // used further down on the saved image.
    const QPoint eighth = CellCorner(dlg->Month().m_cells->CellOfDay(8));
    dlg.reset();
    StartIn(ColorScheme::Standard);
    dlg->Holidays().Set(12, 8, true);
    dlg->Calendar().BuildMonthGrid(2026, 12, 13);
    const QImage standard = Picture();
    // Pictures are written only when this variable names a folder; the checks do not depend on it.
    if (const char* dir = std::getenv("MIRELAN_PICTURES")) {
        clear.save(QString::fromLocal8Bit(dir) + "/window-clear.png");
        standard.save(QString::fromLocal8Bit(dir) + "/window-standard.png");
    }

    // The clear scheme's blue and red are asked of the scheme, so their shades may change without
    // breaking the comparisons below.
    const QColor navy = WindowColors(ColorScheme::Clear).ShownQ(kBlue);
    const QColor paleRed = WindowColors(ColorScheme::Clear).ShownQ(kRed);
    struct Pixel {
        const char* name;
        QPoint at;
        QColor inStandard, inClear;
    };
    const Pixel pixels[] = {
        {"window background", {2, 100}, QColor(192, 192, 255), QColor(192, 192, 255)},
        {"green frame", {480, 171}, QColor(0, 128, 0), QColor(0, 128, 0)},
        {"inside a row frame", {49, 75}, QColor(0, 0, 255), navy},
        {"a day cell's background", CellCorner(10) + QPoint(1, 1), QColor(0, 0, 255), navy},
        {"current row's task edit", {340, 39}, QColor(255, 255, 0), QColor(255, 255, 0)},
    };
    for (const Pixel& p : pixels) {
        SCOPED_TRACE(p.name);
        EXPECT_EQ(standard.pixelColor(p.at), p.inStandard);
        EXPECT_EQ(clear.pixelColor(p.at), p.inClear);
    }
    // Glyphs are smoothed: count the pixels that lean to the scheme's red.
    int redPixels = 0, whitePixels = 0;
    for (int y = 0; y < 14; ++y)
        for (int x = 0; x < 18; ++x) {
            const QColor c = clear.pixelColor(eighth + QPoint(x, y));
            // A blended pixel counts as red when red exceeds green by more than 100 and green is
            // below 120. White has no such difference, so it counts only in the line below.
            redPixels += c == paleRed || (c.red() - c.green() > 100 && c.green() < 120);
            whitePixels += c.green() > 200;
        }
    EXPECT_GT(redPixels, 3) << "the 8th, a holiday, is written in the lighter red";
    // Green above 200 would also come from white digits or from a yellow frame, so neither may
    // appear in this cell.
    EXPECT_EQ(whitePixels, 0);
}

TEST(ColorSchemes, TheSettingsDialogKeepsTheChoiceWithTheDesktopSettings)
{
    TempRoot tmp;
    FakeClock clock {Date {2026, 12, 13}};
    FakePrompts prompts;
    ASSERT_EQ(DesktopSettings().Colors(), ColorScheme::Standard) << "the program's own colours are the default";
    {
        CSettingsDlg dlg(tmp.Root(), clock, prompts);
        ASSERT_NE(dlg.ClearColors(), nullptr);
        EXPECT_EQ(dlg.ClearColors()->text(), "見やすい配色");
        EXPECT_FALSE(dlg.ClearColors()->isChecked());
        dlg.ClearColors()->setChecked(true);
        dlg.OnOK();
    }
    // Reading through a new DesktopSettings object shows that the choice was stored and not merely
    // kept in the dialog.
    EXPECT_EQ(DesktopSettings().Colors(), ColorScheme::Clear);
    CSettingsDlg again(tmp.Root(), clock, prompts);
    EXPECT_TRUE(again.ClearColors()->isChecked());
    again.ClearColors()->setChecked(false);
    again.OnCancel();
    EXPECT_EQ(DesktopSettings().Colors(), ColorScheme::Clear) << "Cancel changes nothing";
    // The stored choice outlives the objects that set it, so the standard scheme is put back; the
    // first check of this test expects to find it.
    DesktopSettings().SetColors(ColorScheme::Standard);
    EXPECT_EQ(DesktopSettings().Colors(), ColorScheme::Standard);
}
