#pragma once

#include <libical/ical.h>

#include "values/Date.h"

namespace mirelan::ics {

// A day as an iCalendar DATE value (no time, no zone), as DUE;VALUE=DATE holds it.
icaltimetype DateValue(const Date& date);

}  // namespace mirelan::ics
