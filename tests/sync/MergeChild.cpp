// Merges the conflict copies of every data root named on the command line,
// one after the other, as the window's start does: the process that the kill
// test kills somewhere in the middle. One byte on standard output says that
// the start-up is over and the merges begin, so that the test's kills fall
// among the merges and not in the loading of the program.
#include <cstdio>

#include "storage/ConflictCopies.h"

int main(int argc, char** argv)
{
    std::fputc('R', stdout);
    std::fflush(stdout);
    for (int i = 1; i < argc; ++i) {
        const mirelan::DataRoot root(argv[i]);
        mirelan::TextFiles files(root);
        mirelan::MergeAllConflictCopies(files);
    }
    return 0;
}
