// Runs the program's save paths in a loop until it is killed, starting the
// way the program starts: take the lock, clear what a killed run left behind.
#include <csignal>
#include <cstdio>
#include <string>

#include "crash/CrashScenario.h"
#include "platform/File.h"
#include "platform/LockFile.h"
#include "storage/TaskFile.h"

using namespace mirelan;

int main(int argc, char* argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s DATA_ROOT\n", argv[0]);
        return 2;
    }
    // The carry's failed save is a write past the file size limit; the
    // failed write must come back as an error, not end the process.
    std::signal(SIGXFSZ, SIG_IGN);
    const DataRoot root(argv[1]);
    EnsureDataDirectory(root);
    test::crash::GenerateHolidayFileIfMissing(root);
    LockFile lock;
    if (!lock.Open(root.Dir() + "/lockfile.txt")) {
        std::fprintf(stderr, "lock held\n");
        return 1;
    }
    RemoveStaleTemporaryFiles(root, kDataDirName);
    // Started: tell the test, which times its kill from here.
    std::fputc('R', stdout);
    std::fflush(stdout);
    for (long g = test::crash::FirstCycle(root);; ++g) {
        std::string error;
        if (!test::crash::RunCycle(root, g, &error)) {
            std::fprintf(stderr, "cycle %ld: %s\n", g, error.c_str());
            return 1;
        }
    }
}
