// The main window from the keyboard alone: every command key against the
// control it stands for, the row keys, the Tab order and where the focus goes
// after a command.

#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QRadioButton>
#include <QTest>

#include <functional>
#include <memory>

#include "calendar/MonthGrid.h"
#include "platform/CodePage.h"
#include "ui/CMoveDateDlg.h"
#include "ui/CalendarGrid.h"
#include "ui/RowNumbers.h"
#include "ui/HelpPage.h"
#include "ui/TaskDlgFixture.h"

using namespace mirelan;
using namespace mirelan::test;

namespace {

std::string DayFile(const Date& d)
{
    char name[40];
    std::snprintf(name, sizeof name, "TODO/todov%04d%02d%02d.txt", d.year, d.month, d.day);
    return name;
}

// Each record becomes one line: the date in eight digits, then the state mark, task, tab and
// remark in code page 932. The caller supplies the mark and the tab as part of the record.
std::string Records(const Date& d, const std::vector<std::u16string>& records)
{
    char date[16];
    std::snprintf(date, sizeof date, "%04d%02d%02d", d.year, d.month, d.day);
    std::string bytes;
    for (const auto& r : records) bytes += date + EncodeCp932(r) + "\n";
    return bytes;
}

// Numbered from 1, so on the first page row r shows task r + 1: row 1, which most of the tests
// below work on, holds task2.
std::vector<std::u16string> Tasks(int n)
{
    std::vector<std::u16string> tasks;
    for (int i = 1; i <= n; ++i) tasks.push_back(u"未task" + QString::number(i).toStdU16String() + u"\tr");
    return tasks;
}

// One window over a root of its own, started on `today` with twelve tasks on
// that day, two the day before and one on Side B, row 1 current and typed in.
struct Session {
    TempRoot root;
    FakeClock clock;
    FakePrompts prompts;
    // Declared last and so destroyed first, while the folder, clock and prompts it was built with
    // still exist.
    std::unique_ptr<CTaskDlg> window;

    explicit Session(const Date& today) : clock(today)
    {
        root.Write(DayFile(today), Records(today, Tasks(12)));
        // PreviousDay takes care of month and year ends, so a session can start on any date.
        const Date before = PreviousDay(today);
        root.Write(DayFile(before), Records(before, {u"未yesterday\t", u"完done\t"}));
        root.Write("TODO/todow.txt", "YYYYMMDD" + EncodeCp932(u"未undated\t") + "\n");
        // Both years have a line because one case steps from 2026 into 2027. The 14 December
        // listed for 2026 is the day right after kDec13.
        root.Write("TODO/holiday.txt", "2026,1/1,12/14,\n2027,1/1,1/11,\n");
        // The destination dialog, when asked: a day later than it offers.
        prompts.onDialog = [](QDialog& d) {
            auto* ask = qobject_cast<CMoveDateDlg*>(&d);
            // Any other dialog counts as accepted without being operated; its name is still
            // recorded in prompts.dialogs for Outcome to compare.
            if (!ask) return int(QDialog::Accepted);
            ask->OnSpin(1);
            ask->OnOK();
            return ask->result();
        };
        window = std::make_unique<CTaskDlg>(root.Root(), clock, prompts);
        window->OnInitDialog();
        window->activateWindow();
        // Key sends to the widget with the focus, and that is in this window only once the window
        // is active.
        EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
        QTest::mouseClick(Control(ctl::kRowText[1]), Qt::LeftButton);
        // Leaves an edit that no save has seen yet, so each command also has to deal with text
        // still being typed. Row 1 then reads "task2 typed".
        static_cast<QLineEdit*>(Control(ctl::kRowText[1]))->insert(" typed");
    }
    // g_closing outlives a Session, so it goes back to 0 here; otherwise a case that closes its
    // window could affect the sessions after it.
    ~Session() { g_closing = 0; }

    QWidget* Control(int id) const { return window->Control(id); }
    void Click(int id) const { QTest::mouseClick(Control(id), Qt::LeftButton); }
    // The cell is worked out from the month of the given day, so it is the right one only while
    // the calendar shows that month. To reach a day of another month, turn the calendar first.
    void Cell(const Date& day) const { window->Commands().OnDayCell(LayOutMonth(day.year, day.month).CellOfDay(day.day)); }
    void Key(QKeyCombination key) const
    {
        // Goes where a real key press would go, to the focused widget, and to the window itself
        // when nothing has the focus.
        QWidget* target = QApplication::focusWidget();
        QTest::keyClick(target ? target : window.get(), key.key(), key.keyboardModifiers());
    }

