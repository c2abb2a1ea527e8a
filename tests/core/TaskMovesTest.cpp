/*
 * Checks the steps for putting a record into another task file. MakeRecordLine builds the line,
 * the three counters tell how full the target is, and AppendRecordLine adds the line and fills a
 * TargetBackup. RestoreTarget takes that same backup to bring the target back to its earlier
 * bytes, or to remove it if it was not there before. Each case works in its own or a rewritten
 * temporary folder, and failures are judged by comparing whole snapshots of it.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/CodePage.h"
#include "support/TempRoot.h"
#include "tasks/TaskMoves.h"

using namespace mirelan;
using mirelan::test::TempRoot;

namespace {

// Both constants name the same file: the backslash form goes to the code under test, the slash
// form to the temporary folder's helpers. They have to be changed together, or the tests would
// write one file and count in another.
constexpr char kTarget[] = "TODO\\todov20270101.txt";
constexpr char kTargetPath[] = "TODO/todov20270101.txt";

std::string Bytes(std::u16string_view text) { return EncodeCp932(text); }

}  // namespace

TEST(TaskMoves, RecordLineIsWhatTheSaveWritesCutToTheRowLimits)
{
    EXPECT_EQ(MakeRecordLine(u"YYYYMMDD", false, u"買い物", u"駅前"), u"YYYYMMDD未買い物\t駅前\n");
    EXPECT_EQ(MakeRecordLine(u"20270101", true, u"done", u""), u"20270101完done\t\n");
    const std::u16string line = MakeRecordLine(u"20270101", false, std::u16string(120, u'a'), std::u16string(25, u'b'));
    EXPECT_EQ(line, u"20270101未" + std::u16string(99, u'a') + u"\t" + std::u16string(19, u'b') + u"\n");
    // A pasted line break or TAB would split the record or shift its remark.
    EXPECT_EQ(MakeRecordLine(u"20270101", false, u"two\r\nlines\tand tab", u"re\nmark"),
              u"20270101未two lines and tab\tre mark\n");
    EXPECT_EQ(DateField(2027, 1, 1), u"20270101");
    // The year is padded to four digits and month and day to two, so the field is eight characters
    // long and the mark stays in the ninth place: 950, 12, 9 gives 0950, 12, 09.
    EXPECT_EQ(DateField(950, 12, 9), u"09501209");
}

TEST(TaskMoves, CountsStopAtThirtyAndLookOnlyAtWhatTheyAreAbout)
{
    struct Case {
        const char* name;
        std::u16string text;
        int dated;  // date field 20270101
        int tasks;  // a mark in the ninth place
        int lines;  // lines the load takes
    };
    // Each line is the eight-character field, the open mark, the text t and an empty remark, so
    // the field alone decides whether it counts as dated.
    auto records = [](int n, std::u16string_view field) {
        std::u16string t;
        for (int i = 0; i < n; ++i) t += std::u16string(field) + u"未t\t\n";
        return t;
    };
    // The three numbers part where lines differ in kind. With three records of 20261231 and two of
    // 20270101, two are dated but all five are tasks. In the junk row the empty line also counts
    // as loaded, giving 4 lines, while the X in the ninth place is no mark, leaving 1 task.
    const Case cases[] = {
        {"empty file", u"", 0, 0, 0},
        {"29 records", records(29, u"20270101"), 29, 29, 29},
        {"35 records stop at 30", records(35, u"20270101"), 30, 30, 30},
        {"other dates are no records of this day", records(3, u"20261231") + records(2, u"20270101"), 2, 5, 5},
        {"junk and empty lines are no tasks", u"daily\n\nxxxxxxxxX\n" + records(1, u"20270101"), 1, 1, 4},
        {"CR dropped, last line without LF", u"20270101完a\r\n20270101未b", 2, 2, 2},
        {"short line", u"2027010\n", 0, 0, 1},
    };
    TempRoot tmp;
    TextFiles files(tmp.Root());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tmp.Write(kTargetPath, Bytes(c.text));
        EXPECT_EQ(CountDatedRecords(files, kTarget, u"20270101"), c.dated);
        EXPECT_EQ(CountTaskLines(files, kTarget), c.tasks);
        EXPECT_EQ(CountLoadedLines(files, kTarget), c.lines);
    }
    // A missing file counts as 0 throughout, the same as an empty one.
    EXPECT_EQ(CountDatedRecords(files, "TODO\\missing.txt", u"20270101"), 0);
    EXPECT_EQ(CountTaskLines(files, "TODO\\missing.txt"), 0);
    EXPECT_EQ(CountLoadedLines(files, "TODO\\missing.txt"), 0);
}

TEST(TaskMoves, AppendWritesTheWholeRecordAndCanBeUndone)
{
    struct Case {
        const char* name;
        const char* before;  // nullptr: no file
        const char* after;
    };
    const Case cases[] = {
        {"missing file is created", nullptr, "20270101\x96\xA2new\t\n"},
        {"empty file", "", "20270101\x96\xA2new\t\n"},
        {"added after the last record", "20270101\x8A\xAEold\t\n", "20270101\x8A\xAEold\t\n20270101\x96\xA2new\t\n"},
        {"bytes that are no CP932 are kept as they stand", "\x81\xFFjunk\r\n",
         "\x81\xFFjunk\r\n20270101\x96\xA2new\t\n"},
        {"last line without LF keeps its own line", "20270101\x8A\xAEold\t",
         "20270101\x8A\xAEold\t\n20270101\x96\xA2new\t\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempRoot tmp;
        // The folder is made ahead because the final snapshot expects it to remain, even where the
        // append created the file and the undo removed it.
        tmp.MakeDir("TODO");
        if (c.before) tmp.Write(kTargetPath, c.before);
        // The backup must come from the append that is undone: its existed flag tells a file that
        // was empty from one that was missing, and the two are restored differently.
        TargetBackup backup;
        std::string error;
        ASSERT_TRUE(AppendRecordLine(tmp.Root(), kTarget, u"20270101未new\t\n", &backup, &error)) << error;
        EXPECT_EQ(tmp.Read(kTargetPath), c.after);
        EXPECT_EQ(backup.existed, c.before != nullptr);

        ASSERT_TRUE(RestoreTarget(tmp.Root(), kTarget, backup, &error)) << error;
        EXPECT_EQ(tmp.Read(kTargetPath), c.before ? c.before : "<missing>");
        EXPECT_EQ(tmp.Snapshot(), "TODO = <dir>\n" + (c.before ? std::string(kTargetPath) + " = " + c.before + "\n" : ""))
            << "no temporary file is left behind";
    }
}

TEST(TaskMoves, AppendThatCannotReadOrWriteChangesNothingAndSaysWhy)
{
    struct Case {
        const char* name;
        // A null entry selects the other obstacle: a plain file under the folder's name.
        const char* folderAt;  // a folder where the append needs a file
    };
    // Root can read and write anything; folders in the way fail for everyone.
    const Case cases[] = {
        {"target is a folder", kTargetPath},
        {"data folder is missing and a file holds its name", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempRoot tmp;
        if (c.folderAt) {
            tmp.MakeDir(c.folderAt);
        } else {
            tmp.Write("TODO", "not a folder");
        }
        const std::string before = tmp.Snapshot();
        TargetBackup backup;
        std::string error;
        EXPECT_FALSE(AppendRecordLine(tmp.Root(), kTarget, u"20270101未new\t\n", &backup, &error));
        // The message has to name a path inside the temporary folder, so that the user can tell
        // which file failed.
        EXPECT_NE(error.find(tmp.Dir()), std::string::npos) << error;
        EXPECT_EQ(tmp.Snapshot(), before);
    }
}
