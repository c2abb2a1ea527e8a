// The command line: the input split at NUL bytes into arguments.
#include <vector>

#include "FuzzScratch.h"
#include "app/Options.h"

using namespace mirelan;
using namespace mirelan::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view input = AsBytes(data, size);
    std::vector<std::string> args;
    size_t start = 0;
    while (start <= input.size() && size > 0) {
        size_t end = input.find('\0', start);
        if (end == std::string_view::npos) end = input.size();
        args.emplace_back(input.substr(start, end - start));
        start = end + 1;
    }
    const Options options = ParseOptions(args);
    // A refused command line always says why, and only a command line that
    // names a terminal command carries one.
    if (options.action == Options::Action::Error) FUZZ_CHECK(!options.text.empty());
    if (options.action != Options::Action::Command) FUZZ_CHECK(options.command.command.empty());
    return 0;
}
