#pragma once

#include <map>
#include <optional>
#include <string>

#include "platform/DataRoot.h"

namespace mirelan::test::undokill {

// Program name → bytes after cycle g; none: no file. The Side B file comes
// first and names the cycle.
std::map<std::string, std::optional<std::string>> Expected(long g);

// The cycle the Side B file names, -1 for none.
long CycleOf(const DataRoot& root);

bool PutFile(const DataRoot& root, const std::string& name, const std::optional<std::string>& bytes);

}  // namespace mirelan::test::undokill
