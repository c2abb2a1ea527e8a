// What a careless or unlucky user does to the main window: pastes several
// lines, meets a file that cannot be read, or a folder that refuses writes.

#include <QApplication>
#include <QClipboard>
#include <QRadioButton>
#include <QTest>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>

#include "support/AsNobody.h"
#include "ui/TaskDlgFixture.h"

using namespace mirelan;
using namespace mirelan::test;

namespace {

// Goes through the clipboard and Ctrl+V because setText would skip whatever the row does with
// pasted input. selectAll makes the paste replace the row's old text instead of joining it.
void Paste(QLineEdit* edit, const QString& text)
{
    QApplication::clipboard()->setText(text);
    edit->setFocus(Qt::OtherFocusReason);
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
}

// Every line of the file has exactly one TAB.
void ExpectOneTabPerLine(const std::string& bytes)
{
    // The search runs on raw bytes. In CP932 the second byte of a two-byte character is 0x40 or
    // higher, so a TAB, CR or LF found here is a real one. An empty string passes with no check
    // made.
    size_t start = 0;
    while (start < bytes.size()) {
        const size_t lf = bytes.find('\n', start);
        // Without this stop, npos would make lf + 1 wrap to 0 and the loop would start over for
        // ever. ASSERT leaves only this helper; the calling test runs on.
        ASSERT_NE(lf, std::string::npos) << "the last record ends with LF";
        const std::string line = bytes.substr(start, lf - start);
        EXPECT_EQ(std::count(line.begin(), line.end(), '\t'), 1) << line;
        EXPECT_EQ(line.find('\r'), std::string::npos) << line;
        start = lf + 1;
    }
}

}  // namespace

TEST_F(TaskDlgTest, PastedLineBreaksAndTabsBecomeSpacesAndComeBackAfterARestart)
{
    struct Case {
        const char* name;
        QString text, remark;
        QString shownText, shownRemark;
    };
    // A run of breaks or TABs becomes one space, not one for each character: the two CR LF pairs
    // between 朝 and 夜 give "朝 夜", and "r\t\tk" gives "r k". A run at the end is not trimmed, hence
    // the space after 買う.
    const Case cases[] = {
        {"LF", "Buy milk\nand eggs", "by\nnoon", "Buy milk and eggs", "by noon"},
        {"CR LF", "牛乳を\r\n買う\r\n", "朝\r\n\r\n夜", "牛乳を 買う ", "朝 夜"},
        {"TAB", "left\tright", "r\t\tk", "left right", "r k"},
    };
    StartWith({u"未keep\tme"});
    for (int i = 0; i < 3; ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        Paste(Text(i + 1), c.text);
        Paste(Remark(i + 1), c.remark);
        EXPECT_EQ(Text(i + 1)->text(), c.shownText) << "the row holds no line break or TAB";
        EXPECT_EQ(Remark(i + 1)->text(), c.shownRemark);
    }

    QTest::mouseClick(Button(ctl::kClose), Qt::LeftButton);
    ASSERT_FALSE(dlg->isVisible());
    std::string expected = DayRecord(u"未keep\tme");
    for (const Case& c : cases)
        expected += DayRecord(u"未" + c.shownText.toStdU16String() + u"\t" + c.shownRemark.toStdU16String());
    EXPECT_EQ(TodayFile(), expected);
    ExpectOneTabPerLine(TodayFile());

    dlg.reset();
    Start();
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_EQ(Text(i + 1)->text(), cases[i].shownText);
        EXPECT_EQ(Remark(i + 1)->text(), cases[i].shownRemark);
    }
}

// Thirty raw line feeds would break one record into about thirty lines, and the list shows no more
// than 30 tasks, so those behind it would drop out of view.
TEST_F(TaskDlgTest, APasteOfManyLineFeedsPushesNoOtherTaskOut)
{
    StartWith({u"未one\t1", u"未two\t2", u"完three\t3"});
    Paste(Text(3), "x" + QString(30, u'\n'));
    QTest::mouseClick(Button(ctl::kClose), Qt::LeftButton);
    ASSERT_FALSE(dlg->isVisible());

    dlg.reset();
    Start();
    // The pasted task was entered below "three" but comes back above it, since open tasks (未)
    // precede the finished one (完) after the restart.
    EXPECT_EQ(RowTexts(), (std::vector<QString> {"one", "two", "x ", "three", "", "", "", "", "", ""}));
    EXPECT_EQ(Remark(3)->text(), "3");
}

