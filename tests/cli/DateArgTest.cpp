/*
 * Pins down how a date word given to a command is read. Today is passed in as a fixed date, so the
 * results do not depend on the clock. Two questions are kept apart: ParseDateArg gives a date, or
 * nullopt for a malformed or impossible one, while LooksLikeDateArg tells whether the word has the
 * shape of a date at all. "2026/13/40" therefore fails the first and passes the second.
 */
#include <gtest/gtest.h>

#include "cli/DateArg.h"

using namespace mirelan;
using namespace mirelan::cli;

TEST(DateArg, ReadsTheFormsTheCommandsTake)
{
    // The last day of a year makes steps forward cross into 2027, and leaves "12/31" as today
    // while "12/30" has just passed and moves on a year.
    const Date today {2026, 12, 31};
    struct Case {
        const char* text;
        std::optional<Date> date;
    };
    // "+60" passes 31 days of January and 28 of February, 59 in all, and so lands on 1 March.
    // "2/29" skips 2027, which has no such day. "thu" on a Thursday means a week later, not today.
    // Weekdays may be capitalised, but "Today" is refused.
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
        {"2027-1-1", Date {2027, 1, 1}},
        // The forms people write, full-width digits from an input method too.
        {"2027/01/05", Date {2027, 1, 5}},
        {"2027/1/5", Date {2027, 1, 5}},
        {"2027年1月5日", Date {2027, 1, 5}},
        {"２０２７／１／５", Date {2027, 1, 5}},
        {"2026/13/40", std::nullopt},
        {"99999-01-01", std::nullopt},
        {"99999999999999999999-01-01", std::nullopt},
        // Without a year: the next such day from today on, today included.
        {"12/31", today},
        {"１２月３１日", today},
        {"12/30", Date {2027, 12, 30}},
        {"1/5", Date {2027, 1, 5}},
        {"01月05日", Date {2027, 1, 5}},
        {"2/29", Date {2028, 2, 29}},
        {"2/30", std::nullopt},
        {"12/32", std::nullopt},
        {"13/1", std::nullopt},
        {"0/1", std::nullopt},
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
        // Names the word in a failure message, as the loop runs on after a failed EXPECT_EQ.
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ParseDateArg(c.text, today), c.date);
    }
    // One-digit months and days are padded with a zero.
    EXPECT_EQ(FormatIsoDate(Date {2001, 3, 5}), "2001-03-05");
}

TEST(DateArg, StaysInsideTheDaysATaskCanBeKeptFor)
{
    // Weekdays of early years follow the Gregorian count too.
    EXPECT_EQ(ParseDateArg("mon", Date {1000, 1, 1}), (Date {1000, 1, 6}));
    // Year 1000 is the lower end: the day before would fall in 999.
    EXPECT_EQ(ParseDateArg("-1", Date {1000, 1, 1}), std::nullopt);
    EXPECT_EQ(ParseDateArg("yesterday", Date {1000, 1, 1}), std::nullopt);
    // 9999-12-31 is a Friday, so the next Saturday would need a five-digit year.
    EXPECT_EQ(ParseDateArg("sat", Date {9999, 12, 31}), std::nullopt);
    // A hundred years back is 1926-12-14, but 36500 days leave out the 25 leap days from 1928 to
    // 2024, so the result is 25 days later.
    EXPECT_EQ(ParseDateArg("-36500", Date {2026, 12, 14}), (Date {1927, 1, 8}));
}

TEST(DateArg, TellsADateShapedWordFromATaskText)
{
    // A wrong date is still a date the user meant: reported, never a task text.
    struct Case {
        const char* text;
        bool date;
    };
    // Two-digit parts pass even when out of range, as in "12/32", but "12/345" does not. A month
    // or a day alone, a dash without a year, or anything trailing the date makes it a task text.
    const Case cases[] = {
        {"2026/13/40", true}, {"99999-01-01", true}, {"12/32", true},  {"13月40日", true}, {"2026年2月30日", true},
        {"+1", true},         {"mon", true},         {"2026-12-20", true},
        {"1/2/3", false},     {"12/345", false},     {"5-7", false},   {"12月", false},    {"20日", false},
        {"12/20x", false},    {"12/20/", false},     {"牛乳", false},  {"1/2cup", false},  {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(LooksLikeDateArg(c.text), c.date);
    }
}
