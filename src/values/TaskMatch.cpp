#include "values/TaskMatch.h"

#include <algorithm>

namespace mirelan {

namespace {

// Half-width katakana and signs U+FF61..U+FF9F as their full-width forms.
constexpr char16_t kHalfWidthKana[] = {
    u'。', u'「', u'」', u'、', u'・', u'ヲ', u'ァ', u'ィ', u'ゥ', u'ェ', u'ォ', u'ャ', u'ュ', u'ョ', u'ッ', u'ー',
    u'ア', u'イ', u'ウ', u'エ', u'オ', u'カ', u'キ', u'ク', u'ケ', u'コ', u'サ', u'シ', u'ス', u'セ', u'ソ', u'タ',
    u'チ', u'ツ', u'テ', u'ト', u'ナ', u'ニ', u'ヌ', u'ネ', u'ノ', u'ハ', u'ヒ', u'フ', u'ヘ', u'ホ', u'マ', u'ミ',
    u'ム', u'メ', u'モ', u'ヤ', u'ユ', u'ヨ', u'ラ', u'リ', u'ル', u'レ', u'ロ', u'ワ', u'ン', u'゛', u'゜',
};
static_assert(std::size(kHalfWidthKana) == 0xFF9F - 0xFF61 + 1);

bool IsVoicedMark(char16_t c) { return c == 0xFF9E || c == 0x3099; }
bool IsSemiVoicedMark(char16_t c) { return c == 0xFF9F || c == 0x309A; }

// The kana with the voiced mark (゛) joined, or 0 when the letter takes none.
// Works on hiragana and katakana alike: in both blocks the voiced letter
// follows its plain one.
char16_t WithVoicedMark(char16_t c)
{
    switch (c) {
    case u'ワ': return u'ヷ';
    case u'ヲ': return u'ヺ';
    case u'ヽ': return u'ヾ';
    case u'ゝ': return u'ゞ';
    default: break;
    }
    const char16_t base = (c >= 0x30A1 && c <= 0x30F6) ? static_cast<char16_t>(c - 0x60) : c;
    const bool katakana = base != c;
    char16_t voiced = 0;
    if ((base >= u'か' && base <= u'ぢ' && (base - u'か') % 2 == 0) || base == u'つ' || base == u'て' || base == u'と')
        voiced = static_cast<char16_t>(base + 1);
    else if (base >= u'は' && base <= u'ほ' && (base - u'は') % 3 == 0)
        voiced = static_cast<char16_t>(base + 1);
    else if (base == u'う')
        voiced = u'ゔ';
    if (!voiced) return 0;
    return katakana ? static_cast<char16_t>(voiced + 0x60) : voiced;
}

// The kana with the semi-voiced mark (゜) joined: only the は row takes it.
char16_t WithSemiVoicedMark(char16_t c)
{
    const char16_t base = (c >= 0x30A1 && c <= 0x30F6) ? static_cast<char16_t>(c - 0x60) : c;
    if (!(base >= u'は' && base <= u'ほ' && (base - u'は') % 3 == 0)) return 0;
    return static_cast<char16_t>(c + 2);
}

// One character, widths and look-alikes settled; kana still as written.
char16_t Narrow(char16_t c)
{
    if (c >= 0xFF01 && c <= 0xFF5E) return static_cast<char16_t>(c - 0xFF01 + 0x21);
    if (c >= 0xFF61 && c <= 0xFF9F) return kHalfWidthKana[c - 0xFF61];
    switch (c) {
    case 0x3000: return u' ';
    // What a save writes for characters the files cannot hold, and the
    // full-width signs, as the narrow sign both stand for.
    case 0x301C: return u'~';     // 〜, written ～
    case 0x2212: return u'-';     // −, written －
    case 0x2016: return 0x2225;   // ‖, written ∥
    case 0x2014: return 0x2015;   // —, written ―
    case 0x00A5:                  // ¥, written \, which a Japanese font shows as ¥
    case 0xFFE5: return u'\\';    // ￥
    case 0xFFE0: return 0x00A2;   // ￠
    case 0xFFE1: return 0x00A3;   // ￡
    case 0xFFE2: return 0x00AC;   // ￢
    case 0xFFE3: return 0x00AF;   // ￣
    case 0xFFE4: return 0x00A6;   // ￤
    default: return c;
    }
}

char16_t LowerCase(char16_t c)
{
    if (c >= u'A' && c <= u'Z') return static_cast<char16_t>(c + 0x20);
    if ((c >= 0x00C0 && c <= 0x00DE && c != 0x00D7) || (c >= 0x0391 && c <= 0x03A9 && c != 0x03A2) ||
        (c >= 0x0410 && c <= 0x042F))
        return static_cast<char16_t>(c + 0x20);
    if (c >= 0x0400 && c <= 0x040F) return static_cast<char16_t>(c + 0x50);  // Ё and the others
    if (c >= 0x2160 && c <= 0x216F) return static_cast<char16_t>(c + 0x10);  // Ⅰ..Ⅿ
    return c;
}

char16_t Hiragana(char16_t c)
{
    if (c >= 0x30A1 && c <= 0x30F6) return static_cast<char16_t>(c - 0x60);
    if (c == u'ヽ' || c == u'ヾ') return static_cast<char16_t>(c - 0x60);
    return c;
}

}  // namespace

std::u16string FoldForMatch(std::u16string_view text)
{
    std::u16string folded;
    folded.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char16_t c = Narrow(text[i]);
        // A voiced mark written after its letter, as half-width text and
        // decomposed text carry it, is one letter with the mark.
        if (i + 1 < text.size()) {
            const char16_t next = text[i + 1];
            const char16_t joined = IsVoicedMark(next) ? WithVoicedMark(c) : IsSemiVoicedMark(next) ? WithSemiVoicedMark(c) : 0;
            if (joined) {
                c = joined;
                ++i;
            }
        }
        folded.push_back(Hiragana(LowerCase(c)));
    }
    return folded;
}

std::vector<std::u16string> SearchWords(std::u16string_view query)
{
    const std::u16string folded = FoldForMatch(query);
    std::vector<std::u16string> words;
    auto isGap = [](char16_t c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r'; };
    for (size_t i = 0; i < folded.size();) {
        while (i < folded.size() && isGap(folded[i])) ++i;
        size_t end = i;
        while (end < folded.size() && !isGap(folded[end])) ++end;
        if (end > i) words.emplace_back(folded.substr(i, end - i));
        i = end;
    }
    return words;
}

bool TaskMatcher::MatchesFolded(std::u16string_view folded) const
{
    if (m_words.empty()) return false;
    return std::all_of(m_words.begin(), m_words.end(),
                       [&](const std::u16string& word) { return folded.find(word) != std::u16string_view::npos; });
}

std::u16string TaskMatcher::FoldForSearch(std::u16string_view text, std::u16string_view remark)
{
    std::u16string folded = FoldForMatch(text);
    folded += u'\n';
    folded += FoldForMatch(remark);
    return folded;
}

}  // namespace mirelan
