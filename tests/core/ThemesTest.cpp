/*
 * Checks the theme file from its bytes to the five fields and back. ReadThemeFile puts one
 * LF-ended line into each field and reports whether the file held any text, JoinThemes turns
 * fields into lines, and WriteThemeFile saves them. Reading keeps the place of empty lines but
 * joining leaves them out, so a rewritten file need not equal the one read.
 */
#include <gtest/gtest.h>

#include "platform/CodePage.h"
#include "storage/Themes.h"
#include "support/TempRoot.h"

using namespace mirelan;
using mirelan::test::TempRoot;

TEST(Themes, FileLinesBecomeFieldsAndFieldsBecomeLinesAgain)
{
    struct Case {
        const char* name;
        std::u16string file;
        ThemeList fields;
        std::u16string rewritten;  // what OK writes back unchanged fields as
    };
    const Case cases[] = {
        {"fields one and three", u"one\n\nthree\n", {u"one", u"", u"three", u"", u""}, u"one\nthree\n"},
        {"seven lines keep the first five", u"1\n2\n3\n4\n5\n6\n7\n", {u"1", u"2", u"3", u"4", u"5"}, u"1\n2\n3\n4\n5\n"},
        {"a last line without LF is not a theme", u"a\nb", {u"a", u"", u"", u"", u""}, u"a\n"},
        {"only a line without LF", u"lonely", {}, u""},
        {"CR before LF stays in the theme", u"a\r\nb\r\n", {u"a\r", u"b\r", u"", u"", u""}, u"a\r\nb\r\n"},
        {"tabs and Japanese", u"締め切り\t金曜\n", {u"締め切り\t金曜", u"", u"", u"", u""}, u"締め切り\t金曜\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempRoot tmp;
        tmp.Write("TODO/theme.txt", EncodeCp932(c.file));
        const ThemeFileContent read = ReadThemeFile(tmp.Root());
        // True even for "lonely", which gives no theme at all: the flag speaks of the file's text,
        // not of usable fields.
        EXPECT_TRUE(read.hasText);
        EXPECT_EQ(read.themes, c.fields);
        // Empty fields write no line, so "three" moves up: read from field three, it will be in
        // field two after the next read.
        EXPECT_EQ(JoinThemes(read.themes), c.rewritten);
    }
}

TEST(Themes, MissingOrEmptyFileHasNoText)
{
    TempRoot tmp;
    EXPECT_FALSE(ReadThemeFile(tmp.Root()).hasText);
    tmp.Write("TODO/theme.txt", "");
    EXPECT_FALSE(ReadThemeFile(tmp.Root()).hasText);
    EXPECT_EQ(JoinThemes({}), u"");
}

TEST(Themes, FiveLongThemesSurviveTwoRoundsWhole)
{
    TempRoot tmp;
    tmp.MakeDir("TODO");
    TextFiles files(tmp.Root());
    ThemeList themes;
    for (int i = 0; i < kThemeCount; ++i)
        themes[static_cast<size_t>(i)] = std::u16string(199, static_cast<char16_t>(u'あ' + i)) + u"終";
    // The second round writes over a file that already has the same content, so an append in place
    // of a replacement would double the size.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        std::string error;
        ASSERT_TRUE(WriteThemeFile(files, themes, &error)) << error;
        // A theme has 199 + 1 double-byte characters and an LF, 200 * 2 + 1 = 401 bytes.
        EXPECT_EQ(tmp.Read("TODO/theme.txt").size(), 5u * 401u);
        EXPECT_EQ(ReadThemeFile(tmp.Root()).themes, themes);
    }
}

TEST(Themes, VeryLongLinesAreReadWholeAcrossReadChunks)
{
    TempRoot tmp;
    // Lines of odd byte lengths, so chunk ends fall inside double-byte characters.
    std::u16string text;
    for (int i = 0; i < 7; ++i) text += std::u16string(2001 + i, u'漢') + u"x\n";
    tmp.Write("TODO/theme.txt", EncodeCp932(text));
    const ThemeList themes = ReadThemeFile(tmp.Root()).themes;
    // Each line has its own length, 2001 to 2005 kanji, and ends in x, so a swapped, shortened or
    // wrongly joined line shows up. The last two of the seven lines find no field.
    for (int i = 0; i < kThemeCount; ++i) EXPECT_EQ(themes[static_cast<size_t>(i)], std::u16string(2001 + i, u'漢') + u"x") << i;
}

TEST(Themes, PastedLineBreakKeepsAThemeOnOneLine)
{
    // The break inside the first theme becomes a space. Written as it is, "second" would be read
    // back as a theme of its own and push "third" one field down.
    EXPECT_EQ(JoinThemes({u"first\nsecond", u"", u"third"}), u"first second\nthird\n");
}
