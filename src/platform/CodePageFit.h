#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace mirelan {

// Text as the files will hold it. A character CP932 keeps as a look-alike
// (〜 as ～, − as －, ‖ as ∥, ¢ as ￠, ¬ as ￢, — as ―, ¥ as \) becomes that
// look-alike; a character CP932 lacks (é, 한, 😀, 𠮷, a lone surrogate) is left
// out and listed in `refused`, once per occurrence, in text order. U+FFFD, which
// only a byte the reader could not decode brings in, is written as "?" and so
// becomes "?". Each character is fitted on its own, so fitting a prefix gives
// a prefix of the fitted whole.
struct Cp932Fit {
    std::u16string text;
    std::vector<char32_t> refused;
};
Cp932Fit FitToCp932(std::u16string_view text);

}  // namespace mirelan