    // Everything a command can change that the user sees or keeps.
    std::string Outcome() const
    {
        std::string out = root.Snapshot();
        // How a command's saves group into changes is the undo journal's own
        // concern, tested there; it is the last entry of the folder.
        out = out.substr(0, out.find("undo-journal"));
        for (const MessageRequest& m : prompts.asked) out += "box: " + m.text.toStdString() + "\n";
        for (const QString& d : prompts.dialogs) out += "dialog: " + d.toStdString() + "\n";
        for (const QUrl& u : prompts.documents) out += "document: " + u.toString().toStdString() + "\n";
        const Date shown = window->DisplayedDate();
        const Date cal = window->CalendarPosition();
        out += "shown " + std::to_string(shown.year) + "-" + std::to_string(shown.month) + "-" +
               std::to_string(shown.day) + ", calendar " + std::to_string(cal.year) + "-" +
               std::to_string(cal.month) + "-" + std::to_string(cal.day) + "\n";
        // Visibility is part of the outcome because closing the window may change nothing else
        // that is compared here.
        out += "side A " + std::to_string(static_cast<QRadioButton*>(Control(ctl::kSideA))->isChecked()) +
               ", visible " + std::to_string(window->isVisible()) + ", current row " +
               std::to_string(window->Rows().CurrentRow()) + "\n";
        for (int r = 0; r < ctl::kRows; ++r) {
            const auto i = static_cast<size_t>(r);
            // The row number is included so that two pages with the same texts, such as empty
            // ones, still differ.
            out += window->Rows().m_rowLabel->Text(r).toStdString() + " " +
                   std::to_string(static_cast<QCheckBox*>(Control(ctl::kRowCheck[i]))->isChecked()) + " " +
                   static_cast<QLineEdit*>(Control(ctl::kRowText[i]))->text().toStdString() + "\n";
        }
        return out;
    }
};

// One command done in two ways. Each way runs in a Session of its own, and the two outcomes are
// compared as text, so a case needs no expected result written down.
struct KeyCase {
    const char* name;
    Date today;
    // Brings the window to a state in which the command has something to do, such as paging down
    // before Page Up is tried.
    std::function<void(Session&)> before;  // the same in both runs
    std::function<void(Session&)> byMouse;
    QKeyCombination key;
    int tooltipOf;  // the control whose tooltip names the key, or 0
};

const Date kDec13 {2026, 12, 13};

}  // namespace

