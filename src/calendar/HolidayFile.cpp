/*
 * Reads and edits the holiday file as text in memory, one LF-terminated line at a time. Reading
 * finds the year's line by its first four characters and runs a small state machine over its
 * entries to set flags. Writing copies the bytes around a replaced or inserted line unchanged. The
 * byte and UTF-16 searches share one key test, so they agree on which line belongs to a year.
 */
#include "calendar/HolidayFile.h"

namespace mirelan {

namespace {

// Leading decimal digits as a number, 0 when there are none. Capped so that a
// long run of digits cannot overflow; such a value names no day anyway.
int LeadingNumber(std::u16string_view text)
{
    int value = 0;
    for (char16_t c : text) {
        if (c < u'0' || c > u'9') break;
        if (value < 100000) value = value * 10 + (c - u'0');
    }
    return value;
}

template <typename Char>
bool KeyMatches(std::basic_string_view<Char> line, int year)
{
    // A year whose decimal form is not four characters long matches no line, rather than matching
    // on a prefix.
    const std::string key = HolidayYearKey(year);
    if (key.size() != 4 || line.size() < 4) return false;
    for (size_t i = 0; i < 4; ++i)
        if (line[i] != static_cast<Char>(key[i])) return false;
    return true;
}

}  // namespace

std::string HolidayYearKey(int year) { return std::to_string(year); }

bool IsYearLine(std::u16string_view line, int year) { return KeyMatches(line, year); }
bool IsYearLine(std::string_view line, int year) { return KeyMatches(line, year); }

YearScan ScanYearLine(std::u16string_view line)
{
    YearScan scan;
    scan.lineFound = true;
    constexpr size_t kFirstEntry = 5;  // after the four digits and the comma
    // A line with nothing after the comma but its LF, "2024,\n", is just long enough to pass; the
    // LF is then taken as the start of a month and the loop ends with no flag and no report.
    if (line.size() < kFirstEntry + 1) return scan;

    auto report = [&] {
        if (scan.reports == 0) scan.reportLine = std::u16string(line);
        ++scan.reports;
    };

    // Each state names what the current character should be. For "1/12," the path is kMonth1,
    // kSlash, kDay1, kDay2, kComma; the look-ahead in kMonth1 and kDay1 skips the second digit
    // when the separator follows at once.
    enum State { kMonth1, kMonth2, kSlash, kDay1, kDay2, kComma };
    State state = kMonth1;
    std::u16string month, day;
    for (size_t i = kFirstEntry; i < line.size(); ++i) {
        const char16_t c = line[i];
        const char16_t after = i + 1 < line.size() ? line[i + 1] : u'\0';
        switch (state) {
        case kMonth1:
            month.assign(1, c);
            state = after == u'/' ? kSlash : kMonth2;
            break;
        case kMonth2:
            month.push_back(c);
            state = kSlash;
            break;
        case kSlash:
            if (c != u'/') {
                report();
                return scan;
            }
            state = kDay1;
            break;
        case kDay1:
            day.assign(1, c);
            state = after == u',' ? kComma : kDay2;
            break;
        case kDay2:
            day.push_back(c);
            state = kComma;
            break;
        case kComma:
            if (c != u',') {
                // The state stays kComma, so each skipped character adds a report. "1/123,"
                // reports the 3 once and then still sets 12 January.
                report();  // and test the next character again
                break;
            }
            // An entry takes effect only at its comma, so a last entry without one sets nothing.
            // Text without leading digits becomes 0, which Set refuses, as it does month 13.
            scan.flags.Set(LeadingNumber(month), LeadingNumber(day), true);
            state = kMonth1;
            break;
        }
    }
    return scan;
}

YearScan ScanHolidayText(std::u16string_view fileText, int year)
{
    size_t pos = 0;
    while (pos < fileText.size()) {
        const size_t lf = fileText.find(u'\n', pos);
        if (lf == std::u16string_view::npos) break;
        const std::u16string_view line = fileText.substr(pos, lf + 1 - pos);
        // Later lines of the same year are not read, while RewriteHolidayText replaces those too,
        // so after a save the duplicates agree.
        if (IsYearLine(line, year)) return ScanYearLine(line);
        pos = lf + 1;
    }
    return {};
}

std::string_view YearLineBytes(std::string_view fileBytes, int year)
{
    size_t pos = 0;
    while (pos < fileBytes.size()) {
        const size_t lf = fileBytes.find('\n', pos);
        if (lf == std::string_view::npos) break;
        const std::string_view line = fileBytes.substr(pos, lf + 1 - pos);
        // The view points into the caller's bytes and is valid only as long as they are.
        if (IsYearLine(line, year)) return line;
        pos = lf + 1;
    }
    return {};
}

std::string RewriteHolidayText(std::string_view fileBytes, int year, std::string_view newLine, int* replaced)
{
    std::string out;
    out.reserve(fileBytes.size() + newLine.size());
    int count = 0;
    size_t pos = 0;
    while (pos < fileBytes.size()) {
        const size_t lf = fileBytes.find('\n', pos);
        if (lf == std::string_view::npos) {
            // A last line without LF was never read as a year line; keep it as
            // the user wrote it.
            out.append(fileBytes.substr(pos));
            break;
        }
        const std::string_view line = fileBytes.substr(pos, lf + 1 - pos);
        if (IsYearLine(line, year)) {
            // The new line must bring its own LF, because the old one's was part of the line
            // dropped here. With no match the output equals the input, which SaveHolidayYearFile
            // uses to skip the write.
            out.append(newLine);
            ++count;
        } else {
            out.append(line);
        }
        pos = lf + 1;
    }
    if (replaced) *replaced = count;
    return out;
}

bool TakesAddedYearLines(std::string_view fileBytes)
{
    // This covers the whole file, a last line without LF included, so one stray letter or space
    // anywhere refuses it.
    for (char c : fileBytes)
        if (!((c >= '0' && c <= '9') || c == ',' || c == '/' || c == '\n' || c == '\r')) return false;
    size_t pos = 0;
    while (pos < fileBytes.size()) {
        const size_t lf = fileBytes.find('\n', pos);
        if (lf == std::string_view::npos) break;
        const std::string_view line = fileBytes.substr(pos, lf + 1 - pos);
        // Stricter than IsYearLine: the fifth character must be the comma, so a line such as
        // "1/1,2/11," does not count as a year line.
        if (line.size() >= 5 && line[4] == ',' && line.substr(0, 4).find_first_not_of("0123456789") == line.npos)
            return true;
        pos = lf + 1;
    }
    return false;
}

std::string InsertHolidayYearLine(std::string_view fileBytes, int year, std::string_view newLine)
{
    // The lines are kept in year order, so the file still reads as a table
    // when the user opens it; a hand-made order is left as it is.
    auto laterYear = [year](std::string_view line) {
        if (line.size() < 4) return false;
        int lineYear = 0;
        for (size_t i = 0; i < 4; ++i) {
            if (line[i] < '0' || line[i] > '9') return false;
            lineYear = lineYear * 10 + (line[i] - '0');
        }
        // An equal year is not later, so a second line for a year would land behind the first,
        // where the readers do not look.
        return lineYear > year;
    };
    size_t at = 0;  // where the new line goes
    size_t pos = 0;
    while (pos < fileBytes.size()) {
        const size_t lf = fileBytes.find('\n', pos);
        if (lf == std::string_view::npos) break;  // a last line without LF stays last
        // For 2024 in a file of 2023 and 2025, the scan passes 2023 and stops before 2025. Lines
        // that do not start with four digits are passed over too.
        if (laterYear(fileBytes.substr(pos, lf + 1 - pos))) break;
        pos = lf + 1;
        at = pos;
    }
    std::string out;
    out.reserve(fileBytes.size() + newLine.size());
    out.append(fileBytes.substr(0, at));
    out.append(newLine);
    out.append(fileBytes.substr(at));
    return out;
}

}  // namespace mirelan
