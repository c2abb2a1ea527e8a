/*
 * Derives both files' bytes from the cycle number alone, so a cycle can be written, recognised
 * from disk and compared without other state.
 */
#include "crash/UndoKillCycle.h"

#include <cstdlib>

#include "platform/File.h"

namespace mirelan::test::undokill {

std::map<std::string, std::optional<std::string>> Expected(long g)
{
    const std::string n = std::to_string(g);
    std::map<std::string, std::optional<std::string>> files;
    // The split literal keeps the c of "cycle" out of the hex escape.
    files["TODO\\todow.txt"] = "YYYYMMDD" + std::string("\x96\xA2") + "cycle " + n + "\t\n";
    if (g % 3 == 0) files["TODO\\todov20261214.txt"] = std::nullopt;
    else files["TODO\\todov20261214.txt"] = "20261214" + std::string("\x8A\xAE") + "day " + n + "\t\n" + std::string(static_cast<size_t>(g % 50), 'x');
    return files;
}

long CycleOf(const DataRoot& root)
{
    File file;
    if (!file.Open(root, "TODO\\todow.txt", File::Mode::Read, nullptr)) return -1;
    std::string bytes;
    file.ReadToEnd(bytes);
    const size_t at = bytes.find("cycle ");
    // Parsing stops at the tab: "cycle 12\t" gives 12.
    return at == std::string::npos ? -1 : std::atol(bytes.c_str() + at + 6);
}

bool PutFile(const DataRoot& root, const std::string& name, const std::optional<std::string>& bytes)
{
    if (bytes) return ReplaceFileContents(root, name, *bytes, nullptr);
    // Removing an absent file counts as success.
    return !FileExists(root, name) || RemoveFile(root, name, nullptr);
}

}  // namespace mirelan::test::undokill
