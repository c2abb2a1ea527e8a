/*
 * Types text into a QuickAddBox over a temporary folder and compares the day files it leaves
 * there. The clock is fixed at Thursday 31 December 2026, so relative days fall in the new year.
 * Enter adds the task and closes the box, a refusal leaves box and text in place with a message,
 * and Escape writes nothing. When the folder's lock is held the box refuses, but with a real
 * window running the task still gets in.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include "app/QuickAddBox.h"
#include "platform/CodePage.h"
#include "platform/CommandSocket.h"
#include "support/FakeClock.h"
#include "support/ScopedEnv.h"
#include "support/Spawn.h"
#include "support/TempRoot.h"

using namespace mirelan;
using mirelan::test::FakeClock;
using mirelan::test::TempRoot;

namespace {

// 2026-12-31 is a Thursday.
const Date kToday {2026, 12, 31};

// Decodes to UTF-8 so the expected records can be written as plain literals. A day without a file
// gives an empty string, so a missing record shows as a failed comparison.
std::string DayText(const TempRoot& root, const std::string& day)
{
    const std::string path = "TODO/todov" + day + ".txt";
    return root.Exists(path) ? Utf8(DecodeCp932(root.Read(path))) : std::string();
}

void Type(QuickAddBox& box, const QString& text, int key = Qt::Key_Return)
{
    box.show();
    box.Edit()->setFocus();
    // As an input method commits it: keys cannot spell Japanese.
    box.Edit()->insert(text);
    QTest::keyClick(box.Edit(), static_cast<Qt::Key>(key));
}

}  // namespace

TEST(QuickAdd, EnterAddsToTheDayTheFirstWordNamesAsAddDoes)
{
    struct Case {
        const char* typed;
        const char* day;
        const char* record;
    };
    // The cases share one folder, so their order counts: the last one expects the record that 来週月曜
    // left in the file of 4 January. Only the leading word is taken as the date, so -5 and 1/2
    // stay in the text. From Thursday the 31st, +3 is 3 January and the next Monday is the 4th;
    // 12/24 has passed, so it falls in 2027.
    const Case cases[] = {
        {"歯医者を予約する", "20261231", "20261231未歯医者を予約する\t\n"},
        {"明日 歯医者", "20270101", "20270101未歯医者\t\n"},
        {"来週月曜　資料を出す", "20270104", "20270104未資料を出す\t\n"},
        {"12/24 忘年会", "20271224", "20271224未忘年会\t\n"},
        {"+3 -5 kg", "20270103", "20270103未-5 kg\t\n"},
        {"mon 1/2 カップ", "20270104", "20270104未資料を出す\t\n20270104未1/2 カップ\t\n"},
    };
    TempRoot root;
    FakeClock clock(kToday);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        QuickAddBox box(root.Root(), clock);
        Type(box, QString::fromUtf8(c.typed));
        EXPECT_FALSE(box.isVisible()) << box.Message()->text().toStdString();
        EXPECT_EQ(DayText(root, c.day), c.record);
    }
    // Each one a change that `undo` can take back, as a command's is.
    EXPECT_TRUE(root.Exists("undo-journal"));
}

TEST(QuickAdd, WhatCannotBeAddedIsSaidAndTheTextStays)
{
    TempRoot root;
    FakeClock clock(kToday);
    struct Case {
        const char* typed;
        const char* said;
    };
    const Case cases[] = {
        {"12/32 忘年会", "その日付はありません: 12/32"},
        {"明日 ", "タスクを入力してください"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        QuickAddBox box(root.Root(), clock);
        Type(box, QString::fromUtf8(c.typed));
        EXPECT_TRUE(box.isVisible());
        EXPECT_EQ(box.Edit()->text().toStdString(), c.typed);
        EXPECT_EQ(box.Message()->text().toStdString(), c.said);
    }
    EXPECT_FALSE(root.Exists("TODO/todov20270101.txt"));

    // A window open on the folder holds its lock: nothing is written, the box
    // says why and keeps the text, and Enter once the window is closed adds it.
    root.Write("lockfile.txt", "");
    // flock belongs to the open file, not the process, so this descriptor blocks the box although
    // both live in one process. LOCK_NB fails at once instead of hanging the test.
    const int lock = ::open(root.Path("lockfile.txt").c_str(), O_RDONLY);
    ASSERT_EQ(::flock(lock, LOCK_EX | LOCK_NB), 0);
    QuickAddBox box(root.Root(), clock);
    Type(box, QStringLiteral("明日 歯医者"));
    EXPECT_TRUE(box.isVisible());
    EXPECT_EQ(box.Edit()->text(), QStringLiteral("明日 歯医者"));
    EXPECT_TRUE(box.Message()->text().contains(QStringLiteral("ウィンドウが開いている")));
    EXPECT_FALSE(root.Exists("TODO/todov20270101.txt"));
    // For a look at the box, as the dialogs' pictures are kept.
    if (const QByteArray dir = qgetenv("MIRELAN_PICTURE_DIR"); !dir.isEmpty())
        box.grab().save(QString::fromLocal8Bit(dir) + QStringLiteral("/quick-add-locked.png"), "PNG");
    ::close(lock);
    // The same box, with its kept text, tries again now that closing the only descriptor has
    // dropped the lock.
    QTest::keyClick(box.Edit(), Qt::Key_Return);
    EXPECT_FALSE(box.isVisible());
    EXPECT_EQ(DayText(root, "20270101"), "20270101未歯医者\t\n");
}

TEST(QuickAdd, EscapeClosesWithoutAdding)
{
    TempRoot root;
    FakeClock clock(kToday);
    QuickAddBox box(root.Root(), clock);
    Type(box, QStringLiteral("明日 歯医者"), Qt::Key_Escape);
    EXPECT_FALSE(box.isVisible());
    EXPECT_FALSE(root.Exists("TODO"));
}

TEST(QuickAdd, AWindowOpenOnTheFolderTakesTheTaskAndShowsIt)
{
    TempRoot root, runtime, logs;
    ::chmod(runtime.Dir().c_str(), 0700);
    // Set before the spawn and before CommandSocketPath, so that neither uses the user's own
    // runtime folder.
    test::ScopedEnv env {{"XDG_RUNTIME_DIR", runtime.Dir()}};
    FakeClock clock(kToday);
    // The real window in a process of its own, as the desktop runs it.
    const pid_t window = test::Spawn({MIRELAN_BINARY, "--root", root.Dir()}, logs.Path("w.out"), logs.Path("w.err"),
                                     {"XDG_CONFIG_HOME=" + logs.Path("config"), "MIRELAN_TODAY=2026-12-31"});
    std::string error;
    const std::string socket = CommandSocketPath(root.Dir(), &error);
    ASSERT_FALSE(socket.empty()) << error;
    // Waits up to 1500 times 20 ms, 30 seconds, for the socket to appear, and goes on as soon as
    // it does.
    for (int i = 0; i < 1500 && ::access(socket.c_str(), F_OK) != 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    QuickAddBox box(root.Root(), clock);
    Type(box, QStringLiteral("明日 歯医者"));
    EXPECT_FALSE(box.isVisible()) << box.Message()->text().toStdString() << logs.Read("w.err");
    EXPECT_EQ(DayText(root, "20270101"), "20270101未歯医者\t\n");
    ::kill(window, SIGKILL);
    // Waits for the killed process to end before the folders it uses go out of scope.
    test::WaitFor(window);
}
