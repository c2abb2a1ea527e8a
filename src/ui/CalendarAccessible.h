#pragma once

namespace mirelan {

// Makes the calendar grid known to Qt's accessibility as a table of its days.
// Once per program; the grid calls it when the first one is made.
void InstallCalendarAccessibility();

}  // namespace mirelan
