#include "support/AsNobody.h"

#include <gtest/gtest.h>
#include <limits.h>
#include <stdio.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

namespace mirelan::test {

namespace {

std::string ShellQuote(const std::string& s)
{
    std::string quoted = "'";
    for (char c : s) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// Whether the output is setpriv's (or the shell's) own refusal to start the
// program, every line of it.
bool SetprivRefused(const std::string& output)
{
    if (output.empty()) return false;
    size_t start = 0;
    while (start < output.size()) {
        size_t end = output.find('\n', start);
        if (end == std::string::npos) end = output.size();
        const std::string line = output.substr(start, end - start);
        const bool setprivs = line.rfind("setpriv: ", 0) == 0 || line.find(": setpriv: not found") != std::string::npos ||
                              line.find("setpriv: command not found") != std::string::npos;
        if (!line.empty() && !setprivs) return false;
        start = end + 1;
    }
    return true;
}

// Copies a program to `target`, startable by anyone.
bool CopyProgram(const std::string& from, const std::string& target, std::string* error)
{
    std::error_code ec;
    std::filesystem::copy_file(from, target, ec);
    if (!ec) std::filesystem::permissions(target, std::filesystem::perms(0755), ec);
    if (ec) *error = ec.message();
    return !ec;
}

// A copy of this test program in a fresh folder under /tmp that nobody may
// enter, made once per run. The build folder itself may lie in a private home
// (root's, in CI), where nobody could not start the program at all.
std::string ReachableCopyOfSelf(std::string* error)
{
    static std::string copy;
    static std::string failure;
    if (!copy.empty() || !failure.empty()) {
        *error = failure;
        return copy;
    }
    char dir[] = "/tmp/mirelan-nobody-XXXXXX";
    if (!::mkdtemp(dir) || ::chmod(dir, 0755) != 0) {
        failure = std::string("cannot make a folder for it: ") + std::strerror(errno);
        *error = failure;
        return "";
    }
    const std::string target = std::string(dir) + "/test-program";
    if (!CopyProgram("/proc/self/exe", target, &failure)) {
        failure = "cannot copy the test program: " + failure;
        *error = failure;
        return "";
    }
    static const std::string removeAtExit = dir;
    std::atexit([] { std::filesystem::remove_all(removeAtExit); });
    copy = target;
    return copy;
}

// The variable that names the copy of the program to the test run as nobody.
constexpr char kProgramCopy[] = "MIRELAN_TEST_PROGRAM_COPY";

// A copy of `program` beside the test program's copy, made once per run.
std::string ReachableCopyOf(const std::string& program, const std::string& folder, std::string* error)
{
    const std::string target = folder + "/" + std::filesystem::path(program).filename().string();
    if (std::filesystem::exists(target)) return target;
    if (!CopyProgram(program, target, error)) {
        *error = "cannot copy " + program + ": " + *error;
        return "";
    }
    return target;
}

// Runs the current test as nobody and records its outcome here; the test
// starts `program` (none when empty).
void RunAsNobody(const std::string& program)
{
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string filter = std::string(info->test_suite_name()) + "." + info->name();
    std::string copyError;
    const std::string exe = ReachableCopyOfSelf(&copyError);
    if (exe.empty()) {
        ADD_FAILURE() << "cannot run this test as nobody: " << copyError;
        return;
    }

    std::string programCopy;
    if (!program.empty()) {
        programCopy = ReachableCopyOf(program, std::filesystem::path(exe).parent_path().string(), &copyError);
        if (programCopy.empty()) {
            ADD_FAILURE() << "cannot run this test as nobody: " << copyError;
            return;
        }
        programCopy = std::string(kProgramCopy) + "=" + ShellQuote(programCopy) + " ";
    }
    const std::string command = programCopy + "setpriv --reuid=nobody --regid=nogroup --clear-groups " + ShellQuote(exe) +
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
        // reach the test program (a build folder inside a private home): the
        // hand-over itself failed, and setpriv or the shell says so. Anything
        // else is the test program failing before the test began -- a crash
        // at its start is a fault, not a reason to skip.
        if (SetprivRefused(output)) {
            GTEST_SKIP() << "cannot run this test as nobody:\n" << output;
        }
        ADD_FAILURE() << "the test program run as nobody ended before the test began, status " << status << ":\n"
                      << output;
        return;
    }
    if (output.find("[  SKIPPED ]") != std::string::npos) {
        GTEST_SKIP() << "skipped as nobody:\n" << output;
    }
    const bool passed = WIFEXITED(status) && WEXITSTATUS(status) == 0 &&
                        output.find("[  PASSED  ] 1 test") != std::string::npos;
    EXPECT_TRUE(passed) << "as nobody:\n" << output;
}

}  // namespace

bool HandedToNobody(const std::string& program)
{
    if (::geteuid() != 0) return false;
    RunAsNobody(program);
    return true;
}

std::string ProgramForThisUser(const std::string& program)
{
    const char* copy = std::getenv(kProgramCopy);
    return copy && *copy && ::geteuid() != 0 ? copy : program;
}

}  // namespace mirelan::test
