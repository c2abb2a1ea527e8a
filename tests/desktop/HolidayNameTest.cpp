#include <gtest/gtest.h>

#include "desktop/HolidayName.h"
#include "platform/CodePage.h"

using namespace mirelan;
using namespace mirelan::desktop;

TEST(HolidayName, NamesTheDaysOfTheCurrentLaw)
{
    struct Case {
        Date date;
        const char16_t* name;
    };
    const Case cases[] = {
        {{2027, 1, 1}, u"元日"},
        {{2027, 1, 11}, u"成人の日"},         // second Monday
        {{2027, 1, 4}, u""},                  // first Monday
        {{2027, 2, 23}, u"天皇誕生日"},
        {{2027, 3, 21}, u"春分の日"},
        {{2027, 3, 22}, u"休日"},             // the equinox fell on a Sunday
        {{2027, 5, 3}, u"憲法記念日"},
        {{2027, 5, 4}, u"みどりの日"},
        {{2027, 5, 5}, u"こどもの日"},
        {{2026, 5, 6}, u"休日"},              // こどもの日 2026 was a Tuesday, 5/3 a Sunday
        {{2027, 7, 19}, u"海の日"},
        {{2027, 8, 11}, u"山の日"},
        {{2027, 9, 20}, u"敬老の日"},
        {{2027, 9, 23}, u"秋分の日"},
        {{2026, 9, 22}, u"休日"},             // between 敬老の日 and 秋分の日
        {{2027, 10, 11}, u"スポーツの日"},
        {{2027, 11, 3}, u"文化の日"},
        {{2027, 11, 23}, u"勤労感謝の日"},
        {{2027, 1, 3}, u""},                  // a Sunday
        {{2027, 1, 5}, u""},
        {{2021, 1, 1}, u""},                  // before the current law
        {{2100, 1, 1}, u""},                  // past the years the law is worked out for
        {{2027, 2, 30}, u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.date.year) + "-" + std::to_string(c.date.month) + "-" + std::to_string(c.date.day));
        EXPECT_EQ(Utf8(HolidayName(c.date)), Utf8(c.name));
    }
}
