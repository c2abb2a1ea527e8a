#pragma once

#include <set>
#include <string>
#include <vector>

#include "platform/qt/Prompts.h"
#include "storage/ConflictCopies.h"

namespace mirelan {

// The box that tells the user about a conflict copy the merge could not take
// in whole, or a copy of a file that is not merged.
MessageRequest ConflictNoticeBox(const ConflictNotice& notice);

// Each copy's news is told once while the window is open: the same copy is
// found again at every load of its list, and a box at every day change would
// only be clicked away.
class ConflictNoticeTeller {
public:
    void Tell(Prompts& prompts, QWidget* parent, const std::vector<ConflictNotice>& notices);

private:
    std::set<std::string> m_told;
};

}  // namespace mirelan
