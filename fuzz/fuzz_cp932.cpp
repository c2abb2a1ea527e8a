// The CP932 decoder, whole and in pieces, and the encoder on what it decodes.
#include "FuzzScratch.h"
#include "platform/CodePage.h"

using namespace mirelan;
using namespace mirelan::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view bytes = AsBytes(data, size);
    const std::u16string whole = DecodeCp932(bytes);
    // The readers size their text areas on this: no byte gives two units.
    FUZZ_CHECK(whole.size() <= bytes.size());

    // A file read in chunks decodes as if read at once, wherever the cuts fall.
    if (size > 0) {
        const size_t step = data[0] % 7 + 1;
        Cp932Decoder decoder;
        std::u16string pieces;
        for (size_t pos = 0; pos < size; pos += step)
            decoder.Feed(bytes.substr(pos, step), pos + step >= size, pieces);
        FUZZ_CHECK(pieces == whole);
    }

    // What was read is saved again unchanged, except that a byte that formed no
    // character (shown as U+FFFD) is saved as "?".
    std::u16string expected = whole;
    for (char16_t& c : expected)
        if (c == 0xFFFD) c = u'?';
    FUZZ_CHECK(DecodeCp932(EncodeCp932(whole)) == expected);

    // Any UTF-16 at all, lone surrogates included, encodes without failing.
    std::u16string units;
    for (size_t i = 0; i + 1 < size; i += 2) units.push_back(static_cast<char16_t>(data[i] | (data[i + 1] << 8)));
    const std::string encoded = EncodeCp932(units);
    FUZZ_CHECK(encoded.size() <= units.size() * 2);
    return 0;
}
