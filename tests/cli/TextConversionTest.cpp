// The commands' UTF-8 and UTF-16 conversions, which decide what a pasted or
// synced text becomes: the same characters as the window's own (Qt's), for
// every byte sequence, valid or not.

#include <gtest/gtest.h>

#include <QString>

#include <random>
#include <string>

#include "cli/TaskBook.h"

namespace {

using mirelan::cli::FromUtf8;
using mirelan::cli::Utf8;

std::u16string QtFromUtf8(const std::string& s)
{
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())).toStdU16String();
}

std::string QtUtf8(const std::u16string& s)
{
    return QString(reinterpret_cast<const QChar*>(s.data()), static_cast<qsizetype>(s.size())).toStdString();
}

TEST(TextConversion, InvalidBytesBecomeOneReplacementEach)
{
    struct Case {
        const char* name;
        std::string bytes;
        std::u16string text;
    };
    const Case cases[] = {
        {"Japanese", "\xE7\x89\x9B\xE4\xB9\xB3", u"牛乳"},
        {"outside the BMP", "\xF0\x9F\x98\x80", u"\U0001F600"},
        {"byte order mark at the start", "\xEF\xBB\xBFx", u"x"},
        {"byte order mark later", "x\xEF\xBB\xBF", u"x\uFEFF"},
        {"cut short at the end", "a\xE3\x81", u"a\uFFFD\uFFFD"},
        {"cut short before ASCII", "\xE3\x81" "a", u"\uFFFD\uFFFDa"},
        {"overlong", "\xC0\xAF", u"\uFFFD\uFFFD"},
        {"surrogate", "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"stray continuation", "\x80z", u"\uFFFDz"},
        {"Latin-1", "caf\xE9", u"caf\uFFFD"},
        {"NUL kept", std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FromUtf8(c.bytes), c.text) << c.name;
        EXPECT_EQ(FromUtf8(c.bytes), QtFromUtf8(c.bytes)) << c.name;
    }
}

TEST(TextConversion, HalfASurrogatePairIsWrittenAsAQuestionMark)
{
    const std::u16string cases[] = {
        std::u16string {0xD800}, std::u16string {0xDC00, u'a'}, std::u16string {u'a', 0xDBFF},
        std::u16string {0xDE00, 0xD83D}, std::u16string {0xD83D, 0xDE00}, std::u16string {0xFFFD, 0x07FF, 0x0800},
    };
    for (const std::u16string& text : cases) EXPECT_EQ(Utf8(text), QtUtf8(text));
    EXPECT_EQ(Utf8(std::u16string {u'a', 0xD800, u'b'}), "a?b");
}

// Qt reads a leading U+FEFF or U+FFFE in UTF-16 as a byte order mark: `edit 1`
// with a text that starts with U+FFFE printed the rest byte-swapped, as
// other characters. A text is written as it is.
TEST(TextConversion, ALeadingByteOrderMarkIsAnOrdinaryCharacterOnTheWayOut)
{
    EXPECT_EQ(Utf8(u"\uFFFEab"), "\xEF\xBF\xBE" "ab");
    EXPECT_EQ(Utf8(u"\uFEFFab"), "\xEF\xBB\xBF" "ab");
}

// Random texts built from the bytes and units where decoders go wrong.
TEST(TextConversion, AgreesWithQtOnRandomTexts)
{
    std::mt19937 random(20261214);
    const unsigned char bytes[] = {0x00, 0x41, 0x7F, 0x80, 0xBF, 0xC0, 0xC1, 0xC2, 0xDF, 0xE0, 0xE3, 0xED,
                                   0xEF, 0xBB, 0xF0, 0xF4, 0xF5, 0xFF, 0x90, 0x9F, 0xA0, 0x81};
    const char16_t units[] = {0x41, 0xD800, 0xDBFF, 0xDC00, 0xDFFF, 0xFFFD, 0x07FF, 0x0800, 0x80, 0x7F, 0};
    for (int round = 0; round < 100000; ++round) {
        std::string in;
        for (unsigned n = random() % 8; n > 0; --n)
            in += static_cast<char>(random() % 3 ? bytes[random() % sizeof bytes] : random() % 256);
        ASSERT_EQ(FromUtf8(in), QtFromUtf8(in)) << testing::PrintToString(in);
        std::u16string text;
        for (unsigned n = random() % 6; n > 0; --n)
            text += random() % 3 ? units[random() % std::size(units)] : static_cast<char16_t>(random() % 0x10000);
        // Qt's byte order mark reading aside (see above).
        if (!text.empty() && (text[0] == 0xFEFF || text[0] == 0xFFFE)) continue;
        ASSERT_EQ(Utf8(text), QtUtf8(text)) << testing::PrintToString(text);
    }
}

}  // namespace
