// `mirelan import` through the built program, over files the other programs
// wrote themselves in the test: calcurse's and Python icalendar's iCalendar,
// Taskwarrior's `task export`, todo.txt in the format's own examples. Each
// is imported, exported again and read back by an independent reader.

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "support/ScopedEnv.h"
#include "support/Spawn.h"
#include "support/TempRoot.h"

namespace fs = std::filesystem;
using mirelan::test::Outcome;
using mirelan::test::RunCaptured;
using mirelan::test::ScopedEnv;
using mirelan::test::TempRoot;

namespace {

// HavePython, ReadBack and the script that writes python.ics start this same interpreter, so
// finding the icalendar package here answers for the later runs too.
constexpr char kPython[] = "/usr/bin/python3";

// One line per to-do of an iCalendar file: due|summary|description|status.
constexpr char kReader[] = R"(
import sys, icalendar
cal = icalendar.Calendar.from_ical(open(sys.argv[1], 'rb').read())
for todo in cal.walk('VTODO'):
    due = todo.get('DUE')
    print('|'.join([due.dt.isoformat() if due else '-', str(todo.get('SUMMARY')), str(todo.get('DESCRIPTION', '')),
                    str(todo.get('STATUS'))]))
)";

// The list files hold these two code page 932 bytes after the date, while the imported files and
// the expected program output are UTF-8. Tests that write or compare list files directly must use
// this constant and not the character itself.
const std::string kOpen = "\x96\xA2";  // 未

// Each test gets a new object of this class, so it starts with no lists and no journal. Tests
// import through Mirelan, compare stored bytes through Lists and compare meaning through ReadBack,
// which leaves the judgement to a reader that shares no code with the program.
class ImportTest : public ::testing::Test {
protected:
    // `data` is the program's root and `work` takes the input files, the exports and the logs.
    // Keeping them apart matters: anything a test writes for itself under `data` would show up
    // when the folder is compared before and after a command.
    TempRoot data, work;
    // Tokyo: every UTC time below lands on a local day of its own.
    ScopedEnv env {{"MIRELAN_TODAY", "2026-12-13"}, {"TZ", "Asia/Tokyo"}, {"LANG", "C.UTF-8"}, {"LC_ALL", std::nullopt},
                   {"LC_MESSAGES", std::nullopt}, {"DISPLAY", std::nullopt}, {"WAYLAND_DISPLAY", std::nullopt}};

    // Takes its arguments by value because it puts the program and its root in front of them; the
    // caller passes just the subcommand and its options. The exit status is left to the caller,
    // since several tests expect a failure.
    Outcome Mirelan(std::vector<std::string> args)
    {
        args.insert(args.begin(), {MIRELAN_BINARY, "--root", data.Dir()});
        return RunCaptured(args, work.Path("logs"));
    }
    // For programs other than the one under test, and for runs that need a shell around it.
    // Nothing is added to `argv`, so a caller that starts the program this way must pass --root
    // itself. `extraEnv` holds "NAME=value" entries.
    Outcome Run(const std::vector<std::string>& argv, const std::vector<std::string>& extraEnv = {})
    {
        return RunCaptured(argv, work.Path("logs"), extraEnv);
    }
    // Mirelan and Run both hand this folder to RunCaptured, so it is made before the test body
    // starts its first program.
    void SetUp() override { work.MakeDir("logs"); }

