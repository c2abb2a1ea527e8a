#pragma once

#include <sys/types.h>

#include <chrono>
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

// Whether some process holds the lock on the file.
bool LockHeld(const std::string& path);

}  // namespace mirelan::test
