// Folders the program creates hold the user's tasks: on a machine whose home
// folders others may enter, nobody but their owner may read them. Folders that
// already exist keep the modes their owner chose.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "support/Spawn.h"
#include "support/TempRoot.h"

using mirelan::test::Spawn;
using mirelan::test::TempRoot;
using mirelan::test::WaitFor;

namespace {

mode_t ModeOf(const std::string& path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return 0;
    return st.st_mode & 07777;
}

class PrivateFolders : public ::testing::Test {
protected:
    TempRoot place, logs;
    mode_t m_oldMask = 0;

    // The usual umask of a desktop session, which alone would give 0755.
    void SetUp() override { m_oldMask = ::umask(022); }
    void TearDown() override { ::umask(m_oldMask); }

    int Run(const std::vector<std::string>& args, const std::vector<std::string>& env = {})
    {
        std::vector<std::string> argv {MIRELAN_BINARY};
        argv.insert(argv.end(), args.begin(), args.end());
        return WaitFor(Spawn(argv, logs.Path("out.log"), logs.Path("err.log"), env));
    }
};

TEST_F(PrivateFolders, EveryFolderTheProgramCreatesIsItsOwnersOnly)
{
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::vector<std::string> env;
        std::vector<std::string> created;  // below the temporary place
    };
    const std::string top = place.Dir();
    const std::vector<Case> cases = {
        // The first write of a command makes the default folder and its parents.
        {"command", {"add", "牛乳を買う"}, {"MIRELAN_ROOT=", "XDG_DATA_HOME=" + top + "/x/y"},
         {"x", "x/y", "x/y/mirelan", "x/y/mirelan/TODO"}},
        // The window makes the folder it is named.
        {"window", {"--root", top + "/w", "--screenshot", top + "/shot.png"}, {"QT_QPA_PLATFORM=offscreen"}, {"w", "w/TODO"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Run(c.args, c.env), 0) << logs.Read("err.log");
        for (const std::string& dir : c.created) EXPECT_EQ(ModeOf(place.Path(dir)), 0700u) << dir;
    }
}

TEST_F(PrivateFolders, AFolderThatAlreadyExistsKeepsItsMode)
{
    place.MakeDir("shared");
    ASSERT_EQ(::chmod(place.Path("shared").c_str(), 0755), 0);
    EXPECT_EQ(Run({"--root", place.Path("shared"), "add", "牛乳を買う"}), 0) << logs.Read("err.log");
    EXPECT_EQ(ModeOf(place.Path("shared")), 0755u);
    EXPECT_EQ(ModeOf(place.Path("shared/TODO")), 0700u) << "only what the program makes is private";
}

}  // namespace
