#pragma once

#include <string>

#include "calendar/Holidays.h"
#include "platform/DataRoot.h"

namespace mirelan {

// Writes the year's flags back into the holiday file: the whole file with the
// year's line replaced goes to the side file, which then takes the holiday
// file's place in one rename, so a crash leaves the old file or the new one.
// A missing or unreadable holiday file, or a side file that cannot be written,
// leaves everything as it is and counts as done; false, with the reason, only
// when the rename fails.
bool SaveHolidayYearFile(const DataRoot& root, int year, const HolidayFlags& flags, std::string* error);

}  // namespace mirelan