    // The list files with their bytes; the journal is not the user's data.
    std::string Lists() const
    {
        std::string all;
        // A directory iterator throws on a folder that does not exist. Returning "" here makes "no
        // folder yet" and "folder with no files" compare equal, which the checks after a dry run
        // and after an undo rely on.
        if (!fs::exists(data.Path("TODO"))) return all;
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(data.Path("TODO"))) names.push_back(e.path().filename().string());
        // The iterator gives the names in no particular order, so two calls over the same files
        // could differ without the sort.
        std::sort(names.begin(), names.end());
        // The name goes in along with the bytes, so an added, removed or renamed file changes the
        // result. Even an empty file leaves its "name=" behind.
        for (const auto& n : names) all += n + "=" + data.Read("TODO/" + n) + "\n";
        return all;
    }

    // Every task of the book, exported and read back by Python's icalendar.
    std::string ReadBack()
    {
        const std::string ics = work.Path("back.ics");
        // No date range is given, and --side-b adds the tasks without a day, which the reader
        // prints with "-" in place of the due date.
        const Outcome exported = Mirelan({"export", "--ics", ics, "--side-b"});
        // A non-fatal check, because gtest's ASSERT macros can be used only in functions that
        // return void. After a failed export the reader still runs and its own failure is reported
        // as well.
        EXPECT_EQ(exported.status, 0) << exported.err;
        // The output goes to a capture and not to a terminal, so its encoding is named outright;
        // the Japanese summaries are compared byte for byte.
        const Outcome read = Run({kPython, "-c", kReader, ics}, {"PYTHONIOENCODING=utf-8"});
        EXPECT_EQ(read.status, 0) << read.err;
        // kReader walks the file from top to bottom, so the expected texts also fix the export's
        // order: dated tasks by day, then the undated ones.
        return read.out;
    }

    bool HavePython()
    {
        // A failed import makes Python exit with a non-zero status. The tests that need the
        // package ask this first and skip themselves, so a machine without it reports a skip and
        // not a failure.
        return Run({kPython, "-c", "import icalendar"}).status == 0;
    }
};

// Runs the whole life of an import: bring the file in, read the lists back, import the same file
// again and take the change back. The steps build on each other, so their order matters.
TEST_F(ImportTest, PythonIcalendarFileComesInOnItsDaysAndGoesBackOutTheSame)
{
    if (!HavePython()) GTEST_SKIP() << "Python's icalendar package (Debian python3-icalendar) is not installed";
    const std::string file = work.Path("python.ics");
    // Nine to-dos, each with a case of its own: a plain date, a time in another zone, a start
    // without a due date, no date, done, cancelled, repeating, too long, and a character outside
    // the lists' code page. The hasattr test lets the script run with releases of the package that
    // lack add_missing_timezones.
    const std::string writer = R"(
import sys, datetime, zoneinfo
from icalendar import Calendar, Todo
cal = Calendar()
cal.add('prodid', '-//test//python icalendar//EN')
cal.add('version', '2.0')
def todo(uid, summary, **props):
    t = Todo()
    t.add('uid', uid)
    t.add('dtstamp', datetime.datetime(2026, 12, 1, tzinfo=datetime.timezone.utc))
    t.add('summary', summary)
    for name, value in props.items():
        t.add(name.replace('_', '-'), value)
    cal.add_component(t)
todo('1', 'Report', due=datetime.date(2026, 12, 20), description='to Aoki')
# 23:30 in New York is 13:30 the next day in Tokyo.
todo('2', 'Call NY', due=datetime.datetime(2026, 12, 20, 23, 30, tzinfo=zoneinfo.ZoneInfo('America/New_York')))
todo('3', 'Start only', dtstart=datetime.date(2026, 12, 22))
todo('4', 'Someday 牛乳')
todo('5', 'Filed', due=datetime.date(2026, 12, 19), status='COMPLETED',
     completed=datetime.datetime(2026, 12, 19, 9, tzinfo=datetime.timezone.utc))
todo('6', 'Dropped', due=datetime.date(2026, 12, 19), status='CANCELLED')
todo('7', 'Bins', due=datetime.date(2026, 12, 1), rrule={'freq': 'weekly'})
todo('8', 'L' * 120, due=datetime.date(2026, 12, 20))
todo('9', 'Café')
if hasattr(cal, 'add_missing_timezones'):
    cal.add_missing_timezones()
open(sys.argv[1], 'wb').write(cal.to_ical())
)";
    ASSERT_EQ(Run({kPython, "-c", writer, file}).status, 0);

    const Outcome first = Mirelan({"import", file, "--done"});
    EXPECT_EQ(first.status, 0) << first.err;
    // Nine to-dos less the cancelled one make 8 added. The cut one is the 120 letters L, of which
    // 99 are kept, as the read-back below shows. Cut and changed tasks still count as added.
    EXPECT_EQ(first.out, "8 added, 0 already there, 1 left out (1 cancelled), 1 cut, 1 with characters replaced\n"
                         "1 repeating tasks were put on their next occurrence\n");
    EXPECT_EQ(first.err, "");
    // The weekly one from 1 December next falls on the 15th, after today;
    // é is no character the lists can hold.
    EXPECT_EQ(ReadBack(), "2026-12-15|Bins||NEEDS-ACTION\n"
                          "2026-12-19|Filed||COMPLETED\n"
                          "2026-12-20|Report|to Aoki|NEEDS-ACTION\n"
                          "2026-12-20|" + std::string(99, 'L') + "||NEEDS-ACTION\n"
                          "2026-12-21|Call NY||NEEDS-ACTION\n"
                          "2026-12-22|Start only||NEEDS-ACTION\n"
                          "-|Someday 牛乳||NEEDS-ACTION\n"
                          "-|Caf||NEEDS-ACTION\n");

    // Safe to run twice.
    const std::string lists = Lists();
    const Outcome second = Mirelan({"import", file, "--done"});
    EXPECT_EQ(second.status, 0) << second.err;
    // The task that was cut, the one with a replaced character and the one moved to its next
    // occurrence are all recognised as already there. Nothing is cut or replaced this time because
    // nothing is added.
    EXPECT_EQ(second.out, "0 added, 8 already there, 1 left out (1 cancelled), 0 cut, 0 with characters replaced\n");
    // The counts alone would not show a file that was rewritten differently, so the bytes are
    // compared too.
    EXPECT_EQ(Lists(), lists);

    // The first import was one change: one undo takes all of it back. The
    // second changed nothing and left no change of its own.
    const Outcome undo = Mirelan({"undo"});
    EXPECT_EQ(undo.status, 0) << undo.err;
    // The book was empty before the first import, so taking it back must leave no list file at
    // all, not even an empty one.
    EXPECT_EQ(Lists(), "");
}

