/*
 * Checks the file layer's own test aids: the counters of disk access by kind, and the switch that
 * makes one rename fail.
 */
#include <gtest/gtest.h>

#include <cerrno>

#include "platform/File.h"
#include "support/TempRoot.h"

using namespace mirelan;
using namespace mirelan::test;

TEST(FileAccess, CountsEachKindAndFailsOneRenameOnRequest)
{
    TempRoot tmp;
    tmp.Write("TODO/a.txt", "a");
    ResetFileAccessCounts();
    // The counts were reset after the setup, so they cover these four calls: two probes, one open
    // and one listing, which falls under others.
    FileExists(tmp.Root(), "TODO\\a.txt");
    DirectoryExists(tmp.Root(), "TODO");
    File file;
    file.Open(tmp.Root(), "TODO\\a.txt", File::Mode::Read, nullptr);
    ListNames(tmp.Root(), "TODO", "*");
    FileAccessCounts counts = CountedFileAccess();
    EXPECT_EQ(counts.probes, 2);
    EXPECT_EQ(counts.opens, 1);
    EXPECT_EQ(counts.others, 1);

    const std::string before = tmp.Snapshot();
    // The forced failure is used up by one call, so the same rename then succeeds.
    FailNextRename(EROFS);
    std::string error;
    EXPECT_FALSE(RenameFile(tmp.Root(), "TODO\\a.txt", "TODO\\b.txt", &error));
    EXPECT_NE(error.find("a.txt\": "), std::string::npos) << error;
    EXPECT_EQ(tmp.Snapshot(), before);
    EXPECT_TRUE(RenameFile(tmp.Root(), "TODO\\a.txt", "TODO\\b.txt", &error)) << "only the next rename fails";
    EXPECT_TRUE(tmp.Exists("TODO/b.txt"));
}
