// Undo and redo through the built program: every writing command taken back
// and put back, each time with every data file compared byte for byte.

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/ScopedEnv.h"
#include "support/Spawn.h"
#include "support/TempRoot.h"

namespace fs = std::filesystem;
using mirelan::test::Outcome;
using mirelan::test::RunCaptured;
using mirelan::test::ScopedEnv;
using mirelan::test::TempRoot;

namespace {

// "歯医者を予約する" and the rest, in CP932 as the files hold them.
const std::string kOpen = "\x96\xA2";
const std::string kDone = "\x8A\xAE";
// The fifth character, 予, is 0x97 0x5C: its second byte is the ASCII backslash. Code that escaped
// or split the records byte by byte would damage this text, and the byte comparisons below would
// show it.
const std::string kDentist = "\x8E\x95\x88\xE3\x8E\xD2\x82\xF0\x97\x5C\x96\xF1\x82\xB7\x82\xE9";
const std::string kMilk = "\x8B\x8D\x93\xFB";

// Each Mirelan call is a process of its own, so what one command leaves for the next, the undo
// journal included, passes only through the data folder. The fixture is built anew for each test,
// which therefore starts with no lists and no journal.
class UndoTest : public ::testing::Test {
protected:
    TempRoot logs, data;
    ScopedEnv env {{"MIRELAN_TODAY", "2026-12-14"}, {"LANG", "C.UTF-8"}, {"LC_ALL", std::nullopt},
                   {"LC_MESSAGES", std::nullopt}, {"DISPLAY", std::nullopt}, {"WAYLAND_DISPLAY", std::nullopt}};

    Outcome Mirelan(std::vector<std::string> args, std::vector<std::string> extraEnv = {})
    {
        args.insert(args.begin(), {MIRELAN_BINARY, "--root", data.Dir()});
        return RunCaptured(args, logs.Dir(), extraEnv);
    }
    // Every data file with its bytes; the journal is not the user's data.
    std::string Files() const
    {
        std::string all;
        // A directory_iterator on a missing folder throws, so no folder counts as no files.
        if (!fs::exists(data.Path("TODO"))) return all;
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(data.Path("TODO"))) names.push_back(e.path().filename().string());
        // The iterator's order is unspecified; unsorted, two equal folders could give different
        // strings.
        std::sort(names.begin(), names.end());
        for (const auto& n : names) all += n + "=" + data.Read("TODO/" + n) + "\n";
        return all;
    }
    void WriteLists()
    {
        // The cases count on this order: the dentist is task 1 and the milk task 2.
        data.Write("TODO/todov20261214.txt", "20261214" + kOpen + kDentist + "\t\n" + "20261214" + kOpen + kMilk + "\t\n");
        data.Write("TODO/todow.txt", "YYYYMMDD" + kOpen + "b\t\n");
    }
};

