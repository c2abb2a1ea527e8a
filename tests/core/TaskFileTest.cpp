#include <gtest/gtest.h>

#include <sys/stat.h>

#include <random>

#include "storage/TaskFile.h"
#include "support/TempRoot.h"
#include "values/TaskList.h"

using namespace mirelan;
using mirelan::test::TempRoot;

namespace {

constexpr char kDay[] = "TODO\\todov20011105.txt";
constexpr char kDayPath[] = "TODO/todov20011105.txt";

}  // namespace

TEST(TaskFile, ThirtyLongDoubleByteTasksSurviveASaveAndLoad)
{
    TempRoot tmp;
    tmp.MakeDir("TODO");
    TextFiles files(tmp.Root());
    TaskList list;
    for (int i = 0; i < TaskList::kSlots; ++i)
        list.Store(i, i % 3 == 0, std::u16string(98, u'漢') + static_cast<char16_t>(u'A' + i), std::u16string(19, u'備'));
    std::string error;
    ASSERT_TRUE(WriteTaskFile(files, kDay, list, &error)) << error;
    EXPECT_GT(tmp.Read(kDayPath).size(), 7000u);

    RawRecordList raw;
    ReadRawRecords(files, kDay, raw);
    ASSERT_EQ(raw.count, 30);
    TaskList loaded;
    loaded.Build(raw);
    EXPECT_EQ(loaded.FileText(u"20011105").size(), list.FileText(u"20011105").size());
    int done = 0;
    for (int i = 0; i < TaskList::kSlots; ++i) {
        EXPECT_EQ(loaded.Slot(i).text.size(), 99u);
        EXPECT_EQ(loaded.Slot(i).remark, std::u16string(19, u'備'));
        done += loaded.Slot(i).IsOpen() ? 0 : 1;
    }
    EXPECT_EQ(done, 10);
}

TEST(TaskFile, SaveWritesTheFilesDateFieldAndDeletesAnEmptyFile)
{
    TempRoot tmp;
    tmp.MakeDir("TODO");
    TextFiles files(tmp.Root());
    TaskList list;
    list.Store(0, false, u"a", u"x");
    list.Store(2, true, u"c", u"");
    std::string error;
    ASSERT_TRUE(WriteTaskFile(files, kDay, list, &error)) << error;
    EXPECT_EQ(tmp.Read(kDayPath), "20011105\x96\xA2" "a\tx\n20011105\x8A\xAE" "c\t\n");
    ASSERT_TRUE(WriteTaskFile(files, kSideBFileName, list, &error)) << error;
    EXPECT_EQ(tmp.Read("TODO/todow.txt").substr(0, 9), "YYYYMMDD\x96");

    ASSERT_TRUE(WriteTaskFile(files, kDay, TaskList(), &error)) << error;
    EXPECT_FALSE(tmp.Exists(kDayPath));
    ASSERT_TRUE(WriteTaskFile(files, kDay, TaskList(), &error)) << "no file and nothing to save is fine";
}

TEST(TaskFile, LoadKeepsThirtyLinesWhateverTheirContent)
{
    TempRoot tmp;
    TextFiles files(tmp.Root());
    RawRecordList raw;

    std::string lines;
    for (int i = 1; i <= 35; ++i) lines += "20011105\x96\xA2line" + std::to_string(i) + "\n";
    tmp.Write(kDayPath, lines);
    ReadRawRecords(files, kDay, raw);
    EXPECT_EQ(raw.count, 30);
    EXPECT_EQ(GetRecordText(raw.records[29]), u"line30");

    tmp.Write(kDayPath, "20011105\x96\xA2one\n20011105\x96\xA2two\n\n20011105\x96\xA2three\n");
    ReadRawRecords(files, kDay, raw);
    EXPECT_EQ(raw.count, 4) << "the empty third line takes a place";

    std::string exact256(256, 'z');
    tmp.Write(kDayPath, exact256 + "\nnext\n");
    ReadRawRecords(files, kDay, raw);
    EXPECT_EQ(raw.count, 3) << "a line of exactly 256 characters is followed by an empty record";

    ReadRawRecords(files, "TODO\\todov19990101.txt", raw);
    EXPECT_EQ(raw.count, 0);
}

