/*
 * Converts text between UTF-16 and CP932 and compares the results with hand-written bytes, with
 * each other and with the look-alike table. Bad input has to come out as U+FFFD when decoding and
 * as "?" when encoding. A decoder fed in pieces must agree with one call on the whole input, and
 * the report of changes must agree with what a save does to the text.
 */
#include <gtest/gtest.h>

#include <random>

#include "platform/CodePage.h"

using namespace mirelan;

namespace {

struct Known {
    const char* name;
    std::u16string text;
    std::string bytes;
};

}  // namespace

TEST(CodePage, KnownCharactersConvertBothWays)
{
    const Known cases[] = {
        {"done mark", u"完", "\x8A\xAE"},
        {"open mark", u"未", "\x96\xA2"},
        {"keep without limit", u"無期限保存", "\x96\xB3\x8A\xFA\x8C\xC0\x95\xDB\x91\xB6"},
        {"ascii, tab and line end", u"20011105\tabc\n", "20011105\tabc\n"},
        {"backslash stays a backslash", u"TODO\\todow.txt", "TODO\\todow.txt"},
        {"half-width katakana", u"ｱｲｳ", "\xB1\xB2\xB3"},
        {"empty", u"", ""},
    };
    for (const Known& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(EncodeCp932(c.text), c.bytes);
        EXPECT_EQ(DecodeCp932(c.bytes), c.text);
    }
}

TEST(CodePage, BadInputNeverStopsAConversion)
{
    struct Case {
        const char* name;
        std::string bytes;
        std::u16string text;
    };
    // A failed lead byte uses up itself alone: 82 0A 78 gives U+FFFD, then the line end, then "x",
    // so a broken character cannot swallow a line break. The literal "\xFF" "b" is split because b
    // is a hex digit and would join the escape. The NUL row passes a length, since a plain literal
    // would end at the NUL.
    const Case decodes[] = {
        {"lead byte cut off by the end", std::string("a\x82"), u"a\uFFFD"},
        {"byte that starts nothing", std::string("a\xFF" "b"), u"a\uFFFDb"},
        {"NUL bytes pass through", std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
        {"bad trail byte keeps the next character", std::string("\x82\x0A" "x"), u"\uFFFD\nx"},
    };
    for (const Case& c : decodes) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DecodeCp932(c.bytes), c.text);
    }
    // Characters CP932 lacks become one "?" each, a surrogate pair included.
    EXPECT_EQ(EncodeCp932(u"a한b"), "a?b");
    EXPECT_EQ(EncodeCp932(u"x\U0001F600y"), "x?y");
    EXPECT_EQ(EncodeCp932(std::u16string(u"x\xD800y")), "x?y");
    EXPECT_EQ(EncodeCp932(std::u16string(u"x\xDC00")), "x?");
}

TEST(CodePage, PiecewiseDecodingMatchesWholeDecoding)
{
    // The fixed seed repeats the same inputs on each run, so the round number in a failure is
    // enough to find the bytes again.
    std::mt19937 random(12345);
    for (int round = 0; round < 200; ++round) {
        std::string bytes(static_cast<size_t>(random() % 300), '\0');
        for (char& b : bytes) b = static_cast<char>(random() % 256);
        const std::u16string whole = DecodeCp932(bytes);
        Cp932Decoder decoder;
        std::u16string pieces;
        size_t pos = 0;
        while (pos < bytes.size()) {
            // Pieces of 1 to 7 bytes often cut a two-byte character in half, so the decoder has to
            // keep the lead byte until the next Feed.
            size_t n = std::min<size_t>(bytes.size() - pos, 1 + random() % 7);
            decoder.Feed(std::string_view(bytes).substr(pos, n), false, pieces);
            pos += n;
        }
        // The closing call brings no bytes but marks the end. Without it a lead byte still held
        // from the last piece would be missing from pieces, while the whole decoding shows it as
        // U+FFFD.
        decoder.Feed({}, true, pieces);
        ASSERT_EQ(pieces, whole) << "round " << round;
        EXPECT_LE(whole.size(), bytes.size());
        EncodeCp932(whole);  // must not throw or crash on anything decoded
    }
}

TEST(CodePage, ASaveTellsALookAlikeFromACharacterLost)
{
    struct Case {
        const char* name;
        std::u16string text;
        // Parallel strings: from[i] is saved as to[i]. A repeated character is listed once, at its
        // first place, so the eight characters "−‖¢£¬—〜−" give seven entries.
        std::u16string from, to;
        // True when a character would be lost to "?". A "?" that the text already holds does not
        // set it.
        bool questionMarks;
    };
    const Case cases[] = {
        {"wave dash in a time range", u"10時〜12時 会議", u"〜", u"～", false},
        {"every look-alike once, in the order met", u"−‖¢£¬—〜−", u"−‖¢£¬—〜", u"－∥￠￡￢―～", false},
        {"the look-alikes themselves are stored as they are", u"～－∥￠￡￢―", u"", u"", false},
        {"a question mark typed as such", u"why?", u"", u"", false},
        {"an accent the code page lacks", u"café", u"", u"", true},
        {"a character beyond the 16-bit plane", u"ok 😀", u"", u"", true},
        {"both at once", u"〜é", u"〜", u"～", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Cp932Changes changes = FindCp932Changes(c.text);
        EXPECT_EQ(changes.from, c.from);
        EXPECT_EQ(changes.to, c.to);
        EXPECT_EQ(changes.questionMarks, c.questionMarks);
    }
    // The table says what the code page really does with each of them.
    for (char16_t c : std::u16string(u"〜−‖¢£¬—")) {
        SCOPED_TRACE(static_cast<int>(c));
        EXPECT_EQ(DecodeCp932(EncodeCp932(std::u16string(1, c))), std::u16string(1, Cp932LookAlike(c)));
    }
    EXPECT_EQ(WithCp932LookAlikes(u"a〜b—c"), u"a～b―c");
    // Zero means that the character has no look-alike.
    EXPECT_EQ(Cp932LookAlike(u'a'), 0);
}
