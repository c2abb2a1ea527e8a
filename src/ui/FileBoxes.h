#pragma once

#include <string>

#include "platform/qt/Prompts.h"

namespace mirelan {

// The boxes that tell the user a list file could not be read or written.

// A save that failed: the description names the file and the reason.
MessageRequest SaveFailedBox(const std::string& description);

// The shown file is there but could not be read: said once at the load.
MessageRequest UnreadableOnLoadBox(const std::string& description);
// The description a save of such a list fails with: the file is left as it is.
std::string UnreadableOnSaveDescription(const std::string& description);

// The lock file could not be opened (not held by another copy): the program
// ends after this box, having read and written nothing.
MessageRequest LockFailedBox(const std::string& description);

// The shown file holds `hidden` tasks past the 30 rows: said once when the
// list is loaded; they stay in the file through every save.
MessageRequest HiddenTasksBox(int hidden);

// The day of a day file as a box names it ("2026年12月14日") by the file's
// bare name; empty for any other file.
QString DayOfDayFile(const std::string& bareName);

// Asked after a failed save on "CLOSE": OK ends without saving anything.
MessageRequest EndWithoutSavingQuestion();

}  // namespace mirelan
