#include "calendar/HolidayStore.h"

#include "calendar/HolidayFile.h"
#include "platform/File.h"

namespace mirelan {

namespace {

// The whole file, or false when it cannot be opened or read.
bool ReadAllBytes(const DataRoot& root, std::string_view name, std::string& bytes)
{
    File file;
    if (!file.Open(root, name, File::Mode::Read, nullptr)) return false;
    bytes.clear();
    char chunk[4096];
    for (;;) {
        const long n = file.Read(chunk, sizeof chunk);
        if (n < 0) return false;
        bytes.append(chunk, static_cast<size_t>(n));
        if (n < static_cast<long>(sizeof chunk)) return true;
    }
}

}  // namespace

bool SaveHolidayYearFile(const DataRoot& root, int year, const HolidayFlags& flags, std::string* error,
                         bool* renameFailed)
{
    if (renameFailed) *renameFailed = false;
    std::string bytes;
    if (!ReadAllBytes(root, kHolidayFileName, bytes)) return true;
    const std::string text = RewriteHolidayText(bytes, year, BuildYearLine(year, flags));
    // The year as the file has it already: nothing to write or flush.
    if (text == bytes) return true;
    if (!ReplaceFileContents(root, kHolidayReplacementName, text, error)) return false;
    if (RenameFile(root, kHolidayReplacementName, kHolidayFileName, error)) return true;
    if (renameFailed) *renameFailed = true;
    return false;
}

}  // namespace mirelan
