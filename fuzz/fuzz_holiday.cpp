// The holiday file: the year scanner over the whole text, the same year found
// among the bytes as the window loads it, and the rewrite of one year's line, which must leave every other line as it was.
#include "FuzzScratch.h"
#include "calendar/HolidayFile.h"
#include "calendar/Holidays.h"
#include "platform/CodePage.h"

using namespace mirelan;
using namespace mirelan::fuzz;

namespace {

// The LF-terminated lines of the bytes that are not the year's, and the tail.
std::string OtherLines(std::string_view bytes, int year)
{
    std::string kept;
    size_t start = 0;
    for (size_t lf; (lf = bytes.find('\n', start)) != std::string_view::npos; start = lf + 1) {
        const std::string_view line = bytes.substr(start, lf + 1 - start);
        if (!IsYearLine(line, year)) kept += line;
    }
    return kept + std::string(bytes.substr(start));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view bytes = AsBytes(data, size);
    const int year = size > 0 ? kFirstHolidayYear + data[0] % 60 : 2026;
    const std::u16string text = DecodeCp932(bytes);
    const YearScan scan = ScanHolidayText(text, year);
    FUZZ_CHECK(scan.reports == 0 || scan.lineFound);
    // The window finds the line among the bytes and decodes only that line.
    const std::string_view line = YearLineBytes(bytes, year);
    FUZZ_CHECK(line.empty() != scan.lineFound);
    if (!line.empty()) {
        const YearScan fromBytes = ScanYearLine(DecodeCp932(line));
        FUZZ_CHECK(fromBytes.flags == scan.flags && fromBytes.reports == scan.reports &&
                   fromBytes.reportLine == scan.reportLine);
    }
    for (int m = 0; m <= 13; ++m) FUZZ_CHECK(!scan.flags.Get(m, 0) && !scan.flags.Get(m, 32));

    // A year toggled in the window is written back and read again as it was.
    HolidayFlags flags = scan.flags;
    flags.Set(2, 29, !flags.Get(2, 29));
    int replaced = 0;
    const std::string rewritten = RewriteHolidayText(bytes, year, BuildYearLine(year, flags), &replaced);
    FUZZ_CHECK(OtherLines(rewritten, year) == OtherLines(bytes, year));
    if (replaced > 0) {
        const YearScan again = ScanHolidayText(DecodeCp932(rewritten), year);
        FUZZ_CHECK(again.lineFound && again.reports == 0 && again.flags == flags);
    }
    return 0;
}
