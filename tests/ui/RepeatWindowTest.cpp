// Repeating tasks in the window: the occurrences written at start-up and when
// a later day is shown, and the mark on their rows that a screen reader names.

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

#include <filesystem>
#include <functional>
#include <memory>

#include "calendar/DateMath.h"
#include "calendar/RepeatChoice.h"
#include "platform/CodePage.h"
#include "storage/ChangeJournal.h"
#include "ui/CRepeatDlg.h"
#include "ui/RepeatActions.h"
#include "ui/CalendarGrid.h"
#include "ui/RowNumbers.h"
#include "ui/TaskDlgFixture.h"

using namespace mirelan;
using mirelan::test::DayRecord;
using mirelan::test::TempRoot;
namespace fs = std::filesystem;

namespace {

// Start returns before the week's files are written, so tests that look at those later days call
// Settle first.
class RepeatWindowTest : public test::TaskDlgTest {
protected:
    bool Marked(int r) const { return dlg->Rows().m_rowLabel->Repeats(r); }
    // The rest of the coming week is written once the window is drawn.
    void Settle()
    {
        // qWaitFor runs the event loop meanwhile, which the pending write needs, and gives up
        // after 3 seconds. A failed ASSERT leaves Settle only, not the test that called it.
        ASSERT_TRUE(QTest::qWaitFor([this] { return !dlg->Occurrences().WeekPending(); }, 3000));
    }
};

}  // namespace

TEST_F(RepeatWindowTest, OccurrencesAreWrittenAndMarked)
{
    // The first column says how the task repeats, the third holds the first day, and the last two
    // are the task and its remark, which the rows below must show.
    tmp.Write("TODO/repeat.txt", EncodeCp932(u"daily\tnone\t20261201\t-\t-\t-\t日報\t朝\n"));
    StartWith({u"未買い物\t"});
    // Today's occurrence is in the first frame; the week's come after it.
    EXPECT_TRUE(dlg->Occurrences().WeekPending());
    Settle();
    ASSERT_EQ(Text(1)->text(), QStringLiteral("日報"));
    EXPECT_EQ(Remark(1)->text(), QStringLiteral("朝"));
    EXPECT_TRUE(Marked(1));
    EXPECT_FALSE(Marked(0)) << "a task typed by hand is no occurrence";
    EXPECT_FALSE(Marked(2));
    EXPECT_EQ(Label(1)->text(), QStringLiteral("2")) << "the number stays as it was";
    QAccessibleInterface* spoken = QAccessible::queryAccessibleInterface(Text(1));
    ASSERT_NE(spoken, nullptr);
    EXPECT_EQ(spoken->text(QAccessible::Name), QStringLiteral("2行目 タスク（繰り返し）"));
    EXPECT_EQ(QAccessible::queryAccessibleInterface(Text(0))->text(QAccessible::Name), QStringLiteral("1行目 タスク"));

    // The coming week is written at start-up, not beyond it.
    EXPECT_TRUE(tmp.Exists("TODO/todov20261220.txt"));
    // Today is the 13th, so the week ends on the 20th; the 28th is well outside it.
    EXPECT_FALSE(tmp.Exists("TODO/todov20261228.txt"));
    // A later day's list gets its occurrence when it is shown, once.
    ClickCell(dlg->Month().m_cells->CellOfDay(28));
    EXPECT_EQ(Text(0)->text(), QStringLiteral("日報"));
    EXPECT_TRUE(Marked(0));
    // Leaving the 28th and coming back loads it a second time. The whole file is compared, so a
    // second copy of the occurrence would show.
    ClickCell(dlg->Month().m_cells->CellOfDay(27));
    ClickCell(dlg->Month().m_cells->CellOfDay(28));
    EXPECT_EQ(tmp.Read("TODO/todov20261228.txt"), "20261228" + EncodeCp932(u"未日報\t朝\n"));

    // Edited, the row is the user's task and loses the mark at the next load.
    Text(0)->setText(QStringLiteral("日報（午後）"));
    // The click on another day saves the edit and the click back loads it, which is when the mark
    // is worked out anew.
    ClickCell(dlg->Month().m_cells->CellOfDay(27));
    ClickCell(dlg->Month().m_cells->CellOfDay(28));
    EXPECT_EQ(Text(0)->text(), QStringLiteral("日報（午後）"));
    EXPECT_FALSE(Marked(0));
}

