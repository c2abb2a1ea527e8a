#pragma once

#include <cstddef>

namespace mirelan {

// One text of the translation file: the English source in its context, and
// its translation (UTF-8; empty when there is none yet).
struct TerminalText {
    const char* context;
    const char* source;
    const char* translation;
};

// The Japanese texts, sorted by context and then source (byte order), made
// from translations/mirelan_ja.ts when the program is built.
extern const TerminalText kJapaneseTexts[];
extern const size_t kJapaneseTextCount;

}  // namespace mirelan
