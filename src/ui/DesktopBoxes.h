#pragma once

#include <QString>

#include "platform/qt/Prompts.h"

namespace mirelan {

// The start-up's word on old days the retention sweep kept for their open tasks.
MessageRequest KeptOpenDaysBox(int days);

// Help that could not be shown: where the page is (or that there is none).
MessageRequest HelpNotOpenedBox(const QString& page);

}  // namespace mirelan
