#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/DataRoot.h"
#include "platform/File.h"
#include "support/ScopedEnv.h"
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

TEST(DataRoot, ListingScopeResolvesAsTheDiskDoesAndForgetsAfterwards)
{
    TempRoot tmp;
    tmp.Write("TODO/todov20261201.txt", "x");
    tmp.Write("TODO/TODOV20261202.TXT", "x");
    tmp.Write("TODO/Todov20261202.txt", "x");  // two spellings: the smaller wins
    const char* names[] = {"todo\\todov20261201.txt", "TODO\\todov20261202.txt", "todo\\TODOV20261203.txt",
                           "todo\\nothere\\x.txt", "TODO"};
    std::vector<std::optional<std::string>> plain;
    for (const char* name : names) plain.push_back(tmp.Root().Resolve(name));
    {
        const DataRoot::ListingScope outer(tmp.Root());
        const DataRoot::ListingScope inner(tmp.Root());
        for (size_t i = 0; i < std::size(names); ++i) {
            SCOPED_TRACE(names[i]);
            EXPECT_EQ(tmp.Root().Resolve(names[i]), plain[i]);
        }
    }
    EXPECT_EQ(plain[1], tmp.Path("TODO/TODOV20261202.TXT"));
    // Made after the scope: seen, so no listing outlives its scope.
    tmp.Write("TODO/TODOV20261203.TXT", "x");
    EXPECT_EQ(tmp.Root().Resolve("todo\\todov20261203.txt"), tmp.Path("TODO/TODOV20261203.TXT"));
}

// The listing is searched by halves, so its order must be the very order the
// search compares by: names whose order changes with case ("_" lies between
// the capitals and the small letters) or with bytes past ASCII are each found.
TEST(DataRoot, ListingFindsEveryNameWhateverItsCaseOrBytes)
{
    TempRoot tmp;
    const std::vector<std::string> names {"B.txt", "a.txt", "_c.txt", "[d.txt", "Z_.txt", "za.txt",
                                          "\xc3\x84.txt", "\x93\xfa.txt", "todov20261201.txt", "TODOV20261202.TXT"};
    for (const std::string& n : names) tmp.Write("TODO/" + n, "x");
    const DataRoot::ListingScope scope(tmp.Root());
    for (const std::string& n : names) {
        std::string other = n;  // the other case of every letter
        for (char& c : other) c = std::isupper(static_cast<unsigned char>(c)) ? static_cast<char>(c - 'A' + 'a')
                                  : std::islower(static_cast<unsigned char>(c)) ? static_cast<char>(c - 'a' + 'A') : c;
        SCOPED_TRACE(other);
        EXPECT_EQ(tmp.Root().Resolve("todo\\" + other), tmp.Path("TODO/" + n));
    }
}

// A listing kept from one scope to the next must never hide a change made
// right after it was read, within the same tick of the file-time clock.
TEST(DataRoot, ListingKeptBetweenScopesSeesEveryChangeMadeRightAfterIt)
{
    TempRoot tmp;
    tmp.Write("TODO/todoini.txt", "x");
    for (int i = 0; i < 300; ++i) {
        SCOPED_TRACE(i);
        const std::string upper = "TODO/TODOV2026" + std::to_string(1000 + i) + ".TXT";
        {
            const DataRoot::ListingScope scope(tmp.Root());
            ASSERT_EQ(tmp.Root().Resolve("todo\\x.txt"), tmp.Path("TODO/x.txt"));  // reads the folder
        }
        tmp.Write(upper, "x");
        {
            const DataRoot::ListingScope scope(tmp.Root());
            const std::string lower = "todo\\todov2026" + std::to_string(1000 + i) + ".txt";
            ASSERT_EQ(tmp.Root().Resolve(lower), tmp.Path(upper));
        }
        ASSERT_EQ(::unlink(tmp.Path(upper).c_str()), 0);
        {
            const DataRoot::ListingScope scope(tmp.Root());
            ASSERT_EQ(tmp.Root().Resolve("todo\\todov2026" + std::to_string(1000 + i) + ".txt"),
                      tmp.Path("TODO/todov2026" + std::to_string(1000 + i) + ".txt"));
        }
    }
}

// The load's look for its list's copies is answered from the listing that the
// month's marks kept: it must find what a read of the folder finds (plain
// files only, in any case), read nothing while the listing holds, and see a
// copy that came after the listing was read.
TEST(DataRoot, KeptListingFindsWhatAReadOfTheFolderFinds)
{
    TempRoot tmp;
    for (const char* name : {"todov20261214.txt", "TODOV20261214 (conflict 1).TXT",
                             "todov20261214.sync-conflict-20261214-101500-ABCD123.txt", "Todov20261214x.txt",
                             "todov20261213.txt", "todov20261215 (conflict 1).txt", "todow.txt"})
        tmp.Write(std::string("TODO/") + name, "x");
    ASSERT_EQ(::mkdir(tmp.Path("TODO/todov20261214 (folder).txt").c_str(), 0700), 0);
    ASSERT_EQ(::symlink("todov20261213.txt", tmp.Path("TODO/todov20261214 (link).txt").c_str()), 0);
    const char* patterns[] = {"todov20261214*.txt", "TODOV20261215*.TXT", "todow*.txt", "todov2026121?.txt",
                              "nothing*.txt", "*.txt"};
    auto sameAsTheFolder = [&](bool fromListing) {
        for (const char* pattern : patterns) {
            SCOPED_TRACE(pattern);
            ResetFileAccessCounts();
            const std::vector<std::string> kept = ListPlainFilesKept(tmp.Root(), "TODO", pattern);
            if (fromListing) {
                EXPECT_EQ(CountedFileAccess().others, 0) << "the folder was read again";
            }
            EXPECT_EQ(kept, ListPlainFiles(tmp.Root(), "TODO", pattern));
        }
    };
    sameAsTheFolder(false);  // no listing kept yet
    // A listing is kept only once the folder's time lies behind the clock.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    {
        const DataRoot::ListingScope scope(tmp.Root());
        ASSERT_EQ(tmp.Root().Resolve("todo\\todov20261216.txt"), tmp.Path("TODO/todov20261216.txt"));
    }
    sameAsTheFolder(true);
    tmp.Write("TODO/todov20261214 (Conflict 2).txt", "x");
    sameAsTheFolder(false);
    EXPECT_EQ(ListPlainFilesKept(tmp.Root(), "TODO", "todov20261214*.txt").size(), 5u);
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

// The folders kept outside the data folder (the sync's account and state, the
// notes already told, the search cache) follow the desktop's standard: a
// relative value is no base folder and is passed over, as an unset one is.
TEST(DataRoot, BaseFoldersOutsideTheDataFolder)
{
    struct Case {
        const char* name;
        std::optional<std::string> value;
        std::optional<std::string> home;
        std::string expected;
    };
    const Case cases[] = {
        {"absolute value", "/xdg/state", "/home/me", "/xdg/state"},
        {"unset", std::nullopt, "/home/me", "/home/me/.local/state"},
        {"empty", "", "/home/me", "/home/me/.local/state"},
        {"relative value", "state", "/home/me", "/home/me/.local/state"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::ScopedEnv env {{"XDG_STATE_HOME", c.value}, {"HOME", c.home}};
        EXPECT_EQ(XdgBaseDir("XDG_STATE_HOME", ".local/state"), c.expected);
    }
}
