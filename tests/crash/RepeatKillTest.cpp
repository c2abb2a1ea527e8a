// A kill at a random moment while repeating tasks' occurrences are written,
// then a start: no day holds an occurrence twice, and none that was due is
// missing.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <random>
#include <thread>

#include "calendar/Repeat.h"
#include "platform/CodePage.h"
#include "platform/File.h"
#include "storage/TaskFile.h"
#include "support/TempRoot.h"
#include "tasks/Repeats.h"
#include "tasks/TaskMoves.h"

using namespace mirelan;
using mirelan::test::TempRoot;

namespace {

const Date kFirst {2026, 12, 1};
constexpr char kProgress[] = "progress.txt";

Date Nth(long n) { return DateFromSerial(DaySerial(kFirst) + n); }

// Day n of the child's run is its today; each run writes its coming week.
[[noreturn]] void RunChild(const DataRoot& root)
{
    for (long n = 0;; ++n) {
        // Said before the day's writing starts, atomically, so that the
        // parent knows which run a kill cut short.
        ReplaceFileContents(root, kProgress, std::to_string(n), nullptr);
        HolidayCalendar calendar([](int) { return HolidayFlags {}; });
        WriteDueOccurrences(root, Nth(n), std::nullopt, calendar);
    }
}

int Copies(const TempRoot& tmp, const Date& d, const std::string& line)
{
    std::string name = MakeDayFileName(d);
    std::replace(name.begin(), name.end(), '\\', '/');
    const std::string bytes = tmp.Read(name);
    if (bytes == "<missing>") return 0;
    int n = 0;
    for (size_t at = bytes.find(line); at != std::string::npos; at = bytes.find(line, at + 1)) ++n;
    return n;
}

}  // namespace

TEST(CrashSafety, AKillWhileOccurrencesAreWrittenThenAStart)
{
    const char* v = std::getenv("MIRELAN_CRASH_KILLS");
    const int kills = v && std::atoi(v) > 0 ? std::atoi(v) : 20;
    std::mt19937 random(std::random_device {}());
    std::uniform_int_distribution<int> delayUs(0, 200000);
    for (int k = 0; k < kills; ++k) {
        SCOPED_TRACE("kill " + std::to_string(k));
        TempRoot tmp;
        RepeatBook book;
        for (const char16_t* pattern : {u"daily", u"every:2d"}) {
            RepeatEntry e;
            e.rule.pattern = *ParseRepeatPattern(pattern);
            e.rule.first = kFirst;
            e.rule.text = std::u16string(u"日報") + pattern;
            book.entries.push_back(e);
        }
        tmp.MakeDir("TODO");
        ASSERT_TRUE(SaveRepeatBook(tmp.Root(), book, nullptr));
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) RunChild(tmp.Root());
        std::this_thread::sleep_for(std::chrono::microseconds(delayUs(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);

        // The start after the kill, on the day the cut run had as today.
        const std::string progress = tmp.Read(kProgress);
        const long today = progress == "<missing>" ? 0 : std::stol(progress);
        HolidayCalendar calendar([](int) { return HolidayFlags {}; });
        const RepeatOutcome start = WriteDueOccurrences(tmp.Root(), Nth(today), std::nullopt, calendar);
        EXPECT_TRUE(start.error.empty()) << start.error;
        for (long n = 0; n <= today + kRepeatDaysAhead; ++n) {
            const Date d = Nth(n);
            const std::string field = EncodeCp932(DateField(d.year, d.month, d.day));
            EXPECT_EQ(Copies(tmp, d, field + EncodeCp932(u"未日報daily\t\n")), 1) << n;
            EXPECT_EQ(Copies(tmp, d, field + EncodeCp932(u"未日報every:2d\t\n")), n % 2 == 0 ? 1 : 0) << n;
        }
    }
}
