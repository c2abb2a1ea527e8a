// The calendar file `mirelan export` writes, read back by an independent
// reader: Python's icalendar package, the way another calendar program would.

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/Spawn.h"
#include "support/TempRoot.h"


using mirelan::test::Spawn;
using mirelan::test::TempRoot;
using mirelan::test::WaitFor;

namespace {

constexpr char kPython[] = "/usr/bin/python3";

// Prints one line per to-do: uid|summary|description|due|status.
constexpr char kReader[] = R"(
import sys, icalendar
cal = icalendar.Calendar.from_ical(open(sys.argv[1], 'rb').read())
for todo in cal.walk('VTODO'):
    due = todo.get('DUE')
    print('|'.join([str(todo.get('UID')), str(todo.get('SUMMARY')), str(todo.get('DESCRIPTION', '')),
                    due.dt.isoformat() if due else '-', str(todo.get('STATUS'))]))
)";

int Execute(const TempRoot& logs, const std::vector<std::string>& argv, std::string* out)
{
    const int status = WaitFor(Spawn(argv, logs.Path("out"), logs.Path("err")));
    *out = logs.Read("out") + logs.Read("err");
    return status;
}

}  // namespace

TEST(Export, AnIndependentReaderSeesTheSameTasksDatesAndStates)
{
    TempRoot logs, data;
    std::string out;
    if (Execute(logs, {kPython, "-c", "import icalendar"}, &out) != 0)
        GTEST_SKIP() << "Python's icalendar package (Debian python3-icalendar) is not installed: " << out;
    setenv("PYTHONIOENCODING", "utf-8", 1);

    // 未 96A2, 完 8AAE, 牛乳 8B8D93FB; the long one folds in the file.
    data.Write("TODO/todov20301231.txt", "20301231\x8A\xAE" "done\t\n20301231\x96\xA2open\t\x8B\x8D\x93\xFB\n");
    data.Write("TODO/todov20310101.txt", "20310101\x96\xA2" + std::string(99, 'L') + "\t\n");
    data.Write("TODO/todov20300101.txt", "20300101\x96\xA2outside\t\n");
    data.Write("TODO/todow.txt", "YYYYMMDD\x96\xA2undated\t\n");
    const std::string ics = logs.Path("tasks.ics");
    const std::vector<std::string> exportArgs {MIRELAN_BINARY, "--root", data.Dir(), "export", "--ics", ics,
                                               "--from", "2030-12-01", "--to", "2031-01-31", "--side-b"};
    ASSERT_EQ(Execute(logs, exportArgs, &out), 0) << out;
    ASSERT_EQ(Execute(logs, {kPython, "-c", kReader, ics}, &out), 0) << out;

    // Strip the UIDs for the comparison of the rest; they are checked below.
    std::vector<std::string> uids;
    std::string rest;
    for (size_t start = 0, end; (end = out.find('\n', start)) != std::string::npos; start = end + 1) {
        const std::string line = out.substr(start, end - start);
        uids.push_back(line.substr(0, line.find('|')));
        rest += line.substr(line.find('|')) + "\n";
    }
    EXPECT_EQ(rest, "|open|牛乳|2030-12-31|NEEDS-ACTION\n"
                    "|done||2030-12-31|COMPLETED\n"
                    "|" + std::string(99, 'L') + "||2031-01-01|NEEDS-ACTION\n"
                    "|undated||-|NEEDS-ACTION\n");
    EXPECT_NE(logs.Read("tasks.ics").find("\r\n "), std::string::npos) << "the long summary is folded";

    // The same task in the same place keeps its UID from export to export.
    const std::string first = out;
    ASSERT_EQ(Execute(logs, exportArgs, &out), 0) << out;
    ASSERT_EQ(Execute(logs, {kPython, "-c", kReader, ics}, &out), 0) << out;
    EXPECT_EQ(out, first);
    std::sort(uids.begin(), uids.end());
    EXPECT_EQ(std::unique(uids.begin(), uids.end()), uids.end()) << "every task has its own UID";
}
