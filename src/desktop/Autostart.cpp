#include "desktop/Autostart.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "platform/DataRoot.h"
#include "platform/File.h"

namespace mirelan::desktop {

namespace {

bool IsUtf8(const std::string& s)
{
    for (size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xe ? 3 : (c >> 3) == 0x1e ? 4 : 0;
        if (n == 0 || i + n > s.size()) return false;
        for (size_t k = 1; k < n; ++k)
            if ((static_cast<unsigned char>(s[i + k]) >> 6) != 0x2) return false;
        i += n;
    }
    return true;
}

// One argument of an Exec line: always quoted, so that a space, a quote or a
// shell's character in a folder's name stays part of that one argument; then
// escaped once more as the entry's string values are.
std::optional<std::string> ExecArgument(const std::string& arg)
{
    if (arg.empty() || !IsUtf8(arg)) return std::nullopt;
    std::string quoted = "\"";
    for (char c : arg) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return std::nullopt;
        if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
        // A field code would be replaced by the launcher.
        if (c == '%') quoted += '%';
        quoted += c;
    }
    quoted += '"';
    std::string value;
    for (char c : quoted) {
        if (c == '\\') value += '\\';
        value += c;
    }
    return value;
}

}  // namespace

std::string AutostartPath() { return XdgBaseDir("XDG_CONFIG_HOME", ".config") + "/autostart/" MIRELAN_APP_ID "-background.desktop"; }

bool AutostartInstalled(const std::string& path)
{
    // A desktop's list of start-up programs may turn an entry off in place
    // rather than remove it: then it is off here too.
    std::FILE* file = std::fopen(path.c_str(), "re");
    if (!file) {
        struct stat st {};
        return ::lstat(path.c_str(), &st) == 0;  // there, though unreadable
    }
    bool on = true;
    char line[4096];
    while (std::fgets(line, sizeof line, file)) {
        std::string text(line);
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) text.pop_back();
        if (text == "Hidden=true" || text == "X-GNOME-Autostart-enabled=false") on = false;
    }
    std::fclose(file);
    return on;
}

std::string AutostartEntry(const std::string& program, const std::string& dataDir)
{
    if (program.empty() || program[0] != '/' || dataDir.empty() || dataDir[0] != '/') return {};
    const auto exe = ExecArgument(program);
    const auto dir = ExecArgument(dataDir);
    if (!exe || !dir) return {};
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=Mirelan\n"
           "Comment=Today's tasks in the tray, and their reminders\n"
           "Comment[ja]=今日のタスクをトレイに表示し、リマインダーを出します\n"
           "Icon=" MIRELAN_APP_ID "\n"
           "Exec=" + *exe + " --background --root " + *dir + "\n"
           "Terminal=false\n"
           "NoDisplay=true\n"
           "X-GNOME-Autostart-enabled=true\n";
}

bool InstallAutostart(const std::string& program, const std::string& dataDir, std::string* error,
                      const std::string& path)
{
    const std::string entry = AutostartEntry(program, dataDir);
    if (entry.empty()) {
        if (error) *error = "\"" + dataDir + "\": cannot be named in a login entry (a character a launcher cannot pass)";
        return false;
    }
    const std::string dir = path.substr(0, path.rfind('/'));
    if (!MakeDirectories(dir, error)) return false;
    return ReplaceFileContents(DataRoot(dir), path.substr(dir.size() + 1), entry, error);
}

bool RemoveAutostart(std::string* error, const std::string& path)
{
    if (::unlink(path.c_str()) == 0 || errno == ENOENT) return true;
    if (error) *error = DescribeFileError(path, errno);
    return false;
}

std::string RunningProgram()
{
    char buffer[4096];
    const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0) return {};
    return std::string(buffer, static_cast<size_t>(n));
}

}  // namespace mirelan::desktop
