#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "platform/CodePage.h"
#include "storage/BookReader.h"
#include "storage/BookSearch.h"
#include "storage/TaskFile.h"
#include "storage/TextFiles.h"
#include "support/AsNobody.h"
#include "support/TempRoot.h"

using namespace mirelan;
using mirelan::test::HandedToNobody;
using mirelan::test::TempRoot;

namespace {

// A list as a reader gives it.
struct Read {
    int count = 0;
    std::vector<std::u16string> lines;
    std::string rest;
    std::string problem;
    friend bool operator==(const Read&, const Read&) = default;
};

Read Of(const RawRecordList& raw, const std::string& problem)
{
    Read r {raw.count, {}, raw.rest, problem};
    for (int i = 0; i < raw.count; ++i) {
        const RawRecord& record = raw.records[static_cast<size_t>(i)];
        r.lines.emplace_back(record.data(), std::u16string_view(record.data()).size());
    }
    return r;
}

std::string Record(const std::string& date, const std::string& text)
{
    return date + "\x96\xA2" + text + "\t\n";  // 未
}

// Thirty rows as full as a row gets (99 double-byte characters and a remark
// of 19), CR LF line ends, then three more rows the window does not show.
std::string FullList(const std::string& date)
{
    std::string bytes;
    for (int row = 0; row < 33; ++row) {
        bytes += date + "\x8A\xAE";  // 完
        for (int c = 0; c < 99; ++c) bytes += "\x82\xA0";  // あ
        bytes += "\t";
        for (int c = 0; c < 19; ++c) bytes += static_cast<char>('a' + row % 26);
        bytes += "\r\n";
    }
    return bytes;
}

}  // namespace

