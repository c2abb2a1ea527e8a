// A file dropped on the window: asked about with what it would add, then
// imported by the exchange library as `mirelan import` imports it.

#include <QCoreApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QTest>

#include "TaskDlgFixture.h"
#include "app/LoadedExchange.h"
#include "ui/ImportDrop.h"

namespace mirelan::test {

namespace {

// DropOnRow expects a started window with an ImportDrop already made on it, so each test that
// drops a file does both first.
class ImportDropTest : public TaskDlgTest {
protected:
    LoadedExchange exchange;

    // Lets the file go over the first row's edit, as a file manager drops it.
    void DropOnRow(const std::string& path)
    {
        // Both events keep a pointer to this object, so it is declared before them and destroyed
        // after them.
        QMimeData mime;
        mime.setUrls({QUrl::fromLocalFile(QString::fromStdString(path))});
        // In a real drag the drop follows only if the entering was accepted, so the enter event
        // goes first and is checked as well.
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(Text(0), &enter);
        EXPECT_TRUE(enter.isAccepted());
        QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(Text(0), &drop);
        EXPECT_TRUE(drop.isAccepted());
        // The question comes once the drop is over.
        QCoreApplication::processEvents();
    }
};

TEST_F(ImportDropTest, ADroppedFileIsAskedAboutThenImportedAsOneChange)
{
    StartWith({u"未kept\t"});
    new ImportDrop(*dlg, tmp.Root(), clock, prompts, exchange);
    // One line for each outcome: milk is new and due today, kept is already in today's list, and
    // books has no date and goes to Side B.
    tmp.Write("in/todo.txt", "milk @shop due:2026-12-13\nkept due:2026-12-13\nbooks\n");

    prompts.answers = {PromptAnswer::Cancel};
    DropOnRow(tmp.Path("in/todo.txt"));
    ASSERT_EQ(prompts.asked.size(), 1u);
    const QString question = prompts.asked[0].text;
    EXPECT_TRUE(question.contains(QStringLiteral("取り込みますか"))) << question.toStdString();
    EXPECT_TRUE(question.contains(QStringLiteral("  [ ] milk @shop"))) << question.toStdString();
    // The two to add are milk and books, counted together although they go to different lists; the
    // existing one is kept.
    EXPECT_TRUE(question.contains(QStringLiteral("追加 2 件、既存 1 件"))) << question.toStdString();
    EXPECT_EQ(TodayFile(), DayRecord(u"未kept\t"));
    EXPECT_FALSE(tmp.Exists("TODO/todow.txt"));

    DropOnRow(tmp.Path("in/todo.txt"));
    // The list of boxes keeps growing: the cancelled question, the second question, then the
    // report at index 2.
    ASSERT_EQ(prompts.asked.size(), 3u);
    EXPECT_EQ(prompts.asked[2].icon, PromptIcon::Information);
    EXPECT_TRUE(prompts.asked[2].text.contains(QStringLiteral("追加 2 件、既存 1 件"))) << prompts.asked[2].text.toStdString();
    EXPECT_EQ(TodayFile(), DayRecord(u"未kept\t") + DayRecord(u"未milk @shop\t"));
    EXPECT_EQ(Text(1)->text(), QStringLiteral("milk @shop"));
    EXPECT_TRUE(tmp.Exists("TODO/todow.txt"));

    // Both lists are one change.
    dlg->Undo().OnUndo();
    EXPECT_EQ(TodayFile(), DayRecord(u"未kept\t"));
    // The Side B file did not exist before the import, so undoing takes the file away and does not
    // leave an empty one.
    EXPECT_FALSE(tmp.Exists("TODO/todow.txt"));
    EXPECT_EQ(Text(1)->text(), QString());
}

TEST_F(ImportDropTest, AFileTheImportCannotReadIsNamedAndNothingIsWritten)
{
    StartWith({u"未kept\t"});
    new ImportDrop(*dlg, tmp.Root(), clock, prompts, exchange);
    tmp.Write("in/notes.txt", "just some notes\nwithout any mark\n");
    // Taken after the dropped file itself was written, so that file is in both snapshots and any
    // difference comes from the import.
    const std::string before = tmp.Snapshot();
    DropOnRow(tmp.Path("in/notes.txt"));
    // The error is the only box: a file that cannot be read leads to no question.
    ASSERT_EQ(prompts.asked.size(), 1u);
    EXPECT_EQ(prompts.asked[0].icon, PromptIcon::Error);
    EXPECT_TRUE(prompts.asked[0].text.contains(QStringLiteral("形式がわかりません"))) << prompts.asked[0].text.toStdString();
    EXPECT_EQ(tmp.Snapshot(), before);
}

TEST_F(ImportDropTest, OnlyFilesOfTheImportsFormatsAreTaken)
{
    // The extension decides, in upper case as in lower case.
    EXPECT_TRUE(ImportDrop::IsImportable("/home/u/phone.ICS"));
    EXPECT_TRUE(ImportDrop::IsImportable("/home/u/todo.txt"));
    EXPECT_TRUE(ImportDrop::IsImportable("/home/u/task.json"));
    EXPECT_FALSE(ImportDrop::IsImportable("/home/u/photo.png"));
    EXPECT_FALSE(ImportDrop::IsImportable(""));
}

}  // namespace

}  // namespace mirelan::test
