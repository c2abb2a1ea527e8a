/*
 * Picks the terminal's language and gives its texts. One flag, set from the locale or by the
 * caller, is read at each Tr call, so a text already made keeps its language. Tr searches the
 * built-in sorted table and falls back to the English source; Fill then puts the values into the
 * pattern, after translation, since the pattern is the lookup key.
 */
#include "language/TerminalLanguage.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "language/TerminalTexts.h"

namespace mirelan {

namespace {

bool g_japanese = false;

}  // namespace

bool LocaleIsJapanese()
{
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        // An empty variable counts as unset. strchr also finds the closing NUL, so plain "ja"
        // matches while "jam" does not.
        const char* value = std::getenv(name);
        // "ja", "ja_JP.UTF-8", "ja.eucJP", "ja@x": the language is what comes
        // before the territory, codeset or modifier.
        if (value && *value) return std::strncmp(value, "ja", 2) == 0 && std::strchr("_.@", value[2]) != nullptr;
    }
    return false;
}

void UseTerminalLanguage() { g_japanese = LocaleIsJapanese(); }

bool UseJapaneseTexts(bool japanese) { return std::exchange(g_japanese, japanese); }

std::string Tr(const char* context, const char* source)
{
    if (!g_japanese) return source;
    // The table is sorted by context, then source, byte by byte.
    auto before = [](const TerminalText& entry, std::pair<const char*, const char*> key) {
        const int byContext = std::strcmp(entry.context, key.first);
        return byContext < 0 || (byContext == 0 && std::strcmp(entry.source, key.second) < 0);
    };
    const TerminalText* end = kJapaneseTexts + kJapaneseTextCount;
    // lower_bound gives the first entry not before the key, which may be another text, hence the
    // comparison below. An entry with an empty translation gives the source.
    const TerminalText* found = std::lower_bound(kJapaneseTexts, end, std::make_pair(context, source), before);
    if (found != end && std::strcmp(found->context, context) == 0 && std::strcmp(found->source, source) == 0 &&
        *found->translation)
        return found->translation;
    return source;
}

std::string Fill(const std::string& pattern, std::initializer_list<std::string> args)
{
    const std::vector<std::string> values(args);
    std::string text;
    for (size_t i = 0; i < pattern.size(); ++i) {
        const char next = i + 1 < pattern.size() ? pattern[i + 1] : '\0';
        // A placeholder without a value stays as written. Only one digit is read: "%10" is the
        // first value followed by "0".
        if (pattern[i] == '%' && next >= '1' && next <= '9' && static_cast<size_t>(next - '1') < values.size()) {
            text += values[static_cast<size_t>(next - '1')];
            ++i;
        } else {
            text += pattern[i];
        }
    }
    return text;
}

}  // namespace mirelan
