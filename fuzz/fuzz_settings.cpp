// The settings file as the start-up reads it, and the clean-up it drives:
// whatever the file holds, no day file dated today or later goes.
#include "FuzzScratch.h"
#include "platform/CodePage.h"
#include "platform/File.h"
#include "storage/Retention.h"

using namespace mirelan;
using namespace mirelan::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view bytes = AsBytes(data, size);
    PutFile("TODO/todoini.txt", bytes);
    PutFile("TODO/todov20261213.txt", "today");
    PutFile("TODO/todov20991231.txt", "later");
    PutFile("TODO/todov19990101.txt", "long ago");
    TextFiles files(ScratchRoot());
    const std::u16string setting = ReadRetentionSetting(files);
    FUZZ_CHECK(setting == DecodeCp932(bytes.substr(0, kSettingsReadBytes)) || setting == u"無期限保存");
    if (auto period = PeriodFromName(setting)) FUZZ_CHECK(PeriodName(*period) == WithoutLineEnds(setting));

    ApplyRetention(files, Date {2026, 12, 13});
    FUZZ_CHECK(FileExists(ScratchRoot(), "TODO\\todov20261213.txt"));
    FUZZ_CHECK(FileExists(ScratchRoot(), "TODO\\todov20991231.txt"));

    // The same bytes as a folder entry's name.
    if (auto date = DayFileDate(bytes)) FUZZ_CHECK(date->size() == 8);
    return 0;
}
