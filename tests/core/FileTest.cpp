#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "platform/File.h"
#include "platform/LockFile.h"
#include "support/TempRoot.h"

using namespace mirelan;
using mirelan::test::TempRoot;

TEST(ReplaceFileContents, ReplacesWholeFileKeepingItsPermissionsAndLeavingNoTemporary)
{
    TempRoot tmp;
    tmp.Write("TODO/a.txt", "old content that is longer");
    ::chmod(tmp.Path("TODO/a.txt").c_str(), 0600);
    std::string error;
    ASSERT_TRUE(ReplaceFileContents(tmp.Root(), "TODO\\a.txt", "new", &error)) << error;
    EXPECT_EQ(tmp.Read("TODO/a.txt"), "new");
    struct stat st {};
    ::stat(tmp.Path("TODO/a.txt").c_str(), &st);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(tmp.Snapshot(), "TODO = <dir>\nTODO/a.txt = new\n");
}

TEST(ReplaceFileContents, FailureNamesFileAndReasonAndChangesNothing)
{
    TempRoot tmp;
    tmp.MakeDir("TODO/todov20011105.txt");
    tmp.Write("TODO/other.txt", "keep");
    const std::string before = tmp.Snapshot();
    std::string error;
    EXPECT_FALSE(ReplaceFileContents(tmp.Root(), "TODO\\todov20011105.txt", "x", &error));
    EXPECT_NE(error.find(tmp.Path("TODO/todov20011105.txt")), std::string::npos) << error;
    EXPECT_NE(error.find("Is a directory"), std::string::npos) << error;
    EXPECT_EQ(tmp.Snapshot(), before);

    // A missing folder fails the same way, with its own reason.
    EXPECT_FALSE(ReplaceFileContents(tmp.Root(), "NOPE\\x.txt", "x", &error));
    EXPECT_NE(error.find("No such file or directory"), std::string::npos) << error;
}

TEST(FileNames, PatternsMatchOneCharacterPerQuestionMarkIgnoringCase)
{
    struct Case {
        const char* name;
        const char* pattern;
        bool matches;
    };
    const Case cases[] = {
        {"todov20011105.txt", "todov????????.txt", true},
        {"TODOV20011105.TXT", "todov????????.txt", true},
        {"todov2001110.txt", "todov????????.txt", false},
        {"todov200111050.txt", "todov????????.txt", false},
        {"todov20011105.txt.Ab12Cd", "todov????????.txt", false},
        {"todow.txt", "*.txt", true},
        {"todow.txt", "todo?.*", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " ~ " + c.pattern);
        EXPECT_EQ(MatchesPattern(c.name, c.pattern), c.matches);
    }
    TempRoot tmp;
    for (const char* n : {"todov20011105.txt", "todov20011106.txt", "todow.txt", "theme.txt"}) tmp.Write(std::string("TODO/") + n, "");
    EXPECT_EQ(ListNames(tmp.Root(), "todo", "todov????????.txt"),
              (std::vector<std::string> {"todov20011105.txt", "todov20011106.txt"}));
}

TEST(FileNames, RenameAndRemoveWorkOnProgramNamesAndReportFailures)
{
    TempRoot tmp;
    tmp.Write("TODO/holiday2.txt", "new");
    tmp.Write("TODO/holiday.txt", "old");
    std::string error;
    ASSERT_TRUE(RenameFile(tmp.Root(), "todo\\holiday2.txt", "TODO\\HOLIDAY.TXT", &error)) << error;
    EXPECT_EQ(tmp.Snapshot(), "TODO = <dir>\nTODO/holiday.txt = new\n");
    ASSERT_TRUE(RemoveFile(tmp.Root(), "\\todo\\holiday.txt", &error)) << error;
    EXPECT_FALSE(RemoveFile(tmp.Root(), "TODO\\holiday.txt", &error));
    EXPECT_NE(error.find("holiday.txt\": No such file or directory"), std::string::npos) << error;
}

TEST(LockFile, OnlyALiveHolderBlocksAnother)
{
    TempRoot tmp;
    const std::string path = tmp.Path("lockfile.txt");
    tmp.Write("lockfile.txt", "");  // left over from an earlier run
    LockFile first;
    ASSERT_TRUE(first.Open(path));
    LockFile second;
    EXPECT_FALSE(second.Open(path));
    first.Release();
    EXPECT_TRUE(second.Open(path));
}

TEST(ReplaceFileContents, StaleTemporaryFilesGoByTheirExactNameOnly)
{
    TempRoot tmp;
    struct Case {
        const char* path;
        bool removed;
    };
    const Case cases[] = {
        {"TODO/todow.txt.mirelan-Ab12Cd", true},
        {"TODO/todov20011105.txt.mirelan-000000", true},
        {"TODO/theme.txt.mirelan-zZzZzZ", true},
        {"TODO/todow.txt", false},
        {"TODO/todow.txt.backup", false},
        {"TODO/todow.txt.mirelan-Ab12C", false},
        {"TODO/todow.txt.mirelan-Ab12Cd7", false},
        {"TODO/todow.txt.mirelan-Ab_2Cd", false},
        {"TODO/.mirelan-Ab12Cd", false},
        {"TODO/todow.txt.MIRELAN-Ab12Cd", false},
        {"TODO/sub/todow.txt.mirelan-Ab12Cd", false},
        {"lockfile.txt.mirelan-Ab12Cd", false},
    };
    for (const Case& c : cases) tmp.Write(c.path, "x");
    tmp.MakeDir("TODO/folder.txt.mirelan-Ab12Cd");
    std::filesystem::create_symlink(tmp.Path("TODO/todow.txt"), tmp.Path("TODO/link.txt.mirelan-Ab12Cd"));

    EXPECT_EQ(RemoveStaleTemporaryFiles(tmp.Root(), "todo"), 3);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(tmp.Exists(c.path), !c.removed);
    }
    EXPECT_TRUE(tmp.Exists("TODO/folder.txt.mirelan-Ab12Cd"));
    EXPECT_TRUE(tmp.Exists("TODO/link.txt.mirelan-Ab12Cd"));
    EXPECT_TRUE(tmp.Exists("TODO/todow.txt"));
    EXPECT_EQ(RemoveStaleTemporaryFiles(tmp.Root(), "NOPE"), 0);
}
