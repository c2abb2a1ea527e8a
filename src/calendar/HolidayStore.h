#pragma once

#include <string>
#include <string_view>

#include "calendar/Holidays.h"
#include "platform/DataRoot.h"

namespace mirelan {

// Writes the year's flags back into the holiday file: the whole file with the
// year's line replaced goes to the side file, which then takes the holiday
// file's place in one rename, so a crash leaves the old file or the new one.
// True when written, and when there is no readable holiday file to write to.
// False with the reason when the side file cannot be written (the holiday
// file is then as it was), when the file is larger than a whole-file reader
// takes (it is then left alone), or when the rename fails (`renameFailed`
// says which).
bool SaveHolidayYearFile(const DataRoot& root, int year, const HolidayFlags& flags, std::string* error,
                         bool* renameFailed = nullptr);

// Adds the year's line, built from `flags`, to the holiday file whose whole
// contents are `fileBytes`, through the side file as a save does. False with
// the reason when it cannot be written; the holiday file is then as it was.
bool AddHolidayYearLine(const DataRoot& root, std::string_view fileBytes, int year, const HolidayFlags& flags,
                        std::string* error);

// The year's flags as the calendar shows them, read and written nowhere: the
// file's line for the year; without one, the law's days when the window would
// add them; none for a file it cannot read or would add no line to.
HolidayFlags ReadHolidayYear(const DataRoot& root, int year);

}  // namespace mirelan