TEST_F(ImportTest, CalcurseExportComesInAndGoesBackOut)
{
    if (!HavePython()) GTEST_SKIP() << "Python's icalendar package (Debian python3-icalendar) is not installed";
    if (!fs::exists("/usr/bin/calcurse")) GTEST_SKIP() << "calcurse (Debian calcurse) is not installed";
    // calcurse's own to-do list: priority in brackets, a negative one done.
    work.Write("home/calcurse/todo", "[1] Buy milk\n[0] 牛乳を買う\n[-3] Done thing\n");
    const std::string file = work.Path("calcurse.ics");
    // The shell is needed for the redirection. The two paths reach it as $0 and $1 and are not
    // pasted into the command, so no character in them can be taken for shell syntax.
    const Outcome made = Run({"/bin/sh", "-c", "calcurse -D \"$0\" --export=ical > \"$1\"", work.Path("home/calcurse"), file},
                             {"HOME=" + work.Path("home")});
    ASSERT_EQ(made.status, 0) << made.err;
    // Makes sure calcurse really wrote to-dos, so that a failure further down speaks about the
    // import and not about its input.
    ASSERT_NE(work.Read("calcurse.ics").find("BEGIN:VTODO"), std::string::npos) << work.Read("calcurse.ics");

    const Outcome imported = Mirelan({"import", file});
    EXPECT_EQ(imported.status, 0) << imported.err;
    EXPECT_EQ(imported.out, "2 added, 0 already there, 1 left out (1 done (--done brings them)), 0 cut, 0 with characters replaced\n");
    const Outcome withDone = Mirelan({"import", file, "--done"});
    // The first run took the two open tasks and left the done one out. With --done, the same file
    // adds just that one and finds the other two in place.
    EXPECT_EQ(withDone.out, "1 added, 2 already there, 0 left out, 0 cut, 0 with characters replaced\n");
    EXPECT_EQ(ReadBack(), "-|Buy milk||NEEDS-ACTION\n"
                          "-|牛乳を買う||NEEDS-ACTION\n"
                          "-|Done thing||COMPLETED\n");
}

