// The settings, theme and version dialogs, driven directly.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QFontInfo>
#include <QTest>

#include "desktop/Autostart.h"
#include "platform/CodePage.h"
#include "support/FakeClock.h"
#include "support/FakePrompts.h"
#include "support/ScopedEnv.h"
#include "support/Spawn.h"
#include "support/TempRoot.h"
#include "ui/CAboutDlg.h"
#include "ui/CSettingsDlg.h"
#include "ui/CThemeDlg.h"
#include "ui/DialogUnits.h"

using namespace mirelan;
using namespace mirelan::test;
using namespace std::chrono_literals;

namespace {

class DialogsTest : public ::testing::Test {
protected:
    TempRoot tmp;
    // The fixed day is what "today" means to the dialogs: a file for 20261213 counts as up to
    // today, one for 20261214 does not.
    FakeClock clock {Date {2026, 12, 13}};
    // Records the boxes a dialog would show, so an empty `asked` proves that nothing was reported.
    FakePrompts prompts;

    // The window has made the data folder before any dialog opens.
    void SetUp() override { tmp.MakeDir("TODO"); }

    // The settings file is in code page 932, not UTF-8, so expected texts are encoded the same way
    // before they are compared.
    void Setting(std::u16string_view text) const { tmp.Write("TODO/todoini.txt", EncodeCp932(text)); }
    // Gives "<missing>" when there is no file, which keeps a file that was not written apart from
    // one that is empty.
    std::string Themes() const { return tmp.Read("TODO/theme.txt"); }

    // Looks the button up by its object name. The result is null when no button has that name, and
    // the callers click it unchecked, so a renamed button crashes the test.
    static QPushButton* Button(QWidget* dlg, const char* name) { return dlg->findChild<QPushButton*>(name); }

    // Shows the dialog as the user would meet it and waits until it has the focus.
    static void ShowActive(QDialog& dlg)
    {
        dlg.show();
        dlg.activateWindow();
        // A failed ASSERT leaves this function but not the test that called it; the test goes on
        // with a dialog that may not have the focus.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dlg));
    }
};

}  // namespace

TEST_F(DialogsTest, SettingsInfoCountsDayFilesAndThoseUpToToday)
{
    {
        CSettingsDlg none(tmp.Root(), clock, prompts);
        EXPECT_EQ(none.InfoText()->text(), "現在、0個のファイルがあります。\n今日以前のファイルは、0個あります。");
    }
    for (const char* d : {"20261212", "20261213", "20261214"}) tmp.Write(std::string("TODO/todov") + d + ".txt", "x");
    // Begins like a day file's name but carries no date, so the count must stay at three.
    tmp.Write("TODO/todow.txt", "x");
    CSettingsDlg three(tmp.Root(), clock, prompts);
    // "今日以前" takes today in: yesterday's file and today's.
    EXPECT_EQ(three.InfoText()->text(), "現在、3個のファイルがあります。\n今日以前のファイルは、2個あります。");
}

