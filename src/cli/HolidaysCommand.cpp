#include "cli/HolidaysCommand.h"

#include <algorithm>
#include <cerrno>

#include "calendar/DateMath.h"
#include "calendar/HolidayFile.h"
#include "calendar/Holidays.h"
#include "cli/DateArg.h"
#include "language/TerminalLanguage.h"
#include "platform/CodePage.h"
#include "platform/File.h"

namespace mirelan::cli {

namespace {

// Beyond the law's years there is nothing to work out, and the window never
// adds a line for them.
constexpr int kFirstYear = kFirstLawYear;
constexpr int kLastYear = kLastLawYear;

// What could be read of the file; `overBound` names it when there was more
// than a whole-file reader takes.
bool ReadWholeFile(const DataRoot& root, std::string_view name, std::string& bytes, std::string& overBound)
{
    File file;
    if (!file.Open(root, name, File::Mode::Read, nullptr)) return false;
    if (!file.ReadToEnd(bytes) && file.LastError() == EFBIG) overBound = DescribeFileError(file.Path(), EFBIG);
    return true;
}

}  // namespace

CommandResult RunHolidays(const CommandRequest& request, const Environment& env)
{
    if (request.operands.size() != 1) return CommandResult::Usage(Tr("Terminal", "give one year, e.g. mirelan holidays 2027"));
    const std::string& text = request.operands.front();
    const bool digits = text.size() == 4 && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
    const int year = digits ? std::stoi(text) : 0;
    if (year < kFirstYear || year > kLastYear)
        return CommandResult::Usage(Fill(Tr("Terminal", "bad year: %1 (use %2 to %3)"),
                                         {text, std::to_string(kFirstYear), std::to_string(kLastYear)}));
    bool rootMissing = false;
    if (auto stop = CheckRootForReading(env, &rootMissing)) return *stop;

    // The file's line for the year, as the window loads it; without one, the
    // days the window adds to the file when its calendar reaches the year.
    // The command only prints them: it reads, so it runs beside the window.
    CommandResult result;
    std::string bytes;
    std::string overBound;
    YearScan scan;
    if (!rootMissing && ReadWholeFile(env.root, kHolidayFileName, bytes, overBound)) {
        const std::string_view line = YearLineBytes(bytes, year);
        if (!line.empty()) scan = ScanYearLine(DecodeCp932(line));
        // A file the window adds no line to: the year has no holiday there.
        else if (!TakesAddedYearLines(bytes)) scan.lineFound = true;
    }
    if (!overBound.empty())
        result.err += "mirelan: " +
                      Fill(Tr("Terminal", "warning: %1 (only its first %2 MiB were read)"),
                           {overBound, std::to_string(File::kWholeFileMaxBytes >> 20)}) +
                      "\n";
    if (scan.reports > 0)
        result.err += "mirelan: " +
                      Fill(Tr("Terminal", "warning: the holiday file has a line it cannot read: %1"),
                           {Utf8(scan.reportLine.substr(0, scan.reportLine.find(u'\n')))}) +
                      "\n";
    const HolidayFlags flags = scan.lineFound ? scan.flags : LawHolidays(year);
    for (int month = 1; month <= HolidayFlags::kMonths; ++month) {
        for (int day = 1; day <= HolidayFlags::kDays; ++day) {
            const Date date {year, month, day};
            if (flags.Get(month, day) && IsValidDate(date)) result.out += FormatIsoDate(date) + "\n";
        }
    }
    return result;
}

}  // namespace mirelan::cli
