// The window as a screen reader hears it: the real program under an X server
// and a D-Bus session of its own, read through AT-SPI by a small client.

#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <string>

#include "platform/CodePage.h"
#include "support/Spawn.h"
#include "support/TempRoot.h"

using mirelan::test::Outcome;
using mirelan::test::RunCaptured;
using mirelan::test::TempRoot;
using namespace std::chrono_literals;

namespace {

// One of the reading scripts beside this file, under an X server and a D-Bus
// session of its own, on the data folder `data`.
Outcome ReadUnderXAndBus(const char* script, const TempRoot& data, const TempRoot& logs)
{
    return RunCaptured({"/usr/bin/xvfb-run", "-a", "-s", "-screen 0 1024x768x24 -nolisten tcp",
                        "/usr/bin/dbus-run-session", "--", "/usr/bin/python3",
                        std::string(MIRELAN_SOURCE_DIR) + "/tests/process/" + script, MIRELAN_BINARY, data.Dir()},
                       logs.Dir(), {}, 4min);
}

// A missing tool is a broken test machine, not a reason to pass.
void ExpectTools(std::initializer_list<const char*> extra)
{
    for (const char* tool : {"/usr/bin/xvfb-run", "/usr/bin/dbus-run-session", "/usr/bin/python3",
                             "/usr/libexec/at-spi-bus-launcher"})
        ASSERT_TRUE(std::filesystem::exists(tool)) << tool << " is missing: scripts/lib.sh installs it";
    for (const char* tool : extra) ASSERT_TRUE(std::filesystem::exists(tool)) << tool << " is missing: scripts/lib.sh installs it";
}

}  // namespace

TEST(ScreenReader, ReadsTheRowsButtonsAndCalendarDaysThroughAtSpi)
{
    ASSERT_NO_FATAL_FAILURE(ExpectTools({}));
    TempRoot logs, data;
    // Row 1 done, and a file for the 14th so that the day says it has tasks.
    data.Write("TODO/todov20261214.txt", "20261214" + mirelan::EncodeCp932(u"完first\t") + "\n20261214" +
                                             mirelan::EncodeCp932(u"未second\t") + "\n");
    const Outcome run = ReadUnderXAndBus("screen_reader.py", data, logs);
    EXPECT_EQ(run.status, 0) << "heard:\n" << run.out << "\n" << run.err;
}

TEST(ScreenReader, HearsTheLastGoodSyncARefusedPasswordAndAServerThatIsDown)
{
    ASSERT_NO_FATAL_FAILURE(ExpectTools({"/usr/bin/radicale"}));
    TempRoot logs, data;
    data.Write("TODO/todov20261214.txt", "20261214" + mirelan::EncodeCp932(u"未first\t") + "\n");
    const Outcome run = ReadUnderXAndBus("sync_state_reader.py", data, logs);
    EXPECT_EQ(run.status, 0) << "heard:\n" << run.out << "\n" << run.err;
}