TEST_F(DialogsTest, SettingsListShowsTheStoredPeriod)
{
    struct Case {
        const char* name;
        std::u16string file;  // u"<none>" for no file
        int selected;
    };
    // The stored text is matched as the beginning of a period's name and the lowest index wins:
    // "１" begins both entry 2 and entry 7 and selects 2. An empty text begins every name and so
    // selects entry 0, while a text that begins none gives -1.
    const Case cases[] = {
        {"no settings file", u"<none>", 0},
        {"two years", u"２年間", 1},
        {"one day", u"１日（昨日のデータは削除）", 7},
        {"a beginning selects the first period it begins", u"１", 2},
        {"an empty file selects the first period", u"", 0},
        // A text editor's line end after the name still names it.
        {"a line end after the name", u"２年間\n", 1},
        {"CR LF after the name", u"１日（昨日のデータは削除）\r\n", 7},
        {"unknown text", u"forever", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A folder of its own for each case, so that "no settings file" does not find the file of
        // another case.
        TempRoot root;
        if (c.file != u"<none>") root.Write("TODO/todoini.txt", EncodeCp932(c.file));
        CSettingsDlg dlg(root.Root(), clock, prompts);
        ASSERT_EQ(dlg.PeriodList()->count(), 8);
        EXPECT_EQ(dlg.PeriodList()->itemText(7), "１日（昨日のデータは削除）");
        EXPECT_EQ(dlg.PeriodList()->currentIndex(), c.selected);
    }
}

TEST_F(DialogsTest, SettingsOkWritesExactlyTheChosenNameAndCancelNothing)
{
    Setting(u"無期限保存");
    {
        CSettingsDlg dlg(tmp.Root(), clock, prompts);
        dlg.PeriodList()->setCurrentIndex(1);
        Button(&dlg, "cancel")->click();
        EXPECT_EQ(dlg.result(), QDialog::Rejected);
        EXPECT_EQ(tmp.Read("TODO/todoini.txt"), EncodeCp932(u"無期限保存"));
    }
    CSettingsDlg dlg(tmp.Root(), clock, prompts);
    dlg.PeriodList()->setCurrentIndex(1);
    Button(&dlg, "ok")->click();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(tmp.Read("TODO/todoini.txt"), EncodeCp932(u"２年間"));
    // Three characters of two bytes each. A line end after the name would make it 7 or 8.
    EXPECT_EQ(tmp.Read("TODO/todoini.txt").size(), 6u);
    EXPECT_TRUE(prompts.asked.empty());
}

TEST_F(DialogsTest, SettingsKeepTheRemindersBesideTheDesktopsNotInTheDataFolder)
{
    TempRoot config;
    // Points the configuration folder at a temporary one, so that the test neither reads nor
    // changes the settings of the user who runs it.
    const ScopedEnv env {{"XDG_CONFIG_HOME", config.Dir()}};
    {
        // Off until turned on; OK without a change writes nothing.
        CSettingsDlg dlg(tmp.Root(), clock, prompts);
        EXPECT_FALSE(dlg.Reminders()->isChecked());
        EXPECT_EQ(dlg.ReminderLead()->currentData().toInt(), 0);
        Button(&dlg, "ok")->click();
        EXPECT_FALSE(config.Exists("mirelan/reminders.conf"));
    }
    {
        CSettingsDlg dlg(tmp.Root(), clock, prompts);
        dlg.Reminders()->setChecked(true);
        dlg.ReminderLead()->setCurrentIndex(dlg.ReminderLead()->findText(QStringLiteral("15分前")));
        Button(&dlg, "cancel")->click();
        EXPECT_FALSE(config.Exists("mirelan/reminders.conf"));
    }
    // Taken just before the one OK that does write, to show that the data folder stays the same
    // while the reminders file appears.
    const std::string dataBefore = tmp.Snapshot();
    CSettingsDlg dlg(tmp.Root(), clock, prompts);
    dlg.Reminders()->setChecked(true);
    dlg.ReminderLead()->setCurrentIndex(dlg.ReminderLead()->findText(QStringLiteral("15分前")));
    Button(&dlg, "ok")->click();
    // The search text spans two lines, so it checks both values and also that they follow each
    // other in this order.
    EXPECT_NE(config.Read("mirelan/reminders.conf").find("reminders=on\nlead=15\n"), std::string::npos)
        << config.Read("mirelan/reminders.conf");
    EXPECT_EQ(tmp.Snapshot(), dataBefore);
    // And read back as set.
    CSettingsDlg again(tmp.Root(), clock, prompts);
    EXPECT_TRUE(again.Reminders()->isChecked());
    EXPECT_EQ(again.ReminderLead()->currentText(), QStringLiteral("15分前"));
}

namespace {

// An Exec line's arguments as a launcher reads them: the value's own escapes
// first, then the quoting of each argument.
std::vector<std::string> ExecArguments(std::string value)
{
    // The first pass drops a backslash and keeps the character after it as it stands. A dollar
    // sign in a quoted argument is escaped twice: "a\\$b" becomes "a\$b" here, and the second pass
    // turns that into a$b.
    std::string unescaped;
    for (size_t i = 0; i < value.size(); ++i) {
        if (value[i] == '\\' && i + 1 < value.size()) ++i;
        unescaped += value[i];
    }
    std::vector<std::string> args;
    std::string arg;
    // `any` tells an empty quoted argument from no argument at all: "" between spaces gives an
    // empty string, while a run of spaces gives nothing.
    bool quoted = false, any = false;
    for (size_t i = 0; i < unescaped.size(); ++i) {
        const char c = unescaped[i];
        // A backslash escapes the next character inside quotes; outside them it is kept as an
        // ordinary character.
        if (quoted && c == '\\' && i + 1 < unescaped.size()) {
            arg += unescaped[++i];
        } else if (c == '"') {
            quoted = !quoted;
            any = true;
        } else if (c == '%' && i + 1 < unescaped.size() && unescaped[i + 1] == '%') {
            // A doubled percent sign stands for one, inside quotes and outside, because a single
            // one starts a field code in an Exec line. "100%%" comes back as "100%".
            arg += unescaped[++i];
        } else if (c == ' ' && !quoted) {
            if (any) args.push_back(arg);
            arg.clear();
            any = false;
        } else {
            arg += c;
            any = true;
        }
    }
    // The last argument has no space after it to end it, so it is added here.
    if (any) args.push_back(arg);
    return args;
}

}  // namespace

TEST_F(DialogsTest, StartAtLoginInstallsAValidEntryForThisFolderAndRemovesItWhenTurnedOff)
{
    TempRoot config, logs;
    const ScopedEnv env {{"XDG_CONFIG_HOME", config.Dir()}};
    // Every character a launcher or a shell would take for its own.
    const std::string folder = tmp.Path("日々の my $HOME \"tasks\" 100% `x` \\ it's");
    std::filesystem::create_directories(folder + "/TODO");
    const DataRoot root(folder);
    const std::string entry = "autostart/" MIRELAN_APP_ID "-background.desktop";
    {
        CSettingsDlg dlg(root, clock, prompts);
        EXPECT_FALSE(dlg.StartAtLogin()->isChecked()) << "nothing starts at login until asked";
        Button(&dlg, "ok")->click();
        EXPECT_FALSE(config.Exists(entry));
    }
    {
        CSettingsDlg dlg(root, clock, prompts);
        dlg.StartAtLogin()->setChecked(true);
        Button(&dlg, "cancel")->click();
        EXPECT_FALSE(config.Exists(entry));
    }
    // Includes the oddly named folder, which lies inside the same temporary root, so a stray file
    // written there would show.
    const std::string dataBefore = tmp.Snapshot();
    {
        CSettingsDlg dlg(root, clock, prompts);
        dlg.StartAtLogin()->setChecked(true);
        Button(&dlg, "ok")->click();
    }
    ASSERT_TRUE(config.Exists(entry));
    EXPECT_EQ(tmp.Snapshot(), dataBefore) << "the data folder holds nothing of it";
    // Needs the validator installed at this path. It can end with status 0 and still print
    // warnings, which is why the output is checked as well.
    const Outcome valid = RunCaptured({"/usr/bin/desktop-file-validate", config.Path(entry)}, logs.Dir(), {}, 30s);
    EXPECT_EQ(valid.status, 0) << valid.out << valid.err;
    EXPECT_EQ(valid.out + valid.err, "") << "no warnings either";
    const std::string text = config.Read(entry);
    // With the newline in front, "TryExec=" does not match. The search text is 6 characters long,
    // so the value begins at exec + 6: in "A\nExec=x y\n" exec is 1, the line ends at 10, and 10 -
    // 1 - 6 gives the 3 characters of "x y".
    const size_t exec = text.find("\nExec=");
    ASSERT_NE(exec, std::string::npos) << text;
    const std::string line = text.substr(exec + 6, text.find('\n', exec + 1) - exec - 6);
    // Compares the arguments after both layers of escaping are undone, so the folder must come
    // back as one argument with its spaces, quotes and percent sign unchanged.
    EXPECT_EQ(ExecArguments(line),
              (std::vector<std::string> {desktop::RunningProgram(), "--background", "--root", folder}))
        << line;
    {
        // A new dialog has to find the state from the installed entry alone. Unticking the box and
        // pressing OK then removes the file but not the folder around it.
        CSettingsDlg dlg(root, clock, prompts);
        EXPECT_TRUE(dlg.StartAtLogin()->isChecked());
        dlg.StartAtLogin()->setChecked(false);
        Button(&dlg, "ok")->click();
    }
    EXPECT_FALSE(config.Exists(entry));
    EXPECT_TRUE(config.Exists("autostart")) << "the user's folder stays";

    // Turned off by the desktop's own list of start-up programs, in place.
    for (const char* off : {"Hidden=true", "X-GNOME-Autostart-enabled=false"}) {
        SCOPED_TRACE(off);
        // Each round starts from a freshly installed entry, so the line added below is the one
        // thing that turns it off.
        ASSERT_TRUE(desktop::InstallAutostart("/usr/bin/mirelan", folder, nullptr));
        config.Write(entry, config.Read(entry) + off + "\n");
        CSettingsDlg dlg(root, clock, prompts);
        EXPECT_FALSE(dlg.StartAtLogin()->isChecked());
        dlg.StartAtLogin()->setChecked(true);
        Button(&dlg, "ok")->click();
        EXPECT_EQ(config.Read(entry).find(off), std::string::npos) << "written anew, on";
        // The missing line alone would not do: a removed entry would lack it too, so the entry
        // must also count as installed.
        EXPECT_TRUE(desktop::AutostartInstalled(config.Path(entry)));
    }
}

TEST(Autostart, RefusesWhatAnExecLineCannotCarry)
{
    struct Case {
        std::string program, folder;
    };
    const Case cases[] = {
        {"mirelan", "/home/a/tasks"},             // not a path the session can find again
        {"/usr/bin/mirelan", "tasks"},            // nor a folder relative to where it ran
        {"/usr/bin/mirelan", "/home/a/x\ny"},     // a line break ends the line
        {"/usr/bin/mirelan", "/home/a/x\ty"},     // nor any other control character
        {"/usr/bin/mirelan", "/home/a/\xff\xfe"},  // not UTF-8
        {"/usr/bin/mirelan", ""},
    };
    // An empty string is how the function refuses.
    for (const Case& c : cases) EXPECT_EQ(desktop::AutostartEntry(c.program, c.folder), "") << c.folder;
    // The counter-check: the first two cases each use one half of this pair, so they are refused
    // for their other half and not because everything is refused.
    EXPECT_NE(desktop::AutostartEntry("/usr/bin/mirelan", "/home/a/tasks"), "");
}

TEST_F(DialogsTest, TodaysNoticeTimeGoesToThisComputersFileAndAHandSetTimeIsKept)
{
    TempRoot config;
    const ScopedEnv env {{"XDG_CONFIG_HOME", config.Dir()}};
    {
        CSettingsDlg dlg(tmp.Root(), clock, prompts);
        EXPECT_EQ(dlg.DailyTime()->currentText(), QStringLiteral("起動時"));
        // The list shows "8:00", but the file gets the hour with two digits, "08:00".
        dlg.DailyTime()->setCurrentIndex(dlg.DailyTime()->findText(QStringLiteral("8:00")));
        Button(&dlg, "ok")->click();
    }
    // The newlines on both sides make this a whole line, so a longer value or another key ending
    // in "daily" would not match.
    EXPECT_NE(config.Read("mirelan/reminders.conf").find("\ndaily=08:00\n"), std::string::npos)
        << config.Read("mirelan/reminders.conf");
    struct Case {
        const char* line;
        const char* shown;
    };
    // The hour needs two digits in the file: "daily=8:00" is refused although it looks like the
    // text on screen. A value that is refused shows the default, the same as no file at all.
    const Case cases[] = {
        {"daily=08:00", "8:00"},
        {"daily=07:45", "7:45"},  // set by hand: offered as it is
        {"daily=25:00", "起動時"},
        {"daily=8:00", "起動時"},
        {"daily=ab:cd", "起動時"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // Replaces the whole file, so what OK saved in the previous case does not reach this one.
        config.Write("mirelan/reminders.conf", std::string("reminders=on\n") + c.line + "\n");
        CSettingsDlg dlg(tmp.Root(), clock, prompts);
        EXPECT_EQ(dlg.DailyTime()->currentText(), QString::fromUtf8(c.shown));
        // OK keeps what was shown.
        Button(&dlg, "ok")->click();
        // Opened after the save, this shows that OK neither rounds 7:45 to a time of the list nor
        // turns a refused value into a time.
        CSettingsDlg again(tmp.Root(), clock, prompts);
        EXPECT_EQ(again.DailyTime()->currentText(), QString::fromUtf8(c.shown));
    }
}

TEST_F(DialogsTest, SettingsOkWithNothingSelectedKeepsTheFile)
{
    Setting(u"bogus");
    CSettingsDlg dlg(tmp.Root(), clock, prompts);
    ASSERT_EQ(dlg.PeriodList()->currentIndex(), -1);
    dlg.OnOK();
    // Writing the empty selection would lose the text and, since an empty file selects the first
    // period, would quietly choose a period for the user.
    EXPECT_EQ(tmp.Read("TODO/todoini.txt"), "bogus");
}

TEST_F(DialogsTest, SettingsThatCannotBeWrittenAreReportedAndTheOldOneStays)
{
    // A folder in the settings file's place: reads as the default, cannot be replaced.
    tmp.MakeDir("TODO/todoini.txt");
    CSettingsDlg dlg(tmp.Root(), clock, prompts);
    // A choice has to be made so that OK has something to write; with nothing selected it would
    // leave the file alone.
    dlg.PeriodList()->setCurrentIndex(3);
    dlg.OnOK();
    ASSERT_EQ(prompts.asked.size(), 1u);
    EXPECT_TRUE(prompts.asked[0].text.contains("todoini.txt")) << prompts.asked[0].text.toStdString();
    // A QDialog's result is Rejected until it is accepted, so this shows that the failed save did
    // not accept the dialog.
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
    EXPECT_TRUE(std::filesystem::is_directory(tmp.Path("TODO/todoini.txt")));
}

TEST_F(DialogsTest, ThemesFieldsOneAndThreeComeBackAsOneAndTwo)
{
    {
        CThemeDlg dlg(tmp.Root(), prompts);
        EXPECT_TRUE(dlg.AtTemplatePosition()) << "no theme file";
        dlg.ThemeEdit(0)->setText("企画書");
        dlg.ThemeEdit(2)->setText("健康診断");
        Button(&dlg, "ok")->click();
        EXPECT_EQ(dlg.result(), QDialog::Accepted);
    }
    // The empty field between the two is not written, so the third field's theme moves up to the
    // second line and is read back into the second field.
    EXPECT_EQ(Themes(), EncodeCp932(u"企画書\n健康診断\n"));
    CThemeDlg again(tmp.Root(), prompts);
    EXPECT_FALSE(again.AtTemplatePosition());
    EXPECT_EQ(again.ThemeEdit(0)->text(), "企画書");
    EXPECT_EQ(again.ThemeEdit(1)->text(), "健康診断");
    EXPECT_EQ(again.ThemeEdit(2)->text(), "");
}

TEST_F(DialogsTest, ThemesAllEmptyLeaveAnEmptyFileAndCancelWritesNothing)
{
    tmp.Write("TODO/theme.txt", EncodeCp932(u"a\nb\n"));
    {
        CThemeDlg dlg(tmp.Root(), prompts);
        dlg.ThemeEdit(0)->setText("changed");
        Button(&dlg, "cancel")->click();
        EXPECT_EQ(dlg.result(), QDialog::Rejected);
    }
    EXPECT_EQ(Themes(), "a\nb\n");
    {
        CThemeDlg dlg(tmp.Root(), prompts);
        for (int i = 0; i < kThemeCount; ++i) dlg.ThemeEdit(i)->clear();
        dlg.OnThemeOK();
    }
    // The file is emptied and not removed, or this would read "<missing>". To the dialog an empty
    // file is the same as none: it is back at the template position.
    EXPECT_EQ(Themes(), "");
    CThemeDlg again(tmp.Root(), prompts);
    EXPECT_TRUE(again.AtTemplatePosition());
    for (int i = 0; i < kThemeCount; ++i) EXPECT_TRUE(again.ThemeEdit(i)->text().isEmpty());
}

TEST_F(DialogsTest, ThemesOfTwoHundredDoubleByteCharactersStayWholeOverTwoOks)
{
    QStringList typed;
    // 199 equal characters and a different last one make 200, so a text cut short by even one
    // character shows. The starting character also differs from field to field, so a swap would
    // show too.
    for (int i = 0; i < kThemeCount; ++i) typed << QString(199, QChar(u'あ' + i)) + "終";
    {
        CThemeDlg dlg(tmp.Root(), prompts);
        for (int i = 0; i < kThemeCount; ++i) dlg.ThemeEdit(i)->setText(typed[i]);
        dlg.OnThemeOK();
    }
    // The second round reads what the first one saved, which would show a loss that happens when a
    // loaded theme is written again.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        CThemeDlg dlg(tmp.Root(), prompts);
        for (int i = 0; i < kThemeCount; ++i) EXPECT_EQ(dlg.ThemeEdit(i)->text(), typed[i]);
        dlg.OnThemeOK();
        // A theme takes 200 characters of 2 bytes plus a line end, 401 bytes, and there are five
        // of them: 2005 in all.
        EXPECT_EQ(Themes().size(), 5u * 401u);
    }
}

TEST_F(DialogsTest, ThemesIgnoreEnterEscAndTheCloseRequest)
{
    CThemeDlg dlg(tmp.Root(), prompts);
    ShowActive(dlg);
    dlg.ThemeEdit(0)->setFocus();
    QTest::keyClicks(dlg.ThemeEdit(0), "abc");
    // A plain QDialog rejects on Escape and presses its default button on Enter; either would end
    // the typing here.
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
        QTest::keyClick(dlg.ThemeEdit(0), key);
        EXPECT_TRUE(dlg.isVisible()) << key;
    }
    dlg.close();
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_EQ(dlg.ThemeEdit(0)->text(), "abc");
    // Still no file: none of the keys nor the close request may have saved behind the user's back.
    // The OK button is what writes it.
    EXPECT_EQ(Themes(), "<missing>");
    Button(&dlg, "ok")->click();
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(Themes(), "abc\n");
}