// The book reader must read every list exactly as a single load does. Each row
// of the fixture is an odd thing a data folder can hold; the old path (list
// the names, resolve each, open it through File) and the reader read the same
// folder, with one thread and with several, and must agree on the days found
// and on every list's records, rest and problem.
TEST(BookReader, ReadsEveryListAsASingleLoadDoes)
{
    if (HandedToNobody()) return;  // root reads any file, and the unreadable row needs a reader who cannot
    TempRoot tmp;
    // The folder in another spelling too.
    const std::string dir = "todo/";
    tmp.Write(dir + "TODOW.TXT", Record("YYYYMMDD", "side b in capitals"));
    struct Case {
        const char* name;
        std::string date;         // the day it stands for, "" when it names none
        const char* problemHas;   // a piece of the problem the list must report, "" for none
        int count;                // records expected
    };
    const Case cases[] = {
        {"ordinary", "20261201", "", 2},
        {"only in capitals", "20261202", "", 1},
        {"two spellings: the program's own wins", "20261203", "", 1},
        {"two other spellings: the smallest wins", "20261204", "", 1},
        {"link to another day file", "20261205", "", 2},
        {"link to /dev/zero", "20261206", "not a plain file", 0},
        {"pipe", "20261207", "not a plain file", 0},
        {"link to nothing", "20261208", "", 0},
        {"folder", "20261209", "", 0},
        {"unreadable", "20261210", "Permission denied", 0},
        {"bad bytes, a lead byte cut off at the end", "20261211", "", 2},
        {"empty", "20261212", "", 0},
        {"30 full rows and three more", "20261213", "", 30},
        {"over-long", "20261214", "File too large", 30},
        {"link to itself", "20261215", "symbolic links", 0},
        {"nothing but CRs", "20261216", "", 1},
        {"a line longer than a record", "20261217", "", 3},
    };
    tmp.Write(dir + "todov20261201.txt", Record("20261201", "one") + Record("20261201", "two"));
    tmp.Write(dir + "TODOV20261202.TXT", Record("20261202", "upper"));
    tmp.Write(dir + "todov20261203.txt", Record("20261203", "own spelling"));
    tmp.Write(dir + "TODOV20261203.TXT", Record("20261203", "other spelling"));
    tmp.Write(dir + "TodoV20261204.txt", Record("20261204", "larger"));
    tmp.Write(dir + "TODOV20261204.txt", Record("20261204", "smallest"));
    ASSERT_EQ(::symlink("todov20261201.txt", tmp.Path(dir + "todov20261205.txt").c_str()), 0);
    ASSERT_EQ(::symlink("/dev/zero", tmp.Path(dir + "todov20261206.txt").c_str()), 0);
    ASSERT_EQ(::mkfifo(tmp.Path(dir + "todov20261207.txt").c_str(), 0600), 0);
    ASSERT_EQ(::symlink("nowhere", tmp.Path(dir + "todov20261208.txt").c_str()), 0);
    tmp.MakeDir(dir + "todov20261209.txt");
    tmp.Write(dir + "todov20261210.txt", Record("20261210", "hidden"));
    ASSERT_EQ(::chmod(tmp.Path(dir + "todov20261210.txt").c_str(), 0), 0);
    tmp.Write(dir + "todov20261211.txt", "20261211\x96\xA2\x81\x20" "bad\xFF\t\x82\n" "20261211\x8A\xAE" "cut\x82");
    tmp.Write(dir + "todov20261212.txt", "");
    tmp.Write(dir + "todov20261213.txt", FullList("20261213"));
    tmp.Write(dir + "todov20261214.txt",
              Record("20261214", "a") + Record("20261214", "b") + std::string(File::kWholeFileMaxBytes + 65536, 'x'));
    ASSERT_EQ(::symlink("todov20261215.txt", tmp.Path(dir + "todov20261215.txt").c_str()), 0);
    tmp.Write(dir + "todov20261216.txt", std::string(70000, '\r'));
    tmp.Write(dir + "todov20261217.txt", Record("20261217", std::string(300, 'L')) + Record("20261217", "after"));
    // Names that are no day file.
    for (const char* name : {"todov20261399.txt", "todov2026121a.txt", "todov202612180.txt", "xtodov20261219.txt",
                             "todov09991231.txt"})
        tmp.Write(dir + name, Record("20261220", "not a day"));
    // Enough ordinary days that the work is shared among threads.
    for (int d = 1; d <= 28; ++d)
        for (int m = 1; m <= 9; ++m) {
            char date[16];
            std::snprintf(date, sizeof date, "2025%02d%02d", m, d);
            tmp.Write(dir + "todov" + date + ".txt", Record(date, "day " + std::string(date)));
        }

    // The old path: the names listed, then each list loaded on its own.
    TextFiles files(tmp.Root());
    std::vector<BookList> lists {BookList {true, {}}};
    for (const Date& date : DayFileDatesNewestFirst(tmp.Root())) lists.push_back(BookList {false, date});
    std::vector<Read> expected;
    for (const BookList& list : lists) {
        RawRecordList raw;
        std::string problem;
        ReadRawRecords(files, list.FileName(), raw, &problem);
        expected.push_back(Of(raw, problem));
    }

    const BookReader reader(tmp.Root());
    std::vector<Date> dates(lists.size() - 1);
    std::transform(lists.begin() + 1, lists.end(), dates.begin(), [](const BookList& l) { return l.date; });
    EXPECT_EQ(reader.DayFileDatesNewestFirst(), dates);
    ASSERT_EQ(dates.size(), std::size(cases) + 9 * 28);

    for (unsigned threads : {1u, 2u, 5u}) {
        SCOPED_TRACE(testing::Message() << threads << " threads");
        std::vector<Read> got(lists.size());
        std::vector<int> times(lists.size());
        reader.Read(lists, [&](size_t i, const RawRecordList& raw, const std::string& problem) {
            got[i] = Of(raw, problem);
            ++times[i];
        }, threads);
        EXPECT_EQ(times, std::vector<int>(lists.size(), 1));
        for (size_t i = 0; i < lists.size(); ++i) {
            SCOPED_TRACE(lists[i].FileName());
            EXPECT_EQ(got[i], expected[i]);
        }
    }

    // What the two agree on is what the rows describe, not a fault both share.
    std::map<std::string, const Read*> byDate;
    for (size_t i = 1; i < lists.size(); ++i) {
        char key[16];
        std::snprintf(key, sizeof key, "%04d%02d%02d", lists[i].date.year, lists[i].date.month, lists[i].date.day);
        byDate[key] = &expected[i];
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(byDate.count(c.date));
        const Read& r = *byDate[c.date];
        EXPECT_EQ(r.count, c.count);
        if (*c.problemHas)
            EXPECT_NE(r.problem.find(c.problemHas), std::string::npos) << r.problem;
        else
            EXPECT_EQ(r.problem, "");
    }
    EXPECT_EQ(expected[0].lines, std::vector<std::u16string> {u"YYYYMMDD未side b in capitals\t"});
    EXPECT_EQ(byDate["20261203"]->lines[0], u"20261203未own spelling\t");
    EXPECT_EQ(byDate["20261204"]->lines[0], u"20261204未smallest\t");
    EXPECT_EQ(byDate["20261211"]->lines[1], u"20261211完cut\uFFFD");
    EXPECT_EQ(byDate["20261213"]->rest.substr(0, 10), "20261213\x8A\xAE");
    EXPECT_EQ(byDate["20261214"]->rest.size(), File::kWholeFileMaxBytes);
}

// With no data folder there is no day, and Side B reads as missing.
TEST(BookReader, AFolderThatIsNotThereHoldsNoList)
{
    TempRoot tmp;
    const BookReader reader(tmp.Root());
    EXPECT_TRUE(reader.DayFileDatesNewestFirst().empty());
    int calls = 0;
    reader.Read({BookList {true, {}}}, [&](size_t, const RawRecordList& raw, const std::string& problem) {
        ++calls;
        EXPECT_EQ(raw.count, 0);
        EXPECT_EQ(problem, "");
    });
    EXPECT_EQ(calls, 1);
}