TEST(TaskFile, AnyBytesLoadWithoutCrashAndGiveAtMostThirtyRecords)
{
    TempRoot tmp;
    TextFiles files(tmp.Root());
    std::mt19937 random(7);
    std::string noise(20000, '\0');
    for (char& b : noise) b = static_cast<char>(random() % 256);
    std::string nuls = std::string("20011105\x96\xA2" "a\0b\tc\0d\n", 17) + std::string(500, '\0');
    std::string invalid;
    for (int i = 0; i < 200; ++i) invalid += "20011105\x96\xA2\x81\xFF\x82\n\xFD\xFE";
    const std::string megaLine = "20011105\x96\xA2" + std::string(1 << 20, '\x82');

    struct Case {
        const char* name;
        const std::string& bytes;
        // What the load takes: a record per line, and per 256 characters of a
        // longer one, but never more than 30.
        int records;
    };
    for (const Case& c : {Case {"random bytes", noise, 30}, Case {"NUL bytes", nuls, 3},
                          Case {"invalid CP932", invalid, 30}, Case {"1 MB line", megaLine, 30}}) {
        SCOPED_TRACE(c.name);
        tmp.Write(kDayPath, c.bytes);
        RawRecordList raw;
        ReadRawRecords(files, kDay, raw);
        EXPECT_EQ(raw.count, c.records);
        TaskList list;
        list.Build(raw);
        std::string error;
        EXPECT_TRUE(WriteTaskFile(files, kDay, list, &error)) << error;
    }
}

TEST(TaskFile, SaveIntoAFolderFailsNamingFileAndReason)
{
    TempRoot tmp;
    TextFiles files(tmp.Root());
    tmp.MakeDir(kDayPath);
    TaskList list;
    list.Store(0, false, u"a", u"");
    for (const TaskList& l : {list, TaskList()}) {
        std::string error;
        EXPECT_FALSE(WriteTaskFile(files, kDay, l, &error));
        EXPECT_NE(error.find(tmp.Path(kDayPath)), std::string::npos) << error;
        EXPECT_NE(error.find("Is a directory"), std::string::npos) << error;
    }
}

// Files the fuzzer found that changed a little more at every save, with no
// one touching them. Whatever a file held, the first save may cut it to what
// the list keeps; after that, saving what was loaded changes nothing.
TEST(TaskFile, ListSettlesAfterOneSave)
{
    struct Case {
        const char* name;
        std::string bytes;
        bool keptAsIs;  // the program's own way of writing it
        bool settledByTheFirstSave = false;
    };
    // 28 tasks and two lines that are none among the first 30, then one
    // more that is none and two tasks, as the fuzz target found it: the first
    // save kept that line and the second, once it stood among the 30, dropped
    // it and took another task into view.
    std::string lateLine;
    for (int i = 0; i < 30; ++i)
        lateLine += i == 10 ? "20011105\xA2task\t\n" : i == 16 ? "20015\t\n" : "20011105\x96\xA2task" + std::to_string(i) + "\t\n";
    lateLine += "200111tas\xA2\x96" "50k29\t\n20011105\x96\xA2task30\t\n20011105\x96\xA2task31\t\n";
    const Case cases[] = {
        // 114 characters of text and no TAB: the save puts its TAB at 123, and
        // each load took that TAB into the remark, pushing out one character.
        {"text past 122 without TAB", "20011105\x96\xA2" + std::string(130, 'x') + "\n", false},
        {"114 characters of text, then TAB and remark", "20011105\x96\xA2" + std::string(114, 'y') + "\tremark\n", true},
        {"a line that is no task past the 30th", lateLine, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempRoot tmp;
        TextFiles files(tmp.Root());
        tmp.Write(kDayPath, c.bytes);
        std::vector<std::string> saved;
        for (int round = 0; round < 3; ++round) {
            RawRecordList raw;
            ReadRawRecords(files, kDay, raw);
            TaskList list;
            list.Build(raw);
            std::string error;
            ASSERT_TRUE(WriteTaskFile(files, kDay, list, &error)) << error;
            saved.push_back(tmp.Read(kDayPath));
        }
        if (c.keptAsIs) {
            EXPECT_EQ(saved[0], c.bytes);
        }
        EXPECT_EQ(saved[2], saved[1]);
        if (c.settledByTheFirstSave) {
            EXPECT_EQ(saved[1], saved[0]);
        }
        EXPECT_EQ(saved[0].find("\t\t"), std::string::npos) << "no TAB taken into the remark";
    }
}

TEST(TaskFile, SaveLeavesAFileThatHoldsTheTextAloneAndRewritesAnyOtherBytes)
{
    struct Case {
        const char* name;
        std::string onDisk;
        bool rewritten;
    };
    const std::string exact = "20011105\x96\xA2" "a\tr\n";
    const Case cases[] = {
        {"the same bytes", exact, false},
        {"CR LF line end", "20011105\x96\xA2" "a\tr\r\n", true},
        {"one byte more", exact + "x", true},
        {"cut short", exact.substr(0, exact.size() - 1), true},
    };
    TaskList list;
    list.Store(0, false, u"a", u"r");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempRoot tmp;
        TextFiles files(tmp.Root());
        tmp.Write(kDayPath, c.onDisk);
        struct stat before {};
        ASSERT_EQ(::stat(tmp.Path(kDayPath).c_str(), &before), 0);
        std::string error;
        ASSERT_TRUE(WriteTaskFile(files, kDay, list, &error)) << error;
        struct stat after {};
        ASSERT_EQ(::stat(tmp.Path(kDayPath).c_str(), &after), 0);
        EXPECT_EQ(tmp.Read(kDayPath), exact);
        // A rewrite renames a new file over the old one: another inode.
        EXPECT_EQ(after.st_ino != before.st_ino, c.rewritten);
    }
}

