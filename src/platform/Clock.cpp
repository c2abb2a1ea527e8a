#include "platform/Clock.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace mirelan {

Date SystemClock::Today() const
{
    // A fixed day for tests that run the program across midnight:
    // MIRELAN_TODAY=YYYY-MM-DD. Anything else is ignored.
    if (const char* fixed = std::getenv("MIRELAN_TODAY")) {
        int year = 0, month = 0, day = 0;
        char end = 0;
        if (std::strlen(fixed) == 10 && std::sscanf(fixed, "%4d-%2d-%2d%c", &year, &month, &day, &end) == 3 &&
            year >= 1900 && month >= 1 && month <= 12 && day >= 1 && day <= 31) {
            // Only a real day: mktime would carry 30 February into March.
            std::tm asked {};
            asked.tm_year = year - 1900;
            asked.tm_mon = month - 1;
            asked.tm_mday = day;
            asked.tm_hour = 12;
            std::tm check = asked;
            if (std::mktime(&check) != -1 && check.tm_mday == day && check.tm_mon == month - 1)
                return Date {year, month, day};
        }
    }
    std::time_t now = std::time(nullptr);
    std::tm local {};
    ::localtime_r(&now, &local);
    return Date {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

}  // namespace mirelan
