#pragma once

#include <string>
#include <string_view>

#include "calendar/Holidays.h"

// Reading and rewriting year lines of the holiday file. Pure text in, flags
// and text out; the window does the file access and shows the reports.
namespace mirelan {

// The holiday file, and the side file a rewrite goes through.
inline constexpr char kHolidayFileName[] = "TODO\\holiday.txt";
inline constexpr char kHolidayReplacementName[] = "TODO\\holiday2.txt";

// The key that picks a year's line: the year in decimal.
std::string HolidayYearKey(int year);

// True when the line's first four characters are the year's key. Only
// four-digit years can ever match, which the file's lines all are.
bool IsYearLine(std::u16string_view line, int year);
bool IsYearLine(std::string_view line, int year);

// What reading one year line gives.
struct YearScan {
    HolidayFlags flags;
    // Whether a line for the year was found at all.
    bool lineFound = false;
    // How many malformed places the line has: each would have been a
    // message of its own, the window shows one for the whole load.
    int reports = 0;
    // The line as read, with its LF, to show in that message.
    std::u16string reportLine;
};

// Scans one year line (with its LF) from its sixth character on: entries
// "m/d," with one- or two-character month and day. A place that is not "/"
// where one is expected stops the scan; a place that is not "," where one is
// expected is reported and skipped until a "," comes. Entries outside 1..12 /
// 1..31 are ignored without a report.
YearScan ScanYearLine(std::u16string_view line);

// Finds the year's first LF-terminated line in the whole file text and scans
// it. A last line without LF is not seen. No line: nothing set, no report.
YearScan ScanHolidayText(std::u16string_view fileText, int year);

// The bytes of the year's first LF-terminated line (with its LF), found
// without decoding the file: in CP932 an LF byte is never part of a
// character and the key is four ASCII digits, so this is the line
// ScanHolidayText would pick. Empty when there is none.
std::string_view YearLineBytes(std::string_view fileBytes, int year);

// The file bytes with every LF-terminated line of the year replaced by
// `newLine`; every other line, and a last line without LF, stays byte for
// byte. `replaced` (optional) receives how many lines were replaced.
std::string RewriteHolidayText(std::string_view fileBytes, int year, std::string_view newLine,
                               int* replaced = nullptr);

// Whether the file reads as a holiday file that a year's line can be added
// to: at least one LF-terminated year line ("1999," and on), and nothing but
// the digits, ",", "/" and LF the program writes, and CR. An empty file, or
// one of other text or damaged bytes, is left as it is: a year it has no line
// for has no holiday at all, as for a year outside the law's years.
bool TakesAddedYearLines(std::string_view fileBytes);

// The file bytes with `newLine` added as the year's line: before the first
// LF-terminated line of a later year, else after the last LF-terminated line.
// Every line of the file, and a last line without LF, stays byte for byte.
std::string InsertHolidayYearLine(std::string_view fileBytes, int year, std::string_view newLine);

}  // namespace mirelan
