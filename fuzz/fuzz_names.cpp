// The resolver that turns a program name into a path, and the name patterns.
// Whatever the name, the path stays inside the data root.
#include <filesystem>

#include "FuzzScratch.h"
#include "platform/File.h"

using namespace mirelan;
using namespace mirelan::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool seeded = [] {
        PutFile("TODO/todow.txt", "x");
        PutFile("TODO/Holiday.TXT", "x");
        return true;
    }();
    (void)seeded;
    const std::string_view input = AsBytes(data, size);

    const DataRoot& root = ScratchRoot();
    if (auto path = root.Resolve(input)) {
        FUZZ_CHECK(path->compare(0, root.Dir().size() + 1, root.Dir() + "/") == 0);
        FUZZ_CHECK(path->find('\0') == std::string::npos);
        const std::filesystem::path below(path->substr(root.Dir().size() + 1));
        FUZZ_CHECK(!below.empty());
        for (const auto& part : below) FUZZ_CHECK(part != "." && part != ".." && !part.empty());
    }

    // The first NUL splits the input into a name and a pattern.
    const size_t cut = input.find('\0');
    if (cut != std::string_view::npos) {
        const std::string_view name = input.substr(0, cut), pattern = input.substr(cut + 1);
        const bool m = MatchesPattern(name, pattern);
        if (pattern.find_first_of("*?") == std::string_view::npos && name.size() != pattern.size())
            FUZZ_CHECK(!m);
        FUZZ_CHECK(MatchesPattern(name, "*"));
    }
    IsReplaceTemporaryName(input);
    return 0;
}