TEST(Keyboard, EachCommandKeyDoesWhatItsControlDoesWithTheSameFilesWritten)
{
    const auto nothing = [](Session&) {};
    // Makes a step from a control's id. The inner lambda copies the id, since the parameter is
    // gone when the step runs.
    const auto click = [](int id) { return [id](Session& run) { run.Click(id); }; };
    // Starting states are picked so that the key has an effect: Ctrl+Home starts from another day,
    // as on today it would have nowhere to go. Alt+Up starts in January, so it has to step back
    // into December of the year before.
    const KeyCase cases[] = {
        {"Ctrl+Enter ticks the current row", kDec13, nothing, click(ctl::kRowCheck[1]), Qt::CTRL | Qt::Key_Return, 0},
        {"keypad Ctrl+Enter", kDec13, nothing, click(ctl::kRowCheck[1]), QKeyCombination(Qt::ControlModifier | Qt::KeypadModifier, Qt::Key_Enter), 0},
        {"Space on a row's box", kDec13, [](Session& run) { run.Control(ctl::kRowCheck[1])->setFocus(); },
         click(ctl::kRowCheck[1]), QKeyCombination(Qt::Key_Space), 0},
        {"Page Down", kDec13, nothing, click(ctl::kScrollDown), QKeyCombination(Qt::Key_PageDown), ctl::kScrollDown},
        {"Page Up", kDec13, [](Session& run) { run.Key(QKeyCombination(Qt::Key_PageDown)); }, click(ctl::kScrollUp),
         QKeyCombination(Qt::Key_PageUp), ctl::kScrollUp},
        {"Alt+Left, onto a day with a file", kDec13, nothing, [](Session& run) { run.Cell({2026, 12, 12}); },
         Qt::ALT | Qt::Key_Left, 0},
        {"Alt+Right", kDec13, nothing, [](Session& run) { run.Cell({2026, 12, 14}); }, Qt::ALT | Qt::Key_Right, 0},
        {"Alt+Right into the next year", {2026, 12, 31}, nothing,
         [](Session& run) {
             // The calendar still shows December here, and Cell needs January on show before it
             // can pick the first.
             run.Click(ctl::kNextMonth);
             run.Cell({2027, 1, 1});
         },
         Qt::ALT | Qt::Key_Right, 0},
        {"Alt+Left from Side B", kDec13, [](Session& run) { run.Click(ctl::kSideB); },
         [](Session& run) { run.Cell({2026, 12, 12}); }, Qt::ALT | Qt::Key_Left, 0},
        {"Alt+Up", {2026, 1, 5}, nothing, click(ctl::kPrevMonth), Qt::ALT | Qt::Key_Up, ctl::kPrevMonth},
        {"Alt+Down", kDec13, nothing, click(ctl::kNextMonth), Qt::ALT | Qt::Key_Down, ctl::kNextMonth},
        {"Ctrl+Home, from another day", kDec13, [](Session& run) { run.Cell({2026, 12, 12}); }, click(ctl::kToday),
         Qt::CTRL | Qt::Key_Home, ctl::kToday},
        {"F5", kDec13, nothing, click(ctl::kRedisplay), QKeyCombination(Qt::Key_F5), ctl::kRedisplay},
        {"Ctrl+B to Side B", kDec13, nothing, click(ctl::kSideB), Qt::CTRL | Qt::Key_B, 0},
        {"Ctrl+B back to Side A", kDec13, [](Session& run) { run.Click(ctl::kSideB); }, click(ctl::kSideA),
         Qt::CTRL | Qt::Key_B, 0},
        {"Ctrl+Shift+B", kDec13, nothing, click(ctl::kMoveOtherSide), Qt::CTRL | Qt::SHIFT | Qt::Key_B,
         ctl::kMoveOtherSide},
        {"Ctrl+Shift+B from Side B", kDec13,
         [](Session& run) {
             // Row 0 has to be made current by a click, as Side B holds a single task and that is
             // where it stands.
             run.Click(ctl::kSideB);
             QTest::mouseClick(run.Control(ctl::kRowText[0]), Qt::LeftButton);
         },
         click(ctl::kMoveOtherSide), Qt::CTRL | Qt::SHIFT | Qt::Key_B, ctl::kMoveOtherSide},
        {"Ctrl+M", kDec13, nothing, click(ctl::kCarryForward), Qt::CTRL | Qt::Key_M, ctl::kCarryForward},
        {"Ctrl+M on Side B does nothing", kDec13, [](Session& run) { run.Click(ctl::kSideB); },
         click(ctl::kCarryForward), Qt::CTRL | Qt::Key_M, 0},
        {"Ctrl+Shift+M is Alt with the click", kDec13, nothing,
         [](Session& run) {
             // The modifier comes from this source and not from the click, so the mouse run acts
             // as if Alt were held. The key run keeps the ordinary source and must get the same
             // result from the shortcut alone.
             run.window->Moves().SetModifierSource([] { return Qt::KeyboardModifiers(Qt::AltModifier); });
             run.Click(ctl::kCarryForward);
         },
         Qt::CTRL | Qt::SHIFT | Qt::Key_M, ctl::kCarryForward},
        {"F1", kDec13, nothing, click(ctl::kHelp), QKeyCombination(Qt::Key_F1), ctl::kHelp},
        {"Ctrl+Q", kDec13, nothing, click(ctl::kClose), Qt::CTRL | Qt::Key_Q, ctl::kClose},
        {"Ctrl+,", kDec13, nothing, click(ctl::kSettings), Qt::CTRL | Qt::Key_Comma, ctl::kSettings},
    };
    // The mouse session is finished before the key session is built. Building the second waits for
    // its window to be active, so the key press cannot land in the first one.
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.name);
        Session mouse(c.today);
        c.before(mouse);
        c.byMouse(mouse);
        Session keys(c.today);
        c.before(keys);
        // Taken after the preparing step, so a difference from it is due to the key alone.
        const std::string before = keys.Outcome();
        keys.Key(c.key);
        EXPECT_EQ(keys.Outcome(), mouse.Outcome());
        // Without this, a key that did nothing would pass wherever its control did nothing either.
        // The words in the case's name switch the check off, so keep them when renaming such a
        // case.
        if (std::string(c.name).find("does nothing") == std::string::npos) {
            EXPECT_NE(keys.Outcome(), before) << "the key did something";
        }
        if (c.tooltipOf != 0) {
            // Written in the platform's own notation, which the tooltip has to use as well.
            const QString key = QKeySequence(c.key).toString(QKeySequence::NativeText);
            EXPECT_TRUE(keys.Control(c.tooltipOf)->toolTip().contains(key)) << keys.Control(c.tooltipOf)->toolTip().toStdString();
        }
    }
}