TEST_F(ImportTest, TaskwarriorExportComesInOnLocalDaysAndGoesBackOut)
{
    if (!HavePython()) GTEST_SKIP() << "Python's icalendar package (Debian python3-icalendar) is not installed";
    if (!fs::exists("/usr/bin/task")) GTEST_SKIP() << "Taskwarrior (Debian taskwarrior) is not installed";
    // An rc file and a data folder of the test's own keep Taskwarrior away from the tasks of
    // whoever runs the tests.
    work.Write("home/.taskrc", "data.location=" + work.Path("home/task") + "\n");
    // TZ=UTC overrides the fixture's Tokyo for Taskwarrior alone. A due time typed as 23:30 on the
    // 20th is then 08:30 on the 21st for the importing program.
    const std::vector<std::string> taskEnv {"HOME=" + work.Path("home"), "TASKRC=" + work.Path("home/.taskrc"), "TZ=UTC"};
    auto task = [&](std::vector<std::string> args) {
        // Without confirmation the delete cannot stop to ask, and with verbose=nothing the export
        // is captured without remarks around its JSON. The recurrence limit keeps the weekly task
        // to a single instance, so the count below is fixed.
        args.insert(args.begin(), {"/usr/bin/task", "rc.confirmation=off", "rc.verbose=nothing", "rc.recurrence.limit=1"});
        const Outcome o = Run(args, taskEnv);
        EXPECT_EQ(o.status, 0) << o.err;
        return o.out;
    };
    task({"add", "Write report", "due:2026-12-20T23:30:00"});  // UTC: the 21st in Tokyo
    task({"add", "Buy 牛乳"});
    // The annotation is expected back as the remark of the task, in the description field of the
    // read-back.
    task({"/牛乳/", "annotate", "low fat"});
    task({"add", "Old thing"});
    task({"/Old thing/", "done"});
    task({"add", "Gone"});
    task({"/Gone/", "delete"});
    task({"add", "Weekly", "due:2030-01-07", "recur:weekly"});
    const std::string file = work.Path("task.json");
    work.Write("task.json", task({"export"}));

    const Outcome imported = Mirelan({"import", file, "--done"});
    EXPECT_EQ(imported.status, 0) << imported.err;
    // The export holds six tasks. Added are the report, the milk, the done one and the single
    // instance of "Weekly"; left out are the deleted "Gone" and the template that "Weekly" repeats
    // from.
    EXPECT_EQ(imported.out, "4 added, 0 already there, 2 left out (1 deleted, 1 repeating templates), 0 cut, 0 with characters replaced\n");
    EXPECT_EQ(ReadBack(), "2026-12-21|Write report||NEEDS-ACTION\n"
                          "2030-01-07|Weekly||NEEDS-ACTION\n"
                          "-|Buy 牛乳|low fat|NEEDS-ACTION\n"
                          "-|Old thing||COMPLETED\n");
}

