#pragma once

#include <string>
#include <string_view>

namespace mirelan::bench {

// Everyday kanji, all double-byte in CP932.
inline constexpr std::u16string_view kBenchKanji = u"日本語予定会議資料作成確認連絡電話買物掃除洗濯料理銀行病院散歩読書勉強運動";

// The text of row `row`'s task, `length` letters of the kanji above from a
// place of its own, so that no two rows share their text.
inline std::u16string BenchTaskText(int row, int length)
{
    std::u16string text;
    for (int i = 0; i < length; ++i) text.push_back(kBenchKanji[static_cast<size_t>(row * 7 + i) % kBenchKanji.size()]);
    return text;
}

// The text of row `row`'s remark: `length` kana.
inline std::u16string BenchRemarkText(int row, int length)
{
    std::u16string text;
    for (int i = 0; i < length; ++i) text.push_back(static_cast<char16_t>(u'あ' + (row + i) % 40));
    return text;
}

}  // namespace mirelan::bench