// The week written after the first frame leaves the shown list alone, typing
// not yet saved included.
TEST_F(RepeatWindowTest, TheWeekWrittenAfterTheFrameLeavesTheShownListAlone)
{
    tmp.Write("TODO/repeat.txt", EncodeCp932(u"daily\tnone\t20261201\t-\t-\t-\t日報\t\n"));
    StartWith({u"未買い物\t"});
    ASSERT_TRUE(dlg->Occurrences().WeekPending());
    // Row 2 is the first free one: the task typed by hand has row 0 and today's occurrence row 1.
    Text(2)->setFocus();
    Type(Text(2), QStringLiteral("牛乳"));
    Settle();
    EXPECT_TRUE(tmp.Exists("TODO/todov20261220.txt"));
    EXPECT_EQ(Text(2)->text(), QStringLiteral("牛乳"));
    // Stores the typed row now instead of waiting for the typing pause to run out, so the file can
    // be compared at once.
    dlg->List().FinishEdit();
    EXPECT_EQ(TodayFile(), DayRecord(u"未買い物\t") + DayRecord(u"未日報\t") + DayRecord(u"未牛乳\t"));
}

// The rules file's own problems are told in the window's language, once.
TEST_F(RepeatWindowTest, TheRulesFilesProblemsAreToldInJapanese)
{
    tmp.Write("TODO/repeat.txt", "garbage line\n" + EncodeCp932(u"daily\tnone\t20261201\t-\t-\t-\t日報\t\n"));
    Start();
    ASSERT_EQ(prompts.asked.size(), 1u);
    EXPECT_EQ(prompts.asked[0].text, QStringLiteral("繰り返しのタスクのファイル「%1」の 1 行目は読めないため、書き換えずに残しています：garbage line")
                                         .arg(QString::fromStdString(tmp.Path("TODO/repeat.txt"))));
    EXPECT_EQ(Text(0)->text(), QStringLiteral("日報")) << "the rule after the damage still works";
    // Called by hand to end the first window inside the test. gtest calls it again afterwards, so
    // the fixture's TearDown has to bear a second call.
    TearDown();

    TempRoot elsewhere;
    // The linked file holds a valid rule, so the refusal can only be about the link itself.
    elsewhere.Write("rules.txt", "daily\tnone\t20261201\t-\t-\t-\tx\t\n");
    // create_symlink fails if the name is taken, so the old rules file goes first.
    fs::remove(tmp.Path("TODO/repeat.txt"));
    fs::create_symlink(elsewhere.Path("rules.txt"), tmp.Path("TODO/repeat.txt"));
    prompts.asked.clear();
    Start();
    ASSERT_EQ(prompts.asked.size(), 1u);
    EXPECT_NE(prompts.asked[0].text.indexOf(QStringLiteral("が通常のファイルではない（リンクかフォルダー）ため")), -1)
        << prompts.asked[0].text.toStdString();
    EXPECT_EQ(elsewhere.Read("rules.txt"), "daily\tnone\t20261201\t-\t-\t-\tx\t\n");
}

