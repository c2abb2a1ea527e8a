// A day file as the load reads it and the list is built from it, then saved
// and loaded again: whatever the file held, the list settles after one save.
#include "FuzzScratch.h"
#include "storage/TaskFile.h"
#include "tasks/TaskList.h"

using namespace mirelan;
using namespace mirelan::fuzz;

namespace {

constexpr char kDay[] = "TODO\\todov20011105.txt";

void CheckList(const TaskList& list)
{
    // After a build: the slots filled from records come first, open ones
    // before done ones; a record with a mark and no text fills a slot too.
    bool seenDone = false, seenUnused = false;
    for (int i = 0; i < TaskList::kSlots; ++i) {
        const TaskEntry& e = list.Slot(i);
        if (e.status.empty()) {
            FUZZ_CHECK(e.text.empty() && e.remark.empty());
            seenUnused = true;
            continue;
        }
        FUZZ_CHECK(!seenUnused);
        FUZZ_CHECK(e.status == u"未" || e.status == u"完");
        const bool done = e.status == u"完";
        FUZZ_CHECK(done || !seenDone);
        seenDone = seenDone || done;
        FUZZ_CHECK(e.text.find_first_of(u"\t\n\r") == std::u16string::npos);
        FUZZ_CHECK(e.remark.find_first_of(u"\n\r") == std::u16string::npos);
    }
}

std::u16string LoadSaveCycle(TextFiles& files)
{
    RawRecordList raw;
    ReadRawRecords(files, kDay, raw);
    FUZZ_CHECK(raw.count >= 0 && raw.count <= RawRecordList::kMaxRecords);
    TaskList list;
    list.Build(raw);
    CheckList(list);
    std::string error;
    FUZZ_CHECK(WriteTaskFile(files, kDay, list, &error));
    return list.FileText(u"20011105");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    PutFile("TODO/todov20011105.txt", AsBytes(data, size));
    TextFiles files(ScratchRoot());
    LoadSaveCycle(files);
    const std::u16string once = LoadSaveCycle(files);
    const std::u16string twice = LoadSaveCycle(files);
    FUZZ_CHECK(once == twice);
    return 0;
}
