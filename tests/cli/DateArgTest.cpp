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
        {"-1", std::nullopt},
        {"Today", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ParseDateArg(c.text, today), c.date);
    }
    EXPECT_EQ(FormatIsoDate(Date {2001, 3, 5}), "2001-03-05");
}
