#pragma once

#include <array>
#include <string>
#include <string_view>

#include "platform/DataRoot.h"
#include "storage/TextFiles.h"

namespace mirelan {

// Five standing themes, kept one per line in the theme file.
inline constexpr int kThemeCount = 5;
inline constexpr std::string_view kThemeFileName = "TODO\\theme.txt";
using ThemeList = std::array<std::u16string, kThemeCount>;

// Each LF-ended line fills the next theme, an empty line an empty one; a last
// line without LF and lines after the fifth are not themes. A CR before the LF
// stays part of the theme.
ThemeList SplitThemes(std::u16string_view text);

// One line per non-empty theme, top to bottom. A line break inside a theme
// (pasted text) becomes a space, so that a theme stays one line and cannot
// push the others out of the file.
std::u16string JoinThemes(const ThemeList& themes);

struct ThemeFileContent {
    ThemeList themes;
    bool hasText = false;  // false when the file is missing, unreadable or empty
    // Names the file when its first MiB held fewer than five lines: only that
    // much was read, and a save would replace the rest.
    std::string overBound;
};

// Reads the theme file as far as its fifth line, however long the lines are,
// but never more than File::kWholeFileMaxBytes.
ThemeFileContent ReadThemeFile(const DataRoot& root);

// Replaces the theme file with the joined themes; no themes leave it empty.
bool WriteThemeFile(TextFiles& files, const ThemeList& themes, std::string* error);

}  // namespace mirelan
