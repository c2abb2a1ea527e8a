/*
 * Feeds hand-written holiday texts to the scanner and compares the set days, the number of bad
 * places and the kept line with tabled values. SetDays turns flags into an ordered list of pairs,
 * so a mismatch shows the days themselves. The byte route (YearLineBytes, DecodeCp932,
 * ScanYearLine) is held to the result of decoding the whole text first. The writers, BuildYearLine
 * and RewriteHolidayText, are checked against literal text; no test here touches the disk.
 */
#include <gtest/gtest.h>

#include <vector>

#include "calendar/HolidayFile.h"
#include "platform/CodePage.h"

using namespace mirelan;

namespace {

using Days = std::vector<std::pair<int, int>>;

// Goes over 31 places in each month, whatever the month's length, so a wrongly set 2/30 would
// show. The pairs come out in date order, and expected lists must be written that way.
Days SetDays(const HolidayFlags& flags)
{
    Days days;
    for (int m = 1; m <= 12; ++m)
        for (int d = 1; d <= 31; ++d)
            if (flags.Get(m, d)) days.emplace_back(m, d);
    return days;
}

}  // namespace

TEST(HolidayScan, YearLines)
{
    struct Case {
        const char* name;
        std::u16string file;
        Days days;
        int reports;
    };
    // Gives 999 reports, not 1000: after "1/1" the first x fits the place of a second day digit,
    // as the hyphen does for a month. The comma then still sets 1/1.
    const std::u16string junk(1000, u'x');
    const Case cases[] = {
        {"two entries", u"2001,1/1,12/31,\n", {{1, 1}, {12, 31}}, 0},
        {"hyphen taken as a month digit stops the scan", u"2001,1-1,2/3,\n", {}, 1},
        {"three day digits: one report, then the comma sets 1/12", u"2001,1/123,2/3,\n", {{1, 12}, {2, 3}}, 1},
        {"last entry without its comma is not set", u"2001,1/1,1/7\n", {{1, 1}}, 0},
        {"a last line without LF is not seen", u"2000,1/1,\n2001,1/1,", {}, 0},
        {"a year with no line", u"2000,1/1,\n2002,1/1,\n", {}, 0},
        {"the first line of the year wins", u"2001,3/3,\n2001,4/4,\n", {{3, 3}}, 0},
        {"line too short to hold an entry", u"2001\n", {}, 0},
        {"empty entries", u"2001,\n", {}, 0},
        {"out-of-range entries are skipped", u"2001,0/5,13/1,1/0,1/32,ab/cd,2/2,99/99,\n", {{2, 2}}, 0},
        {"1000 junk characters: every bad place counted, the line kept once", u"2001,1/1" + junk + u",5/5,\n", {{1, 1}, {5, 5}}, 999},
        {"CR before LF is one more bad place", u"2001,1/1,2/2\r\n", {{1, 1}}, 1},
        {"non-ASCII text in a day", u"2001,1/全,2/2,\n", {{2, 2}}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const YearScan scan = ScanHolidayText(c.file, 2001);
        EXPECT_EQ(SetDays(scan.flags), c.days);
        EXPECT_EQ(scan.reports, c.reports);
        // A report keeps the year's whole line, LF included, however many places were bad.
        if (c.reports > 0) {
            EXPECT_EQ(scan.reportLine.back(), u'\n');
            EXPECT_EQ(scan.reportLine.substr(0, 5), u"2001,");
        } else {
            EXPECT_TRUE(scan.reportLine.empty());
        }
    }
}

// The window looks for the year among the raw bytes and decodes that line
// only; it must pick the line a decode of the whole file would, also where a
// double-byte character is cut off by an LF or holds the year's digits.
TEST(HolidayScan, TheYearLineFoundAmongTheBytesIsTheOneTheDecodedFileGives)
{
    // The fourth literal is split because a hex escape swallows every hex digit after it: \xfa
    // followed by 2001 would be read as one escape.
    const std::string cases[] = {
        "2000,1/1,\n2001,2/2,\n",
        "2000,1/1,\x82\n2001,2/2,\n",          // lead byte cut off by the LF
        "2000,\x82\x30\n2001,3/3,\n",         // lead byte before a digit
        "\x93\xfa" "2001,1/1,\n2001,4/4,\n",  // the digits after a character
        "2001,\x82\xa0/1,5/5,\n",             // a character inside the line
        "2001,1/1,",                          // no LF: no line
        "\xff\xfe\n2001\n",
    };
    for (const std::string& file : cases) {
        SCOPED_TRACE(file);
        const YearScan whole = ScanHolidayText(DecodeCp932(file), 2001);
        const std::string_view line = YearLineBytes(file, 2001);
        // An empty view stands for "no line", since a found line holds at least the year. Both
        // routes must agree on this before their contents are compared.
        ASSERT_EQ(!line.empty(), whole.lineFound);
        if (line.empty()) continue;
        const YearScan fromLine = ScanYearLine(DecodeCp932(line));
        EXPECT_EQ(SetDays(fromLine.flags), SetDays(whole.flags));
        EXPECT_EQ(fromLine.reports, whole.reports);
        EXPECT_EQ(fromLine.reportLine, whole.reportLine);
    }
}

TEST(HolidayScan, ScanReadsBackWhatTheLineBuilderWrites)
{
    HolidayFlags flags;
    flags.Set(1, 1, true);
    flags.Set(2, 29, true);
    flags.Set(9, 9, true);
    flags.Set(10, 10, true);
    flags.Set(12, 31, true);
    const std::string line = BuildYearLine(2024, flags);
    EXPECT_EQ(line, "2024,1/1,2/29,9/9,10/10,12/31,\n");
    // The built line is pure ASCII, so widening each char gives the right UTF-16 text. The comma
    // after 12/31 matters: the scan does not set an entry that lacks one.
    const YearScan scan = ScanHolidayText(std::u16string(line.begin(), line.end()), 2024);
    EXPECT_EQ(scan.flags, flags);
    EXPECT_EQ(scan.reports, 0);
}

TEST(HolidayScan, OnlyFourDigitYearsHaveLines)
{
    // The text may start with the very number asked for and still be refused, as with 999; a text
    // shorter than the year is refused too.
    EXPECT_TRUE(IsYearLine(std::string_view("2001,1/1,\n"), 2001));
    EXPECT_FALSE(IsYearLine(std::string_view("2001,1/1,\n"), 2002));
    EXPECT_FALSE(IsYearLine(std::string_view("999,1/1,\n"), 999));
    EXPECT_FALSE(IsYearLine(std::string_view("1000"), 10000));
    EXPECT_FALSE(IsYearLine(std::u16string_view(u"200"), 2001));
}

TEST(HolidayScan, RewriteReplacesTheYearAndKeepsEverythingElse)
{
    struct Case {
        const char* name;
        std::string file;
        std::string expected;
        int replaced;
    };
    const Case cases[] = {
        {"middle line", "2000,1/1,\n2001,1/1,\n2002,1/1,\n", "2000,1/1,\n2001,5/5,\n2002,1/1,\n", 1},
        {"both lines of a doubled year", "2001,1/1,\n2001,2/2,\n", "2001,5/5,\n2001,5/5,\n", 2},
        {"no line for the year: unchanged", "2000,1/1,\n", "2000,1/1,\n", 0},
        {"last line without LF is kept as written", "2001,1/1,\n2002,7/7,", "2001,5/5,\n2002,7/7,", 1},
        {"unterminated line of the same year is kept too", "2000,1/1,\n2001,9/9,", "2000,1/1,\n2001,9/9,", 0},
        {"other bytes stay byte for byte", "# \x82\xa0\xff\r\n2001,1/1,\n", "# \x82\xa0\xff\r\n2001,5/5,\n", 1},
        {"empty file", "", "", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts at -1, so an expected 0 also proves that the function wrote the count.
        int replaced = -1;
        EXPECT_EQ(RewriteHolidayText(c.file, 2001, "2001,5/5,\n", &replaced), c.expected);
        EXPECT_EQ(replaced, c.replaced);
    }
}
