/*
 * Checks the computed holidays and the text generated from them against days found another way:
 * hand-made tables, the standard calendar's weekdays, an official list and astronomical data.
 * SundaysPlus builds the expected flags from a year's Sundays and the given days; both sides then
 * pass through BuildYearLine, so a mismatch prints as readable text. The last two tests work on
 * existing file text: where a new year line goes and which texts accept one. The official list may
 * be missing, which skips its test, while the equinox data must be there.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <vector>

#include "support/SharedData.h"
#include "calendar/DateMath.h"
#include "calendar/HolidayFile.h"
#include "calendar/Holidays.h"

using namespace mirelan;

namespace {

// The adjacent literals join into one line with a single LF at its end. It holds Sundays and
// holidays alike: 2/11 and 9/23 are both, and so 2/12 and 9/24 follow as substitutes.
constexpr char kWorked2001[] =
    "2001,1/1,1/7,1/8,1/14,1/21,1/28,2/4,2/11,2/12,2/18,2/25,3/4,3/11,3/18,3/20,3/25,4/1,4/8,4/15,4/22,"
    "4/29,4/30,5/3,5/4,5/5,5/6,5/13,5/20,5/27,6/3,6/10,6/17,6/24,7/1,7/8,7/15,7/20,7/22,7/29,8/5,8/12,"
    "8/19,8/26,9/2,9/9,9/15,9/16,9/23,9/24,9/30,10/7,10/8,10/14,10/21,10/28,11/3,11/4,11/11,11/18,11/23,"
    "11/25,12/2,12/9,12/16,12/23,12/24,12/30,\n";

// Sundays by the standard library's calendar, which knows the weekdays of
// 1948 and 1949 as well.
bool IsSunday(int year, int month, int day)
{
    using namespace std::chrono;
    const year_month_day date {std::chrono::year {year}, std::chrono::month {static_cast<unsigned>(month)},
                               std::chrono::day {static_cast<unsigned>(day)}};
    // Callers must pass a day the month has. The conversion counts on from the first of the month,
    // so 30 February 2001 would be taken for 2 March.
    return weekday {sys_days {date}} == Sunday;
}

// A listed day that is also a Sunday is set twice without harm. The tables can therefore name each
// holiday of the law, such as 3 May 1959, even where the Sunday alone would mark it.
HolidayFlags SundaysPlus(int year, const std::vector<std::pair<int, int>>& days)
{
    HolidayFlags flags;
    for (int m = 1; m <= 12; ++m)
        for (int d = 1; d <= DaysInMonth(year, m); ++d)
            if (IsSunday(year, m, d)) flags.Set(m, d, true);
    for (auto [m, d] : days) flags.Set(m, d, true);
    return flags;
}

// getline drops the LF and returns a last piece without LF as a line like the others. A missing
// final LF is thus invisible here and has to be checked on the text itself.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

}  // namespace

TEST(HolidayFlags, OutOfRangePlacesAreIgnored)
{
    HolidayFlags flags;
    // Set tells by its result whether the place exists, and Get answers false for one that does
    // not. Months run 1..12 and days 1..31, regardless of the month's length.
    for (auto [m, d] : std::vector<std::pair<int, int>> {{0, 1}, {13, 1}, {1, 0}, {1, 32}, {-1, -1}, {100000, 5}}) {
        EXPECT_FALSE(flags.Set(m, d, true));
        EXPECT_FALSE(flags.Get(m, d));
    }
    EXPECT_EQ(flags.Count(), 0);
    EXPECT_TRUE(flags.Set(12, 31, true));
    EXPECT_TRUE(flags.Set(2, 30, true));  // a place February lacks still exists
    EXPECT_EQ(flags.Count(), 2);
}

TEST(HolidayFile, GeneratedFileHasOneLfLineForEachYear)
{
    const std::string text = GenerateHolidayText();
    EXPECT_EQ(text.find('\r'), std::string::npos);
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.back(), '\n');
    const auto lines = Lines(text);
    // 1999 to 2050 makes 52 lines. This has to be an ASSERT, because the loop below indexes all
    // 52.
    ASSERT_EQ(lines.size(), 52u);
    for (int i = 0; i < 52; ++i) EXPECT_EQ(lines[i].substr(0, 5), std::to_string(1999 + i) + ",");
    // Index 2 is 2001, as the lines start at 1999. The LF that Lines removed is put back for the
    // comparison.
    EXPECT_EQ(lines[2] + "\n", kWorked2001);
    // The same literal is also held against the line built straight from the law, so a fault in
    // the law can be told from one in the generated text.
    EXPECT_EQ(BuildYearLine(2001, LawHolidays(2001)), kWorked2001);
    // With nothing but these ASCII characters, the text reads the same as CP932 and as plain
    // bytes.
    for (char c : text) EXPECT_TRUE((c >= '0' && c <= '9') || c == ',' || c == '/' || c == '\n') << c;
}

// Every national holiday and day off of the year, by hand from the law of
// that year; every Sunday is added by the test.
TEST(HolidayFile, YearsWhereTheLawChanged)
{
    struct Case {
        const char* name;
        int year;
        std::vector<std::pair<int, int>> days;
    };
    // Three rules decide most of the less obvious days. A holiday on a Sunday gives a substitute:
    // 29 April 1973 gives 30 April. From 2007 the substitute moves past further holidays: 3 May
    // 2009 is a Sunday, 4 and 5 May are taken, so it lands on 6 May. A weekday between two
    // holidays is off: 21 and 23 September 2009 make the 22nd free. Monday holidays are counted
    // from the month's first Monday: in July 2003 that is the 7th, so the third is the 21st.
    const Case cases[] = {
        {"1948: the law holds from 20 July; nothing before it", 1948, {{9, 23}, {11, 3}, {11, 23}}},
        {"1949: the first whole year of the law", 1949,
         {{1, 1}, {1, 15}, {3, 21}, {4, 29}, {5, 3}, {5, 5}, {9, 23}, {11, 3}, {11, 23}}},
        {"1959: the crown prince's wedding; 3 May on a Sunday gives nothing; equinox on 24 Sep", 1959,
         {{1, 1}, {1, 15}, {3, 21}, {4, 10}, {4, 29}, {5, 3}, {5, 5}, {9, 24}, {11, 3}, {11, 23}}},
        {"1960: no 11 Feb, 4 May, 15 Sep, 10 Oct or 23 Dec yet; equinox on 20 Mar", 1960,
         {{1, 1}, {1, 15}, {3, 20}, {4, 29}, {5, 3}, {5, 5}, {9, 23}, {11, 3}, {11, 23}}},
        {"1966: Respect for the Aged Day and Sports Day begin", 1966,
         {{1, 1}, {1, 15}, {3, 21}, {4, 29}, {5, 3}, {5, 5}, {9, 15}, {9, 23}, {10, 10}, {11, 3}, {11, 23}}},
        {"1967: National Foundation Day begins", 1967,
         {{1, 1}, {1, 15}, {2, 11}, {3, 21}, {4, 29}, {5, 3}, {5, 5}, {9, 15}, {9, 24}, {10, 10}, {11, 3},
          {11, 23}}},
        {"1973: substitutes from 12 April: none for 11 Feb, 30 Apr and 24 Sep after", 1973,
         {{1, 1}, {1, 15}, {2, 11}, {3, 21}, {4, 29}, {4, 30}, {5, 3}, {5, 5}, {9, 15}, {9, 23}, {9, 24},
          {10, 10}, {11, 3}, {11, 23}}},
        {"1974: three Monday substitutes", 1974,
         {{1, 1}, {1, 15}, {2, 11}, {3, 21}, {4, 29}, {5, 3}, {5, 5}, {5, 6}, {9, 15}, {9, 16}, {9, 23},
          {10, 10}, {11, 3}, {11, 4}, {11, 23}}},
        {"1985: 4 May between two holidays is not yet a day off", 1985,
         {{1, 1}, {1, 15}, {2, 11}, {3, 21}, {4, 29}, {5, 3}, {5, 5}, {5, 6}, {9, 15}, {9, 16}, {9, 23},
          {10, 10}, {11, 3}, {11, 4}, {11, 23}}},
        {"1988: the first 4 May off between holidays; equinox substitute", 1988,
         {{1, 1}, {1, 15}, {2, 11}, {3, 20}, {3, 21}, {4, 29}, {5, 3}, {5, 4}, {5, 5}, {9, 15}, {9, 23},
          {10, 10}, {11, 3}, {11, 23}}},
        {"1989: the Showa emperor's funeral; the new emperor's birthday 23 Dec", 1989,
         {{1, 1}, {1, 2}, {1, 15}, {1, 16}, {2, 11}, {2, 24}, {3, 21}, {4, 29}, {5, 3}, {5, 4}, {5, 5},
          {9, 15}, {9, 23}, {10, 10}, {11, 3}, {11, 23}, {12, 23}}},
        {"1990: the enthronement ceremony", 1990,
         {{1, 1}, {1, 15}, {2, 11}, {2, 12}, {3, 21}, {4, 29}, {4, 30}, {5, 3}, {5, 4}, {5, 5}, {9, 15},
          {9, 23}, {9, 24}, {10, 10}, {11, 3}, {11, 12}, {11, 23}, {12, 23}, {12, 24}}},
        {"1993: the crown prince's wedding", 1993,
         {{1, 1}, {1, 15}, {2, 11}, {3, 20}, {4, 29}, {5, 3}, {5, 4}, {5, 5}, {6, 9}, {9, 15}, {9, 23},
          {10, 10}, {10, 11}, {11, 3}, {11, 23}, {12, 23}}},
        {"1996: Marine Day begins", 1996,
         {{1, 1}, {1, 15}, {2, 11}, {2, 12}, {3, 20}, {4, 29}, {5, 3}, {5, 4}, {5, 5}, {5, 6}, {7, 20},
          {9, 15}, {9, 16}, {9, 23}, {10, 10}, {11, 3}, {11, 4}, {11, 23}, {12, 23}}},
        {"2000: Coming of Age and Sports Day on Mondays", 2000,
         {{1, 1}, {1, 10}, {2, 11}, {3, 20}, {4, 29}, {5, 3}, {5, 4}, {5, 5}, {7, 20}, {9, 15}, {9, 23},
          {10, 9}, {11, 3}, {11, 23}, {12, 23}}},
        {"2003: Marine Day and Respect for the Aged Day on Mondays", 2003,
         {{1, 1}, {1, 13}, {2, 11}, {3, 21}, {4, 29}, {5, 3}, {5, 4}, {5, 5}, {7, 21}, {9, 15}, {9, 23},
          {10, 13}, {11, 3}, {11, 23}, {11, 24}, {12, 23}}},
        {"1999: fixed Coming of Age and Sports Day, both substitutes on Monday", 1999,
         {{1, 1}, {1, 15}, {2, 11}, {3, 21}, {3, 22}, {4, 29}, {5, 3}, {5, 4}, {5, 5}, {7, 20}, {9, 15},
          {9, 23}, {10, 10}, {10, 11}, {11, 3}, {11, 23}, {12, 23}}},
        {"2007: Showa Day and Greenery Day on 4 May", 2007,
         {{1, 1}, {1, 8}, {2, 11}, {2, 12}, {3, 21}, {4, 29}, {4, 30}, {5, 3}, {5, 4}, {5, 5}, {7, 16},
          {9, 17}, {9, 23}, {9, 24}, {10, 8}, {11, 3}, {11, 23}, {12, 23}, {12, 24}}},
        {"2009: substitute moves past 4 and 5 May; 22 Sep between holidays", 2009,
         {{1, 1}, {1, 12}, {2, 11}, {3, 20}, {4, 29}, {5, 3}, {5, 4}, {5, 5}, {5, 6}, {7, 20}, {9, 21},
          {9, 22}, {9, 23}, {10, 12}, {11, 3}, {11, 23}, {12, 23}}},
        {"2019: the accession days off and no emperor's birthday", 2019,
         {{1, 1}, {1, 14}, {2, 11}, {3, 21}, {4, 29}, {4, 30}, {5, 1}, {5, 2}, {5, 3}, {5, 4}, {5, 5},
          {5, 6}, {7, 15}, {8, 11}, {8, 12}, {9, 16}, {9, 23}, {10, 14}, {10, 22}, {11, 3}, {11, 4}, {11, 23}}},
        {"2020: moved summer holidays, emperor's birthday in February", 2020,
         {{1, 1}, {1, 13}, {2, 11}, {2, 23}, {2, 24}, {3, 20}, {4, 29}, {5, 3}, {5, 4}, {5, 5}, {5, 6},
          {7, 23}, {7, 24}, {8, 10}, {9, 21}, {9, 22}, {11, 3}, {11, 23}}},
        {"2021: moved summer holidays again", 2021,
         {{1, 1}, {1, 11}, {2, 11}, {2, 23}, {3, 20}, {4, 29}, {5, 3}, {5, 4}, {5, 5}, {7, 22}, {7, 23},
          {8, 8}, {8, 9}, {9, 20}, {9, 23}, {11, 3}, {11, 23}}},
        {"2026: Mountain Day and a day between holidays in September", 2026,
         {{1, 1}, {1, 12}, {2, 11}, {2, 23}, {3, 20}, {4, 29}, {5, 3}, {5, 4}, {5, 5}, {5, 6}, {7, 20},
          {8, 11}, {9, 21}, {9, 22}, {9, 23}, {10, 12}, {11, 3}, {11, 23}}},
        {"2050: the last year of the tables", 2050,
         {{1, 1}, {1, 10}, {2, 11}, {2, 23}, {3, 20}, {3, 21}, {4, 29}, {5, 3}, {5, 4}, {5, 5}, {7, 18},
          {8, 11}, {9, 19}, {9, 23}, {10, 10}, {11, 3}, {11, 23}}},
        {"2051: equinoxes by the formula", 2051,
         {{1, 1}, {1, 2}, {1, 9}, {2, 11}, {2, 23}, {3, 21}, {4, 29}, {5, 3}, {5, 4}, {5, 5}, {7, 17},
          {8, 11}, {9, 18}, {9, 23}, {10, 9}, {11, 3}, {11, 23}}},
        {"2099: the last year; 3 May on a Sunday gives 6 May; 22 Sep between holidays", 2099,
         {{1, 1}, {1, 12}, {2, 11}, {2, 23}, {3, 20}, {4, 29}, {5, 3}, {5, 4}, {5, 5}, {5, 6}, {7, 20},
          {8, 11}, {9, 21}, {9, 22}, {9, 23}, {10, 12}, {11, 3}, {11, 23}}},
        {"outside the law's years only the Sundays", 1947, {}},
        {"outside the law's years only the Sundays", 2100, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // LawHolidays marks Sundays too, even for 1947 and 2100, where the law gives nothing.
        // Comparing it with the bare list of days would fail for every year.
        EXPECT_EQ(BuildYearLine(c.year, LawHolidays(c.year)), BuildYearLine(c.year, SundaysPlus(c.year, c.days)));
    }
}

TEST(HolidayFile, SingleDaysThatDependOnTheWeekday)
{
    struct Case { const char* name; int year, month, day; bool holiday; };
    // Since Sundays count as holidays here, a case that expects false must name another weekday:
    // 15 September 2026 is a Tuesday. The cases for 6 May show the change of rule: 4 May is a
    // Sunday in both 2003 and 2008, but the substitute past 5 May is given only in 2008.
    const Case cases[] = {
        {"11 Feb 2001 on a Sunday gives 12 Feb", 2001, 2, 12, true},
        {"11 Feb 2004 on a Wednesday gives nothing", 2004, 2, 12, false},
        {"4 May 2008 on a Sunday gives 6 May", 2008, 5, 6, true},
        {"before 2007, 4 May on a Sunday gives nothing", 2003, 5, 6, false},
        {"5 May 2002 on a Sunday gives 6 May", 2002, 5, 6, true},
        {"3 May 2015 on a Sunday gives 6 May", 2015, 5, 6, true},
        {"no 15 Sep once it is a Monday holiday", 2026, 9, 15, false},
        {"no 23 Dec from 2019", 2026, 12, 23, false},
        {"equinox by the formula after the tables", 2051, 3, 21, true},
        {"equinox by the formula on 19 March", 2092, 3, 19, true},
        {"equinox by the formula on 24 September", 1979, 9, 24, true},
        {"equinox day inside the tables", 2050, 3, 20, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(LawHolidays(c.year).Get(c.month, c.day), c.holiday);
    }
}

// The official list of holidays and days off covers 1999 into 2027; the
// generated file must mark exactly those days plus every Sunday. The list is
// test data that lives beside the project, not in it.
TEST(HolidayFile, GeneratedFileMatchesTheOfficialList)
{
    // On a developer's machine the list may simply not be there; in CI it is
    // part of the set-up, and a missing list fails instead of passing as a skip.
    const std::string path = mirelan::test::SharedDataOrFail("jp-holidays-official.csv");
    // An empty path means the list was not found.
    if (path.empty()) GTEST_SKIP() << "official holiday list not beside the project (set MIRELAN_SHARED_DATA)";
    std::ifstream in(path);

    std::map<int, std::vector<std::pair<int, int>>> listed;
    for (std::string row; std::getline(in, row);) {
        // Rows too short for a ten-character date, such as a blank last line, are passed over.
        // Longer rows must begin with the date, since stoi throws on text that has no number.
        if (row.size() < 10) continue;
        // The date is read by column: year at 0, month at 5, day at 8. What follows the day is
        // ignored, so a name or a CR after it does no harm.
        listed[std::stoi(row.substr(0, 4))].emplace_back(std::stoi(row.substr(5, 2)), std::stoi(row.substr(8, 2)));
    }
    // A file that could not be opened gives no rows. Without this check the loop below would run
    // zero times and the test would pass having compared nothing.
    ASSERT_FALSE(listed.empty());
    EXPECT_EQ(listed.begin()->first, 1999);
    const auto lines = Lines(GenerateHolidayText());
    // The list runs to the last holiday of its last year, so every year in it
    // is whole.
    for (const auto& [year, days] : listed) {
        SCOPED_TRACE(year);
        // Must stop the test before the index below is used: a list that runs past the last
        // generated year would read beyond the end of lines.
        ASSERT_LE(year, kLastHolidayYear);
        // First the generated text, then the law's own calculation, each against the list. The
        // generated line is found by its distance from the first year, so 2001 is at index 2.
        EXPECT_EQ(lines[year - kFirstHolidayYear] + "\n", BuildYearLine(year, SundaysPlus(year, days)));
        EXPECT_EQ(BuildYearLine(year, LawHolidays(year)), BuildYearLine(year, SundaysPlus(year, days)));
    }
}

// Each equinox holiday of the law's years against the astronomical equinox in
// Japan, computed by a planetary theory and kept as data beside the tests:
// the tables of 1999..2050 and the formula beyond them are both held by it.
TEST(HolidayFile, EquinoxDaysMatchTheAstronomicalEquinoxes)
{
    // The path starts at the source directory set by the build, so the test does not depend on the
    // directory it is run from.
    const std::string path = std::string(MIRELAN_SOURCE_DIR) + "/tests/data/equinoxes-jst.txt";
    std::ifstream in(path);
    ASSERT_TRUE(in) << path;
    // Counts the years the data should hold. It moves on at the end of each data row, and comment
    // and blank lines leave it alone, so a missing, doubled or misplaced year shows at once.
    int year = kFirstLawYear;
    for (std::string row; std::getline(in, row);) {
        if (row.empty() || row[0] == '#') continue;
        // "1948 03-21 01:56 09-23 12:21"
        ASSERT_EQ(row.size(), 28u) << row;
        SCOPED_TRACE(row);
        // With a fixed row length every field has a fixed column: year 0, spring month 5 and day
        // 8, autumn month 17 and day 20. The two times, at 11 and 23, are for the reader and are
        // not compared.
        ASSERT_EQ(std::stoi(row.substr(0, 4)), year) << "one row for each year, in order";
        ASSERT_EQ(row.substr(5, 2), "03");
        ASSERT_EQ(row.substr(17, 2), "09");
        const int spring = std::stoi(row.substr(8, 2)), autumn = std::stoi(row.substr(20, 2));
        EXPECT_EQ(SpringEquinoxHoliday(year), spring);
        EXPECT_EQ(AutumnEquinoxHoliday(year), autumn);
        // The functions ending in Day are asked only about the years of the tables. In those years
        // they must give the same day as the ones ending in Holiday, which are checked for every
        // row.
        if (year >= kFirstTableYear && year <= kLastTableYear) {
            EXPECT_EQ(SpringEquinoxDay(year), spring);
            EXPECT_EQ(AutumnEquinoxDay(year), autumn);
        }
        // The law of 1948 came after that year's spring equinox.
        if (year > kFirstLawYear) {
            EXPECT_TRUE(LawHolidays(year).Get(3, spring));
        }
        // Holds for 1948 as well, because the law was in force by that September.
        EXPECT_TRUE(LawHolidays(year).Get(9, autumn));
        ++year;
    }
    // The counter stands one past the last row read, so data ending with 2099 leaves it at 2100.
    EXPECT_EQ(year, kLastLawYear + 1) << "the data ends early";
    // Zero, which is no day of a month, is the answer for the year just before and the year just
    // after the law's range.
    for (int outside : {kFirstLawYear - 1, kLastLawYear + 1}) {
        EXPECT_EQ(SpringEquinoxHoliday(outside), 0) << outside;
        EXPECT_EQ(AutumnEquinoxHoliday(outside), 0) << outside;
    }
}

TEST(HolidayFile, AddedYearLineKeepsEveryOtherByte)
{
    const std::string line = "2051,1/1,\n";
    struct Case { const char* name; std::string file, expected; };
    // The new line goes before the first line of a later year, or to the end if there is none. In
    // "2070,\n2000,\n" it therefore comes first, and the existing lines are not sorted. A last
    // line without LF has to stay last: appended to "2051,7/7," the new text would run on in the
    // same line.
    const Case cases[] = {
        {"after the last year", "2049,1/1,\n2050,5/5,\n", "2049,1/1,\n2050,5/5,\n" + line},
        {"between two years", "2050,5/5,\n2052,1/1,\n", "2050,5/5,\n" + line + "2052,1/1,\n"},
        {"before the first year", "2060,\n", line + "2060,\n"},
        {"into an empty file", "", line},
        {"before a last line without LF, which stays last", "2050,\n2051,7/7,", "2050,\n" + line + "2051,7/7,"},
        {"after lines that are no year", "x\n\n12\n", "x\n\n12\n" + line},
        {"a hand-made order stays", "2070,\n2000,\n", line + "2070,\n2000,\n"},
        {"CR and other bytes of a line are kept", "2050,1/1,\r\n\x82\xa0\n", "2050,1/1,\r\n\x82\xa0\n" + line},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(InsertHolidayYearLine(c.file, 2051, line), c.expected);
    }
}

// Lines are added only to what reads as a holiday file; an empty, foreign or
// damaged file is left as it is.
TEST(HolidayFile, OnlyAHolidayFileTakesAddedLines)
{
    struct Case { const char* name; std::string file; bool takes; };
    // At least one complete year line is needed, and a single bad line refuses the whole text. An
    // unterminated last line is accepted after a complete one but is not enough alone. The text
    // with the NUL is given its length, 11, because a plain literal would end at the NUL and look
    // like a good file.
    const Case cases[] = {
        {"as generated", GenerateHolidayText(), true},
        {"one year, no holiday", "2026,\n", true},
        {"CR LF line ends", "2026,1/1,\r\n", true},
        {"a hand-written last line without LF after a year line", "2026,\n2030,1/1,", true},
        {"empty", "", false},
        {"only a line without LF", "2026,1/1,", false},
        {"no year line", "1/1,\n", false},
        {"a three-digit year", "999,1/1,\n", false},
        {"a damaged line", "2026,1-1,2/3,\n", false},
        {"text", "2026,1/1,\nholidays\n", false},
        {"a NUL", std::string("2026,1/1,\n\0", 11), false},
        {"CP932 bytes", "2026,\x82\x50/1,\n", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TakesAddedYearLines(c.file), c.takes);
    }
}
