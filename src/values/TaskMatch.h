#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace mirelan {

// The text as a search compares it, so that what a Japanese user thinks of as
// the same word is the same string:
// - letter case does not count (Latin, Greek, Cyrillic, Roman numerals);
// - full-width letters, digits and signs are their narrow forms, and the
//   ideographic space is a space;
// - half-width katakana are full-width, a following half-width voiced mark
//   joined to its letter (ｶﾞ is ガ, ﾊﾟ is パ), as is a combining mark;
// - katakana are hiragana (カタカナ is かたかな);
// - the look-alikes a save writes for characters the files cannot hold
//   (〜 for ～, − for －, ¥ for \, ...) are the characters written.
// The result may be shorter than the text; it is for comparing only.
std::u16string FoldForMatch(std::u16string_view text);

// The words of a search: the folded query split at spaces (ASCII or
// ideographic), TABs and line breaks. Empty when the query holds none.
std::vector<std::u16string> SearchWords(std::u16string_view query);

// A search of several words, all required: each must appear in the task's
// text or in its remark.
class TaskMatcher {
public:
    explicit TaskMatcher(std::u16string_view query) : m_words(SearchWords(query)) {}

    bool Empty() const { return m_words.empty(); }

    // Whether the folded text (see FoldForSearch) holds every word.
    bool MatchesFolded(std::u16string_view folded) const;
    bool Matches(std::u16string_view text, std::u16string_view remark) const
    {
        return MatchesFolded(FoldForSearch(text, remark));
    }

    // Text and remark folded into one string, kept apart by a line feed (which
    // no word holds), so that no word is found across the two.
    static std::u16string FoldForSearch(std::u16string_view text, std::u16string_view remark);

private:
    std::vector<std::u16string> m_words;
};

}  // namespace mirelan