TEST_F(ImportTest, TodoTxtInTheFormatsOwnExamplesComesInAndGoesBackOut)
{
    if (!HavePython()) GTEST_SKIP() << "Python's icalendar package (Debian python3-icalendar) is not installed";
    const std::string file = work.Path("todo.txt");
    // Nine tasks and one blank line, which counts as nothing. One line ends in CR LF, and its last
    // word is a due date, so the line end must not become part of the date.
    work.Write("todo.txt", "(A) Thank Mom for the meatballs @phone\n"
                           "(B) Schedule Goodwill pickup +GarageSale @phone\n"
                           "Post signs around the neighborhood +GarageSale\n"
                           "@GroceryStore Eskimo pies\n"
                           "x 2011-03-03 Call Mom\n"
                           "x 2011-03-02 2011-03-01 Review Tim's pull request +TodoTxtTouch @github\n"
                           "(A) 2011-03-01 Pay the rent due:2026-12-31\n"
                           "\n"
                           "2026-12-01 Renew passport t:2026-12-20 due:2027-01-15\r\n"
                           "Water plants t:2026-12-18\n");
    const Outcome dry = Mirelan({"import", file, "--dry-run"});
    EXPECT_EQ(dry.status, 0) << dry.err;
    // A due: date decides the day even where t: is given: the passport goes to 15 January and not
    // 20 December. With t: alone, as for the plants, that day is used. Both tags and the creation
    // dates leave the text, while priorities, projects and contexts stay.
    EXPECT_EQ(dry.out, "2026-12-18\n  [ ] Water plants\n"
                       "2026-12-31\n  [ ] (A) Pay the rent\n"
                       "2027-01-15\n  [ ] Renew passport\n"
                       "Side B\n  [ ] (A) Thank Mom for the meatballs @phone\n  [ ] (B) Schedule Goodwill pickup +GarageSale @phone\n"
                       "  [ ] Post signs around the neighborhood +GarageSale\n  [ ] @GroceryStore Eskimo pies\n"
                       "dry run, nothing was written: 7 to add, 0 already there, 2 left out (2 done (--done brings them)), 0 cut, "
                       "0 with characters replaced\n");
    EXPECT_EQ(Lists(), "");
    // The same from standard input.
    const Outcome piped = Run({"/bin/sh", "-c", "exec \"$0\" --root \"$1\" import - --dry-run < \"$2\"", MIRELAN_BINARY, data.Dir(), file});
    EXPECT_EQ(piped.status, 0) << piped.err;
    // Standard input has no file name to go by and no --format is given, yet the answer must be
    // the same as for the named file.
    EXPECT_EQ(piped.out, dry.out);

    const Outcome imported = Mirelan({"import", file, "--done"});
    EXPECT_EQ(imported.status, 0) << imported.err;
    // Nothing is already there, which also confirms that the two dry runs stored nothing. The two
    // done tasks now join the seven open ones.
    EXPECT_EQ(imported.out, "9 added, 0 already there, 0 left out, 0 cut, 0 with characters replaced\n");
    EXPECT_EQ(ReadBack(), "2026-12-18|Water plants||NEEDS-ACTION\n"
                          "2026-12-31|(A) Pay the rent||NEEDS-ACTION\n"
                          "2027-01-15|Renew passport||NEEDS-ACTION\n"
                          "-|(A) Thank Mom for the meatballs @phone||NEEDS-ACTION\n"
                          "-|(B) Schedule Goodwill pickup +GarageSale @phone||NEEDS-ACTION\n"
                          "-|Post signs around the neighborhood +GarageSale||NEEDS-ACTION\n"
                          "-|@GroceryStore Eskimo pies||NEEDS-ACTION\n"
                          "-|Call Mom||COMPLETED\n"
                          "-|Review Tim's pull request +TodoTxtTouch @github||COMPLETED\n");
}

