// Ctrl+F: the find dialog over the real window, and the day it leads to.

#include <QApplication>
#include <QHeaderView>
#include <QInputMethodEvent>
#include <QLabel>
#include <QRadioButton>
#include <QTest>
#include <QTreeView>

#include <sys/stat.h>

#include <filesystem>

#include "cli/Terminal.h"
#include "platform/CodePage.h"
#include "support/AsNobody.h"
#include "ui/CFindDlg.h"
#include "ui/TaskDlgFixture.h"

using namespace mirelan;
using namespace mirelan::test;

namespace {

// A day of another month and year: eleven open tasks, and in the file's third
// place a done one, which the window shows on its second page.
constexpr char kOtherDay[] = "TODO/todov20251102.txt";

// Letters start at u'a' + 1, so the open tasks run from "task b" for i = 1 to "task m" for i = 12,
// with the done record standing where "task d" would be. That record mixes half-width kana and
// full-width letters, for queries written in other forms to find.
std::string OtherDayFile()
{
    std::string bytes;
    for (int i = 1; i <= 12; ++i) {
        const std::u16string record = i == 3 ? u"完ｶﾞｽ代を払う\tＡＢＣ銀行" : u"未task " + std::u16string(1, u'a' + i) + u"\t";
        bytes += "20251102" + EncodeCp932(record) + "\n";
    }
    return bytes;
}

// The rows of the list as the dialog shows them, one string each.
std::vector<QString> ShownRows(const CFindDlg& find)
{
    std::vector<QString> rows;
    const QAbstractItemModel* model = find.List()->model();
    for (int r = 0; r < model->rowCount(); ++r) {
        QString row;
        // Cells are joined with a bar, so a task without a remark still ends in one, as in
        // "2026/12/20|未|牛乳を買う|".
        for (int c = 0; c < model->columnCount(); ++c) row += (c ? "|" : "") + model->index(r, c).data().toString();
        rows.push_back(row);
    }
    return rows;
}

// As exec() shows it: active, with the focus in it.
void ShowActive(QDialog& dialog)
{
    dialog.show();
    dialog.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog));
}

}  // namespace

