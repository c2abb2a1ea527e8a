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
        {"月曜", Date {2027, 1, 4}},
        {"Today", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ParseDateArg(c.text, today), c.date);
    }
    EXPECT_EQ(FormatIsoDate(Date {2001, 3, 5}), "2001-03-05");
}

TEST(DateArg, ReadsTheDayWordsAgainstMonthAndYearEnds)
{
    // The words a one-line entry starts with, against todays where a slip in
    // the arithmetic shows: a month end, a leap day, a year end falling on a
    // Thursday (so next week lies in the next year), and a Sunday and a
    // Monday, where "来週" decides which week it means.
    struct Case {
        const char* name;
        Date today;
        const char* text;
        std::optional<Date> date;
    };
    const Date yearEnd {2026, 12, 31};  // Thursday
    const Date leapDay {2028, 2, 29};   // Tuesday
    const Date sunday {2027, 1, 3};
    const Date monday {2027, 1, 4};
    const Date monthEnd {2027, 4, 30};  // Friday
    const Case cases[] = {
        {"今日 is today", yearEnd, "今日", yearEnd},
        {"明日 over the year end", yearEnd, "明日", Date {2027, 1, 1}},
        {"あした in kana", monthEnd, "あした", Date {2027, 5, 1}},
        {"あさって over the year end", yearEnd, "あさって", Date {2027, 1, 2}},
        {"明後日 after a leap day", leapDay, "明後日", Date {2028, 3, 2}},
        {"昨日 before a month start", Date {2027, 3, 1}, "昨日", Date {2027, 2, 28}},
        {"tomorrow after a leap day", leapDay, "tomorrow", Date {2028, 3, 1}},
        {"+3 over a month end", monthEnd, "+3", Date {2027, 5, 3}},
        {"full-width +3", yearEnd, "＋３", Date {2027, 1, 3}},
        {"full-width -1", Date {2027, 1, 1}, "－１", yearEnd},
        {"月曜 from a Thursday", yearEnd, "月曜", Date {2027, 1, 4}},
        {"月曜日 from a Monday is a week ahead", monday, "月曜日", Date {2027, 1, 11}},
        {"木曜 on a Thursday is a week ahead", yearEnd, "木曜", Date {2027, 1, 7}},
        {"mon from a Sunday", sunday, "mon", monday},
        {"来週月曜 across the year end", yearEnd, "来週月曜", Date {2027, 1, 4}},
        {"来週金曜 across the year end", yearEnd, "来週金曜", Date {2027, 1, 8}},
        {"来週木曜 is a week from a Thursday", yearEnd, "来週木曜", Date {2027, 1, 7}},
        {"来週の日曜日 ends next week", yearEnd, "来週の日曜日", Date {2027, 1, 10}},
        {"来週月曜 on a Sunday is tomorrow", sunday, "来週月曜", monday},
        {"来週月曜 on a Monday is a week ahead", monday, "来週月曜", Date {2027, 1, 11}},
        {"来週水 across a month end", monthEnd, "来週水", Date {2027, 5, 5}},
        {"12/24 later this year", Date {2026, 12, 1}, "12/24", Date {2026, 12, 24}},
        {"12/24 after it is next year's", yearEnd, "12/24", Date {2027, 12, 24}},
        {"12月24日", Date {2026, 12, 24}, "12月24日", Date {2026, 12, 24}},
        {"来週 alone is no day", yearEnd, "来週", std::nullopt},
        {"来週 with an English weekday", yearEnd, "来週mon", std::nullopt},
        {"来週 with a wrong weekday", yearEnd, "来週月曜び", std::nullopt},
        {"曜 alone", yearEnd, "曜", std::nullopt},
        {"明日香 is a name", yearEnd, "明日香", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ParseDateArg(c.text, c.today), c.date);
        // A word that names a day is a date operand of `add`, and one that
        // names none is a task text.
        EXPECT_EQ(LooksLikeDateArg(c.text), c.date.has_value());
    }
    // Next week past the last day a task can have: a date word, no date.
    EXPECT_EQ(ParseDateArg("来週月曜", Date {9999, 12, 31}), std::nullopt);
}

TEST(DateArg, TakesTheDayOffTheFrontOfAOneLineEntry)
{
    const Date today {2026, 12, 31};
    struct Case {
        const char* entry;
        bool named;
        std::optional<Date> date;
        const char* text;
    };
    const Case cases[] = {
        {"明日 歯医者", true, Date {2027, 1, 1}, "歯医者"},
        {"来週月曜\u3000資料を出す", true, Date {2027, 1, 4}, "資料を出す"},
        {"12/24  忘年会 の 予約", true, Date {2027, 12, 24}, "忘年会 の 予約"},
        {"+3 買い物", true, Date {2027, 1, 3}, "買い物"},
        {"tomorrow 10:00 会議", true, Date {2027, 1, 1}, "10:00 会議"},
        // A wrong date is named, so the entry is refused rather than kept with
        // the typo in its text.
        {"12/32 忘年会", true, std::nullopt, "忘年会"},
        // No space: the whole entry is the task.
        {"明日歯医者", false, std::nullopt, "明日歯医者"},
        {"明日香に電話", false, std::nullopt, "明日香に電話"},
        {"10:00 会議", false, std::nullopt, "10:00 会議"},
        {"明日", false, std::nullopt, "明日"},
        {"牛乳 を 買う", false, std::nullopt, "牛乳 を 買う"},
        {"", false, std::nullopt, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        const LeadingDate got = SplitLeadingDate(c.entry, today);
        EXPECT_EQ(got.named, c.named);
        EXPECT_EQ(got.date, c.date);
        EXPECT_EQ(got.text, c.text);
    }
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
