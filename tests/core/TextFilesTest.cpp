#include <gtest/gtest.h>

#include <chrono>
#include <vector>

#include "platform/File.h"
#include "storage/TextFiles.h"
#include "support/TempRoot.h"

using namespace mirelan;
using mirelan::test::TempRoot;

namespace {

struct Line {
    int length;
    std::u16string text;
    friend bool operator==(const Line&, const Line&) = default;
};

void PrintTo(const Line& l, std::ostream* os) { *os << l.length << ":" << l.text.size() << " units"; }

// Every ReadBufferLine result of the file until -1.
std::vector<Line> BufferLines(const TempRoot& tmp, std::string_view bytes, int maxChars)
{
    tmp.Write("TODO/t.txt", bytes);
    TextFiles files(tmp.Root());
    EXPECT_TRUE(files.LoadTextBuffer("TODO\\t.txt"));
    std::vector<Line> lines;
    std::u16string line = u"untouched";
    int n;
    while ((n = files.ReadBufferLine(line, maxChars)) >= 0) lines.push_back({n, line});
    EXPECT_EQ(line, lines.empty() ? u"untouched" : lines.back().text) << "-1 must leave the line as it was";
    return lines;
}

std::vector<std::u16string> WholeLines(const TempRoot& tmp, std::string_view bytes)
{
    tmp.Write("TODO/t.txt", bytes);
    TextFiles files(tmp.Root());
    File file;
    EXPECT_TRUE(file.Open(tmp.Root(), "TODO\\t.txt", File::Mode::Read, nullptr));
    files.ReadWholeText(file);
    std::vector<std::u16string> lines;
    for (std::u16string l = files.NextTextLine(); !l.empty(); l = files.NextTextLine()) lines.push_back(l);
    return lines;
}

}  // namespace

TEST(TextFiles, BufferLinesSplitAtLfDropCrAndCutAtMaxChars)
{
    struct Case {
        const char* name;
        std::string bytes;
        int maxChars;
        std::vector<Line> lines;
    };
    const Case cases[] = {
        {"CR dropped anywhere, empty line is 0", std::string("a\r\nb\rc\n\n"), 256, {{1, u"a"}, {2, u"bc"}, {0, u""}}},
        {"last line without LF", "one\ntwo", 256, {{3, u"one"}, {3, u"two"}}},
        {"six letters at four", "abcdef\n", 4, {{4, u"abcd"}, {2, u"ef"}}},
        {"exactly four at four leaves an empty line", "abcd\nx\n", 4, {{4, u"abcd"}, {0, u""}, {1, u"x"}}},
        {"empty file", "", 256, {}},
        {"double-byte text", "\x8A\xAE\x96\xA2\n", 256, {{2, u"完未"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempRoot tmp;
        EXPECT_EQ(BufferLines(tmp, c.bytes, c.maxChars), c.lines);
    }
}

TEST(TextFiles, WholeTextLinesKeepTheirLfAndDropAnUnfinishedTail)
{
    TempRoot tmp;
    EXPECT_EQ(WholeLines(tmp, "first\n\ntail"), (std::vector<std::u16string> {u"first\n", u"\n"}));
    EXPECT_EQ(WholeLines(tmp, "a\r\nb\n"), (std::vector<std::u16string> {u"a\r\n", u"b\n"}));
    EXPECT_TRUE(WholeLines(tmp, "").empty());
}

TEST(TextFiles, MissingFileReadsAsFailureWithEmptyBuffer)
{
    TempRoot tmp;
    TextFiles files(tmp.Root());
    EXPECT_FALSE(files.LoadTextBuffer("TODO\\none.txt"));
    std::u16string line;
    EXPECT_EQ(files.ReadBufferLine(line, 256), -1);
    std::u16string text = u"x";
    EXPECT_FALSE(files.ReadTextPrefix("TODO\\none.txt", 100, text));
    EXPECT_TRUE(text.empty());
    EXPECT_FALSE(files.AppendText("TODO\\none.txt", u"x"));
    EXPECT_FALSE(tmp.Exists("TODO/none.txt"));
}

TEST(TextFiles, BufferReachesAsFarAsThirtyLinesAndNoFurther)
{
    TempRoot tmp;
    // 30 long lines of double-byte text come to far more than 4096 bytes;
    // every one of them must be in the buffer.
    std::string bytes;
    for (int i = 0; i < 35; ++i) {
        bytes += "20011105\x96\xA2";
        for (int k = 0; k < 99; ++k) bytes += "\x82\xA0";  // あ
        bytes += "\t" + std::to_string(i) + "\n";
    }
    ASSERT_GT(bytes.size(), 6000u);
    std::vector<Line> lines = BufferLines(tmp, bytes, 256);
    ASSERT_EQ(lines.size(), 30u);
    EXPECT_EQ(lines[29].text.substr(lines[29].text.size() - 3), u"\t29");

    // One huge line costs no more than thirty pieces of it.
    std::string huge(1 << 20, 'x');
    huge += "\nafter\n";
    const auto start = std::chrono::steady_clock::now();
    tmp.Write("TODO/t.txt", huge);
    TextFiles files(tmp.Root());
    ASSERT_TRUE(files.LoadTextBuffer("TODO\\t.txt"));
    EXPECT_EQ(files.BufferText().size(), 30u * 256u);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
}

TEST(TextFiles, PrefixReadStopsAtMaxBytes)
{
    TempRoot tmp;
    tmp.Write("TODO/todoini.txt", "\x96\xB3\x8A\xFA\x8C\xC0\x95\xDB\x91\xB6 and more");
    TextFiles files(tmp.Root());
    std::u16string text;
    ASSERT_TRUE(files.ReadTextPrefix("todo\\todoini.txt", 10, text));
    EXPECT_EQ(text, u"無期限保存");
}

TEST(TextFiles, WritersReplaceOrExtendTheWholeText)
{
    TempRoot tmp;
    TextFiles files(tmp.Root());
    tmp.Write("TODO/w.txt", "something");
    std::string error;
    ASSERT_TRUE(files.WriteTextFile("TODO\\w.txt", u"", &error)) << error;
    EXPECT_EQ(tmp.Read("TODO/w.txt"), "");

    std::u16string big;
    for (int i = 0; i < 3000; ++i) big += u"完";
    ASSERT_TRUE(files.WriteTextFile("TODO\\w.txt", big, &error)) << error;
    EXPECT_EQ(tmp.Read("TODO/w.txt").size(), 6000u) << "nothing is cut at any size";

    tmp.Write("TODO/a.txt", "x\n");
    EXPECT_TRUE(files.AppendText("todo\\A.TXT", u"未y\n"));
    EXPECT_EQ(tmp.Read("TODO/a.txt"), "x\n\x96\xA2y\n");
}
