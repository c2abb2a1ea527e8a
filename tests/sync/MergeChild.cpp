// Merges the conflict copies of every data root named on the command line,
// one after the other, as the window's start does: the process that the kill
// test kills somewhere in the middle.
#include "storage/ConflictCopies.h"

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        const mirelan::DataRoot root(argv[i]);
        mirelan::TextFiles files(root);
        mirelan::MergeAllConflictCopies(files);
    }
    return 0;
}