TEST_F(TaskDlgTest, EndingWithoutSavingTouchesNoFile)
{
    StartWith({u"未keep me"});
    // Frees the name first, as a directory cannot be made while the file is there. Changing the
    // file's mode instead would not stop root.
    std::filesystem::remove(tmp.Path(kTodayFile));
    tmp.MakeDir(kTodayFile);  // refuses the save, for root too
    tmp.Write("TODO/todov20261212.txt", "20261212\x96\xA2yesterday\t\n");
    const std::string before = tmp.Snapshot();
    Text(0)->setText(QStringLiteral("edited"));
    Text(1)->setText(QStringLiteral("new"));
    QTest::mouseClick(Button(ctl::kHoliday), Qt::LeftButton);  // a holiday flag to write back, too

    QTest::mouseClick(Button(ctl::kClose), Qt::LeftButton);  // OK to the error, OK to the question
    ASSERT_EQ(prompts.asked.size(), 2u);
    EXPECT_EQ(prompts.asked[1].text, QStringLiteral("保存できませんでした。\n保存せずに終了しますか？"));
    EXPECT_FALSE(dlg->isVisible());
    EXPECT_EQ(tmp.Snapshot(), before);
}

TEST_F(TaskDlgTest, OneClickOnCloseWhileTheTypedRowCannotBeSavedLeadsToTheQuestion)
{
    StartWith({u"未keep me"});
    std::filesystem::remove(tmp.Path(kTodayFile));
    tmp.MakeDir(kTodayFile);  // refuses every save, for root too
    const std::string before = tmp.Snapshot();
    Text(0)->setFocus();
    Type(Text(0), QStringLiteral("!"));
    // If the pause had already run out, the save would have failed and told of it before the
    // press, and the counts below would mean nothing.
    ASSERT_TRUE(dlg->List().EditPauseTimer().isActive()) << "the typing waits to be saved";

    // The press takes the focus from the row. A box shown under the press
    // would take the release, and the click with it (a real box runs its
    // own event loop): nothing may be asked until the click is complete.
    QTest::mousePress(Button(ctl::kClose), Qt::LeftButton);
    EXPECT_EQ(prompts.asked.size(), 0u);
    QTest::mouseRelease(Button(ctl::kClose), Qt::LeftButton);
    // The error once, naming the file, then whether to end without saving.
    ASSERT_EQ(prompts.asked.size(), 2u);
    EXPECT_TRUE(prompts.asked[0].text.contains(QStringLiteral("todov20261213.txt")))
        << prompts.asked[0].text.toStdString();
    EXPECT_EQ(prompts.asked[1].text, QStringLiteral("保存できませんでした。\n保存せずに終了しますか？"));
    EXPECT_FALSE(dlg->isVisible());
    EXPECT_EQ(tmp.Snapshot(), before);
}