namespace {

// The "繰り返し…" dialog, played through the dialog seam: `play` sets its
// controls and presses its buttons, as the user would.
class RepeatDialogTest : public RepeatWindowTest {
protected:
    // Sets the handler that runs when the window opens a dialog, so Play comes before the key or
    // menu that opens it. `play` is captured by copy because the handler outlives this call.
    // Another kind of dialog is rejected untouched. The result handed back is what the played
    // buttons left, 0 if none of them closed the dialog.
    void Play(std::function<void(CRepeatDlg&)> play)
    {
        prompts.onDialog = [play](QDialog& d) {
            auto* repeat = qobject_cast<CRepeatDlg*>(&d);
            if (!repeat) return int(QDialog::Rejected);
            play(*repeat);
            return repeat->result();
        };
    }
    // The key goes to the widget with the focus, or to the window when none has it, so tests focus
    // a row first to choose the task it acts on.
    void CtrlKey(Qt::Key key)
    {
        QWidget* target = QApplication::focusWidget();
        QTest::keyClick(target ? target : dlg.get(), key, Qt::ControlModifier);
    }
    // Returns the name of the first label tied to the widget, or an empty string if it has none.
    static QString LabelOf(QWidget* w)
    {
        QAccessibleInterface* spoken = QAccessible::queryAccessibleInterface(w);
        for (const auto& [label, relation] : spoken->relations(QAccessible::Label)) return label->text(QAccessible::Name);
        return {};
    }
    QString Status() const { return qobject_cast<QLabel*>(Widget(ctl::kStatus))->toolTip(); }
    static void Choose(CRepeatDlg& d, RepeatChoice::Kind kind)
    {
        // Uses the kind's number as the list index, so the list's entries must stand in the order
        // of RepeatChoice::Kind.
        d.KindList()->setCurrentIndex(static_cast<int>(kind));
    }
    static std::string Rules(const TempRoot& t) { return t.Read("TODO/repeat.txt"); }
    // Counts the encoded text wherever it stands in the file, so open and ticked records count
    // alike.
    static int Copies(const TempRoot& t, const char* file, const std::u16string& text)
    {
        const std::string bytes = t.Read(file);
        const std::string needle = EncodeCp932(text);
        int n = 0;
        for (size_t at = bytes.find(needle); at != std::string::npos; at = bytes.find(needle, at + 1)) ++n;
        return n;
    }
};

}  // namespace

TEST_F(RepeatDialogTest, MakesARuleThatShowsItsMarkAndIsTakenBackByUndo)
{
    StartWith({u"未ゴミ出し\t燃える", u"未買い物\t"});
    QStringList previews;
    // The checks and clicks in here run inside CtrlKey below, while the dialog is open. The
    // previews are gathered by reference and compared afterwards.
    Play([&previews](CRepeatDlg& d) {
        EXPECT_EQ(d.EndButton(), nullptr) << "a task that is no occurrence has no rule to end";
        EXPECT_EQ(d.FirstText()->text(), QStringLiteral("2026/12/13"));
        // Named for a screen reader.
        // A list is named by its label, as a screen reader on this desktop
        // takes a list's own name to be its current text.
        EXPECT_EQ(LabelOf(d.KindList()), QStringLiteral("繰り返し方(K)"));
        EXPECT_EQ(LabelOf(d.ShiftList()), QStringLiteral("休日のとき(H)"));
        EXPECT_EQ(LabelOf(d.FirstText()), QStringLiteral("開始日(S)"));
        EXPECT_EQ(QAccessible::queryAccessibleInterface(d.WeekdayBox(kThursday))->text(QAccessible::Name),
                  QStringLiteral("木曜日"));
        // The preview follows the choices: the 25th or the working day
        // before (25 April 2027 is a Sunday).
        Choose(d, RepeatChoice::Kind::MonthlyDay);
        d.DayBox()->setValue(25);
        d.ShiftList()->setCurrentIndex(1);
        previews << d.Preview()->text();
        // Weekly with no weekday is refused and the dialog stays open.
        Choose(d, RepeatChoice::Kind::Weekly);
        // 13 December 2026 is a Sunday and the dialog starts with that weekday ticked, so clearing
        // it leaves none.
        d.WeekdayBox(kSunday)->setChecked(false);
        previews << d.Preview()->text();
        d.OnOK();
        EXPECT_EQ(d.result(), 0);
        d.WeekdayBox(kSunday)->setChecked(true);
        d.WeekdayBox(kThursday)->setChecked(true);
        previews << d.Preview()->text();
        EXPECT_FALSE(d.ShiftList()->isEnabled()) << "a weekly rule has no shift";
        d.OnOK();
    });
    Text(0)->setFocus();
    CtrlKey(Qt::Key_R);
    ASSERT_EQ(prompts.dialogs, std::vector<QString> {QStringLiteral("CRepeatDlg")});
    ASSERT_EQ(previews.size(), 3);
    // Only the last date moves: 25 April is a Sunday, so the working day before it is Friday the
    // 23rd.
    EXPECT_EQ(previews[0], QStringLiteral("2026/12/25 (金)\n2027/01/25 (月)\n2027/02/25 (木)\n2027/03/25 (木)\n2027/04/23 (金)"));
    EXPECT_EQ(previews[1], QStringLiteral("曜日を一つ以上選んでください。"));
    // The first day counts when it fits the choice: the 13th is a Sunday and heads the list, then
    // comes Thursday the 17th.
    EXPECT_EQ(previews[2], QStringLiteral("2026/12/13 (日)\n2026/12/17 (木)\n2026/12/20 (日)\n2026/12/24 (木)\n2026/12/27 (日)"));
    ASSERT_EQ(prompts.asked.size(), 1u);
    EXPECT_EQ(prompts.asked[0].text, QStringLiteral("曜日を一つ以上選んでください。"));

    // Thursday stands before Sunday in the file although Sunday was ticked first.
    EXPECT_NE(Rules(tmp).find("weekly:thu,sun\tnone\t20261213\t-\t"), std::string::npos) << Rules(tmp);
    EXPECT_TRUE(Marked(0));
    EXPECT_FALSE(Marked(1));
    EXPECT_EQ(QAccessible::queryAccessibleInterface(Text(0))->text(QAccessible::Name), QStringLiteral("1行目 タスク（繰り返し）"));
    EXPECT_EQ(Copies(tmp, kTodayFile, u"ゴミ出し"), 1) << "the row's own task is the day's occurrence, not doubled";
    EXPECT_EQ(tmp.Read("TODO/todov20261217.txt"), "20261217" + EncodeCp932(u"未ゴミ出し\t燃える\n"));
    EXPECT_EQ(Status(), QStringLiteral("繰り返しにしました：毎週木日「ゴミ出し」"));
    EXPECT_EQ(dlg->Rows().CurrentRow(), 0);

    // One undo takes back the whole step: the rule, the file written ahead for the 17th and the
    // mark. The task typed by hand was there before the rule and stays.
    CtrlKey(Qt::Key_Z);
    EXPECT_FALSE(tmp.Exists("TODO/repeat.txt"));
    EXPECT_FALSE(tmp.Exists("TODO/todov20261217.txt"));
    EXPECT_EQ(Copies(tmp, kTodayFile, u"ゴミ出し"), 1);
    EXPECT_FALSE(Marked(0));
    EXPECT_EQ(Status(), QStringLiteral("元に戻しました：「ゴミ出し」の繰り返しの設定"));
    CtrlKey(Qt::Key_Y);
    EXPECT_TRUE(tmp.Exists("TODO/todov20261217.txt"));
    EXPECT_TRUE(Marked(0)) << "put back, the rule marks its row again";
}

