#include "platform/CodePageFit.h"

#include "platform/CodePage.h"

namespace mirelan {

namespace {

bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c < 0xDC00; }
bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c < 0xE000; }

}  // namespace

Cp932Fit FitToCp932(std::u16string_view text)
{
    Cp932Fit fit;
    // Nearly every text already round-trips: one conversion each way says so.
    if (DecodeCp932(EncodeCp932(text)) == text) {
        fit.text.assign(text);
        return fit;
    }
    fit.text.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (IsHighSurrogate(c) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
            // CP932 holds nothing beyond the basic plane.
            fit.refused.push_back(0x10000 + ((static_cast<char32_t>(c) - 0xD800) << 10) + (text[i + 1] - 0xDC00));
            ++i;
            continue;
        }
        if (c == 0xFFFD) {
            fit.text.push_back(u'?');
            continue;
        }
        const std::string bytes = EncodeCp932(std::u16string_view(&text[i], 1));
        const std::u16string back = DecodeCp932(bytes);
        // "?" back for anything but "?" is the encoder's mark for a character
        // it lacks (lone surrogates included).
        if (back.size() != 1 || back[0] == 0xFFFD || (back[0] == u'?' && c != u'?')) {
            fit.refused.push_back(c);
            continue;
        }
        fit.text.push_back(back[0]);
    }
    return fit;
}

}  // namespace mirelan