TEST_F(TaskDlgTest, FindFiltersAsOneTypesAndEnterShowsTheTaskInItsRow)
{
    tmp.Write(kOtherDay, OtherDayFile());
    tmp.Write("TODO/todow.txt", "YYYYMMDD" + EncodeCp932(u"未がすの点検\t") + "\n");
    StartWith({u"未today one\t"});
    // Typed and not yet saved when Ctrl+F comes.
    QTest::mouseClick(Text(1), Qt::LeftButton);
    Type(Text(1), QStringLiteral("ガス屋に電話"));

    std::vector<std::vector<QString>> seen;
    std::string fileWhenOpen;
    prompts.onDialog = [&](QDialog& dialog) {
        auto& find = dynamic_cast<CFindDlg&>(dialog);
        // Read before any key reaches the dialog, so what the file holds here was written on the
        // way to opening it, not on leaving it.
        fileWhenOpen = TodayFile();
        ShowActive(find);
        // Focus can arrive some events after the window turns active, hence a wait of up to two
        // seconds and not a plain comparison.
        EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == find.Edit(); }, 2000));
        // Each piece is added to what the edit already holds, so the queries are ｶ, ｶﾞ, ｶﾞス代 and
        // ｶﾞス代 abc. The last finds its two words in different columns: abc is in the remark, as
        // ＡＢＣ.
        for (const QString& key : {QStringLiteral("ｶ"), QStringLiteral("ﾞ"), QStringLiteral("ス代"), QStringLiteral(" abc")}) {
            Type(find.Edit(), key);
            seen.push_back(ShownRows(find));
        }
        EXPECT_EQ(find.Count()->text(), "1件");
        // One row is left by now, so Return can only lead to the task of 2 November 2025.
        QTest::keyClick(find.Edit(), Qt::Key_Return);
        return find.result();
    };
    // Sent to the row edit that holds the unsaved text, so the shortcut has to work while a task
    // is being typed.
    QTest::keyClick(Text(1), Qt::Key_F, Qt::ControlModifier);

    ASSERT_EQ(prompts.dialogs, std::vector<QString> {"CFindDlg"});
    EXPECT_NE(fileWhenOpen.find(EncodeCp932(u"未ガス屋に電話")), std::string::npos) << "the shown list is saved first";
    const std::vector<std::vector<QString>> expected {
        // ｶ alone is か, which no task holds: が is another letter.
        {},
        // ｶﾞ: Side B first, then the days newest first.
        {"Ｂ面|未|がすの点検|", "2026/12/13|未|ガス屋に電話|", "2025/11/02|完|ｶﾞｽ代を払う|ＡＢＣ銀行"},
        {"2025/11/02|完|ｶﾞｽ代を払う|ＡＢＣ銀行"},
        {"2025/11/02|完|ｶﾞｽ代を払う|ＡＢＣ銀行"},
    };
    EXPECT_EQ(seen, expected);

    EXPECT_EQ(dlg->DisplayedDate(), (Date {2025, 11, 2}));
    EXPECT_EQ(dlg->CalendarPosition(), (Date {2025, 11, 2}));
    // The eleven open tasks take slots 1 to 11 and the done one slot 12, which is row 1 of the
    // page numbered 11 to 20.
    EXPECT_EQ(LabelNumbers(), (std::vector<int> {11, 12, 13, 14, 15, 16, 17, 18, 19, 20}));
    EXPECT_EQ(dlg->Rows().CurrentRow(), 1);
    EXPECT_EQ(Text(1)->text(), "ｶﾞｽ代を払う");
    EXPECT_TRUE(Check(1)->isChecked());
    EXPECT_EQ(dlg->focusWidget(), Text(1));
    EXPECT_TRUE(prompts.asked.empty());
}

TEST_F(TaskDlgTest, FindLeadsToSideBAndCancelLeavesTheWindowAsItWas)
{
    // The done task is first in the file and the open one second, so the row checked at the end
    // tells the list's order from the file's.
    tmp.Write("TODO/todow.txt", "YYYYMMDD" + EncodeCp932(u"完done b\t") + "\n" + "YYYYMMDD" + EncodeCp932(u"未配管工\tTEL") + "\n");
    StartWith({u"未today one\t"});
    auto findAndPress = [&](const QString& query, Qt::Key key) {
        // Query and key are captured by value because the handler stays stored in prompts after
        // findAndPress has returned.
        prompts.onDialog = [=](QDialog& dialog) {
            auto& find = dynamic_cast<CFindDlg&>(dialog);
            ShowActive(find);
            Type(find.Edit(), query);
            QTest::keyClick(find.Edit(), key);
            return find.result();
        };
        dlg->Find().OnFind();
    };

    // This query does match a Side B task, one word in the task and one in the remark, so staying
    // on today is the work of Escape and not of an empty result.
    findAndPress(QStringLiteral("配管 ＴＥＬ"), Qt::Key_Escape);
    EXPECT_EQ(dlg->DisplayedDate(), (Date {2026, 12, 13}));
    EXPECT_EQ(Text(0)->text(), "today one");

    findAndPress(QStringLiteral("配管 ＴＥＬ"), Qt::Key_Enter);
    EXPECT_TRUE(qobject_cast<QRadioButton*>(Widget(ctl::kSideB))->isChecked());
    EXPECT_EQ(dlg->TaskFilePath(), "TODO\\todow.txt");
    EXPECT_EQ(dlg->Rows().CurrentRow(), 0) << "open tasks come first in the list";
    EXPECT_EQ(Text(0)->text(), "配管工");
}