TEST(TaskFile, RecordsPastTheThirtiethAreKeptUnchangedAfterTheShownOnes)
{
    std::string first30;
    for (int i = 1; i <= 30; ++i) first30 += "20011105\x96\xA2" "t" + std::to_string(i) + "\tr\n";
    struct Case {
        const char* name;
        std::string beyond;  // the bytes after the 30th line
        size_t hiddenTasks;
        std::string kept;  // what a save writes of them
    };
    const std::string fiveMore = "20011105\x96\xA2" "t31\t\n20011105\x8A\xAE" "t32\tr\n20011105\x96\xA2" "t33\t\n"
                                 "20011105\x96\xA2" "t34\t\n20011105\x96\xA2" "t35\t\n";
    const Case cases[] = {
        {"five more records", fiveMore, 5, fiveMore},
        // Each written as the save writes any task, so that a later save,
        // once the tasks above are gone and these are shown, writes them alike.
        {"Windows line ends and another day's date field",
         "20011105\x96\xA2" "t31\tr\r\n19991231\x96\xA2" "t32\t\r\n", 2,
         "20011105\x96\xA2" "t31\tr\n20011105\x96\xA2" "t32\t\n"},
        {"a control character and a second TAB", "20011105\x96\xA2" "t\x01" "31\tr\tx\n", 1,
         "20011105\x96\xA2" "t31\tr x\n"},
        // A line that is no task goes at the first save, as among the shown
        // lines, not at a later one once the lines above have moved it there.
        {"lines that are no task go",
         "daily 1\r\nno mark here\n\xFF\x81\n20011105\x96\xA2\tno text\n20011105\x96\xA2\x07\tbell\n"
         "20011105\x8A\xAE" "last\tno LF", 1, "20011105\x8A\xAE" "last\tno LF\n"},
        // The load reads 256 characters a line and keeps 131 of them: a task
        // of 114 characters of text and a remark of the 8 after them.
        {"a line longer than a load reads", "20011105\x96\xA2" + std::string(300, 'w') + "\n", 1,
         "20011105\x96\xA2" + std::string(114, 'w') + "\t" + std::string(8, 'w') + "\n"},
        {"nothing but an empty line", "\n", 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempRoot tmp;
        TextFiles files(tmp.Root());
        tmp.Write(kDayPath, first30 + c.beyond);
        RawRecordList raw;
        ReadRawRecords(files, kDay, raw);
        EXPECT_EQ(raw.rest, c.beyond);
        TaskList list;
        list.Build(raw);
        EXPECT_EQ(HiddenTasks(list).size(), c.hiddenTasks);

        // Task 1 ticked, task 2 taken out: the rest follows the 29 unchanged.
        list.Slot(0).status = u"完";
        list.Slot(1) = TaskEntry {};
        std::string error;
        ASSERT_TRUE(WriteTaskFile(files, kDay, list, &error)) << error;
        std::string shown = "20011105\x8A\xAE" "t1\tr\n";
        for (int i = 3; i <= 30; ++i) shown += "20011105\x96\xA2" "t" + std::to_string(i) + "\tr\n";
        EXPECT_EQ(tmp.Read(kDayPath), shown + c.kept);

        // Every shown task gone: the file holds the tasks that lay beyond
        // them, and is gone when there were none.
        list.Clear();
        list.Build(raw);
        for (int i = 0; i < TaskList::kSlots; ++i) list.Slot(i) = TaskEntry {};
        ASSERT_TRUE(WriteTaskFile(files, kDay, list, &error)) << error;
        EXPECT_EQ(tmp.Read(kDayPath), c.kept.empty() ? "<missing>" : c.kept);
    }
}
