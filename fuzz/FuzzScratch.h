#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <string>
#include <string_view>

#include "platform/DataRoot.h"

namespace mirelan::fuzz {

// A data root of its own for the whole fuzzing run, in memory where the system
// offers it (the readers open real files), removed when the process ends.
const DataRoot& ScratchRoot();

// Writes the bytes to a file under the scratch root (slash-separated path).
void PutFile(std::string_view relative, std::string_view bytes);

inline std::string_view AsBytes(const uint8_t* data, size_t size)
{
    return {reinterpret_cast<const char*>(data), size};
}

// A broken promise of the code under test: report it the way the fuzzer
// reports a crash, with the input saved.
#define FUZZ_CHECK(cond)                                                                 \
    do {                                                                                 \
        if (!(cond)) {                                                                   \
            std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #cond); \
            std::abort();                                                                \
        }                                                                                \
    } while (0)

}  // namespace mirelan::fuzz
