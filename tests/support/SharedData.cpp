#include "support/SharedData.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

namespace mirelan::test {

std::string SharedDataOrFail(const std::string& name)
{
    const std::string path = std::string(MIRELAN_SOURCE_DIR) + "/../shared/data/" + name;
    if (std::ifstream(path)) return path;
    const char* ci = std::getenv("CI");
    if (ci && *ci) ADD_FAILURE() << "the test data " << path << " is missing, and CI runs must have it";
    return "";
}

}  // namespace mirelan::test
