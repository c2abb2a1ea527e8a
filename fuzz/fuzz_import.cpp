// Another program's file as `mirelan import` reads it: the bytes the command
// would pass on (UTF-8 throughout), through the reader of each format. Whatever
// the file holds, a reader either refuses it or gives tasks the
// writer can take: UTF-8 texts, and days a day file can hold.
#include <string>

#include "FuzzScratch.h"
#include "export/ImportRecords.h"

using namespace mirelan;
using namespace mirelan::fuzz;

namespace {

void CheckRead(const exchange::ImportRead& read)
{
    if (!read.error.empty()) return;
    for (const exchange::ImportedTask& task : read.tasks) {
        FUZZ_CHECK(exchange::FirstBadUtf8Line(task.text) == 0);
        FUZZ_CHECK(exchange::FirstBadUtf8Line(task.remark) == 0);
        if (task.day) FUZZ_CHECK(exchange::IsKeptDay(*task.day));
    }
    for (int n : read.leftOut) FUZZ_CHECK(n >= 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view bytes = AsBytes(data, size);
    // The command refuses bytes that are not UTF-8 before any reader sees them.
    if (exchange::FirstBadUtf8Line(bytes) != 0) return 0;
    const std::string name = "fuzz.input";
    // Every reader gets every input: --format lets the user hand any file to
    // any reader, whatever the bytes look like.
    CheckRead(exchange::ReadIcs(bytes, name, Date {2026, 12, 14}));
    CheckRead(exchange::ReadTodoTxt(bytes, name));
    CheckRead(exchange::ReadTaskwarrior(bytes, name));
    (void)exchange::RecogniseFormat(bytes);
    return 0;
}
