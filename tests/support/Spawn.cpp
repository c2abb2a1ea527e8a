/*
 * Starts child programs for tests, waits for them under a deadline and collects what they wrote.
 * RunCaptured chains the parts: Spawn sends output to files, WaitFor polls through EndedWithin and
 * kills at the limit, then Slurp reads the files. StartReadyChild is a separate route, with fork
 * and a pipe, for a child that must be caught in mid-run. Once a wait has reported a process as
 * ended its pid is reaped, so it must not be waited for or killed again.
 */
#include "support/Spawn.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <thread>

extern char** environ;

namespace mirelan::test {

pid_t Spawn(const std::vector<std::string>& argv, const std::string& outFile, const std::string& errFile,
            const std::vector<std::string>& extraEnv)
{
    if (argv.empty()) return -1;
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    std::vector<char*> envp;
    // Extra variables go first because getenv takes the first match, so a LANG given here hides
    // the one inherited from environ.
    for (const auto& e : extraEnv) envp.push_back(const_cast<char*>(e.c_str()));
    for (char** e = environ; *e; ++e) envp.push_back(*e);
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = -1;
    if (posix_spawn(&pid, args[0], &actions, nullptr, args.data(), envp.data()) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

std::optional<int> EndedWithin(pid_t pid, std::chrono::milliseconds limit)
{
    if (pid < 0) return -1;
    const auto end = std::chrono::steady_clock::now() + limit;
    int status = 0;
    for (;;) {
        const pid_t got = ::waitpid(pid, &status, WNOHANG);
        if (got == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        if (got < 0) return -1;
        // Checked after waitpid, so a process that has already ended gives its status even when
        // the limit is zero.
        if (std::chrono::steady_clock::now() >= end) return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

int WaitFor(pid_t pid, std::chrono::milliseconds limit)
{
    // A pid of -1 comes back as status -1 here, before kill, where -1 would address every process
    // this one may signal.
    if (const std::optional<int> status = EndedWithin(pid, limit)) return *status;
    int status = 0;
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
    return -1;
}

pid_t StartReadyChild(const std::string& program, const std::string& root)
{
    return StartReadyChild(std::vector<std::string> {program, root});
}

pid_t StartReadyChild(const std::vector<std::string>& argv)
{
    if (argv.empty()) return -1;
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    int ready[2];
    if (::pipe(ready) != 0) return -1;
    pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(ready[1], STDOUT_FILENO);
        ::execv(args[0], args.data());
        ::_exit(127);
    }
    ::close(ready[1]);
    // poll also wakes when the child exits without writing; read then gives 0 bytes and started is
    // false. That relies on the parent having closed its own write end. A failed fork takes the
    // same path and returns -1 below.
    pollfd p {ready[0], POLLIN, 0};
    char byte = 0;
    const bool started = ::poll(&p, 1, 30000) == 1 && ::read(ready[0], &byte, 1) == 1;
    ::close(ready[0]);
    if (!started && pid > 0) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
        return -1;
    }
    return pid;
}

bool LockHeld(const std::string& path)
{
    int fd = ::open(path.c_str(), O_RDONLY);
    if (fd < 0) return false;
    // flock conflicts between separate opens of a file, so a lock this very process holds through
    // another descriptor counts too. If the lock was free, this call takes it and close gives it
    // back.
    const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
    ::close(fd);
    return held;
}

namespace {

std::string Slurp(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

Outcome RunCaptured(const std::vector<std::string>& argv, const std::string& logDir,
                    const std::vector<std::string>& extraEnv, std::chrono::milliseconds limit)
{
    const std::string out = logDir + "/out.log", err = logDir + "/err.log";
    Outcome outcome;
    outcome.status = WaitFor(Spawn(argv, out, err, extraEnv), limit);
    outcome.out = Slurp(out);
    outcome.err = Slurp(err);
    return outcome;
}

}  // namespace mirelan::test
