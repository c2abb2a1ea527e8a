#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace mirelan::test {

// Starts argv[0] with the arguments, standard input from /dev/null and
// standard output and error into the two files; `extraEnv` ("NAME=value")
// comes before this process's environment. -1 when it cannot be started.
pid_t Spawn(const std::vector<std::string>& argv, const std::string& outFile, const std::string& errFile,
            const std::vector<std::string>& extraEnv = {});

// Waits for the process: its exit status, or -1 when a signal ended it. One
// still running after `limit` is killed (-1 as well). -1 for pid -1.
int WaitFor(pid_t pid, std::chrono::milliseconds limit = std::chrono::minutes(2));

// The same, but one still running after `limit` is left running and nothing
// is returned.
std::optional<int> EndedWithin(pid_t pid, std::chrono::milliseconds limit);

// A program run to its end: its exit status as WaitFor gives it, and what it
// wrote to standard output and error.
struct Outcome {
    int status = -1;
    std::string out;
    std::string err;
};

// Runs argv to its end (or kills it after `limit`) with its output caught in
// out.log and err.log inside the folder `logDir`.
Outcome RunCaptured(const std::vector<std::string>& argv, const std::string& logDir,
                    const std::vector<std::string>& extraEnv = {},
                    std::chrono::milliseconds limit = std::chrono::minutes(2));

// Starts `program` with `root` as its one argument and waits (up to 30 s)
// until it writes one byte to its standard output, its sign that it is set up
// and about to do what a test will kill it in. -1 when it does not get there
// (it is then killed).
pid_t StartReadyChild(const std::string& program, const std::string& root);
// The same with the whole command line.
pid_t StartReadyChild(const std::vector<std::string>& argv);

// Whether some process holds the lock on the file.
bool LockHeld(const std::string& path);

}  // namespace mirelan::test
