/*
 * Builds libical's date-only value by filling a null time with the day's numbers.
 */
#include "sync/IcalDate.h"

namespace mirelan::ics {

icaltimetype DateValue(const Date& date)
{
    icaltimetype t = icaltime_null_date();
    t.year = date.year;
    t.month = date.month;
    t.day = date.day;
    t.is_date = 1;
    return t;
}

}  // namespace mirelan::ics
