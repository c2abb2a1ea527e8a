#include <gtest/gtest.h>
#include <stdlib.h>

#include "platform/DataRoot.h"
#include "support/TempRoot.h"

using namespace mirelan;
using mirelan::test::TempRoot;

TEST(DataRoot, ProgramNamesResolveToOneFileWhateverTheirCase)
{
    TempRoot tmp;
    tmp.Write("TODO/todoini.txt", "x");
    const char* names[] = {"todo\\todoini.txt", "TODO\\todoini.txt", "\\TODO\\todoini.txt", "\\todo\\TODOINI.TXT"};
    for (const char* name : names) {
        SCOPED_TRACE(name);
        EXPECT_EQ(tmp.Root().Resolve(name), tmp.Path("TODO/todoini.txt"));
    }
    // A new entry takes the spelling the program writes; its folder the existing one.
    EXPECT_EQ(tmp.Root().Resolve("todo\\todov20011105.txt"), tmp.Path("TODO/todov20011105.txt"));
    EXPECT_EQ(tmp.Root().Resolve("lockfile.txt"), tmp.Path("lockfile.txt"));
}

TEST(DataRoot, NamesThatCouldLeaveTheRootAreRefused)
{
    TempRoot tmp;
    const char* names[] = {"..\\etc\\passwd", "TODO\\..\\..\\x", "TODO\\.", "TODO/../../x", "", "\\", "a/b"};
    for (const char* name : names) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(tmp.Root().Resolve(name).has_value());
    }
}

TEST(DataRoot, RootChoiceFollowsOptionThenEnvironment)
{
    const char* saved[] = {getenv("MIRELAN_ROOT"), getenv("XDG_DATA_HOME"), getenv("HOME")};
    std::string keep[3];
    for (int i = 0; i < 3; ++i) keep[i] = saved[i] ? saved[i] : "";

    setenv("MIRELAN_ROOT", "/env/root", 1);
    setenv("XDG_DATA_HOME", "/xdg", 1);
    setenv("HOME", "/home/me", 1);
    EXPECT_EQ(ChooseDataRootDir("/opt/root"), "/opt/root");
    EXPECT_EQ(ChooseDataRootDir(""), "/env/root");
    setenv("MIRELAN_ROOT", "", 1);
    EXPECT_EQ(ChooseDataRootDir(""), "/xdg/mirelan");
    unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(ChooseDataRootDir(""), "/home/me/.local/share/mirelan");

    const char* keys[] = {"MIRELAN_ROOT", "XDG_DATA_HOME", "HOME"};
    for (int i = 0; i < 3; ++i) {
        if (saved[i]) setenv(keys[i], keep[i].c_str(), 1);
        else unsetenv(keys[i]);
    }
}