// Bad and edge input: the exact answer, and the data folder as it was.
TEST_F(ImportTest, BadAndEdgeInputGetsItsExactAnswerAndChangesNothing)
{
    // Only the start of a calendar: each case appends its components and its own END:VCALENDAR.
    const std::string vtodo = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//t//t//EN\r\n";
    // The zone definition that the TZID of the New York case refers to. In December the offset is
    // -0500, so 23:30 on the 20th is 04:30 UTC and 13:30 in Tokyo on the 21st.
    const std::string newYork =
        "BEGIN:VTIMEZONE\r\nTZID:America/New_York\r\nBEGIN:STANDARD\r\nDTSTART:19701101T020000\r\n"
        "RRULE:FREQ=YEARLY;BYMONTH=11;BYDAY=1SU\r\nTZOFFSETFROM:-0400\r\nTZOFFSETTO:-0500\r\nEND:STANDARD\r\n"
        "BEGIN:DAYLIGHT\r\nDTSTART:19700308T020000\r\nRRULE:FREQ=YEARLY;BYMONTH=3;BYDAY=2SU\r\nTZOFFSETFROM:-0500\r\n"
        "TZOFFSETTO:-0400\r\nEND:DAYLIGHT\r\nEND:VTIMEZONE\r\n";
    struct Case {
        const char* name;
        // Empty for the case in which the file must not exist; the loop then writes nothing and
        // passes a path with no file behind it.
        std::string fileName;
        std::string bytes;
        std::vector<std::string> args;  // after FILE
        int status;
        std::string out;
        std::string err;  // %F stands for the file's path
    };
    // Status 1 goes with input that is refused, 2 with a bad option and 0 with a dry run. The
    // times sit at edges: 15:00 UTC is midnight in Tokyo and so the next day, and 20:00 UTC on
    // 9999-12-31 is already 10000-01-01 there. The oversized file is one byte over the limit and
    // all line breaks, so its size must be reported before its emptiness.
    const std::vector<Case> cases {
        {"an empty file", "empty.ics", "", {}, 1, "", "mirelan: %F is empty; nothing was imported\n"},
        {"blanks only", "todo.txt", " \n\r\n\t\n", {}, 1, "", "mirelan: %F is empty; nothing was imported\n"},
        {"a file of another format", "tasks.csv", "name,due\nmilk,2026-12-20\n", {}, 1, "",
         "mirelan: cannot tell the format of %F: not iCalendar, todo.txt or a Taskwarrior export (give --format if it is "
         "one); nothing was imported\n"},
        {"another format named as iCalendar", "tasks.csv", "name,due\nmilk,2026-12-20\n", {"--format", "ics"}, 1, "",
         "mirelan: %F is not an iCalendar file that can be read; nothing was imported\n"},
        {"a calendar with no to-do", "events.ics",
         vtodo + "BEGIN:VEVENT\r\nUID:e\r\nDTSTAMP:20261201T000000Z\r\nDTSTART:20261220T100000Z\r\nSUMMARY:meeting\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n",
         {}, 1, "", "mirelan: %F holds no to-do (VTODO); nothing was imported\n"},
        {"a DUE in New York across midnight", "ny.ics",
         vtodo + newYork + "BEGIN:VTODO\r\nUID:n\r\nDTSTAMP:20261201T000000Z\r\nDUE;TZID=America/New_York:20261220T233000\r\n"
                           "SUMMARY:Call NY\r\nEND:VTODO\r\nEND:VCALENDAR\r\n",
         {"--dry-run"}, 0,
         "2026-12-21\n  [ ] Call NY\ndry run, nothing was written: 1 to add, 0 already there, 0 left out, 0 cut, 0 with characters replaced\n",
         ""},
        {"a DUE in UTC across midnight", "utc.ics",
         vtodo + "BEGIN:VTODO\r\nUID:u\r\nDTSTAMP:20261201T000000Z\r\nDUE:20261220T150000Z\r\nSUMMARY:late\r\nEND:VTODO\r\nEND:VCALENDAR\r\n",
         {"--dry-run"}, 0,
         "2026-12-21\n  [ ] late\ndry run, nothing was written: 1 to add, 0 already there, 0 left out, 0 cut, 0 with characters replaced\n",
         ""},
        {"a DUE before the year 1000", "old.ics",
         vtodo + "BEGIN:VTODO\r\nUID:o\r\nDTSTAMP:20261201T000000Z\r\nDUE;VALUE=DATE:09991231\r\nSUMMARY:old\r\nEND:VTODO\r\nEND:VCALENDAR\r\n",
         {}, 1, "", "mirelan: %F: the to-do \"old\" is due on 0999-12-31, outside the years 1000 to 9999; nothing was imported\n"},
        {"a todo.txt day after 9999", "todo.txt", "far away due:10000-01-01\n", {}, 1, "",
         "mirelan: %F, line 1: \"due:10000-01-01\" is no day from 1000-01-01 to 9999-12-31; nothing was imported\n"},
        {"a todo.txt day that does not exist", "todo.txt", "ok\nrent due:2026-02-30\n", {}, 1, "",
         "mirelan: %F, line 2: \"due:2026-02-30\" is no day from 1000-01-01 to 9999-12-31; nothing was imported\n"},
        {"a Taskwarrior due past 9999 in local time", "task.json",
         R"([{"uuid":"a","status":"pending","description":"far","due":"99991231T200000Z","entry":"20261201T000000Z"}])", {}, 1, "",
         "mirelan: %F: task 1 (\"far\") is due on \"10000-01-01\", no day from 1000-01-01 to 9999-12-31; nothing was imported\n"},
        // The refusal quotes the file; an escape sequence or a line break
        // in it would drive the terminal or split the one line.
        {"a refused task whose text holds control characters", "task.json",
         R"([{"uuid":"a","status":"pending","description":"far\u001b[2J\nline","due":"99991231T200000Z"}])", {}, 1, "",
         "mirelan: %F: task 1 (\"far?[2J?line\") is due on \"10000-01-01\", no day from 1000-01-01 to 9999-12-31; nothing was imported\n"},
        {"JSON that is no Taskwarrior export", "data.json", R"({"name":"milk","count":2})", {}, 1, "",
         "mirelan: %F is not a Taskwarrior export: task 1 has no description or status; nothing was imported\n"},
        {"a JSON array of numbers", "data.json", "[1, 2, 3]", {}, 1, "",
         "mirelan: %F is not a Taskwarrior export: task 1 has no description or status; nothing was imported\n"},
        {"cut-off JSON", "task.json", "[\n{\"description\":\"a\",\"status\":\"pending\"},\n{\"description\":", {}, 1, "",
         "mirelan: %F, line 3: not JSON as a Taskwarrior export writes it; nothing was imported\n"},
        {"bytes that are not UTF-8", "todo.txt", "milk +shop\nbread \x8B\x8D\x93\xFB\n", {}, 1, "",
         "mirelan: %F, line 2: bytes that are not UTF-8; nothing was imported (save it as UTF-8 first)\n"},
        {"a file larger than 16 MiB", "todo.txt", std::string(16 * 1024 * 1024 + 1, '\n'), {}, 1, "",
         "mirelan: %F is larger than 16 MiB, more than any list of tasks; nothing was imported\n"},
        {"a missing file", "", "", {}, 1, "", "mirelan: cannot read \"%F\": No such file or directory\n"},
        {"an unknown format", "todo.txt", "milk\n", {"--format", "csv"}, 2, "",
         "mirelan: --format needs ics, todotxt or taskwarrior\n"},
        {"a bad --from", "todo.txt", "milk\n", {"--from", "someday"}, 2, "",
         "mirelan: bad date: someday (use YYYY-MM-DD, YYYY/MM/DD, MM/DD, today, tomorrow, yesterday, +N, -N or a weekday)\n"},
    };
    // A task already in the book gives the comparison something to lose; over an empty folder, a
    // command that wiped the lists would go unnoticed.
    data.Write("TODO/todov20261220.txt", "20261220" + kOpen + "kept\t\n");
    const std::string before = data.Snapshot();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string dir = work.Path("case");
        // The folder is emptied for each case, so no file from an earlier one lies beside the file
        // under test.
        fs::remove_all(dir);
        fs::create_directories(dir);
        const std::string path = dir + "/" + (c.fileName.empty() ? "missing.ics" : c.fileName);
        if (!c.fileName.empty()) work.Write("case/" + c.fileName, c.bytes);
        std::vector<std::string> args {"import", path};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const Outcome o = Mirelan(args);
        std::string err = c.err;
        // The path is known only at run time, so it is filled in here. Just the first %F is
        // replaced, so a message may name the file once; messages about options have none and stay
        // as they are.
        if (const size_t at = err.find("%F"); at != std::string::npos) err.replace(at, 2, path);
        EXPECT_EQ(o.status, c.status);
        EXPECT_EQ(o.out, c.out);
        EXPECT_EQ(o.err, err);
        // Compared with the state before the first case, so a change made by one case also fails
        // the cases after it.
        EXPECT_EQ(data.Snapshot(), before);
    }
    // No operand at all.
    const Outcome none = Mirelan({"import"});
    EXPECT_EQ(none.status, 2);
    EXPECT_EQ(none.err, "mirelan: missing FILE to import (or - for standard input)\n");
}