TEST(Keyboard, RightClickOnCarryForwardOpensTheDestinationDialogAsAltClickDoes)
{
    Session altClick(kDec13);
    altClick.window->Moves().SetModifierSource([] { return Qt::KeyboardModifiers(Qt::AltModifier); });
    altClick.Click(ctl::kCarryForward);
    Session rightClick(kDec13);
    QWidget* carry = rightClick.Control(ctl::kCarryForward);
    // Built by hand and sent straight to the button, with its centre given both in its own and in
    // screen coordinates.
    QContextMenuEvent menu(QContextMenuEvent::Mouse, carry->rect().center(), carry->mapToGlobal(carry->rect().center()));
    QApplication::sendEvent(carry, &menu);
    EXPECT_EQ(rightClick.prompts.dialogs, std::vector<QString> {"CMoveDateDlg"});
    EXPECT_EQ(rightClick.Outcome(), altClick.Outcome());
    // The dialog offered 14 December and OnSpin(1) made it the 15th. The moved record carries "
    // typed", so the unsaved edit went along with its task.
    EXPECT_EQ(rightClick.root.Read("TODO/todov20261215.txt"), Records({2026, 12, 15}, {u"未task2 typed\tr"}))
        << "the dialog's choice, a day after the one it offered";

    // On Side B the button is disabled, and so is its right click.
    Session sideB(kDec13);
    sideB.Click(ctl::kSideB);
    QWidget* disabled = sideB.Control(ctl::kCarryForward);
    QTest::mouseClick(disabled, Qt::RightButton);
    // The same event is sent directly as well, so the check does not depend on whether a right
    // click produces a context menu event.
    QApplication::sendEvent(disabled, &menu);
    EXPECT_TRUE(sideB.prompts.dialogs.empty());
}

TEST_F(TaskDlgTest, UpAndDownMoveBetweenRowsInTheirColumnAndTurnPagesAtTheEnds)
{
    // With ten rows to a page, 25 tasks fill two pages and half of a third, whose slots run from
    // 21 to 30.
    StartWith(Tasks(25));
    struct Step {
        const char* name;
        int key;
        int focusRow;
        int firstSlot;  // the page, by its first row's number
    };
    // Starts in the remark column of the ninth row, one above the last, so the first Down stays on
    // the page and the second has to turn it.
    QTest::mouseClick(Remark(8), Qt::LeftButton);
    const Step steps[] = {
        {"down within the page", Qt::Key_Down, 9, 1},
        {"down from the last row turns the page", Qt::Key_Down, 0, 11},
        {"up from the first row turns it back", Qt::Key_Up, 9, 1},
        {"up again", Qt::Key_Up, 8, 1},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        Key(s.key);
        EXPECT_EQ(QApplication::focusWidget(), Remark(s.focusRow)) << "the remark column stays";
        EXPECT_EQ(dlg->Rows().CurrentRow(), s.focusRow);
        EXPECT_EQ(dlg->Rows().RowColor(s.focusRow), kYellow);
        EXPECT_EQ(Label(0)->text().toInt(), s.firstSlot);
    }
    // Up on the first slot and Down on the last go nowhere.
    QTest::mouseClick(Check(0), Qt::LeftButton);
    Check(0)->setChecked(false);  // the click ticked it; only its focus matters here
    // More presses than needed, to show that Up on slot 1 neither wraps round nor leaves the row.
    for (int i = 0; i < 8; ++i) Key(Qt::Key_Up);
    EXPECT_EQ(QApplication::focusWidget(), Check(0));
    EXPECT_EQ(Label(0)->text().toInt(), 1);
    // Slot 30 is 29 presses away from slot 1, so the last eleven have nowhere to go. Slots 26 to
    // 30 hold no task, yet the keys reach them.
    for (int i = 0; i < 40; ++i) Key(Qt::Key_Down);
    EXPECT_EQ(QApplication::focusWidget(), Check(9));
    EXPECT_EQ(Label(9)->text().toInt(), 30);
    EXPECT_EQ(dlg->Rows().CurrentRow(), 9);
}