// Double clicks and the arrows, and the book as the terminal's search reads it.
TEST_F(TaskDlgTest, FindChoosesWithTheArrowsOrADoubleClickAndAgreesWithTheTerminal)
{
    tmp.Write(kOtherDay, OtherDayFile());
    // These two make rows 0 and 1 of the result, as the newer day comes first; row 2 is then "task
    // b", the first record of the other day.
    StartWith({u"未task z\t", u"完task y\tmemo"});
    std::vector<QString> rows;
    prompts.onDialog = [&](QDialog& dialog) {
        auto& find = dynamic_cast<CFindDlg&>(dialog);
        ShowActive(find);
        Type(find.Edit(), QStringLiteral("ＴＡＳＫ"));
        rows = ShownRows(find);
        // The keys go to the edit, yet it is the list's current row that moves: from row 0, two
        // presses reach row 2.
        QTest::keyClick(find.Edit(), Qt::Key_Down);
        QTest::keyClick(find.Edit(), Qt::Key_Down);
        EXPECT_EQ(find.List()->currentIndex().row(), 2);
        QTreeView* list = find.List();
        // visualRect answers in viewport coordinates, so the mouse events below go to the viewport
        // and not to the list itself.
        const QRect cell = list->visualRect(list->currentIndex());
        // A double click is a click, then the second press.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
        return find.result();
    };
    dlg->Find().OnFind();
    EXPECT_EQ(dlg->DisplayedDate(), (Date {2025, 11, 2}));
    EXPECT_EQ(dlg->Rows().CurrentRow(), 0);
    EXPECT_EQ(Text(0)->text(), "task b");

    cli::CommandRequest search;
    search.command = "search";
    search.operands = {"task"};
    search.format = "tsv";
    const cli::CommandResult run = cli::RunCommand(search, cli::Environment {tmp.Root(), clock, true});
    std::vector<QString> terminal;
    // Empty lines are dropped, but the split at tabs keeps empty fields, so f[4] is there even for
    // a task without a remark. A line with 2025-11-02, open and task b becomes "2025/11/02|未|task
    // b|".
    for (const QString& line : QString::fromStdString(run.out).split('\n', Qt::SkipEmptyParts)) {
        const QStringList f = line.split('\t');
        terminal.push_back(QString(f[0]).replace('-', '/') + "|" + (f[2] == "open" ? "未" : "完") + "|" + f[3] + "|" + f[4]);
    }
    // Vectors compare in order, so both searches must agree on the sequence as well as on the
    // tasks.
    EXPECT_EQ(terminal, rows);
}

TEST_F(TaskDlgTest, FindSaysADayCouldNotBeReadAndSearchesTheOthers)
{
    // Permission bits do not bind root, so the chmod below makes the file unreadable only to an
    // ordinary user. When this call returns true, nothing more is done here.
    if (HandedToNobody()) return;
    tmp.Write(kOtherDay, OtherDayFile());
    ASSERT_EQ(::chmod(tmp.Path(kOtherDay).c_str(), 0), 0);
    StartWith({u"未ガスの点検\t"});
    prompts.onDialog = [&](QDialog& dialog) {
        auto& find = dynamic_cast<CFindDlg&>(dialog);
        // The query would match ｶﾞｽ代 of the other day too, so its absence from the rows shows that
        // the file really went unread.
        Type(find.Edit(), QStringLiteral("がす"));
        EXPECT_EQ(ShownRows(find), std::vector<QString> {"2026/12/13|未|ガスの点検|"});
        EXPECT_EQ(find.Count()->text(), "1件（読めないファイルが1個あります）");
        EXPECT_TRUE(find.Count()->toolTip().contains("todov20251102.txt\": Permission denied")) << find.Count()->toolTip().toStdString();
        return int(QDialog::Rejected);
    };
    dlg->Find().OnFind();
    EXPECT_EQ(prompts.dialogs, std::vector<QString> {"CFindDlg"});
}

