#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace mirelan::test {

// Every file under a folder, its path and its bytes, for finding a password
// in any of them.
inline std::string AllBytesUnder(const std::string& dir)
{
    std::string all;
    std::error_code ec;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir, ec)) {
        if (!entry.is_regular_file()) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        all += entry.path().string() + "\n" + std::string(std::istreambuf_iterator<char>(in), {}) + "\n";
    }
    return all;
}

}  // namespace mirelan::test
