#pragma once

#include <string>

namespace mirelan::test {

// The path of a file of the test data kept beside the project, in
// ../shared/data next to the source tree, or "" when it is not there. Where
// the CI variable is set the data belongs to the run, so its absence is
// recorded here as a failure; elsewhere the caller skips with its reason:
//
//     const std::string path = SharedDataOrFail("list.csv");
//     if (path.empty()) GTEST_SKIP() << "list.csv is not beside the project";
std::string SharedDataOrFail(const std::string& name);

}  // namespace mirelan::test
