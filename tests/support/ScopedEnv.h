/*
 * Lets a test run under a changed environment without leaking the change: the constructor saves
 * each old value before overwriting it, and the destructor walks that record backwards.
 */
#pragma once

#include <cstdlib>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace mirelan::test {

// Sets (or, with nullopt, removes) environment variables for its lifetime,
// and puts back what was there before.
class ScopedEnv {
public:
    ScopedEnv(std::initializer_list<std::pair<const char*, std::optional<std::string>>> vars)
    {
        for (const auto& [name, value] : vars) {
            const char* was = std::getenv(name);
            m_saved.emplace_back(name, was ? std::optional<std::string>(was) : std::nullopt);
            if (value)
                ::setenv(name, value->c_str(), 1);
            else
                ::unsetenv(name);
        }
    }
    ~ScopedEnv()
    {
        // Going backwards matters when a name is listed twice: with X=0 outside and X=1, X=2 in
        // the list, the saved values are 0 then 1, and undoing them in reverse ends at 0.
        for (auto it = m_saved.rbegin(); it != m_saved.rend(); ++it) {
            if (it->second)
                ::setenv(it->first.c_str(), it->second->c_str(), 1);
            else
                ::unsetenv(it->first.c_str());
        }
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> m_saved;
};

}  // namespace mirelan::test
