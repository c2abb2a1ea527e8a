// Makes journalled changes in a loop until it is killed: each cycle g is one
// change of two files, the Side B file and a day file (removed every third
// cycle), so a kill can fall before the journal's write, between it and the
// first file, or between the two files.
#include <cstdio>
#include <string>

#include "crash/UndoKillCycle.h"
#include "platform/File.h"
#include "platform/LockFile.h"
#include "storage/ChangeJournal.h"
#include "storage/TaskFile.h"

using namespace mirelan;
using namespace mirelan::test::undokill;

int main(int argc, char* argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s DATA_ROOT\n", argv[0]);
        return 2;
    }
    const DataRoot root(argv[1]);
    EnsureDataDirectory(root);
    LockFile lock;
    if (!lock.Open(root.Dir() + "/lockfile.txt")) {
        std::fprintf(stderr, "lock held\n");
        return 1;
    }
    RemoveStaleTemporaryFiles(root, kDataDirName);
    long g = CycleOf(root);
    if (g < 0) {
        // The state before the first change, written as no change.
        for (const auto& [name, bytes] : Expected(0)) PutFile(root, name, bytes);
        g = 0;
    }
    std::fputc('R', stdout);
    std::fflush(stdout);
    for (++g;; ++g) {
        ChangeScope change(root, "crash", std::to_string(g));
        for (const auto& [name, bytes] : Expected(g)) {
            if (!PutFile(root, name, bytes)) {
                std::fprintf(stderr, "cycle %ld: cannot write %s\n", g, name.c_str());
                return 1;
            }
        }
    }
}
