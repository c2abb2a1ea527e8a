#include "support/AsNobody.h"

#include <gtest/gtest.h>
#include <limits.h>
#include <stdio.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

namespace mirelan::test {

namespace {

std::string ShellQuote(const std::string& s)
{
    std::string quoted = "'";
    for (char c : s) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// Runs the current test as nobody and records its outcome here.
void RunAsNobody()
{
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string filter = std::string(info->test_suite_name()) + "." + info->name();
    char exe[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n <= 0) {
        GTEST_SKIP() << "cannot run this test as nobody: the test program's own path is unknown";
    }
    exe[n] = '\0';

    const std::string command = "setpriv --reuid=nobody --regid=nogroup --clear-groups " + ShellQuote(exe) +
                                " --gtest_filter=" + ShellQuote(filter) + " 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) {
        GTEST_SKIP() << "cannot run this test as nobody: no shell";
    }
    std::string output;
    char buffer[4096];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, got);
    const int status = ::pclose(pipe);

    if (output.find("[ RUN      ] " + filter) == std::string::npos) {
        // setpriv is missing, the user or group is unknown, or nobody cannot
        // reach the test program (a build folder inside a private home).
        GTEST_SKIP() << "cannot run this test as nobody:\n" << output;
    }
    if (output.find("[  SKIPPED ]") != std::string::npos) {
        GTEST_SKIP() << "skipped as nobody:\n" << output;
    }
    const bool passed = WIFEXITED(status) && WEXITSTATUS(status) == 0 &&
                        output.find("[  PASSED  ] 1 test") != std::string::npos;
    EXPECT_TRUE(passed) << "as nobody:\n" << output;
}

}  // namespace

bool HandedToNobody()
{
    if (::geteuid() != 0) return false;
    RunAsNobody();
    return true;
}

}  // namespace mirelan::test
