// The command buttons of the main window: today, redisplay, help, version,
// settings and themes, and the retention sweep at start-up.

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

#include <filesystem>

#include "platform/CodePage.h"
#include "ui/HelpPage.h"
#include "ui/TaskDlgFixture.h"

using namespace mirelan;
using namespace mirelan::test;

namespace {

std::string DayPath(const Date& d)
{
    char name[40];
    std::snprintf(name, sizeof name, "TODO/todov%04d%02d%02d.txt", d.year, d.month, d.day);
    return name;
}

// One line of a day file: eight date digits, then the state mark, the task, a tab and the remark
// in code page 932. The tab stays even when the remark is empty.
std::string Record(const Date& d, const std::u16string& record)
{
    char date[16];
    std::snprintf(date, sizeof date, "%04d%02d%02d", d.year, d.month, d.day);
    return date + EncodeCp932(record) + "\n";
}

}  // namespace

// Builds its own window for each case, since the starting day differs, then moves the clock on
// while the window is open and presses the today button.
TEST_F(TaskDlgTest, TodaySavesTheShownDayAndReturnsToTodaysList)
{
    struct Case {
        const char* name;
        Date shown;  // the day the window started on; the clock then moves on
        Date today;
        bool otherYear;
    };
    const Case cases[] = {
        {"another day of the same month", {2026, 12, 10}, {2026, 12, 13}, false},
        {"a day of another year", {2025, 12, 31}, {2026, 1, 1}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempRoot root;
        FakeClock fakeClock(c.shown);
        FakePrompts fakePrompts;
        root.Write(DayPath(c.shown), Record(c.shown, u"未old\t"));
        root.Write(DayPath(c.today), Record(c.today, u"未today's\tmemo"));
        // 2026 has both a January and a December day, so the checks on days 3 and 6 below show
        // that January's flags are in use and not December's.
        const std::string holidays = "2025,12/6,\n2026,1/3,12/6,\n";
        root.Write("TODO/holiday.txt", holidays);
        CTaskDlg window(root.Root(), fakeClock, fakePrompts);
        window.OnInitDialog();
        window.activateWindow();
        // QApplication::focusWidget() gives a widget only while the application has the focus, so
        // the focus check further down depends on this wait.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        auto* text1 = qobject_cast<QLineEdit*>(window.Control(ctl::kRowText[1]));
        text1->setText("added");
        // A holiday set by hand on the shown day, still only in memory.
        qobject_cast<QPushButton*>(window.Control(ctl::kHoliday))->click();
        ASSERT_TRUE(window.Calendar().IsHoliday(c.shown.day));

        // The window is still showing the old day; the button has to ask the clock again, not
        // reuse the date from start-up.
        fakeClock.today = c.today;
        qobject_cast<QPushButton*>(window.Control(ctl::kToday))->click();

        // The typed row was never saved by hand, so its record after the old one proves that the
        // button saved the shown day first, under that day's date.
        EXPECT_EQ(root.Read(DayPath(c.shown)), Record(c.shown, u"未old\t") + Record(c.shown, u"未added\t"));
        EXPECT_EQ(qobject_cast<QLineEdit*>(window.Control(ctl::kRowText[0]))->text(), "today's");
        // Today's file holds a single task, so the second row must be emptied and not keep the
        // text typed for the other day.
        EXPECT_EQ(text1->text(), "");
        EXPECT_EQ(qobject_cast<QLabel*>(window.Control(ctl::kTitle))->text(), "今日のタスク");
        EXPECT_TRUE(qobject_cast<QRadioButton*>(window.Control(ctl::kSideA))->isChecked());
        EXPECT_EQ(qobject_cast<QPushButton*>(window.Control(ctl::kMoveOtherSide))->text(), "Ｂ面へ");
        EXPECT_TRUE(window.Control(ctl::kCarryForward)->isEnabled());
        EXPECT_EQ(window.Rows().CurrentRow(), 0);
        EXPECT_EQ(QApplication::focusWidget(), window.Control(ctl::kRowText[0]));
        EXPECT_TRUE(fakePrompts.asked.empty());
        // The shown year's flags go back to the file only when the year changes;
        // today's year is then read from it.
        const std::string written = root.Read("TODO/holiday.txt");
        // Going from 31 December 2025 to 1 January 2026 writes the hand-set 12/31 out. Going from
        // 10 to 13 December 2026 leaves the file as it was and the flag on day 10 in memory.
        if (c.otherYear) {
            EXPECT_NE(written.find("12/31"), std::string::npos) << written;
            EXPECT_TRUE(window.Calendar().IsHoliday(3));
            EXPECT_FALSE(window.Calendar().IsHoliday(6));
        } else {
            EXPECT_EQ(written, holidays);
            EXPECT_TRUE(window.Calendar().IsHoliday(10)) << "the toggle stays in memory";
        }
        window.OnCloseButton();
        // This global outlives the window, so it is set back before the next case builds another
        // one.
        g_closing = 0;
    }
}

// Side B's records carry the literal letters YYYYMMDD where a day file has its date. The typed
// task must land there, not in today's file, although the button switches back to Side A.
TEST_F(TaskDlgTest, TodayFromSideBSavesSideBAndRestoresTheSideAButtons)
{
    tmp.Write("TODO/todow.txt", "YYYYMMDD" + EncodeCp932(u"未いつか\t") + "\n");
    StartWith({u"未today\t"});
    QTest::mouseClick(Widget(ctl::kSideB), Qt::LeftButton);
    ASSERT_EQ(Text(0)->text(), "いつか");
    // Confirms that Side B turned the carry button off, so finding it enabled at the end means the
    // today button restored it.
    ASSERT_FALSE(Widget(ctl::kCarryForward)->isEnabled());
    Text(1)->setText("そのうち");

    QTest::mouseClick(Button(ctl::kToday), Qt::LeftButton);
    EXPECT_EQ(tmp.Read("TODO/todow.txt"), "YYYYMMDD" + EncodeCp932(u"未いつか\t") + "\nYYYYMMDD" + EncodeCp932(u"未そのうち\t") + "\n");
    EXPECT_EQ(Text(0)->text(), "today");
    EXPECT_TRUE(qobject_cast<QRadioButton*>(Widget(ctl::kSideA))->isChecked());
    EXPECT_FALSE(qobject_cast<QRadioButton*>(Widget(ctl::kSideB))->isChecked());
    EXPECT_EQ(Button(ctl::kMoveOtherSide)->text(), "Ｂ面へ");
    EXPECT_TRUE(Widget(ctl::kCarryForward)->isEnabled());
    EXPECT_EQ(dlg->TaskFilePath(), "TODO\\todov20261213.txt");
}

TEST_F(TaskDlgTest, TodayWhoseSaveFailsChangesNothing)
{
    StartWith({u"未keep\t"});
    // A folder in place of today's file makes the save fail; the file must go first, because a
    // folder cannot be made under a name in use.
    std::filesystem::remove(tmp.Path(kTodayFile));
    tmp.MakeDir(kTodayFile);
    Text(1)->setText("typed");
    dlg->Commands().OnToday();
    // The failure is told in one box, and the typed text stays in its row, so nothing the user
    // entered is lost.
    EXPECT_EQ(prompts.asked.size(), 1u);
    EXPECT_EQ(Text(1)->text(), "typed");
    EXPECT_EQ(dlg->TaskFilePath(), "TODO\\todov20261213.txt");
}

// A is ticked and B emptied, leaving 完A and 未C. The rows show C before A, while the file keeps A
// before C: the sorting applies to the display and not to the saved order.
TEST_F(TaskDlgTest, RedisplayPutsDoneTasksLastAndClosesGaps)
{
    StartWith({u"未A\ta", u"未B\tb", u"未C\tc"});
    QTest::mouseClick(Check(0), Qt::LeftButton);
    Text(1)->clear();
    QTest::mouseClick(Button(ctl::kRedisplay), Qt::LeftButton);
    EXPECT_EQ(RowTexts(), (std::vector<QString> {"C", "A", "", "", "", "", "", "", "", ""}));
    // The tick has to travel with A from row 0 to row 1.
    EXPECT_TRUE(Check(1)->isChecked());
    EXPECT_FALSE(Check(0)->isChecked());
    EXPECT_EQ(TodayFile(), DayRecord(u"完A\ta") + DayRecord(u"未C\tc"));
    EXPECT_EQ(dlg->Rows().CurrentRow(), 0);
    EXPECT_EQ(QApplication::focusWidget(), Text(0));
}

TEST_F(TaskDlgTest, DialogButtonsRunTheirDialogAndReturnTheFocusToTheCurrentRow)
{
    Start();
    const std::pair<int, const char*> buttons[] = {
        {ctl::kVersion, "CAboutDlg"}, {ctl::kSettings, "CSettingsDlg"}, {ctl::kThemes, "CThemeDlg"}};
    for (const auto& [id, dialog] : buttons) {
        SCOPED_TRACE(dialog);
        // Sets the current row anew in each pass, so that row 2 is what the focus must return to
        // after the button was clicked.
        QTest::mouseClick(Text(2), Qt::LeftButton);
        prompts.dialogs.clear();
        QTest::mouseClick(Button(id), Qt::LeftButton);
        EXPECT_EQ(prompts.dialogs, (std::vector<QString> {dialog}));
        EXPECT_EQ(QApplication::focusWidget(), Text(2));
        EXPECT_EQ(dlg->Rows().CurrentRow(), 2) << "the current row stays";
    }
}

TEST_F(TaskDlgTest, HelpOpensOurPageAndSaysSoWhenNothingOpensIt)
{
    Start();
    for (bool opens : {true, false}) {
        SCOPED_TRACE(opens);
        prompts.documents.clear();
        // Decides whether the fake reports the page as opened. With false, the same address is
        // still requested, but one message box must follow.
        prompts.documentOpens = opens;
        QTest::mouseClick(Text(0), Qt::LeftButton);
        QTest::mouseClick(Button(ctl::kHelp), Qt::LeftButton);
        ASSERT_EQ(prompts.documents.size(), 1u);
        const QUrl url = prompts.documents[0];
        ASSERT_TRUE(url.isLocalFile());
        EXPECT_TRUE(url.toLocalFile().endsWith("help/mirelan.html"));
        // Opening the file proves that the address leads to a real page and does not merely end in
        // the right name.
        QFile page(url.toLocalFile());
        ASSERT_TRUE(page.open(QIODevice::ReadOnly));
        const QString html = QString::fromUtf8(page.readAll());
        EXPECT_TRUE(html.contains("Mirelan ヘルプ"));
        EXPECT_EQ(prompts.asked.size(), opens ? 0u : 1u) << "a page nothing opens is named in a box";
        prompts.asked.clear();
        EXPECT_EQ(QApplication::focusWidget(), Text(0));
    }
}

// Adds the pages one at a time: with none the result is empty, with the share page that one is
// found, and with both the page beside the program wins.
TEST(HelpPage, FoundBesideTheProgramOrInTheInstalledShareFolder)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QDir top(dir.path());
    ASSERT_TRUE(top.mkpath("bin"));
    const QString bin = top.filePath("bin");
    EXPECT_EQ(FindHelpPage(bin), QString());

    // Creates missing parent folders first, as QFile does not. A failed ASSERT in here leaves only
    // the lambda, not the test.
    auto touch = [](const QString& path) {
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    };
    touch(top.filePath("share/mirelan/help/mirelan.html"));
    // The expected path is worked out after the file exists, since canonicalFilePath() is empty
    // for a missing file. It also resolves links in the temporary folder's path.
    EXPECT_EQ(FindHelpPage(bin), QFileInfo(top.filePath("share/mirelan/help/mirelan.html")).canonicalFilePath());
    touch(top.filePath("bin/help/mirelan.html"));
    EXPECT_EQ(FindHelpPage(bin), QFileInfo(top.filePath("bin/help/mirelan.html")).canonicalFilePath());
}

