// Ctrl+Z and Ctrl+Shift+Z / Ctrl+Y in the window: every change the window
// makes taken back and put back with every data file compared byte for byte,
// the shown list reloaded, and undo across the window and the terminal.

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QListWidget>
#include <QRadioButton>
#include <QTest>

#include <cstdlib>
#include <filesystem>
#include <functional>

#include "cli/Terminal.h"
#include "cli/UndoCommand.h"
#include "platform/CodePage.h"
#include "storage/ChangeJournal.h"
#include "ui/CMoveDateDlg.h"
#include "ui/CSettingsDlg.h"
#include "ui/CThemeDlg.h"
#include "ui/TaskDlgFixture.h"

namespace fs = std::filesystem;

namespace mirelan::test {
namespace {

class UndoWindowTest : public TaskDlgTest {
protected:
    // Every data file with its bytes; the journal is not the user's data.
    std::string Files() const
    {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(tmp.Path("TODO"))) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        std::string all;
        for (const auto& n : names) all += n + "=" + tmp.Read("TODO/" + n) + "\n";
        return all;
    }
    void Click(int id) { QTest::mouseClick(Widget(id), Qt::LeftButton); }
    void Chord(int key, Qt::KeyboardModifiers mods)
    {
        QWidget* target = QApplication::focusWidget();
        QTest::keyClick(target ? target : dlg.get(), static_cast<Qt::Key>(key), mods);
    }
    void Undo() { Chord(Qt::Key_Z, Qt::ControlModifier); }
    void Redo() { Chord(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier); }
    void RedoY() { Chord(Qt::Key_Y, Qt::ControlModifier); }
    cli::CommandResult Terminal(std::vector<std::string> args)
    {
        cli::CommandRequest request;
        request.command = args.front();
        request.operands.assign(args.begin() + 1, args.end());
        return cli::RunCommand(request, cli::Environment {tmp.Root(), clock, true});
    }
    static QPushButton* DialogButton(QDialog& d, const char* name) { return d.findChild<QPushButton*>(name); }
};

TEST_F(UndoWindowTest, EveryChangeOfTheWindowIsTakenBackAndPutBackByteForByte)
{
    struct Case {
        const char* name;
        std::function<void()> act;
        std::function<void()> first = [] {};  // what the user did before, not taken back here
    };
    const Case cases[] = {
        {"typed text, saved by Enter",
         [this] {
             Text(0)->setFocus();
             Text(0)->selectAll();
             Type(Text(0), QStringLiteral("歯医者を予約する"));
             Key(Qt::Key_Return);
         }},
        {"a tick", [this] { Check(1)->click(); }},
        {"a delete with Esc",
         [this] {
             Text(1)->setFocus();
             Key(Qt::Key_Escape);
         }},
        {"明日へ",
         [this] {
             Text(0)->setFocus();
             Click(ctl::kCarryForward);
         }},
        {"明日へ with the destination dialog",
         [this] {
             Text(0)->setFocus();
             dlg->Moves().SetModifierSource([] { return Qt::KeyboardModifiers(Qt::AltModifier); });
             prompts.onDialog = [](QDialog& dialog) {
                 auto& d = static_cast<CMoveDateDlg&>(dialog);
                 qobject_cast<QLineEdit*>(d.Control(CMoveDateDlg::kDateText))->setText("2027/03/05");
                 qobject_cast<QPushButton*>(d.Control(CMoveDateDlg::kOk))->click();
                 return d.result();
             };
             Click(ctl::kCarryForward);
         }},
        {"Ｂ面へ",
         [this] {
             Text(1)->setFocus();
             Click(ctl::kMoveOtherSide);
         }},
        {"Ａ面へ",
         [this] {
             Text(0)->setFocus();
             Click(ctl::kMoveOtherSide);
         },
         [this] { Click(ctl::kSideB); }},
        {"the holiday toggle, saved as the calendar leaves the year",
         [this] {
             Click(ctl::kHoliday);
             Click(ctl::kNextMonth);
             Click(ctl::kPrevMonth);
         }},
        {"the theme dialog",
         [this] {
             prompts.onDialog = [](QDialog& dialog) {
                 auto& d = static_cast<CThemeDlg&>(dialog);
                 d.ThemeEdit(0)->setText("企画書");
                 DialogButton(d, "ok")->click();
                 return d.result();
             };
             Click(ctl::kThemes);
         }},
        {"the settings dialog",
         [this] {
             prompts.onDialog = [](QDialog& dialog) {
                 auto& d = static_cast<CSettingsDlg&>(dialog);
                 d.PeriodList()->setCurrentIndex(1);
                 DialogButton(d, "ok")->click();
                 return d.result();
             };
             Click(ctl::kSettings);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(tmp.Path("TODO"));
        fs::remove_all(tmp.Path("undo-journal"));
        tmp.Write("TODO/todow.txt", "YYYYMMDD" + EncodeCp932(u"未side b\t") + "\n");
        tmp.Write("TODO/todoini.txt", EncodeCp932(u"無期限保存"));
        StartWith({u"未first\tr1", u"未second\t"});
        c.first();
        const std::string before = Files();
        const std::vector<QString> shownBefore = RowTexts();
        c.act();
        const std::string after = Files();
        ASSERT_NE(before, after);
        const std::vector<QString> shownAfter = RowTexts();

        prompts.onDialog = nullptr;
        Undo();
        EXPECT_EQ(Files(), before);
        EXPECT_EQ(RowTexts(), shownBefore);
        Redo();
        EXPECT_EQ(Files(), after);
        EXPECT_EQ(RowTexts(), shownAfter);
        Undo();
        EXPECT_EQ(Files(), before);
        RedoY();
        EXPECT_EQ(Files(), after);
        // No refusal box on the way.
        for (const MessageRequest& m : prompts.asked) EXPECT_FALSE(m.text.startsWith(QStringLiteral("元に戻せません")));
        TearDown();
        prompts = FakePrompts {};
    }
}

TEST_F(UndoWindowTest, AHolidayToggleNotYetSavedIsWhatCtrlZTakesBack)
{
    StartWith({u"未a\t"});
    Check(0)->click();  // an earlier change, which must stay
    const std::string before = Files();
    const bool holiday = dlg->Holidays().Get(12, 13);
    const QString caption = Button(ctl::kHoliday)->text();
    // The toggle waits in the window until the year is saved; Ctrl+Z saves
    // it and takes it back, not the tick before it.
    Click(ctl::kHoliday);
    ASSERT_NE(dlg->Holidays().Get(12, 13), holiday);
    Undo();
    EXPECT_EQ(dlg->Holidays().Get(12, 13), holiday);
    EXPECT_EQ(Button(ctl::kHoliday)->text(), caption);
    EXPECT_EQ(Files(), before);
    EXPECT_TRUE(Check(0)->isChecked());
    Redo();
    EXPECT_NE(dlg->Holidays().Get(12, 13), holiday);
    const std::vector<JournalEntry> journal = ReadJournal(tmp.Root());
    ASSERT_FALSE(journal.empty());
    EXPECT_EQ(cli::DescribeChange(journal.back()), "2026-12-13: made a working day");
}

TEST_F(UndoWindowTest, WhileARowIsBeingTypedCtrlZUndoesTheTypingOnly)
{
    StartWith({u"未first\t", u"未second\t"});
    Check(1)->click();  // a saved change that must stay
    const std::string saved = Files();
    Text(0)->setFocus();
    Text(0)->end(false);
    Type(Text(0), QStringLiteral("XY"));
    ASSERT_EQ(Text(0)->text(), "firstXY");
    Undo();
    // The edit's own undo: the typing goes and what was there stays, no
    // file was touched.
    EXPECT_EQ(Text(0)->text(), "first");
    EXPECT_EQ(Files(), saved);
    // Once the typing is saved, Ctrl+Z takes back the saved change instead.
    Text(0)->setText("first");
    Type(Text(0), QStringLiteral("Z"));
    Key(Qt::Key_Return);
    ASSERT_NE(Files(), saved);
    Text(0)->setFocus();
    Undo();
    EXPECT_EQ(Files(), saved);
    EXPECT_EQ(Text(0)->text(), "first");
}

TEST_F(UndoWindowTest, AnUndoRefusedNamesTheFileAndChangesNothing)
{
    StartWith({u"未first\t", u"未second\t"});
    Check(0)->click();
    // Written behind the window's back (another computer's sync, a hand edit).
    tmp.Write(kTodayFile, DayRecord(u"未by hand\t"));
    const std::string now = Files();
    Text(0)->setFocus();
    Undo();
    EXPECT_EQ(Files(), now);
    ASSERT_FALSE(prompts.asked.empty());
    EXPECT_TRUE(prompts.asked.back().text.startsWith(QStringLiteral("元に戻せません。")));
    EXPECT_TRUE(prompts.asked.back().text.contains(QString::fromStdString(tmp.Path(kTodayFile))));
}

TEST_F(UndoWindowTest, UndoWorksAcrossTheWindowAndTheTerminalBothWays)
{
    const std::string start = DayRecord(u"未first\t") + DayRecord(u"未second\t");
    tmp.Write(kTodayFile, start);
    // A command ticks a task; the window, started afterwards, takes it back.
    ASSERT_EQ(Terminal({"done", "2026-12-13", "2"}).status, 0);
    ASSERT_NE(TodayFile(), start);
    Start();
    EXPECT_TRUE(Check(1)->isChecked());
    Text(0)->setFocus();
    Undo();
    EXPECT_EQ(TodayFile(), start);
    EXPECT_FALSE(Check(1)->isChecked());
    // The window removes a task; after it closes, the terminal takes it back.
    Text(0)->setFocus();
    Key(Qt::Key_Escape);
    const std::string removed = TodayFile();
    ASSERT_NE(removed, start);
    TearDown();
    const cli::CommandResult undo = Terminal({"undo"});
    EXPECT_EQ(undo.status, 0) << undo.err;
    EXPECT_EQ(undo.out, "taken back: 2026-12-13: removed “first”\n");
    EXPECT_EQ(TodayFile(), start);
    // And what the terminal put back, the window takes back again.
    ASSERT_EQ(Terminal({"redo"}).status, 0);
    EXPECT_EQ(TodayFile(), removed);
    Start();
    Text(0)->setFocus();
    Undo();
    EXPECT_EQ(TodayFile(), start);
    EXPECT_EQ(RowTexts()[0], "first");
}

}  // namespace
}  // namespace mirelan::test

namespace mirelan::test {
namespace {

TEST_F(UndoWindowTest, AnUndoOutOfSightShowsTheListItChangedAndSaysWhatItTookBack)
{
    struct Case {
        const char* name;
        std::vector<std::string> change;  // a terminal command
        bool sideB;                       // the list it changes
        Date day;
        QString row;  // that list's first row after the undo
        QString said;
    };
    const Case cases[] = {
        {"Side B while Side A is shown", {"add", "--side-b", "milk"}, true, {2026, 12, 13}, "",
         QStringLiteral("元に戻しました：Ｂ面に「milk」を追加")},
        {"another day", {"add", "2026-12-20", "dentist"}, false, {2026, 12, 20}, "",
         QStringLiteral("元に戻しました：2026年12月20日に「dentist」を追加")},
        {"the shown day stays", {"done", "2026-12-13", "1"}, false, {2026, 12, 13}, "first",
         QStringLiteral("元に戻しました：2026年12月13日の「first」を完了")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tmp.Write(kTodayFile, DayRecord(u"未first\t"));
        cli::CommandRequest request;
        request.command = c.change.front();
        for (size_t i = 1; i < c.change.size(); ++i) {
            if (c.change[i] == "--side-b") request.sideB = true;
            else request.operands.push_back(c.change[i]);
        }
        const cli::CommandResult made = cli::RunCommand(request, cli::Environment {tmp.Root(), clock, true});
        ASSERT_EQ(made.status, 0) << made.err;
        Start();
        Text(0)->setFocus();
        Undo();
        EXPECT_EQ(qobject_cast<QRadioButton*>(Widget(ctl::kSideB))->isChecked(), c.sideB);
        if (!c.sideB) EXPECT_EQ(dlg->DisplayedDate(), c.day);
        EXPECT_EQ(RowTexts()[0], c.row);
        const auto* status = qobject_cast<QLabel*>(Widget(ctl::kStatus));
        // Shown whole, or cut with "…" where the line is too narrow; the
        // tooltip and a screen reader have all of it.
        const auto shows = [status](const QString& said) {
            const QString shown = status->text();
            EXPECT_EQ(status->toolTip(), said);
            if (shown == said) return;
            EXPECT_TRUE(shown.endsWith(QChar(0x2026)) && said.startsWith(shown.chopped(1)) && shown.size() > 8)
                << shown.toStdString();
        };
        shows(c.said);
        if (const char* dir = std::getenv("MIRELAN_PICTURES"); dir && c.sideB)
            dlg->grab().save(QString::fromLocal8Bit(dir) + "/window-undo-note.png");
        // What a screen reader says of the status line is what it shows.
        EXPECT_EQ(QAccessible::queryAccessibleInterface(Widget(ctl::kStatus))->text(QAccessible::Name), c.said);
        // Put back, the change shows in the same list.
        Redo();
        EXPECT_EQ(qobject_cast<QRadioButton*>(Widget(ctl::kSideB))->isChecked(), c.sideB);
        const QString redone = QString(c.said).replace(QStringLiteral("元に戻しました"), QStringLiteral("やり直しました"));
        shows(redone);
        EXPECT_EQ(QAccessible::queryAccessibleInterface(Widget(ctl::kStatus))->text(QAccessible::Name), redone);
        TearDown();
        fs::remove_all(tmp.Path("TODO"));
        fs::remove_all(tmp.Path(std::string(kJournalDirName)));
    }
}

}  // namespace
}  // namespace mirelan::test
