// A day file as the load reads it and the list is built from it, then saved
// and loaded again: whatever the file held, the list settles after one save,
// and so does the whole file: what the first save keeps, the next keeps too.
#include <algorithm>
#include <tuple>
#include <vector>

#include "FuzzScratch.h"
#include "platform/File.h"
#include "storage/TaskFile.h"
#include "values/TaskList.h"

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

// Every task of the file, shown or past the 30, in an order of their own. A
// character the file's bytes did not make is written as "?" once shown; that
// is the one change a later save may still make to a task.
std::vector<std::tuple<std::u16string, std::u16string, std::u16string>> AllTasks()
{
    std::string bytes;
    File file;
    if (file.Open(ScratchRoot(), kDay, File::Mode::Read, nullptr)) file.ReadToEnd(bytes, size_t {1} << 24);
    std::vector<std::tuple<std::u16string, std::u16string, std::u16string>> tasks;
    for (TaskEntry& e : TasksInBytes(bytes)) {
        std::replace(e.text.begin(), e.text.end(), u'\uFFFD', u'?');
        std::replace(e.remark.begin(), e.remark.end(), u'\uFFFD', u'?');
        tasks.emplace_back(e.status, e.text, e.remark);
    }
    std::sort(tasks.begin(), tasks.end());
    return tasks;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    PutFile("TODO/todov20011105.txt", AsBytes(data, size));
    TextFiles files(ScratchRoot());
    LoadSaveCycle(files);
    const auto afterFirstSave = AllTasks();
    const std::u16string once = LoadSaveCycle(files);
    FUZZ_CHECK(AllTasks() == afterFirstSave);
    const std::u16string twice = LoadSaveCycle(files);
    FUZZ_CHECK(once == twice);
    return 0;
}
