#pragma once

#include <QString>

namespace mirelan {

// The help page's file: beside the program in a build tree
// (<dir>/help/mirelan.html), else where the install put it under share/.
// Empty when neither exists.
QString FindHelpPage(const QString& programDir);

}  // namespace mirelan