TEST_F(TaskDlgTest, TabWalksRowsSidesMovesCommandsAndCalendarAndShiftTabWalksBack)
{
    Start();
    std::vector<QWidget*> expected;
    for (int r = 0; r < ctl::kRows; ++r) expected.insert(expected.end(), {Check(r), Text(r), Remark(r)});
    // Side B is not listed: the two side buttons form one group, and Tab stops only at the checked
    // one.
    for (int id : {ctl::kScrollUp, ctl::kScrollDown, ctl::kSideA, ctl::kCarryForward, ctl::kMoveOtherSide,
                   ctl::kToday, ctl::kRedisplay, ctl::kVersion, ctl::kSettings, ctl::kHelp, ctl::kThemes,
                   ctl::kHoliday, ctl::kClose, ctl::kPrevMonth, ctl::kNextMonth})
        expected.push_back(Widget(id));
    expected.push_back(dlg->Month().m_cells);
    Check(0)->setFocus(Qt::TabFocusReason);
    // Holds the starting widget too, so after as many presses as there are stops it is one longer
    // than expected; that is why cycle repeats Check(0) at its end.
    std::vector<QWidget*> forward {QApplication::focusWidget()};
    for (size_t i = 0; i < expected.size(); ++i) {
        Key(Qt::Key_Tab);
        forward.push_back(QApplication::focusWidget());
    }
    std::vector<QWidget*> cycle = expected;
    cycle.push_back(Check(0));
    EXPECT_EQ(forward, cycle) << "and from the last back to the first";

    std::vector<QWidget*> backward;
    // The start is not recorded this time. The first press goes from Check(0) round to the
    // calendar and the last one comes back to Check(0), which is exactly the reversed list.
    for (size_t i = 0; i < expected.size(); ++i) {
        // Qt reports Shift+Tab as Key_Backtab with Shift held, so that is what is sent.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        backward.push_back(QApplication::focusWidget());
    }
    std::vector<QWidget*> reversed(expected.rbegin(), expected.rend());
    EXPECT_EQ(backward, reversed);
}

TEST_F(TaskDlgTest, AfterACommandTheFocusIsInTheCurrentRowsTaskEdit)
{
    StartWith(Tasks(12));
    // The order matters, as all the buttons act on one window: next page and next month are
    // followed by their opposites, and the move to Side B, which takes a task out of the list,
    // comes last.
    const std::pair<const char*, int> buttons[] = {
        {"version", ctl::kVersion}, {"settings", ctl::kSettings}, {"themes", ctl::kThemes},
        {"help", ctl::kHelp},       {"next page", ctl::kScrollDown}, {"previous page", ctl::kScrollUp},
        {"next month", ctl::kNextMonth}, {"previous month", ctl::kPrevMonth}, {"holiday", ctl::kHoliday},
        {"to Side B", ctl::kMoveOtherSide},
    };
    for (const auto& [name, id] : buttons) {
        SCOPED_TRACE(name);
        // Begins in the remark edit, so finding the focus in the task edit afterwards shows that
        // the command put it there and did not just leave it alone.
        QTest::mouseClick(Remark(3), Qt::LeftButton);
        QTest::mouseClick(Button(id), Qt::LeftButton);
        EXPECT_EQ(QApplication::focusWidget(), Text(3));
        EXPECT_EQ(dlg->Rows().CurrentRow(), 3);
        EXPECT_EQ(dlg->Rows().RowColor(3), kYellow);
    }
    // Space on a button reached by Tab presses it.
    Button(ctl::kVersion)->setFocus(Qt::TabFocusReason);
    // The buttons pressed above have left their own dialogs in the list.
    prompts.dialogs.clear();
    Key(Qt::Key_Space);
    EXPECT_EQ(prompts.dialogs, std::vector<QString> {"CAboutDlg"});
    EXPECT_EQ(QApplication::focusWidget(), Text(3));
}

TEST(Keyboard, HelpPageListsEveryKey)
{
    const QString page = FindHelpPage(QCoreApplication::applicationDirPath());
    QFile file(page);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << page.toStdString();
    const QString html = QString::fromUtf8(file.readAll());
    // Each name is looked for as a complete kbd element, so "Up" is not satisfied by "Alt+Up", nor
    // "Tab" by "Shift+Tab".
    for (const char* key : {"Ctrl+Enter", "Space", "Up", "Down", "PgUp", "PgDown", "Tab", "Shift+Tab", "Alt+Left",
                            "Alt+Right", "Alt+Up", "Alt+Down", "Ctrl+Home", "F5", "Ctrl+B", "Ctrl+Shift+B", "Ctrl+M",
                            "Ctrl+Shift+M", "F1", "Ctrl+Q", "Ctrl+,"})
        EXPECT_TRUE(html.contains(QStringLiteral("<kbd>%1</kbd>").arg(QString::fromUtf8(key)))) << key;
}
