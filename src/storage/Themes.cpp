#include "storage/Themes.h"

#include <algorithm>
#include <cerrno>

#include "platform/CodePage.h"
#include "platform/File.h"

namespace mirelan {

ThemeList SplitThemes(std::u16string_view text)
{
    ThemeList themes;
    size_t pos = 0;
    for (auto& theme : themes) {
        if (pos >= text.size()) break;
        const size_t lf = text.find(u'\n', pos);
        if (lf == std::u16string_view::npos) break;
        theme = std::u16string(text.substr(pos, lf - pos));
        pos = lf + 1;
    }
    return themes;
}

std::u16string JoinThemes(const ThemeList& themes)
{
    std::u16string text;
    for (const auto& theme : themes) {
        if (theme.empty()) continue;
        std::u16string line = theme;
        std::replace(line.begin(), line.end(), u'\n', u' ');
        text += line;
        text.push_back(u'\n');
    }
    return text;
}

ThemeFileContent ReadThemeFile(const DataRoot& root)
{
    ThemeFileContent content;
    File file;
    if (!file.Open(root, kThemeFileName, File::Mode::Read, nullptr)) return content;
    // A CP932 trail byte is never 0x0A, so lines can be found in the bytes
    // before decoding; reading stops once the fifth line is complete.
    std::string bytes;
    int lines = 0;
    char chunk[4096];
    while (lines < kThemeCount) {
        // Themes have no length limit, but a file with no line end in its
        // first MiB is no theme file: the rest is not read.
        if (bytes.size() >= File::kWholeFileMaxBytes) {
            char probe;
            if (file.Read(&probe, 1) <= 0) break;  // exactly the bound: all of it was read
            content.overBound = DescribeFileError(file.Path(), EFBIG);
            bytes.push_back('\n');  // what was read of the cut line is shown
            break;
        }
        const size_t want = std::min(sizeof chunk, File::kWholeFileMaxBytes - bytes.size());
        const long n = file.Read(chunk, want);
        if (n <= 0) break;
        const size_t start = bytes.size();
        bytes.append(chunk, static_cast<size_t>(n));
        for (size_t i = start; i < bytes.size(); ++i) {
            if (bytes[i] == '\n' && ++lines == kThemeCount) {
                bytes.resize(i + 1);
                break;
            }
        }
        if (static_cast<size_t>(n) < want) break;
    }
    const std::u16string text = DecodeCp932(bytes);
    content.hasText = !text.empty();
    content.themes = SplitThemes(text);
    return content;
}

bool WriteThemeFile(TextFiles& files, const ThemeList& themes, std::string* error)
{
    return files.WriteTextFile(kThemeFileName, JoinThemes(themes), error);
}

}  // namespace mirelan