TEST_F(TaskDlgTest, StartUpSweepsOldDayFilesOnlyOnceTheLockIsHeld)
{
    // The setting must be in place before Start, because the sweep runs at start-up. With today at
    // 13 December, the files of the 11th and 12th go and that of the 13th stays.
    tmp.Write("TODO/todoini.txt", EncodeCp932(u"１日（昨日のデータは削除）"));
    tmp.Write("TODO/todov20261211.txt", "20261211未old\t\n");
    tmp.Write("TODO/todov20261212.txt", "20261212未yesterday\t\n");
    tmp.Write("TODO/todov20261213.txt", "20261213未today\t\n");
    Start();
    EXPECT_FALSE(tmp.Exists("TODO/todov20261211.txt"));
    EXPECT_FALSE(tmp.Exists("TODO/todov20261212.txt")) << "yesterday's data goes, as the setting's name says";
    EXPECT_TRUE(tmp.Exists("TODO/todov20261213.txt"));

    // A second copy finds the lock held and deletes nothing.
    tmp.Write("TODO/todov20261210.txt", "20261210未old\t\n");
    CTaskDlg second(tmp.Root(), clock, prompts);
    second.OnInitDialog();
    // The second window asks to close instead of running beside the first, which still holds the
    // lock.
    EXPECT_EQ(g_closing, 1);
    EXPECT_TRUE(tmp.Exists("TODO/todov20261210.txt"));
}
