/*
 * Exercises TextFiles against real files in a temporary root, with the expected bytes written out
 * in the file's double-byte encoding. Two ways of reading are covered: a bounded buffer, filled by
 * LoadTextBuffer and taken line by line with ReadBufferLine, and the whole text, filled by
 * ReadWholeText and taken with NextTextLine. They treat CR, LF and an unfinished last line
 * differently. The other tests pin down the limits on how much is read, how failures are reported,
 * and what the writers leave on disk.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <vector>

#include "platform/File.h"
#include "storage/TaskFile.h"
#include "storage/TextFiles.h"
#include "support/AsNobody.h"
#include "support/TempRoot.h"
#include "values/TaskList.h"

using namespace mirelan;
using mirelan::test::HandedToNobody;
using mirelan::test::TempRoot;

namespace {

struct Line {
    int length;
    std::u16string text;
    friend bool operator==(const Line&, const Line&) = default;
};

// GoogleTest finds this by argument-dependent lookup and uses it in failure messages; a returned
// length that differs from the stored size shows up there.
void PrintTo(const Line& l, std::ostream* os) { *os << l.length << ":" << l.text.size() << " units"; }

// Every ReadBufferLine result of the file until -1.
std::vector<Line> BufferLines(const TempRoot& tmp, std::string_view bytes, int maxChars)
{
    tmp.Write("TODO/t.txt", bytes);
    TextFiles files(tmp.Root());
    EXPECT_TRUE(files.LoadTextBuffer("TODO\\t.txt"));
    std::vector<Line> lines;
    std::u16string line = u"untouched";
    // Zero is a valid result, an empty line, so only a negative one may end the loop.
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
    // An empty line comes back as "\n", so an empty string can only mean that no complete line is
    // left.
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
    // In the fourth case the cut falls after "abcd", before the LF is consumed; the next call
    // meets that LF at once and returns 0. In the third, the rest "ef" simply follows as a line of
    // its own. Lengths count characters, not bytes: the last case has four bytes of text and
    // length 2.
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
    // Unlike the buffer lines above, these keep CR and LF, and "tail" is lost because no LF ends
    // it.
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
    // Starts non-empty so that the check below proves a failed read clears it.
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
    tmp.Write("TODO/t.txt", huge);
    TextFiles files(tmp.Root());
    // The counter keeps running across reads, so only the difference belongs to this load.
    const std::uint64_t before = FileBytesRead();
    ASSERT_TRUE(files.LoadTextBuffer("TODO\\t.txt"));
    // Thirty pieces of 256 make 7680 characters, all x; "after" is never reached. With one more
    // read of 4096 the bound is 11776 bytes, a small part of the 1 MiB line.
    EXPECT_EQ(files.BufferText().size(), 30u * 256u);
    // Counted, not timed: the read stops within one read of the last piece.
    EXPECT_LE(FileBytesRead() - before, 30u * 256u + 4096u);
}

TEST(TextFiles, BufferTakesNoMoreThanItsByteBound)
{
    TempRoot tmp;
    TextFiles files(tmp.Root());
    // CRs are dropped and end no line, so only the byte bound stops the read.
    tmp.Write("TODO/todov20011105.txt", std::string(10 << 20, '\r'));
    std::uint64_t before = FileBytesRead();
    ASSERT_TRUE(files.LoadTextBuffer("TODO\\todov20011105.txt"));
    EXPECT_LE(FileBytesRead() - before, static_cast<std::uint64_t>(TextFiles::kLoadMaxBytes));

    // A list load also keeps what lies beyond, up to the whole-file bound: a
    // file with more than that can be shown but never saved over.
    before = FileBytesRead();
    // The buffer load above succeeds on this file, but ReadRawRecords also looks past the buffer,
    // and there the size becomes an error naming the file.
    RawRecordList raw;
    std::string unreadable;
    ReadRawRecords(files, "TODO\\todov20011105.txt", raw, &unreadable);
    EXPECT_LE(FileBytesRead() - before, static_cast<std::uint64_t>(TextFiles::kLoadMaxBytes) + File::kWholeFileMaxBytes + 1);
    EXPECT_NE(unreadable.find(tmp.Path("TODO/todov20011105.txt") + "\": File too large"), std::string::npos) << unreadable;
    TaskList list;
    list.Build(raw);
    EXPECT_FALSE(list.AnyTaskIn(1, TaskList::kSlots)) << "an empty day";

    // Thirty lines of 255 double-byte characters with CR LF lie well inside it.
    std::string lines;
    // Each line has 8 + 1 + 246 = 255 characters in 504 bytes, 15120 bytes in all. At 255 the line
    // stays one below maxChars, so its LF is consumed with it; at 256 the cut would leave an empty
    // line behind each one.
    for (int i = 0; i < 30; ++i) {
        lines += "20011105\x96\xA2";
        for (int k = 0; k < 246; ++k) lines += "\x82\xA0";
        lines += "\r\n";
    }
    const std::vector<Line> read = BufferLines(tmp, lines, 256);
    ASSERT_EQ(read.size(), 30u);
    EXPECT_EQ(read[29].length, 255);
}

TEST(TextFiles, UnreadableFileIsToldApartFromAMissingOne)
{
    if (HandedToNobody()) return;  // root reads any file
    TempRoot tmp;
    TextFiles files(tmp.Root());
    tmp.Write("TODO/plain", "");
    tmp.MakeDir("TODO/todov20011105.txt");
    tmp.Write("TODO/todov20011106.txt", "20011106\x96\xA2hidden\t\n");
    ASSERT_EQ(::chmod(tmp.Path("TODO/todov20011106.txt").c_str(), 0), 0);
    struct Case {
        const char* name;
        const char* path;
        std::string unreadable;
    };
    // The load fails in all four cases, so the message alone tells them apart: it is empty where
    // there are no tasks to lose and names the file where there may be some.
    const Case cases[] = {
        {"missing file", "TODO\\none.txt", ""},
        {"inside something that is no folder", "TODO\\plain\\x.txt", ""},
        {"a folder in the file's place holds no tasks", "TODO\\todov20011105.txt", ""},
        {"a file without read permission", "TODO\\todov20011106.txt",
         "\"" + tmp.Path("TODO/todov20011106.txt") + "\": Permission denied"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Old text here must be cleared even when there is nothing to report, or a missing file
        // would look unreadable.
        std::string unreadable = "left over";
        EXPECT_FALSE(files.LoadTextBuffer(c.path, &unreadable));
        EXPECT_EQ(unreadable, c.unreadable);
        EXPECT_TRUE(files.BufferText().empty());
    }
}

TEST(TextFiles, PrefixReadStopsAtMaxBytes)
{
    TempRoot tmp;
    tmp.Write("TODO/todoini.txt", "\x96\xB3\x8A\xFA\x8C\xC0\x95\xDB\x91\xB6 and more");
    TextFiles files(tmp.Root());
    std::u16string text;
    // Ten bytes are exactly five double-byte characters, so the cut splits none. The folder is
    // given in lower case and still found, so lookup on disk ignores case, unlike DateFieldFor.
    ASSERT_TRUE(files.ReadTextPrefix("todo\\todoini.txt", 10, text));
    EXPECT_EQ(text, u"無期限保存");
}

TEST(TextFiles, WritersReplaceOrExtendTheWholeText)
{
    TempRoot tmp;
    TextFiles files(tmp.Root());
    tmp.Write("TODO/w.txt", "something");
    std::string error;
    // Writing empty text through WriteTextFile leaves an empty file in place; it does not delete
    // it.
    ASSERT_TRUE(files.WriteTextFile("TODO\\w.txt", u"", &error)) << error;
    EXPECT_EQ(tmp.Read("TODO/w.txt"), "");

    std::u16string big;
    for (int i = 0; i < 3000; ++i) big += u"完";
    ASSERT_TRUE(files.WriteTextFile("TODO\\w.txt", big, &error)) << error;
    EXPECT_EQ(tmp.Read("TODO/w.txt").size(), 6000u) << "nothing is cut at any size";

    tmp.Write("TODO/a.txt", "x\n");
    // The differently spelled name must reach the existing a.txt, and the new text goes after the
    // old line.
    EXPECT_TRUE(files.AppendText("todo\\A.TXT", u"未y\n"));
    EXPECT_EQ(tmp.Read("TODO/a.txt"), "x\n\x96\xA2y\n");
}