TEST_F(DialogsTest, ThemesWithPastedLineBreaksStayOneThemeEach)
{
    {
        CThemeDlg dlg(tmp.Root(), prompts);
        ShowActive(dlg);
        QApplication::clipboard()->setText("第一\n第二\r\n第三");
        dlg.ThemeEdit(0)->setFocus();
        // Line breaks reach the fields in two ways, through the clipboard here and through setText
        // below, and both must be dealt with before the file is written.
        dlg.ThemeEdit(0)->paste();
        dlg.ThemeEdit(1)->setText("次\nの行");
        dlg.ThemeEdit(2)->setText("三つ目");
        dlg.OnThemeOK();
    }
    const std::string file = Themes();
    // The file holds one theme per line, so a break left inside a theme would add a line and push
    // the later themes down a field.
    EXPECT_EQ(std::count(file.begin(), file.end(), '\n'), 3) << file;
    CThemeDlg again(tmp.Root(), prompts);
    // Only the beginning is checked: what takes the place of a line break is left open.
    EXPECT_TRUE(again.ThemeEdit(0)->text().startsWith("第一"));
    EXPECT_TRUE(again.ThemeEdit(1)->text().startsWith("次"));
    EXPECT_EQ(again.ThemeEdit(2)->text(), "三つ目");
}

