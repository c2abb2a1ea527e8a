// The rules file of the repeating tasks as a hand or another program left it:
// read without a crash, and what a save writes back reads as the same book,
// so that a second save changes nothing. A damaged line is kept as it was.
#include <string>

#include "FuzzScratch.h"
#include "tasks/Repeats.h"

using namespace mirelan;
using namespace mirelan::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    PutFile("TODO/repeat.txt", AsBytes(data, size));
    RepeatBook book;
    std::string error;
    if (!LoadRepeatBook(ScratchRoot(), book, &error)) return 0;
    const std::string once = RepeatBookBytes(book);
    PutFile("TODO/repeat.txt", once);
    RepeatBook again;
    FUZZ_CHECK(LoadRepeatBook(ScratchRoot(), again, &error));
    FUZZ_CHECK(again.entries.size() == book.entries.size());
    FUZZ_CHECK(RepeatBookBytes(again) == once);
    return 0;
}