TEST_F(RepeatDialogTest, TheRowMenuOpensItAndCancelChangesNothing)
{
    StartWith({u"未日報\t"});
    // The menu belongs to the caller, hence the unique_ptr. The action is looked up by its object
    // name, so a change of its text does not break the search.
    std::unique_ptr<QMenu> menu(dlg->Repeats().RowMenu(0, Remark(0)));
    QAction* repeat = menu->findChild<QAction*>(QStringLiteral("repeat"));
    ASSERT_NE(repeat, nullptr);
    EXPECT_EQ(repeat->text(), QStringLiteral("繰り返し(&R)…"));
    EXPECT_TRUE(repeat->isEnabled());
    std::unique_ptr<QMenu> empty(dlg->Repeats().RowMenu(3, Text(3)));
    EXPECT_FALSE(empty->findChild<QAction*>(QStringLiteral("repeat"))->isEnabled()) << "a row without a task";

    Play([](CRepeatDlg& d) { d.reject(); });
    repeat->trigger();
    // Lets anything the action queued run before the checks.
    QCoreApplication::processEvents();
    EXPECT_EQ(prompts.dialogs, std::vector<QString> {QStringLiteral("CRepeatDlg")});
    EXPECT_FALSE(tmp.Exists("TODO/repeat.txt"));
    EXPECT_FALSE(tmp.Exists(std::string(kJournalDirName))) << "no change to take back";
}

