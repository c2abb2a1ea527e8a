// The theme file as the theme dialog reads it; what it shows is saved again
// unchanged after the first save.
#include "FuzzScratch.h"
#include "storage/Themes.h"

using namespace mirelan;
using namespace mirelan::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    PutFile("TODO/theme.txt", AsBytes(data, size));
    const ThemeFileContent read = ReadThemeFile(ScratchRoot());
    for (const std::u16string& theme : read.themes) FUZZ_CHECK(theme.find(u'\n') == std::u16string::npos);
    const std::u16string once = JoinThemes(read.themes);
    const std::u16string twice = JoinThemes(SplitThemes(once));
    FUZZ_CHECK(JoinThemes(SplitThemes(twice)) == twice);
    return 0;
}
