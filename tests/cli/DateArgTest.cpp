#include <gtest/gtest.h>

#include "cli/DateArg.h"

using namespace mirelan;
using namespace mirelan::cli;

TEST(DateArg, ReadsTheFormsTheCommandsTake)
{
    const Date today {2026, 12, 31};
    struct Case {
        const char* text;
        std::optional<Date> date;
    };
    const Case cases[] = {
        {"today", today},
        {"tomorrow", Date {2027, 1, 1}},
        {"+0", today},
        {"+60", Date {2027, 3, 1}},
        {"2028-02-29", Date {2028, 2, 29}},
        {"2027-02-29", std::nullopt},
        {"2027-13-01", std::nullopt},
        {"2027-00-10", std::nullopt},
        {"0999-01-01", std::nullopt},
        {"2027-1-1", std::nullopt},
        {"+", std::nullopt},
        {"+99999999999999999999", std::nullopt},
        {"yesterday", Date {2026, 12, 30}},
        {"-1", Date {2026, 12, 30}},
        {"-0", today},
        {"-365", Date {2025, 12, 31}},
        {"-", std::nullopt},
        {"-1x", std::nullopt},
        // 2026-12-31 is a Thursday: a weekday is the next such day after today.
        {"fri", Date {2027, 1, 1}},
        {"Thu", Date {2027, 1, 7}},
        {"wed", Date {2027, 1, 6}},
        {"sun", Date {2027, 1, 3}},
        {"月", Date {2027, 1, 4}},
        {"木", Date {2027, 1, 7}},
        {"日", Date {2027, 1, 3}},
        {"monday", std::nullopt},
        {"月曜", std::nullopt},
        {"Today", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ParseDateArg(c.text, today), c.date);
    }
    EXPECT_EQ(FormatIsoDate(Date {2001, 3, 5}), "2001-03-05");
}

TEST(DateArg, StaysInsideTheDaysATaskCanBeKeptFor)
{
    // Weekdays of early years follow the Gregorian count too.
    EXPECT_EQ(ParseDateArg("mon", Date {1000, 1, 1}), (Date {1000, 1, 6}));
    EXPECT_EQ(ParseDateArg("-1", Date {1000, 1, 1}), std::nullopt);
    EXPECT_EQ(ParseDateArg("yesterday", Date {1000, 1, 1}), std::nullopt);
    EXPECT_EQ(ParseDateArg("sat", Date {9999, 12, 31}), std::nullopt);
    EXPECT_EQ(ParseDateArg("-36500", Date {2026, 12, 14}), (Date {1927, 1, 8}));
}
