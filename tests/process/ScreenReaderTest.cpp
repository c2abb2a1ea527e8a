// The window as a screen reader hears it: the real program under an X server
// and a D-Bus session of its own, read through AT-SPI by a small client.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/CodePage.h"
#include "support/Spawn.h"
#include "support/TempRoot.h"

using mirelan::test::Outcome;
using mirelan::test::RunCaptured;
using mirelan::test::TempRoot;
using namespace std::chrono_literals;

TEST(ScreenReader, ReadsTheRowsButtonsAndCalendarDaysThroughAtSpi)
{
    // A missing tool is a broken test machine, not a reason to pass.
    for (const char* tool : {"/usr/bin/xvfb-run", "/usr/bin/dbus-run-session", "/usr/bin/python3",
                             "/usr/libexec/at-spi-bus-launcher"})
        ASSERT_TRUE(std::filesystem::exists(tool)) << tool << " is missing: scripts/lib.sh installs it";
    TempRoot logs, data;
    // Row 1 done, and a file for the 14th so that the day says it has tasks.
    data.Write("TODO/todov20261214.txt", "20261214" + mirelan::EncodeCp932(u"完first\t") + "\n20261214" +
                                             mirelan::EncodeCp932(u"未second\t") + "\n");
    const std::string script = std::string(MIRELAN_SOURCE_DIR) + "/tests/process/screen_reader.py";
    const Outcome run = RunCaptured({"/usr/bin/xvfb-run", "-a", "-s", "-screen 0 1024x768x24 -nolisten tcp",
                                     "/usr/bin/dbus-run-session", "--", "/usr/bin/python3", script, MIRELAN_BINARY,
                                     data.Dir()},
                                    logs.Dir(), {}, 3min);
    EXPECT_EQ(run.status, 0) << "heard:\n" << run.out << "\n" << run.err;
}

TEST(ScreenReader, HearsTheLastGoodSyncARefusedPasswordAndAServerThatIsDown)
{
    for (const char* tool : {"/usr/bin/xvfb-run", "/usr/bin/dbus-run-session", "/usr/bin/python3",
                             "/usr/libexec/at-spi-bus-launcher", "/usr/bin/radicale"})
        ASSERT_TRUE(std::filesystem::exists(tool)) << tool << " is missing: scripts/lib.sh installs it";
    TempRoot logs, data;
    data.Write("TODO/todov20261214.txt", "20261214" + mirelan::EncodeCp932(u"未first\t") + "\n");
    const std::string script = std::string(MIRELAN_SOURCE_DIR) + "/tests/process/sync_state_reader.py";
    const Outcome run = RunCaptured({"/usr/bin/xvfb-run", "-a", "-s", "-screen 0 1024x768x24 -nolisten tcp",
                                     "/usr/bin/dbus-run-session", "--", "/usr/bin/python3", script, MIRELAN_BINARY,
                                     data.Dir()},
                                    logs.Dir(), {}, 4min);
    EXPECT_EQ(run.status, 0) << "heard:\n" << run.out << "\n" << run.err;
}
