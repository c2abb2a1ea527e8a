#pragma once

#include <string>

#include "values/Date.h"

namespace mirelan::desktop {

// The name today's notice gives a holiday of the current holiday law (in
// force since 2022): "元日", "成人の日", "春分の日" … and "休日" for a
// substitute holiday or a day between two holidays. Empty for any other day
// and for years before 2022, whose law differed (the notice then says only
// that the calendar marks the day).
std::u16string HolidayName(const Date& date);

}  // namespace mirelan::desktop