TEST_F(DialogsTest, ThemesThatCannotBeWrittenAreReportedAndKeptOnScreen)
{
    // A folder under the file's name makes the save fail.
    tmp.MakeDir("TODO/theme.txt");
    CThemeDlg dlg(tmp.Root(), prompts);
    ShowActive(dlg);
    dlg.ThemeEdit(1)->setText("大事なこと");
    Button(&dlg, "ok")->click();
    ASSERT_EQ(prompts.asked.size(), 1u);
    EXPECT_TRUE(prompts.asked[0].text.contains("theme.txt")) << prompts.asked[0].text.toStdString();
    // The dialog must stay open after the failure, because the typed themes exist nowhere else at
    // this point.
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_EQ(dlg.ThemeEdit(1)->text(), "大事なこと");
}

TEST_F(DialogsTest, VersionBoxShowsTheBuildVersionAndClosesWithOkOrEsc)
{
    EXPECT_EQ(CAboutDlg::VersionText(), QStringLiteral("Mirelan " MIRELAN_VERSION));
    {
        CAboutDlg about;
        EXPECT_EQ(about.findChild<QLabel*>("version")->text(), CAboutDlg::VersionText());
        ShowActive(about);
        QTest::keyClick(&about, Qt::Key_Return);
        EXPECT_FALSE(about.isVisible());
        // Enter counts as OK here, unlike in the theme dialog, which ignores it.
        EXPECT_EQ(about.result(), QDialog::Accepted);
    }
    CAboutDlg about;
    ShowActive(about);
    QTest::keyClick(&about, Qt::Key_Escape);
    EXPECT_FALSE(about.isVisible());
}

