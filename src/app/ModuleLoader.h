#pragma once

#include <string>

namespace mirelan {

// Opens one of the program's own libraries by its file name: beside the
// program in a build tree, else where the installation puts them. Null, with
// the reason, when it cannot; an opened library stays open.
void* OpenProgramModule(const std::string& fileName, std::string* reason);

}  // namespace mirelan
