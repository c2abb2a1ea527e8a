#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <vector>

#include "calendar/DateMath.h"
#include "calendar/Holidays.h"

using namespace mirelan;

namespace {

constexpr char kWorked2001[] =
    "2001,1/1,1/7,1/8,1/14,1/21,1/28,2/4,2/11,2/12,2/18,2/25,3/4,3/11,3/18,3/20,3/25,4/1,4/8,4/15,4/22,"
    "4/29,4/30,5/3,5/4,5/5,5/6,5/13,5/20,5/27,6/3,6/10,6/17,6/24,7/1,7/8,7/15,7/20,7/22,7/29,8/5,8/12,"
    "8/19,8/26,9/2,9/9,9/15,9/16,9/23,9/24,9/30,10/7,10/8,10/14,10/21,10/28,11/3,11/4,11/11,11/18,11/23,"
    "11/25,12/2,12/9,12/16,12/23,12/24,12/30,\n";

HolidayFlags SundaysPlus(int year, const std::vector<std::pair<int, int>>& days)
{
    HolidayFlags flags;
    for (int m = 1; m <= 12; ++m)
        for (int d = 1; d <= DaysInMonth(year, m); ++d)
            if (DayOfWeek(year, m, d) == kSunday) flags.Set(m, d, true);
    for (auto [m, d] : days) flags.Set(m, d, true);
    return flags;
}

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
    ASSERT_EQ(lines.size(), 52u);
    for (int i = 0; i < 52; ++i) EXPECT_EQ(lines[i].substr(0, 5), std::to_string(1999 + i) + ",");
    EXPECT_EQ(lines[2] + "\n", kWorked2001);
    EXPECT_EQ(BuildYearLine(2001, LawHolidays(2001)), kWorked2001);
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
    const Case cases[] = {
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
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(BuildYearLine(c.year, LawHolidays(c.year)), BuildYearLine(c.year, SundaysPlus(c.year, c.days)));
    }
}

TEST(HolidayFile, SingleDaysThatDependOnTheWeekday)
{
    struct Case { const char* name; int year, month, day; bool holiday; };
    const Case cases[] = {
        {"11 Feb 2001 on a Sunday gives 12 Feb", 2001, 2, 12, true},
        {"11 Feb 2004 on a Wednesday gives nothing", 2004, 2, 12, false},
        {"4 May 2008 on a Sunday gives 6 May", 2008, 5, 6, true},
        {"before 2007, 4 May on a Sunday gives nothing", 2003, 5, 6, false},
        {"5 May 2002 on a Sunday gives 6 May", 2002, 5, 6, true},
        {"3 May 2015 on a Sunday gives 6 May", 2015, 5, 6, true},
        {"no 15 Sep once it is a Monday holiday", 2026, 9, 15, false},
        {"no 23 Dec from 2019", 2026, 12, 23, false},
        {"no equinox outside the tables", 2051, 3, 21, false},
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
    const std::string path = std::string(MIRELAN_SOURCE_DIR) + "/../shared/data/jp-holidays-official.csv";
    std::ifstream in(path);
    if (!in) GTEST_SKIP() << "official holiday list not found at " << path;

    std::map<int, std::vector<std::pair<int, int>>> listed;
    for (std::string row; std::getline(in, row);) {
        if (row.size() < 10) continue;
        listed[std::stoi(row.substr(0, 4))].emplace_back(std::stoi(row.substr(5, 2)), std::stoi(row.substr(8, 2)));
    }
    ASSERT_FALSE(listed.empty());
    EXPECT_EQ(listed.begin()->first, 1999);
    const auto lines = Lines(GenerateHolidayText());
    // The list runs to the last holiday of its last year, so every year in it
    // is whole.
    for (const auto& [year, days] : listed) {
        SCOPED_TRACE(year);
        ASSERT_LE(year, kLastHolidayYear);
        EXPECT_EQ(lines[year - kFirstHolidayYear] + "\n", BuildYearLine(year, SundaysPlus(year, days)));
    }
}