TEST_F(RepeatDialogTest, ChangesTheRuleOfAnOccurrenceAndUndoGivesTheOldOneBack)
{
    tmp.Write("TODO/repeat.txt", EncodeCp932(u"daily\tnone\t20261201\t-\t-\t-\t日報\t\n"));
    Start();
    Settle();
    ASSERT_TRUE(Marked(0));
    // The user ticked the occurrence of the 17th (Thursday) and deleted the
    // 19th's (Saturday).
    tmp.Write("TODO/todov20261217.txt", "20261217" + EncodeCp932(u"済日報\t\n"));
    // Both changes are made on disk after Settle has written the week; earlier there might be no
    // file to remove here.
    fs::remove(tmp.Path("TODO/todov20261219.txt"));
    // Read after start-up, so undo is measured against the file as the window left it, not against
    // the line written above.
    const std::string rulesBefore = Rules(tmp);
    Play([](CRepeatDlg& d) {
        ASSERT_NE(d.EndButton(), nullptr);
        EXPECT_EQ(d.KindList()->currentIndex(), static_cast<int>(RepeatChoice::Kind::Daily));
        EXPECT_EQ(d.FirstText()->text(), QStringLiteral("2026/12/01"));
        // From daily to working days: of the written week the 19th and 20th are Saturday and
        // Sunday, while Friday the 18th fits and keeps its single copy.
        Choose(d, RepeatChoice::Kind::Workdays);
        d.OnOK();
    });
    Text(0)->setFocus();
    CtrlKey(Qt::Key_R);
    EXPECT_NE(Rules(tmp).find("workdays\tnone\t20261201\t"), std::string::npos) << Rules(tmp);
    // The weekend's open occurrences are no longer the rule's and go; the
    // ticked one stays; the deleted one is not brought back.
    EXPECT_FALSE(tmp.Exists("TODO/todov20261220.txt"));
    EXPECT_EQ(tmp.Read("TODO/todov20261217.txt"), "20261217" + EncodeCp932(u"済日報\t\n"));
    EXPECT_FALSE(tmp.Exists("TODO/todov20261219.txt"));
    EXPECT_EQ(Copies(tmp, "TODO/todov20261218.txt", u"日報"), 1);
    EXPECT_EQ(Copies(tmp, kTodayFile, u"日報"), 1) << "today is never touched (a Sunday)";
    EXPECT_EQ(Status(), QStringLiteral("繰り返しを変更しました：平日「日報」"));

    CtrlKey(Qt::Key_Z);
    // Undo has to restore the rules byte for byte, together with the removed occurrence of the
    // 20th.
    EXPECT_EQ(Rules(tmp), rulesBefore);
    EXPECT_EQ(Copies(tmp, "TODO/todov20261220.txt", u"日報"), 1);
    EXPECT_EQ(Status(), QStringLiteral("元に戻しました：「日報」の繰り返しの変更"));
}

