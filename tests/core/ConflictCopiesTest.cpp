/*
 * Lays out list files and their conflict copies in a temporary folder, runs the merge, and
 * compares the files left behind byte for byte. A merge moves the copy's tasks into the real file,
 * then removes the copy or cuts it down to what found no room, and returns notices for what a user
 * should know. Many tests merge a second time, because a copy that stays is met again at the next
 * load and must not double its tasks. The last tests add the clean-up of old days and day files
 * longer than the 30 shown records.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/CodePage.h"
#include "storage/ConflictCopies.h"
#include "storage/Retention.h"
#include "storage/TaskFile.h"
#include "support/TempRoot.h"

using namespace mirelan;
using mirelan::test::TempRoot;

namespace {

// Raw bytes rather than a call to EncodeCp932, so the expected files do not depend on the encoder.
constexpr char kOpen[] = "\x96\xA2";  // 未 in CP932
constexpr char kDone[] = "\x8A\xAE";  // 完

// One record line: "o:text" open, "x:text" done, optional "|remark".
std::string Line(const std::string& field, const std::string& task)
{
    // For "o:c|note" bar is 3, so the text is the one character from index 2, "c", and the remark
    // is "note". With the field 20261214 the line becomes 20261214未c, a TAB, note and a line end.
    const size_t bar = task.find('|');
    const std::string text = task.substr(2, bar == std::string::npos ? std::string::npos : bar - 2);
    const std::string remark = bar == std::string::npos ? "" : task.substr(bar + 1);
    // The TAB is written even when the remark is empty, so "o:a" ends in a TAB and a line end. A
    // first letter other than x counts as open.
    return field + (task[0] == 'x' ? kDone : kOpen) + text + "\t" + remark + "\n";
}

// An empty list gives empty bytes, which stands for an existing file without records, not for a
// missing one. The default field is the day in kReal's name; files of other days and side B must
// pass their own.
std::string Day(const std::vector<std::string>& tasks, const std::string& field = "20261214")
{
    std::string bytes;
    for (const auto& t : tasks) bytes += Line(field, t);
    return bytes;
}

// Both ends are included: Numbered("c", 3, 4) gives "o:c3" and "o:c4", all open and without a
// remark.
std::vector<std::string> Numbered(const char* prefix, int from, int to)
{
    std::vector<std::string> tasks;
    for (int i = from; i <= to; ++i) tasks.push_back(std::string("o:") + prefix + std::to_string(i));
    return tasks;
}

// Takes the left list by value, so the caller's list stays as it was. A bare braced list cannot be
// an operand, which is why the tests spell out std::vector<std::string> in front of one.
std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

constexpr char kReal[] = "TODO/todov20261214.txt";
// Two naming styles for copies of the same day file. Both must lead back to kReal, and one test
// has them side by side.
constexpr char kSync[] = "TODO/todov20261214.sync-conflict-20261214-101500-ABCD123.txt";
constexpr char kNext[] = "TODO/todov20261214 (conflicted copy 2026-12-14 101500).txt";

// Keeps order and number but drops names and details, so an expected list can be written as plain
// kinds, and an empty one means that nothing was reported.
std::vector<ConflictNotice::Kind> Kinds(const std::vector<ConflictNotice>& notices)
{
    std::vector<ConflictNotice::Kind> kinds;
    for (const auto& n : notices) kinds.push_back(n.kind);
    return kinds;
}

}  // namespace

TEST(ConflictCopies, TheToolsNamesAreCopiesAndLookAlikesAreNot)
{
    const std::pair<const char*, const char*> cases[] = {
        {"todov20261214.sync-conflict-20261214-101500-ABCD123.txt", "todov20261214.txt"},
        {"todov20261214.sync-conflict-20261214-101500.txt", "todov20261214.txt"},  // before the device id
        {"TODOV20261214.SYNC-CONFLICT-20261214-101500-abcd123.TXT", "TODOV20261214.TXT"},
        {"todov20261214 (conflicted copy 2026-12-14 101500).txt", "todov20261214.txt"},
        {"todov20261214 (Conflicted Copy).txt", "todov20261214.txt"},
        {"todov20261214 (Jane Doe's conflicted copy 2026-12-14).txt", "todov20261214.txt"},
        {"todov20261214 (conflict 1).txt", "todov20261214.txt"},
        {"todov20261214 (CONFLICT).txt", "todov20261214.txt"},
        {"todov20261214 (Case Conflict).txt", "todov20261214.txt"},
        {"todov20261214 (case conflict 2).txt", "todov20261214.txt"},
        {"todow.sync-conflict-20261214-101500-ABCD123.txt", "todow.txt"},
        {"holiday (conflicted copy 2026-12-14).txt", "holiday.txt"},
        // A copy of a copy belongs to the first file.
        {"todov20261214.sync-conflict-20261214-101500-ABCD123.sync-conflict-20261215-090000-EFGH456.txt",
         "todov20261214.txt"},
        {"todov20261214 (conflict 1) (conflict 2).txt", "todov20261214.txt"},
        // Names that only look like one.
        {"todov20261214 backup.txt", nullptr},
        {"todov20261214 (copy).txt", nullptr},
        {"todov20261214 (conflicting ideas).txt", nullptr},
        {"todov20261214 (my notes on the conflicted copy).txt", nullptr},
        {"todov20261214(conflict).txt", nullptr},
        {"todov20261214 (conflict).txt.bak", nullptr},
        {"todov20261214.sync-conflict-2026121-101500-ABCD123.txt", nullptr},
        {"todov20261214.sync-conflict-20261214-101500-ABCD12.txt", nullptr},
        {"todov20261214.sync-conflict-20261214-101500-ABCD123x.txt", nullptr},
        {"todov20261214.sync-conflict.txt", nullptr},
        {".sync-conflict-20261214-101500-ABCD123.txt", nullptr},
        {" (conflict).txt", nullptr},
        {"todov20261214.txt.mirelan-ab12CD", nullptr},
        {".syncthing.todov20261214.txt.tmp", nullptr},
        {"todov20261214.txt", nullptr},
        {"sync-conflict", nullptr},
        {"", nullptr},
    };
    for (const auto& [name, owner] : cases) {
        SCOPED_TRACE(name);
        const auto got = ConflictCopyOwner(name);
        if (owner) {
            // The ASSERT ends the test here if there is no owner, because reading an empty
            // optional on the next line would be undefined.
            ASSERT_TRUE(got.has_value());
            EXPECT_EQ(*got, owner);
        } else {
            // The message reads *got only when the check fails, and then the optional does hold a
            // value.
            EXPECT_FALSE(got.has_value()) << *got;
        }
    }
}

TEST(ConflictCopies, LoadMergesTheCopiesOfItsListOnly)
{
    struct Case {
        const char* name;
        // No value means that the file is not created at all, while an empty list would create an
        // empty file.
        std::optional<std::vector<std::string>> real;            // none: no real file
        std::map<std::string, std::vector<std::string>> copies;  // path -> tasks
        std::vector<std::string> merged;                         // the real file after
        // A path without a value must be gone after the merge. A path with a list must hold
        // exactly those records, in that order.
        std::map<std::string, std::optional<std::vector<std::string>>> copiesAfter;  // none: removed
        std::vector<ConflictNotice::Kind> notices;
    };
    using K = ConflictNotice::Kind;
    // Thirty records fill a day, so with this list a new task from a copy finds no room.
    const std::vector<std::string> full = Numbered("r", 1, 30);
    // Tasks match by text and remark, not by the done mark, and done wins from either side.
    // Repeats are counted: two "o:a" against three adds one. In the row with 28 records, r1
    // matches and needs no room, c1 and c2 bring the day to 30, and c3 and c4 remain as the copy's
    // whole content. The two-copy row ends in the same list whichever copy is taken first.
    const Case cases[] = {
        {"tasks only in the copy come after the real file's",
         std::vector<std::string> {"o:a", "x:b"}, {{kSync, {"o:c|note", "x:d"}}},
         {"o:a", "x:b", "o:c|note", "x:d"}, {{kSync, std::nullopt}}, {}},
        {"tasks only in the real file stay as they are",
         std::vector<std::string> {"o:a", "o:b"}, {{kSync, {}}}, {"o:a", "o:b"}, {{kSync, std::nullopt}}, {}},
        {"a task in both unchanged is kept once",
         std::vector<std::string> {"o:a", "o:b"}, {{kSync, {"o:b", "o:a", "o:c"}}},
         {"o:a", "o:b", "o:c"}, {{kSync, std::nullopt}}, {}},
        {"ticked in the copy: kept once, done",
         std::vector<std::string> {"o:a", "o:b"}, {{kNext, {"o:a", "x:b"}}}, {"o:a", "x:b"}, {{kNext, std::nullopt}}, {}},
        {"ticked in the real file: stays done",
         std::vector<std::string> {"x:a"}, {{kNext, {"o:a"}}}, {"x:a"}, {{kNext, std::nullopt}}, {}},
        {"the same text with another remark is another task",
         std::vector<std::string> {"o:a|one"}, {{kSync, {"o:a|two"}}}, {"o:a|one", "o:a|two"}, {{kSync, std::nullopt}}, {}},
        {"a task written twice stays twice, and a third from the copy is added",
         std::vector<std::string> {"o:a", "o:a"}, {{kSync, {"o:a", "o:a", "o:a"}}},
         {"o:a", "o:a", "o:a"}, {{kSync, std::nullopt}}, {}},
        {"a hand-made TAB in a remark matches the space the save made of it",
         std::vector<std::string> {"o:a|x y"}, {{kSync, {"o:a|x\ty"}}}, {"o:a|x y"}, {{kSync, std::nullopt}}, {}},
        {"a link or a folder named like a copy is not one",
         std::vector<std::string> {"o:a"}, {}, {"o:a"}, {}, {}},
        {"no real file: the copy becomes it",
         std::nullopt, {{kSync, {"o:c"}}}, {"o:c"}, {{kSync, std::nullopt}}, {}},
        {"two copies of the same day: each task once",
         std::vector<std::string> {"o:a"}, {{kSync, {"o:a", "o:b"}}, {kNext, {"o:a", "x:b", "o:c"}}},
         {"o:a", "x:b", "o:c"}, {{kSync, std::nullopt}, {kNext, std::nullopt}}, {}},
        {"a full day: what does not fit stays in the copy, alone",
         Numbered("r", 1, 28), {{kSync, std::vector<std::string> {"o:r1"} + Numbered("c", 1, 4)}},
         Numbered("r", 1, 28) + Numbered("c", 1, 2), {{kSync, Numbered("c", 3, 4)}}, {K::WaitingForRoom}},
        {"a full day: the tick is taken, the new task waits in the copy alone",
         full, {{kSync, {"o:new", "x:r3"}}},
         [&] {
             auto m = full;
             // Index 2 is r3. A tick changes a record that is already there, so it is taken even
             // on a full day, and the copy is left with "o:new" alone.
             m[2] = "x:r3";
             return m;
         }(),
         {{kSync, std::vector<std::string> {"o:new"}}}, {K::WaitingForRoom}},
        {"a full day and nothing to take: the copy is left as it was",
         full, {{kNext, {"o:new"}}}, full, {{kNext, std::vector<std::string> {"o:new"}}}, {K::WaitingForRoom}},
        {"a user's look-alike name is never touched",
         std::vector<std::string> {"o:a"}, {{"TODO/todov20261214 backup.txt", {"o:z"}}},
         {"o:a"}, {{"TODO/todov20261214 backup.txt", std::vector<std::string> {"o:z"}}}, {}},
        {"a copy of another day stays for that day",
         std::vector<std::string> {"o:a"}, {{"TODO/todov20261215 (conflict).txt", {"o:z"}}},
         {"o:a"}, {{"TODO/todov20261215 (conflict).txt", std::vector<std::string> {"o:z"}}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempRoot tmp;
        tmp.MakeDir("TODO");
        if (c.real) tmp.Write(kReal, Day(*c.real));
        // The records carry the day from the copy's own name, so the copy for 20261215 is a sound
        // file that must be passed over because it belongs to another list.
        for (const auto& [path, tasks] : c.copies)
            tmp.Write(path, Day(tasks, path.find("20261215") != std::string::npos ? "20261215" : "20261214"));
        // Beside every case: things named like copies that are no files.
        tmp.Write("TODO/elsewhere.txt", Day({"o:linked"}));
        std::filesystem::create_symlink("elsewhere.txt", tmp.Path("TODO/todov20261214 (conflict 7).txt"));
        tmp.MakeDir("TODO/todov20261214 (conflict 8).txt");
        TextFiles files(tmp.Root());
        // The program's own form of the path, with a backslash; TempRoot is given the same file
        // with a slash.
        const auto notices = MergeConflictCopies(files, "TODO\\todov20261214.txt");
        EXPECT_EQ(tmp.Read("TODO/elsewhere.txt"), Day({"o:linked"}));
        EXPECT_TRUE(std::filesystem::is_symlink(tmp.Path("TODO/todov20261214 (conflict 7).txt")));
        EXPECT_TRUE(std::filesystem::is_directory(tmp.Path("TODO/todov20261214 (conflict 8).txt")));
        EXPECT_EQ(tmp.Read(kReal), c.merged.empty() ? "<missing>" : Day(c.merged));
        for (const auto& [path, after] : c.copiesAfter) {
            SCOPED_TRACE(path);
            const std::string field = path.find("20261215") != std::string::npos ? "20261215" : "20261214";
            // Read gives "<missing>" for a file that is not there, so one comparison covers both a
            // removed copy and a kept one.
            EXPECT_EQ(tmp.Read(path), after ? Day(*after, field) : "<missing>");
        }
        EXPECT_EQ(Kinds(notices), c.notices);
        // Merging again finds nothing new: a second load doubles nothing.
        MergeConflictCopies(files, "TODO\\todov20261214.txt");
        // Where tasks are still waiting, this second run meets a full day and a copy holding just
        // those tasks, and must again change nothing in the real file.
        EXPECT_EQ(tmp.Read(kReal), c.merged.empty() ? "<missing>" : Day(c.merged));
    }
}

TEST(ConflictCopies, SideBCopiesMergeIntoSideB)
{
    TempRoot tmp;
    // Side B records carry the letters YYYYMMDD where a day file has its date.
    tmp.Write("TODO/todow.txt", Day({"o:b1"}, "YYYYMMDD"));
    tmp.Write("TODO/TODOW (Conflicted Copy 2026-12-14 101500).TXT", Day({"o:b1", "o:b2"}, "YYYYMMDD"));
    TextFiles files(tmp.Root());
    EXPECT_TRUE(MergeConflictCopies(files, kSideBFileName).empty());
    EXPECT_EQ(tmp.Read("TODO/todow.txt"), Day({"o:b1", "o:b2"}, "YYYYMMDD"));
    EXPECT_FALSE(tmp.Exists("TODO/TODOW (Conflicted Copy 2026-12-14 101500).TXT"));
}

TEST(ConflictCopies, DamagedCopyGivesWhatCanBeReadAndStays)
{
    struct Case {
        const char* name;
        std::string copy;
    };
    // In the first three rows a good record follows the damage, so reading has to go on with the
    // next line instead of stopping. The NUL row gives its length: 8 digits, 2 mark bytes, b, NUL,
    // d, TAB and line end make 15. Its literal is split before b, which would otherwise be read as
    // part of the hex escape.
    const Case cases[] = {
        {"bytes that are no CP932", Day({"o:good1"}) + "20261214" + kOpen + "\x81\xFF\x82" + "bad\t\n" + Day({"o:good2"})},
        {"a NUL in a record", Day({"o:good1"}) + std::string("20261214\x96\xA2" "b\0d\t\n", 15) + Day({"o:good2"})},
        {"a line that is no record", Day({"o:good1"}) + "garbage without a mark\n" + Day({"o:good2"})},
        {"a cut last record", Day({"o:good1", "o:good2"}) + "20261214\x96"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempRoot tmp;
        tmp.Write(kReal, Day({"o:a"}));
        tmp.Write(kSync, c.copy);
        TextFiles files(tmp.Root());
        const auto notices = MergeConflictCopies(files, "TODO\\todov20261214.txt");
        EXPECT_EQ(tmp.Read(kReal), Day({"o:a", "o:good1", "o:good2"}));
        // Byte for byte as before: cutting the copy down to its unread part, or removing it, would
        // lose what could not be read.
        EXPECT_EQ(tmp.Read(kSync), c.copy);
        // An ASSERT, because the next line reads notices[0].
        ASSERT_EQ(Kinds(notices), std::vector<ConflictNotice::Kind> {ConflictNotice::Kind::Damaged});
        EXPECT_NE(notices[0].detail.find("sync-conflict"), std::string::npos) << notices[0].detail;
        // Loaded again: the same tasks, no more.
        MergeConflictCopies(files, "TODO\\todov20261214.txt");
        // The damaged copy stays, so later loads read good1 and good2 from it again. They must be
        // matched with the records already taken over.
        EXPECT_EQ(tmp.Read(kReal), Day({"o:a", "o:good1", "o:good2"}));
    }
}

TEST(ConflictCopies, RealFileThatCannotBeWrittenKeepsTheCopy)
{
    TempRoot tmp;
    // A folder in the file's place makes the write fail for any user, including one whom file
    // permissions would not stop.
    tmp.MakeDir("TODO/todov20261214.txt");  // a folder where the list should be
    tmp.Write(kSync, Day({"o:c"}));
    TextFiles files(tmp.Root());
    const auto notices = MergeConflictCopies(files, "TODO\\todov20261214.txt");
    // The copy is the sole holder of "o:c" here. It may be cut down or removed only after the real
    // file has been written.
    EXPECT_EQ(tmp.Read(kSync), Day({"o:c"}));
    ASSERT_EQ(Kinds(notices), std::vector<ConflictNotice::Kind> {ConflictNotice::Kind::NotMerged});
    EXPECT_NE(notices[0].detail.find("todov20261214.txt"), std::string::npos) << notices[0].detail;
}

TEST(ConflictCopies, StartUpMergesListsAndOnlyReportsOtherFilesCopies)
{
    TempRoot tmp;
    tmp.Write("TODO/todov20261214.txt", Day({"o:a"}));
    tmp.Write("TODO/todov20261214 (conflict 1).txt", Day({"o:b"}));
    tmp.Write("TODO/todov20261101.sync-conflict-20261214-101500-ABCD123.txt", Day({"o:old"}, "20261101"));
    tmp.Write("TODO/todow (Case Conflict).txt", Day({"o:w"}, "YYYYMMDD"));
    // These files are not task lists, so there are no records to match. They and their copies must
    // keep their bytes, and the user is just told about the copies.
    const std::map<std::string, std::string> others {
        {"TODO/holiday.txt", "2026/12/14 x\n"}, {"TODO/theme.txt", "theme\n"}, {"TODO/todoini.txt", "setting"}};
    for (const auto& [path, bytes] : others) tmp.Write(path, bytes);
    tmp.Write("TODO/holiday.sync-conflict-20261214-101500-ABCD123.txt", "other holidays\n");
    tmp.Write("TODO/theme (conflicted copy 2026-12-14).txt", "other theme\n");
    tmp.Write("TODO/todoini (conflict).txt", "other setting");
    tmp.Write("TODO/unknown (conflict).txt", "not ours\n");  // no such file of the program: not a word
    const std::string before = tmp.Snapshot();

    TextFiles files(tmp.Root());
    const auto notices = MergeAllConflictCopies(files);
    EXPECT_EQ(tmp.Read("TODO/todov20261214.txt"), Day({"o:a", "o:b"}));
    EXPECT_EQ(tmp.Read("TODO/todov20261101.txt"), Day({"o:old"}, "20261101"));
    EXPECT_EQ(tmp.Read("TODO/todow.txt"), Day({"o:w"}, "YYYYMMDD"));
    for (const auto& [path, bytes] : others) EXPECT_EQ(tmp.Read(path), bytes) << path;
    EXPECT_EQ(tmp.Read("TODO/holiday.sync-conflict-20261214-101500-ABCD123.txt"), "other holidays\n");
    EXPECT_EQ(tmp.Read("TODO/theme (conflicted copy 2026-12-14).txt"), "other theme\n");
    EXPECT_EQ(tmp.Read("TODO/todoini (conflict).txt"), "other setting");
    EXPECT_EQ(tmp.Read("TODO/unknown (conflict).txt"), "not ours\n");
    EXPECT_FALSE(tmp.Exists("TODO/todov20261214 (conflict 1).txt"));
    EXPECT_FALSE(tmp.Exists("TODO/todow (Case Conflict).txt"));
    std::vector<std::string> reported;
    for (const auto& n : notices) {
        // The lists that merged in full add no notice of their own.
        EXPECT_EQ(n.kind, ConflictNotice::Kind::CopyOfOtherFile);
        reported.push_back(n.copy + " of " + n.file);
    }
    EXPECT_EQ(reported, (std::vector<std::string> {
                            "holiday.sync-conflict-20261214-101500-ABCD123.txt of TODO\\holiday.txt",
                            "theme (conflicted copy 2026-12-14).txt of TODO\\theme.txt",
                            "todoini (conflict).txt of TODO\\todoini.txt",
                        }));
}

// A kill may come between any two steps of a merge: after the real file was
// replaced, the copy still holds everything. Merging from every such state
// ends where an unbroken merge ends.
TEST(ConflictCopies, MergeAfterAKillBetweenItsStepsDoublesNothing)
{
    // 28 records leave room for two. The shared task is ticked in place, c1 and c2 fill the day up
    // to 30, and c3 and c4 stay in the copy.
    const std::vector<std::string> real = Numbered("r", 1, 27) + std::vector<std::string> {"o:shared"};
    const std::vector<std::string> copy = std::vector<std::string> {"x:shared"} + Numbered("c", 1, 4);
    const std::vector<std::string> merged = Numbered("r", 1, 27) + std::vector<std::string> {"x:shared", "o:c1", "o:c2"};
    const std::vector<std::string> left = Numbered("c", 3, 4);
    struct State {
        const char* name;
        std::vector<std::string> real, copy;
    };
    // In the middle state the day is already full, but x:shared, c1 and c2 all match records in
    // it, so just c3 and c4 are left over and the copy is cut down to them. Writing the copy first
    // would break this: a kill in between would lose the tasks already taken out of it.
    const State states[] = {
        {"nothing written yet", real, copy},
        {"real file replaced, copy not yet rewritten", merged, copy},
        {"both written", merged, left},
    };
    for (const State& s : states) {
        SCOPED_TRACE(s.name);
        TempRoot tmp;
        tmp.Write(kReal, Day(s.real));
        tmp.Write(kSync, Day(s.copy));
        TextFiles files(tmp.Root());
        MergeConflictCopies(files, "TODO\\todov20261214.txt");
        EXPECT_EQ(tmp.Read(kReal), Day(merged));
        EXPECT_EQ(tmp.Read(kSync), Day(left));
    }
}

TEST(ConflictCopies, RetentionDeletesCopiesWithTheirDayAndKeepsTheRest)
{
    TempRoot tmp;
    // The time to keep days is read from this file as CP932 text. One month before 14 December
    // 2026 puts both January days out of date.
    tmp.Write("TODO/todoini.txt", EncodeCp932(u"１ヶ月間"));
    tmp.Write("TODO/todov20260101.txt", Day({"x:old"}, "20260101"));
    // Damaged, so left beside its old day by the merge: goes with the day.
    tmp.Write("TODO/todov20260101 (conflict).txt", Day({"x:left"}, "20260101") + "\xFF junk\n");
    // An old day that has only a copy: merged into a day file, then swept.
    tmp.Write("TODO/todov20260102.sync-conflict-20260102-101500-ABCD123.txt", Day({"x:only"}, "20260102"));
    tmp.Write("TODO/todov20261214.txt", Day({"o:today"}));
    // Damaged too, so the merge leaves it, but its day is still kept and the copy must be kept
    // with it.
    tmp.Write("TODO/todov20261214 (conflict).txt", "\xFF\xFE damaged\n");
    // An old date in the name is not enough to be deleted: this name is neither a day file nor a
    // copy of one.
    tmp.Write("TODO/todov20260101 backup.txt", "mine\n");
    TextFiles files(tmp.Root());
    // Has to run before ApplyRetention, so that the lone copy of 20260102 is a day file by the
    // time old days are looked for.
    MergeAllConflictCopies(files);
    EXPECT_TRUE(tmp.Exists("TODO/todov20260102.txt"));
    EXPECT_TRUE(tmp.Exists("TODO/todov20260101 (conflict).txt"));
    // Counts days, not files: 20260101 and 20260102 make 2, although the damaged copy of 20260101
    // is deleted as well.
    EXPECT_EQ(ApplyRetention(files, {2026, 12, 14}), 2);
    EXPECT_FALSE(tmp.Exists("TODO/todov20260101.txt"));
    EXPECT_FALSE(tmp.Exists("TODO/todov20260101 (conflict).txt"));
    EXPECT_FALSE(tmp.Exists("TODO/todov20260102.txt"));
    EXPECT_FALSE(tmp.Exists("TODO/todov20260102.sync-conflict-20260102-101500-ABCD123.txt"));
    EXPECT_EQ(tmp.Read("TODO/todov20261214 (conflict).txt"), "\xFF\xFE damaged\n");
    EXPECT_EQ(tmp.Read("TODO/todov20260101 backup.txt"), "mine\n");
}

// A day file that holds more than the 30 shown records (written by another
// program, or an earlier merge) keeps every record past the 30th through a
// merge, as through any save.
TEST(ConflictCopies, RecordsPastTheThirtiethSurviveAMerge)
{
    TempRoot tmp;
    // 32 records, two past the limit. The copy only ticks r1, which needs no room, so it is used
    // up and removed without a notice even though the day is overfull.
    tmp.Write(kReal, Day(Numbered("r", 1, 30) + Numbered("h", 31, 32)));
    tmp.Write(kSync, Day({"x:r1"}));
    TextFiles files(tmp.Root());
    EXPECT_TRUE(MergeConflictCopies(files, "TODO\\todov20261214.txt").empty());
    // The tick is set in place, so the order holds and h31 and h32 are still the last two records.
    EXPECT_EQ(tmp.Read(kReal), Day(std::vector<std::string> {"x:r1"} + Numbered("r", 2, 30) + Numbered("h", 31, 32)));
    EXPECT_FALSE(tmp.Exists(kSync));
}
