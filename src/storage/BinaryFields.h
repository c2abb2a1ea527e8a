#pragma once

#include <cstring>
#include <string>
#include <string_view>

namespace mirelan::fields {

// A value in the bytes of this computer's cache files as it stands in
// memory: the files are never read on another machine.
template <typename T>
void Put(std::string& out, T value)
{
    out.append(reinterpret_cast<const char*>(&value), sizeof value);
}

// The next value of such bytes, which it takes off; false when they end first.
template <typename T>
bool Get(std::string_view& in, T& value)
{
    if (in.size() < sizeof value) return false;
    std::memcpy(&value, in.data(), sizeof value);
    in.remove_prefix(sizeof value);
    return true;
}

}  // namespace mirelan::fields
