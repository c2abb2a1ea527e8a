#pragma once

#include <QFont>
#include <QIcon>
#include <QPixmap>

#include "ui/WindowFont.h"

namespace mirelan {

enum class MarkerDirection { Up, Down };

// The 7 x 4 markers that tell of tasks above or below the shown page: a blue
// triangle on light grey.
QPixmap MarkerBitmap(MarkerDirection direction);

// The program icon: 32 x 32 and 16 x 16, and larger sizes for dense screens.
QIcon ProgramIcon();

}  // namespace mirelan
