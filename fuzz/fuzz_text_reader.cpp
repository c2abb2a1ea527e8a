// The bounded reader with its line splitter, the whole-file reader with its
// line splitter and the prefix reader, over a real file holding the input.
#include "FuzzScratch.h"
#include "platform/CodePage.h"
#include "storage/TextFiles.h"

using namespace mirelan;
using namespace mirelan::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view bytes = AsBytes(data, size);
    PutFile("TODO/input.txt", bytes);
    const std::u16string whole = DecodeCp932(bytes);
    TextFiles files(ScratchRoot());

    // Bounded reader: the buffer is the start of the file's text and holds at
    // least the lines a task file load keeps.
    FUZZ_CHECK(files.LoadTextBuffer("todo\\INPUT.TXT"));
    const std::u16string buffer = files.BufferText();
    FUZZ_CHECK(whole.compare(0, buffer.size(), buffer) == 0);
    static constexpr int kWidths[] = {1, 4, 132, 256};
    const int maxChars = size > 0 ? kWidths[data[size - 1] % 4] : 256;
    std::u16string line;
    size_t lines = 0;
    int n;
    while ((n = files.ReadBufferLine(line, maxChars)) >= 0) {
        FUZZ_CHECK(n == static_cast<int>(line.size()) && n <= maxChars);
        FUZZ_CHECK(line.find_first_of(u"\r\n") == std::u16string::npos);
        FUZZ_CHECK(++lines <= buffer.size());  // each call consumes at least one unit
    }
    if (maxChars == TextFiles::kLoadLineChars && buffer.size() < whole.size())
        FUZZ_CHECK(lines == TextFiles::kLoadLines);

    // Whole-file reader: lines come back with their LF, in order, and
    // together they are the text up to its last LF.
    File file;
    FUZZ_CHECK(file.Open(ScratchRoot(), "TODO\\input.txt", File::Mode::Read, nullptr));
    files.ReadWholeText(file);
    std::u16string joined;
    for (std::u16string l = files.NextTextLine(); !l.empty(); l = files.NextTextLine()) {
        FUZZ_CHECK(l.back() == u'\n' && l.find(u'\n') == l.size() - 1);
        joined += l;
    }
    const size_t lastLf = whole.rfind(u'\n');
    FUZZ_CHECK(joined == (lastLf == std::u16string::npos ? std::u16string() : whole.substr(0, lastLf + 1)));

    // Prefix reader, at the sizes the settings and theme files are read with.
    for (int maxBytes : {100, 1023}) {
        std::u16string text;
        FUZZ_CHECK(files.ReadTextPrefix("TODO\\input.txt", maxBytes, text));
        FUZZ_CHECK(text == DecodeCp932(bytes.substr(0, static_cast<size_t>(maxBytes))));
    }
    return 0;
}
