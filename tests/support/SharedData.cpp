#include "support/SharedData.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

namespace mirelan::test {

std::string SharedDataOrFail(const std::string& name)
{
    // MIRELAN_SHARED_DATA names the folder where the checkout has none beside
    // it (a second working tree, say).
    const char* named = std::getenv("MIRELAN_SHARED_DATA");
    const std::string dir = named && *named ? named : std::string(MIRELAN_SOURCE_DIR) + "/../shared/data";
    const std::string path = dir + "/" + name;
    if (std::ifstream(path)) return path;
    const char* ci = std::getenv("CI");
    if (ci && *ci) ADD_FAILURE() << "the test data " << path << " is missing, and CI runs must have it";
    return "";
}

}  // namespace mirelan::test
