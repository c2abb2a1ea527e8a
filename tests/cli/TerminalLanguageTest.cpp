// The terminal's language choice and the filling in of its texts.

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "cli/TerminalLanguage.h"

namespace {

using mirelan::Fill;
using mirelan::LocaleIsJapanese;

TEST(TerminalLanguage, FillPutsEachValueInOnceAndLeavesPercentSignsInValues)
{
    struct Case {
        const char* pattern;
        std::initializer_list<std::string> args;
        const char* expected;
    };
    const Case cases[] = {
        {"removed: %1", {"100%2 done"}, "removed: 100%2 done"},
        {"%1 has no task %2", {"%1", "3"}, "%1 has no task 3"},
        {"%2の競合コピー %1", {"\"a\"", "Ｂ面"}, "Ｂ面の競合コピー \"a\""},
        {"50% off %1 and %3", {"x"}, "50% off x and %3"},
        {"ends with %", {}, "ends with %"},
    };
    for (const Case& c : cases) EXPECT_EQ(Fill(c.pattern, c.args), c.expected) << c.pattern;
}

TEST(TerminalLanguage, OnlyAJapaneseLanguageCodeCounts)
{
    const char* kept = std::getenv("LANG");
    const std::optional<std::string> saved = kept ? std::optional<std::string>(kept) : std::nullopt;
    unsetenv("LC_ALL");
    unsetenv("LC_MESSAGES");
    struct Case {
        const char* lang;
        bool japanese;
    };
    const Case cases[] = {
        {"ja_JP.UTF-8", true}, {"ja", true}, {"ja.UTF-8", true}, {"ja_JP@cjknarrow", true},
        {"jam_JM", false},     {"C.UTF-8", false}, {"en_US.UTF-8", false}, {"", false},
    };
    for (const Case& c : cases) {
        setenv("LANG", c.lang, 1);
        EXPECT_EQ(LocaleIsJapanese(), c.japanese) << c.lang;
    }
    if (saved) setenv("LANG", saved->c_str(), 1);
    else unsetenv("LANG");
}

}  // namespace
