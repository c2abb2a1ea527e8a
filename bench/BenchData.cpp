/*
 * Makes the data the benchmarks run on: throwaway folders on disk and task lists encoded as file
 * bytes. Callers turn a date into a path and a date field, build a list for that field and write
 * it under a root. Row texts depend on the row number alone, so equal arguments give equal bytes.
 */
#include "BenchData.h"

#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "BenchTexts.h"
#include "platform/CodePage.h"

namespace fs = std::filesystem;

namespace mirelan::bench {

namespace {

std::string MakeTempDir()
{
    // mkdtemp overwrites the X's in place, so the path needs a writable buffer.
    std::string templ = (fs::temp_directory_path() / "mirelan-bench-XXXXXX").string();
    if (!::mkdtemp(templ.data())) throw std::runtime_error("mkdtemp failed");
    return templ;
}


}  // namespace

// m_root is built from m_dir, so m_dir must stay declared first.
ScratchRoot::ScratchRoot() : m_dir(MakeTempDir()), m_root(m_dir) {}

ScratchRoot::~ScratchRoot()
{
    // With an error code, a failed removal cannot throw out of the destructor.
    std::error_code ec;
    fs::remove_all(m_dir, ec);
}

void ScratchRoot::Write(std::string_view relative, std::string_view bytes) const
{
    const fs::path path = fs::path(m_dir) / relative;
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + path.string());
}

namespace {

// With an eight-digit date a record takes 8 + 2 + 198 + 1 + 38 + 1 = 248 bytes in CP932.
std::string ListBytes(std::string_view dateField, int count, char16_t mark)
{
    std::u16string text;
    for (int r = 0; r < count; ++r) {
        std::u16string line(dateField.begin(), dateField.end());
        line.push_back(mark);
        line += BenchTaskText(r, 99);
        line.push_back(u'\t');
        line += BenchRemarkText(r, 19);
        line.push_back(u'\n');
        text += line;
    }
    return EncodeCp932(text);
}

}  // namespace

std::string FullListBytes(std::string_view dateField, int count) { return ListBytes(dateField, count, u'未'); }

std::string FinishedListBytes(std::string_view dateField, int count) { return ListBytes(dateField, count, u'完'); }

std::string DateField(const Date& date)
{
    char field[16];
    std::snprintf(field, sizeof field, "%04d%02d%02d", date.year, date.month, date.day);
    return field;
}

std::string DayFilePath(const Date& date) { return "TODO/todov" + DateField(date) + ".txt"; }

Date AddDays(const Date& date, int days)
{
    using namespace std::chrono;
    // Counting in serial days carries over month and year ends: 2026-12-13 plus 19 gives
    // 2027-01-01.
    const year_month_day ymd {sys_days(year_month_day(year(date.year), month(static_cast<unsigned>(date.month)),
                                                      day(static_cast<unsigned>(date.day)))) +
                              std::chrono::days(days)};
    return {static_cast<int>(ymd.year()), static_cast<int>(static_cast<unsigned>(ymd.month())),
            static_cast<int>(static_cast<unsigned>(ymd.day()))};
}

}  // namespace mirelan::bench