TEST_F(TaskDlgTest, FindSearchesWhatItReadAtItsOpeningAndReadsNoFileWhileOneTypes)
{
    tmp.Write(kOtherDay, OtherDayFile());
    StartWith({u"未ガスの点検\t"});
    std::vector<QString> found;
    QString count;
    prompts.onDialog = [&](QDialog& dialog) {
        auto& find = dynamic_cast<CFindDlg&>(dialog);
        // The whole folder gone from under the open dialog: a search that
        // went to the files would find nothing, or name them unreadable.
        std::filesystem::rename(tmp.Path("TODO"), tmp.Path("away"));
        for (const QString& key : {QStringLiteral("が"), QStringLiteral("す")}) Type(find.Edit(), key);
        found = ShownRows(find);
        count = find.Count()->text();
        // Put back before the dialog ends, so the window finds its folder where it was.
        std::filesystem::rename(tmp.Path("away"), tmp.Path("TODO"));
        return int(QDialog::Rejected);
    };
    dlg->Find().OnFind();
    // Stops the test if no dialog came up, as found and count would then be empty for a reason the
    // later checks could not tell.
    ASSERT_EQ(prompts.dialogs, std::vector<QString> {"CFindDlg"});
    EXPECT_EQ(found, (std::vector<QString> {"2026/12/13|未|ガスの点検|", "2025/11/02|完|ｶﾞｽ代を払う|ＡＢＣ銀行"}));
    EXPECT_EQ(count, "2件");
}

TEST_F(TaskDlgTest, FindSearchesWhatTheInputMethodIsComposingAndShowsWholeDates)
{
    tmp.Write(kOtherDay, OtherDayFile());
    tmp.Write("TODO/todov20261220.txt", "20261220" + EncodeCp932(u"未牛乳を買う\t") + "\n");
    CFindDlg find(tmp.Root());
    ShowActive(find);
    auto compose = [&](const QString& preedit, const QString& commit = {}) {
        // The cursor attribute sits at the end of the composition; its length of 1 makes the
        // cursor visible. sendEvent delivers at once, so the rows read afterwards already reflect
        // this step.
        QInputMethodEvent event(preedit, {QInputMethodEvent::Attribute(QInputMethodEvent::Cursor, preedit.size(), 1)});
        if (!commit.isEmpty()) event.setCommitString(commit);
        QApplication::sendEvent(find.Edit(), &event);
        return ShownRows(find);
    };
    // Still being composed, not committed: the list follows it already.
    EXPECT_EQ(compose(QStringLiteral("ぎゅう")), std::vector<QString> {});
    EXPECT_EQ(compose(QStringLiteral("牛乳")), std::vector<QString> {"2026/12/20|未|牛乳を買う|"});
    EXPECT_EQ(find.Edit()->text(), "") << "the composition is not the edit's text yet";
    // Committed: the same; the composition dropped: every task again.
    EXPECT_EQ(compose(QString(), QStringLiteral("牛乳")), std::vector<QString> {"2026/12/20|未|牛乳を買う|"});
    // The composition is joined to the committed text: 牛乳 and を search for 牛乳を, which one task
    // holds, while 牛乳x on the next line is in none.
    EXPECT_EQ(compose(QStringLiteral("を")).size(), 1u);
    EXPECT_EQ(compose(QStringLiteral("x")), std::vector<QString> {});
    EXPECT_EQ(compose(QString()).size(), 1u) << "back to what was committed";

    // Every date is shown whole: the column is as wide as its widest text.
    find.Edit()->clear();
    QApplication::processEvents();
    // sizeHintForColumn is protected in QTreeView but public in QAbstractItemView, hence the cast.
    // The call is virtual, so QTreeView's own calculation still runs.
    const int needed = static_cast<QAbstractItemView*>(find.List())->sizeHintForColumn(0);
    EXPECT_GE(find.List()->columnWidth(0), needed);
    EXPECT_GE(find.List()->header()->sectionSize(0), find.List()->header()->sectionSizeHint(0));
}