TEST_F(RepeatDialogTest, EndingAsksAboutFutureOccurrencesAndUndoGivesThemBack)
{
    struct Case {
        const char* name;
        PromptAnswer answer;
        bool futureGone;
        QString said;
    };
    // The count is 6 because the week after today has seven days, the 14th to the 20th, and the
    // ticked 15th is left out. Cancel means No here: the rule still ends, but the future
    // occurrences stay.
    const Case cases[] = {
        {"with the future occurrences", PromptAnswer::Ok, true, QStringLiteral("繰り返しを終了しました：「日報」（明日以降の6件を削除）")},
        {"keeping them", PromptAnswer::Cancel, false, QStringLiteral("繰り返しを終了しました：「日報」")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tmp.Write("TODO/todov20261212.txt", "20261212" + EncodeCp932(u"未日報\t\n"));
        tmp.Write("TODO/repeat.txt", EncodeCp932(u"daily\tnone\t20261201\t-\t20261212\t-\t日報\t\n"));
        Start();
        Settle();
        // The 15th's occurrence is ticked: the user's now, kept either way.
        tmp.Write("TODO/todov20261215.txt", "20261215" + EncodeCp932(u"済日報\t\n"));
        const std::string day20 = tmp.Read("TODO/todov20261220.txt");
        Play([](CRepeatDlg& d) { d.EndButton()->click(); });
        prompts.answers = {c.answer};
        prompts.asked.clear();
        Text(0)->setFocus();
        CtrlKey(Qt::Key_R);
        ASSERT_EQ(prompts.asked.size(), 1u) << Status().toStdString() << " " << Rules(tmp);
        EXPECT_EQ(prompts.asked[0].buttons, PromptButtons::YesNo);
        EXPECT_NE(prompts.asked[0].text.indexOf(QStringLiteral("（6件）")), -1) << prompts.asked[0].text.toStdString();
        EXPECT_EQ(Rules(tmp), "");
        EXPECT_EQ(tmp.Exists("TODO/todov20261220.txt"), !c.futureGone);
        EXPECT_EQ(tmp.Read("TODO/todov20261215.txt"), "20261215" + EncodeCp932(u"済日報\t\n"));
        EXPECT_EQ(Copies(tmp, kTodayFile, u"日報"), 1) << "today stays";
        EXPECT_EQ(Copies(tmp, "TODO/todov20261212.txt", u"日報"), 1) << "a past day is never touched";
        EXPECT_FALSE(Marked(0));
        EXPECT_EQ(Status(), c.said);

        CtrlKey(Qt::Key_Z);
        EXPECT_NE(Rules(tmp).find("daily\tnone\t20261201\t"), std::string::npos);
        EXPECT_EQ(tmp.Read("TODO/todov20261220.txt"), day20);
        EXPECT_TRUE(Marked(0));
        // Both cases share one tmp folder. The window goes first, then its files and the change
        // journal, or the second case would start with the first one's days and undo steps.
        TearDown();
        fs::remove_all(tmp.Path("TODO"));
        fs::remove_all(tmp.Path(std::string(kJournalDirName)));
    }
}

// What the dialog refuses: the box says why, the dialog stays open, and
// nothing is written.
TEST_F(RepeatDialogTest, RefusalsKeepTheDialogOpenAndWriteNothing)
{
    StartWith({u"未家賃\t"});
    using K = RepeatChoice::Kind;
    // Each `set` puts a wrong choice into an otherwise valid dialog, and `said` is the text
    // expected both in the preview and in the box.
    const struct {
        const char* name;
        std::function<void(CRepeatDlg&)> set;
        QString said;
    } cases[] = {
        {"a first day that is no date", [](CRepeatDlg& d) { d.FirstText()->setText(QStringLiteral("2027/02/30")); },
         QStringLiteral("開始日を「2027/01/04」の形で入力してください。")},
        {"a last day that is no date",
         [](CRepeatDlg& d) {
             d.LastBox()->setChecked(true);
             d.LastText()->setText(QStringLiteral("あした"));
         },
         QStringLiteral("終了日を「2027/01/04」の形で入力してください。")},
        {"the last day before the first",
         [](CRepeatDlg& d) {
             // The first day starts as today, 13 December, so the 12th is one day too early.
             d.LastBox()->setChecked(true);
             d.LastText()->setText(QStringLiteral("2026/12/12"));
         },
         QStringLiteral("終了日が開始日より前です。")},
        {"30 February every year",
         [](CRepeatDlg& d) {
             Choose(d, K::Yearly);
             d.MonthBox()->setValue(2);
             d.DayBox()->setValue(30);
         },
         QStringLiteral("この月にその日はありません。")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        prompts.asked.clear();
        // Starts at -1 so that a dialog that never opened cannot pass for the 0 of one still open.
        int result = -1;
        QString preview;
        Play([&](CRepeatDlg& d) {
            c.set(d);
            preview = d.Preview()->text();
            d.OnOK();
            result = d.result();
            // Closes the dialog only after its result is noted, and leaves no rule behind for the
            // next case.
            d.reject();
        });
        Text(0)->setFocus();
        CtrlKey(Qt::Key_R);
        EXPECT_EQ(result, 0) << "still open";
        EXPECT_EQ(preview, c.said) << "the preview says it before OK";
        ASSERT_EQ(prompts.asked.size(), 1u);
        EXPECT_EQ(prompts.asked[0].text, c.said);
        EXPECT_FALSE(tmp.Exists("TODO/repeat.txt"));
    }
}