TEST_F(DialogsTest, DialogUnitsScaleWithTheFont)
{
    QFont small = DialogFont();
    QFont large = small;
    large.setPointSize(18);
    const DialogUnits a(small), b(large);
    EXPECT_GT(b.BaseWidth(), a.BaseWidth());
    EXPECT_GT(b.BaseHeight(), a.BaseHeight());
    // Four units across and eight down are one base unit.
    EXPECT_EQ(a.ToPixels(4, 8, 40, 80), QRect(a.BaseWidth(), a.BaseHeight(), 10 * a.BaseWidth(), 10 * a.BaseHeight()));

    // The dialog font's base units, measured from the font file's own tables
    // (IPA P Gothic, 2048 units to the em): 9 points on the 96 dpi screen are
    // 12 pixels; the 52 Latin letters advance 369 pixels together, 7 a letter
    // on average; ascent 1802 and descent 246 units come to 11 + 2 pixels.
    ASSERT_TRUE(QFontInfo(small).family().startsWith("IPAPGothic") || QFontInfo(small).family().startsWith("IPA Pゴシック"))
        << QFontInfo(small).family().toStdString();
    // The numbers below hold for this pixel size and font alone, so a machine with another font or
    // screen setting stops here with a clear cause.
    ASSERT_EQ(QFontInfo(small).pixelSize(), 12);
    // 369 pixels over 52 letters are about 7.1, which gives 7.
    EXPECT_EQ(a.BaseWidth(), 7);
    // At 12 pixels the ascent is 1802 * 12 / 2048, about 10.6, and the descent 246 * 12 / 2048,
    // about 1.4. Each is rounded up to a whole pixel before they are added, so 11 + 2 gives 13.
    EXPECT_EQ(a.BaseHeight(), 13);
    // Widths are units * 7 / 4 and heights units * 13 / 8: 40 units across are 70 pixels and 80
    // down are 130.
    EXPECT_EQ(a.ToPixels(4, 8, 40, 80), QRect(7, 13, 70, 130));
}

