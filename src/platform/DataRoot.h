#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace mirelan {

// The folder everything of the program lives under, and the one place that
// turns the program's own names ("TODO\todow.txt", "todo\todoini.txt",
// "\TODO\holiday.txt") into paths. Nothing else builds a path.
class DataRoot {
public:
    explicit DataRoot(std::string dir);

    const std::string& Dir() const { return m_dir; }

    // Backslash separates components, a leading backslash is ignored, and each
    // component takes the spelling of an existing entry that matches it without
    // regard to letter case; a component that matches nothing keeps the given
    // spelling. Names with "." or ".." components, slashes or NUL characters are
    // refused, so no name can lead outside the root.
    std::optional<std::string> Resolve(std::string_view name) const;

private:
    std::string m_dir;
};

// --root DIR, else $MIRELAN_ROOT, else $XDG_DATA_HOME/mirelan, else
// ~/.local/share/mirelan. Empty values count as unset.
std::string ChooseDataRootDir(const std::string& rootOption);

// Creates the folder and its missing parents; false with a reason otherwise.
bool MakeDirectories(const std::string& path, std::string* error);

}  // namespace mirelan