TEST_F(UndoTest, EveryWritingCommandIsTakenBackAndPutBackByteForByte)
{
    struct Case {
        const char* name;
        std::vector<std::string> command;
        const char* listed;  // what `undo --list` says of it
    };
    const Case cases[] = {
        {"add", {"add", "new task", "--remark", "r"}, "2026-12-14: added “new task”"},
        {"add to a day without a file", {"add", "2026-12-20", "x"}, "2026-12-20: added “x”"},
        {"done", {"done", "1"}, "2026-12-14: ticked “歯医者を予約する”"},
        {"remove", {"remove", "2"}, "2026-12-14: removed “牛乳”"},
        {"remove from Side B, which goes", {"remove", "--side-b", "1"}, "Side B: removed “b”"},
        {"carry", {"carry", "1"}, "2026-12-14: moved “歯医者を予約する” to 2026-12-15"},
        {"carry to a day", {"carry", "2", "--to", "2027-01-03"}, "2026-12-14: moved “牛乳” to 2027-01-03"},
        {"move to Side B", {"move", "1"}, "2026-12-14: moved “歯医者を予約する” to Side B"},
        {"move from Side B", {"move", "--side-b", "1", "--to", "2026-12-16"}, "Side B: moved “b” to 2026-12-16"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The journal goes too, or an earlier case's change could be the one listed or taken back.
        fs::remove_all(data.Path("TODO"));
        fs::remove_all(data.Path("undo-journal"));
        WriteLists();
        const std::string before = Files();
        const Outcome run = Mirelan(c.command);
        ASSERT_EQ(run.status, 0) << run.err;
        const std::string after = Files();
        // A command that wrote nothing would pass both comparisons below without proving anything.
        ASSERT_NE(before, after);

        const Outcome list = Mirelan({"undo", "--list"});
        EXPECT_EQ(list.status, 0) << list.err;
        EXPECT_NE(list.out.find(c.listed), std::string::npos) << list.out;

        const Outcome undo = Mirelan({"undo"});
        EXPECT_EQ(undo.status, 0) << undo.err;
        EXPECT_EQ(undo.out, std::string("taken back: ") + c.listed + "\n");
        EXPECT_EQ(Files(), before);
        const Outcome redo = Mirelan({"redo"});
        EXPECT_EQ(redo.status, 0) << redo.err;
        EXPECT_EQ(redo.out, std::string("put back: ") + c.listed + "\n");
        EXPECT_EQ(Files(), after);
    }
    // Back past the last one: nothing older to take back, said, and nothing changes.
    ASSERT_EQ(Mirelan({"undo"}).status, 0);
    // The loop ended on a redo, so the last case's change stood again and the undo just above took
    // it back. The journal now has nothing older.
    const std::string first = Files();
    const Outcome none = Mirelan({"undo"});
    EXPECT_EQ(none.status, 1);
    EXPECT_EQ(none.err, "mirelan: there is no change to take back\n");
    EXPECT_EQ(Files(), first);
}

TEST_F(UndoTest, AnUndoAfterTheFileChangedElsewhereIsRefusedAndNamesIt)
{
    WriteLists();
    ASSERT_EQ(Mirelan({"done", "1"}).status, 0);
    // The list edited by hand (or by a file-sync tool) after the tick.
    data.Write("TODO/todov20261214.txt", "20261214" + kOpen + "by hand\t\n");
    const std::string now = Files();
    const Outcome undo = Mirelan({"undo"});
    EXPECT_EQ(undo.status, 1);
    EXPECT_NE(undo.err.find(data.Path("TODO/todov20261214.txt") + " has changed since (nothing was changed)"),
              std::string::npos)
        << undo.err;
    EXPECT_EQ(Files(), now);
}

TEST_F(UndoTest, SeveralChangesGoBackNewestFirstAndTheListSaysSoInJapanese)
{
    WriteLists();
    const std::string start = Files();
    ASSERT_EQ(Mirelan({"done", "1"}).status, 0);
    const std::string ticked = Files();
    // This change is in another file than the tick, so the first undo must leave the ticked day
    // file alone.
    ASSERT_EQ(Mirelan({"add", "--side-b", "c"}).status, 0);
    ASSERT_EQ(Mirelan({"undo"}).status, 0);
    EXPECT_EQ(Files(), ticked);

    const Outcome ja = Mirelan({"undo", "--list"}, {"LANG=ja_JP.UTF-8"});
    EXPECT_EQ(ja.status, 0) << ja.err;
    // Newest first puts the Side B add on the first line. Though undone, it stays listed, with its
    // mark.
    const std::string first = ja.out.substr(0, ja.out.find('\n'));
    EXPECT_NE(first.find("Ｂ面 に「c」を追加した"), std::string::npos) << ja.out;
    EXPECT_NE(first.find("［取り消し済み］"), std::string::npos) << ja.out;
    EXPECT_NE(ja.out.find("2026-12-14 の「歯医者を予約する」を完了にした"), std::string::npos) << ja.out;

    // The second undo passes over the add already taken back and reaches the tick.
    ASSERT_EQ(Mirelan({"undo"}).status, 0);
    EXPECT_EQ(Files(), start);
    // A new change after an undo ends what redo could put back.
    ASSERT_EQ(Mirelan({"add", "d"}).status, 0);
    const Outcome redo = Mirelan({"redo"});
    EXPECT_EQ(redo.status, 1);
    EXPECT_EQ(redo.err, "mirelan: there is no change to put back\n");
}

TEST_F(UndoTest, UndoWaitsForTheWindowsLockLikeEveryWritingCommand)
{
    WriteLists();
    ASSERT_EQ(Mirelan({"done", "1"}).status, 0);
    const std::string ticked = Files();
    const int fd = ::open(data.Path("lockfile.txt").c_str(), O_RDWR | O_CREAT, 0600);
    ASSERT_GE(fd, 0);
    // A flock belongs to the open file description, so it also shuts out the processes this test
    // starts. LOCK_NB makes a lock held elsewhere fail the test instead of hanging it.
    ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
    // Nothing has been undone yet, so a redo that got as far as the journal would end with 1, as
    // in the test above. Status 3 shows that the lock is asked for first.
    for (const char* command : {"undo", "redo"}) {
        SCOPED_TRACE(command);
        const Outcome held = Mirelan({command});
        EXPECT_EQ(held.status, 3);
        EXPECT_EQ(Files(), ticked);
    }
    // Reading the list needs no lock.
    EXPECT_EQ(Mirelan({"undo", "--list"}).status, 0);
    ::close(fd);
    // Closing the descriptor released the lock. The same undo now works, so the refusal above came
    // from the lock alone.
    EXPECT_EQ(Mirelan({"undo"}).status, 0);
    EXPECT_NE(Files(), ticked);
}

}  // namespace