TEST_F(DialogsTest, EveryTextOfASecondaryDialogKeepsClearOfItsEdges)
{
    CSettingsDlg settings(tmp.Root(), clock, prompts);
    CAboutDlg about;
    // The theme dialog's heading is a band across its top, by design.
    for (QDialog* dlg : std::initializer_list<QDialog*> {&settings, &about}) {
        SCOPED_TRACE(dlg->objectName().toStdString());
        dlg->show();
        QApplication::processEvents();
        // Built from the dialog's own font, so the margin grows with it; with base units of 7 and
        // 13 three units are about 5 pixels either way.
        const DialogUnits du(dlg->font());
        // Three dialog units: the margin the dialogs keep on their right and bottom.
        const QRect inside = dlg->rect().adjusted(du.ToPixels(3, 0).width(), du.ToPixels(0, 3).height(),
                                                  -du.ToPixels(3, 0).width(), -du.ToPixels(0, 3).height());
        for (QLabel* label : dlg->findChildren<QLabel*>()) {
            // Hidden or empty labels draw no text, so their place does not matter.
            if (!label->isVisible() || label->text().isEmpty()) continue;
            // Where the text itself is drawn, not the label's whole box.
            const QRect drawn = label->contentsRect().translated(label->pos());
            // The size hint is the room the text needs, capped at the label's own box. A wide
            // label with a short text may therefore reach the edge, while a text that fills its
            // box up to the edge fails.
            EXPECT_TRUE(inside.contains(QRect(drawn.topLeft(), label->sizeHint().boundedTo(drawn.size()))))
                << label->text().toStdString() << " at " << drawn.x() << "," << drawn.y() << " of " << dlg->width();
        }
    }
}