TEST_F(TaskDlgTest, UnreadableListFilesAreToldAndNeverReplacedOrDeleted)
{
    // Mode bits do not hold back root, so the cases below need an ordinary user.
    if (HandedToNobody()) return;
    struct Case {
        const char* name;
        const char* file;
        mode_t mode;
        bool sideB;
        QString typed;  // what the user types before the end, if anything
        bool sessionEnd = false;  // ended by the session instead of CLOSE
    };
    // Mode 0200 is the harder one: the file cannot be read but can be written, so a save that just
    // opened it for writing would succeed and wipe the hidden task.
    const Case cases[] = {
        {"day file of mode 000, nothing typed", kTodayFile, 0000, false, ""},
        {"day file of mode 200, a task typed", kTodayFile, 0200, false, "typed"},
        {"Side B file of mode 000, a task typed", "TODO/todow.txt", 0000, true, "typed"},
        {"Side B file of mode 200, nothing typed", "TODO/todow.txt", 0200, true, ""},
        {"day file of mode 200, a task typed, session end", kTodayFile, 0200, false, "typed", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = tmp.Path(c.file);
        // The text after \xA2 must not begin with a hex digit, or the escape would take it in; "h"
        // is not one. Side B lines carry the letters YYYYMMDD where a day file has its date.
        const std::string bytes = std::string(c.sideB ? "YYYYMMDD" : "20261213") + "\x96\xA2hidden\tr\n";
        tmp.Write(c.file, bytes);
        ASSERT_EQ(::chmod(path.c_str(), c.mode), 0);
        struct stat was {};
        ASSERT_EQ(::stat(path.c_str(), &was), 0);
        prompts.asked.clear();

        Start();
        if (c.sideB) {
            ASSERT_TRUE(prompts.asked.empty()) << "today has no day file";
            qobject_cast<QRadioButton*>(Widget(ctl::kSideB))->setChecked(true);
            dlg->List().LoadTaskFile();
            dlg->List().BuildTaskList();
        }
        ASSERT_EQ(prompts.asked.size(), 1u) << "the load tells";
        const QString box = prompts.asked[0].text;
        EXPECT_TRUE(box.contains(QString::fromStdString(path))) << box.toStdString();
        EXPECT_TRUE(box.contains("Permission denied")) << box.toStdString();
        EXPECT_EQ(Text(0)->text(), "");
        Text(0)->setText(c.typed);

        if (c.sessionEnd) {
            std::string reason;
            EXPECT_FALSE(dlg->SaveForSessionEnd(reason));
            EXPECT_NE(reason.find(path), std::string::npos) << reason;
        } else {
            QTest::mouseClick(Button(ctl::kClose), Qt::LeftButton);  // OK to everything
            // One box from the load, one from the save and the closing question make three,
            // whether or not anything was typed.
            ASSERT_EQ(prompts.asked.size(), 3u) << "the save fails, then the question";
            EXPECT_TRUE(prompts.asked[1].text.contains(QString::fromStdString(path)));
            EXPECT_EQ(prompts.asked[2].text, QStringLiteral("保存できませんでした。\n保存せずに終了しますか？"));
            EXPECT_FALSE(dlg->isVisible());
        }
        dlg.reset();
        // g_closing is not part of the window and outlives it, so it is set back before the next
        // case starts a new one.
        g_closing = 0;

        struct stat now {};
        ASSERT_EQ(::stat(path.c_str(), &now), 0) << "the file is still there";
        // The inode shows a replacement that name and content would hide, such as a temporary file
        // renamed over the old one.
        EXPECT_EQ(now.st_ino, was.st_ino) << "and was not replaced";
        EXPECT_EQ(now.st_mode, was.st_mode);
        // Opens the file to the test itself. It must follow the mode comparison above, which it
        // would spoil.
        ASSERT_EQ(::chmod(path.c_str(), 0600), 0);
        EXPECT_EQ(tmp.Read(c.file), bytes);
        // Leaves the folder without a day file, which the Side B cases rely on.
        std::filesystem::remove(path);
    }
}

TEST_F(TaskDlgTest, TasksPastTheThirtiethAreToldOnceAndKeptThroughEverySave)
{
    std::vector<std::u16string> records;
    std::string beyond;
    for (int i = 1; i <= 35; ++i) {
        const std::u16string record = u"未t" + QString::number(i).toStdU16String() + u"\t";
        records.push_back(record);
        if (i > 30) beyond += DayRecord(record);
    }
    StartWith(records);
    ASSERT_EQ(prompts.asked.size(), 1u) << "the load tells";
    EXPECT_EQ(prompts.asked[0].text, QStringLiteral("このリストには３０件を超えるタスクがあります。\n"
                                                    "３１件目からの5件は表示されませんが、ファイルにそのまま残ります。"));
    EXPECT_EQ(RowTexts()[0], "t1");

    // Deleting a task saves and loads the list again: that is not told again.
    QTest::mouseClick(Text(0), Qt::LeftButton);
    dlg->OnCancel();
    ASSERT_EQ(prompts.asked.size(), 2u) << "the deletion's question only";
    EXPECT_TRUE(prompts.asked[1].text.startsWith(QStringLiteral("このタスクを削除します。")));
    std::string day = TodayFile();
    // Guards the substr below: a file shorter than the tail would make the unsigned subtraction
    // wrap, and substr would throw.
    ASSERT_GE(day.size(), beyond.size());
    EXPECT_EQ(day.substr(day.size() - beyond.size()), beyond);
    EXPECT_EQ(day.find(DayRecord(u"未t1\t")), std::string::npos);

    // With t1 deleted, row 0 now holds t2, so this edit replaces t2 and the file must begin with
    // it.
    Text(0)->setText(QStringLiteral("edited"));
    QTest::mouseClick(Button(ctl::kClose), Qt::LeftButton);
    day = TodayFile();
    EXPECT_EQ(day.substr(0, DayRecord(u"未edited\t").size()), DayRecord(u"未edited\t"));
    EXPECT_EQ(day.substr(day.size() - beyond.size()), beyond) << "tasks 31 to 35 unchanged, in order, after the shown";

    // The next start is a new load: told again.
    dlg.reset();
    g_closing = 0;
    prompts.asked.clear();
    Start();
    ASSERT_EQ(prompts.asked.size(), 1u);
    // 35 tasks less the one deleted leave 34; 30 are shown, so 4 are hidden.
    EXPECT_TRUE(prompts.asked[0].text.contains(QStringLiteral("３１件目からの4件"))) << prompts.asked[0].text.toStdString();
}
