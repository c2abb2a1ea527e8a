#include "calendar/HolidayStore.h"

#include "calendar/HolidayFile.h"
#include "platform/CodePage.h"
#include "platform/File.h"

#include <cerrno>

namespace mirelan {

namespace {

// The whole file, or false when it cannot be opened or read; `overBound`
// names the file when it is larger than a whole-file reader takes.
bool ReadAllBytes(const DataRoot& root, std::string_view name, std::string& bytes, std::string& overBound)
{
    File file;
    if (!file.Open(root, name, File::Mode::Read, nullptr)) return false;
    bytes.clear();
    if (file.ReadToEnd(bytes)) return true;
    if (file.LastError() == EFBIG) overBound = DescribeFileError(file.Path(), EFBIG);
    return false;
}

// The side file is complete and on disk before it takes the holiday file's
// place in one rename, so a crash leaves the old file or the new.
bool ReplaceHolidayFile(const DataRoot& root, const std::string& text, std::string* error, bool* renameFailed)
{
    if (!ReplaceFileContents(root, kHolidayReplacementName, text, error)) return false;
    if (RenameFile(root, kHolidayReplacementName, kHolidayFileName, error)) return true;
    if (renameFailed) *renameFailed = true;
    return false;
}

}  // namespace

bool SaveHolidayYearFile(const DataRoot& root, int year, const HolidayFlags& flags, std::string* error,
                         bool* renameFailed)
{
    if (renameFailed) *renameFailed = false;
    std::string bytes;
    std::string overBound;
    if (!ReadAllBytes(root, kHolidayFileName, bytes, overBound)) {
        // Only the start of a file that large was read: rewriting it from
        // that start would cut off the rest.
        if (overBound.empty()) return true;
        if (error) *error = overBound;
        return false;
    }
    const std::string text = RewriteHolidayText(bytes, year, BuildYearLine(year, flags));
    // The year as the file has it already: nothing to write or flush.
    if (text == bytes) return true;
    return ReplaceHolidayFile(root, text, error, renameFailed);
}

bool AddHolidayYearLine(const DataRoot& root, std::string_view fileBytes, int year, const HolidayFlags& flags,
                        std::string* error)
{
    const std::string text = InsertHolidayYearLine(fileBytes, year, BuildYearLine(year, flags));
    bool renameFailed = false;
    if (ReplaceHolidayFile(root, text, error, &renameFailed)) return true;
    // The holiday file is still in place; a side file left beside it would
    // only be mistaken for a rewrite cut short.
    if (renameFailed) RemoveFile(root, kHolidayReplacementName, nullptr);
    return false;
}

HolidayFlags ReadHolidayYear(const DataRoot& root, int year)
{
    std::string bytes, overBound;
    if (!ReadAllBytes(root, kHolidayFileName, bytes, overBound) && overBound.empty()) return {};
    const std::string_view line = YearLineBytes(bytes, year);
    if (!line.empty()) return ScanYearLine(DecodeCp932(line)).flags;
    if (!IsLawYear(year) || !TakesAddedYearLines(bytes)) return {};
    return LawHolidays(year);
}

}  // namespace mirelan