// A day that would pass 30 tasks takes what fits and names the rest; the
// lock is waited for like every writing command's.
TEST_F(ImportTest, AFullDayTakesWhatFitsAndNamesTheRest)
{
    std::string day;
    // 28 tasks, t1 to t28, leave two places in a day of 30.
    for (int i = 1; i <= 28; ++i) day += "20261220" + kOpen + "t" + std::to_string(i) + "\t\n";
    data.Write("TODO/todov20261220.txt", day);
    // t5 is already in the day and takes no place. n1 and n2 fill it, n3 and n4 are left over, and
    // the task for the 21st must get through although the day before it is full.
    work.Write("todo.txt", "t5 due:2026-12-20\nn1 due:2026-12-20\nn2 due:2026-12-20\nn3 due:2026-12-20\nn4 due:2026-12-20\n"
                           "other due:2026-12-21\n");
    const std::string file = work.Path("todo.txt");
    const std::string before = Lists();

    // The window holds the lock: nothing is written.
    data.Write("lockfile.txt", "");
    // Opening read-only does not create a file, which is why lockfile.txt is written first. The
    // lock belongs to this open descriptor and lasts until it is closed, so the program started
    // below meets it as another process's lock.
    const int fd = ::open(data.Path("lockfile.txt").c_str(), O_RDONLY);
    // LOCK_NB makes the test fail at once, and not hang, if the lock cannot be had.
    ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
    const Outcome locked = Mirelan({"import", file});
    EXPECT_EQ(locked.status, 3);
    EXPECT_NE(locked.err.find("window is open"), std::string::npos) << locked.err;
    EXPECT_EQ(Lists(), before);
    ::close(fd);

    const Outcome imported = Mirelan({"import", file});
    // The status is 1 although three tasks went in, so a caller can tell a partial import from a
    // full one, which gives 0.
    EXPECT_EQ(imported.status, 1);
    EXPECT_EQ(imported.out, "3 added, 1 already there, 2 left out (2 for full days), 0 cut, 0 with characters replaced\n");
    EXPECT_EQ(imported.err, "mirelan: 2026-12-20 holds 30 tasks; not added: n3\n"
                            "mirelan: 2026-12-20 holds 30 tasks; not added: n4\n");
    // The 28 old lines keep their bytes and their order, and the new tasks follow them in the
    // order of the imported file.
    EXPECT_EQ(data.Read("TODO/todov20261220.txt"), day + "20261220" + kOpen + "n1\t\n" + "20261220" + kOpen + "n2\t\n");
    EXPECT_EQ(data.Read("TODO/todov20261221.txt"), "20261221" + kOpen + "other\t\n");

    // Both days are one change, and said to be.
    const Outcome listed = Mirelan({"undo", "--list"});
    EXPECT_NE(listed.out.find("  imported into 2 lists\n"), std::string::npos) << listed.out;
    const Outcome undo = Mirelan({"undo"});
    EXPECT_EQ(undo.status, 0) << undo.err;
    EXPECT_EQ(undo.out, "taken back: imported into 2 lists\n");
    // The full day is back to its 28 lines, and the file made for the 21st is gone: left behind
    // even empty, its name would still appear in Lists.
    EXPECT_EQ(Lists(), before);
}

}  // namespace
