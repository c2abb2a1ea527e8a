// The window among other windows: moving it by its background, and saving
// when the desktop session ends.

#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <QWindow>

#include <fcntl.h>
#include <sys/ioctl.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <set>

#include "app/SessionEnd.h"
#include "ui/CalendarGrid.h"
#include "ui/TaskDlgFixture.h"

using namespace mirelan;
using namespace mirelan::test;

namespace {

// A left-button press at `at` in `target`, a move `travel` pixels to the
// right with the button held, and the release.
void Drag(QWidget* target, QPoint at, int travel)
{
    QTest::mousePress(target, Qt::LeftButton, Qt::NoModifier, at);
    const QPoint to = at + QPoint(travel, 0);
    // The move is built by hand so that it carries the left button as held. Its own button is
    // NoButton, because a move presses and releases nothing.
    QMouseEvent move(QEvent::MouseMove, QPointF(to), QPointF(target->mapToGlobal(to)), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(target, &move);
    QTest::mouseRelease(target, Qt::LeftButton, Qt::NoModifier, to);
}

// The line of the holiday file text that starts with the year.
std::string YearLine(const std::string& text, const std::string& year)
{
    // The newline before the year pins the match to the start of a line, so a year inside another
    // line does not count. The first line of the text has no newline before it and is not found.
    const size_t at = text.find("\n" + year);
    // The count runs up to and including the line's own newline: in "a\n2026,x\n" `at` is 1 and
    // the next newline is at 8, so 7 characters are taken from index 2. On a last line without a
    // newline the count is huge and substr stops at the end of the text.
    return at == std::string::npos ? "<none>" : text.substr(at + 1, text.find('\n', at + 1) - at);
}

// The read ends of the pipes this process holds.
std::set<int> PipeReadEnds()
{
    std::set<int> ends;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        const int fd = std::atoi(entry.path().filename().c_str());
        // With an error code a descriptor that is gone by now is skipped instead of throwing; the
        // iterator's own descriptor is listed here too, but it is a directory, not a pipe.
        std::error_code failed;
        const std::string target = std::filesystem::read_symlink(entry.path(), failed).string();
        // O_RDONLY is 0 on Linux, so it cannot be tested as a bit: the access mode has to be
        // masked out and compared. A failed fcntl gives -1, which the check for flags >= 0 drops.
        const int flags = ::fcntl(fd, F_GETFL);
        if (!failed && target.rfind("pipe:", 0) == 0 && flags >= 0 && (flags & O_ACCMODE) == O_RDONLY) ends.insert(fd);
    }
    return ends;
}

// The one pipe read end that was not there before, else -1.
int NewPipeReadEnd(const std::set<int>& before)
{
    std::vector<int> added;
    for (int fd : PipeReadEnds())
        if (!before.count(fd)) added.push_back(fd);
    // With two or more new ends there is no telling which is wanted, so that counts as not found,
    // the same as none.
    return added.size() == 1 ? added.front() : -1;
}

}  // namespace

TEST_F(TaskDlgTest, DraggingTheBareBackgroundMovesTheWindowAndNothingElseDoes)
{
    StartWith({u"未first\t", u"未second\t"});
    std::vector<QWindow*> requests;
    dlg->Mover().SetStartMove([&requests](QWindow* window) {
        requests.push_back(window);
        return true;
    });
    // Five pixels past the drag threshold: with a distance of 10 a case travels 15. The case that
    // travels 1 pixel stays below it and must count as a click.
    const int far = QApplication::startDragDistance() + 5;
    struct Case {
        const char* name;
        QWidget* target;
        QPoint at;
        int travel;
        size_t moves;
    };
    const Case cases[] = {
        {"drag on the left margin", dlg.get(), {3, 100}, far, 1},
        {"drag on the top strip", dlg.get(), {300, 4}, -far, 1},
        {"press without travel", dlg.get(), {3, 100}, 1, 0},
        {"drag from a calendar day", dlg->Month().m_cells, CalendarGrid::CellRect(10).topLeft() + QPoint(5, 5), far, 0},
        {"drag from between two calendar days", dlg.get(), {502, 60}, far, 1},
        {"drag from between two row numbers", dlg.get(), {20, 48}, far, 1},
        {"drag from a heading", Widget(ctl::kHeadingRemark), {5, 5}, far, 0},
        {"drag across a task edit", Text(1), {5, 5}, far, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QPoint inWindow = c.target == dlg.get() ? c.at : c.target->mapTo(dlg.get(), c.at);
        // childAt gives null where no child lies. Without this check a changed layout could put a
        // background point on a control, and the case would then test something else.
        ASSERT_EQ(c.target == dlg.get(), dlg->childAt(inWindow) == nullptr) << "the point lies where the case says";
        requests.clear();
        Drag(c.target, c.at, c.travel);
        // An ASSERT, because requests[0] below must not be read from an empty vector.
        ASSERT_EQ(requests.size(), c.moves);
        if (c.moves) {
            EXPECT_EQ(requests[0], dlg->windowHandle());
        }
    }
    // The last case pressed inside row 1's edit, so the order of the table decides what these
    // checks see.
    EXPECT_EQ(QApplication::focusWidget(), Text(1)) << "a press on a row edit still focuses it";
    EXPECT_EQ(dlg->Rows().CurrentRow(), 1);
    EXPECT_EQ(dlg->pos(), QPoint(0, 0)) << "start-up placement is untouched";
}

TEST_F(TaskDlgTest, WhereTheWindowSystemCannotMoveItTheWindowFollowsThePointer)
{
    Start();
    dlg->Mover().SetStartMove([](QWindow*) { return false; });
    const QPoint at(3, 100);
    const int far = QApplication::startDragDistance() + 5;
    QTest::mousePress(dlg.get(), Qt::LeftButton, Qt::NoModifier, at);
    // Two steps, because the second must be measured from the press and not added to the first:
    // with `far` at 15 the window ends at 55,25, not at 70,25.
    for (QPoint step : {QPoint(far, 0), QPoint(far + 40, 25)}) {
        // The window starts at 0,0, so the pointer's screen position is the
        // press point plus the step; inside the window it is where it now is.
        const QPoint global = at + step;
        QMouseEvent move(QEvent::MouseMove, QPointF(global - dlg->pos()), QPointF(global), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(dlg.get(), &move);
    }
    QTest::mouseRelease(dlg.get(), Qt::LeftButton, Qt::NoModifier, at);
    EXPECT_EQ(dlg->pos(), QPoint(far + 40, 25));
}

TEST_F(TaskDlgTest, SessionEndSaveWritesWhatCloseWritesWithoutABox)
{
    struct Case {
        const char* name;
        const char* folder;  // a folder that takes a file's name, or none
        bool saved;
        std::optional<std::string> list;  // the day file afterwards, when there is one
        bool holidays;       // 13 December written back as a working day
    };
    // The two saves do not depend on each other: when the list fails the holidays are still
    // written, and the other way round. Either failure makes the whole result false. The folders
    // hold an entry "keep", and a folder that is not empty cannot be replaced by a file.
    const Case cases[] = {
        {"edits and holidays are written", nullptr, true, DayRecord(u"未新しい\t駅前") + DayRecord(u"未second\t"), true},
        {"the list cannot be saved", "TODO/todov20261213.txt/keep", false, std::nullopt, true},
        {"the holidays cannot be saved", "TODO/holiday2.txt/keep", false,
         DayRecord(u"未新しい\t駅前") + DayRecord(u"未second\t"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The loop ends the previous window itself before its data folder is removed. The
        // framework calls TearDown once more after the last case, so it has to bear repeated
        // calls.
        TearDown();
        std::filesystem::remove_all(tmp.Path("TODO"));
        if (c.folder) {
            tmp.MakeDir(c.folder);
        }
        if (!c.folder || std::string(c.folder).find("todov") == std::string::npos) {
            tmp.Write(kTodayFile, DayRecord(u"未first\t") + DayRecord(u"未second\t"));
        }
        Start();
        prompts.asked.clear();
        Text(0)->setText(QStringLiteral("新しい"));
        Remark(0)->setText(QStringLiteral("駅前"));
        // 13 December 2026 is a Sunday and so a holiday to begin with; the toggle makes it a
        // working day, which takes ",12/13," out of the year's line.
        dlg->Calendar().OnToggleHoliday();
        std::string error;
        EXPECT_EQ(dlg->SaveForSessionEnd(error), c.saved);
        EXPECT_TRUE(prompts.asked.empty()) << "the desktop is going away: no box";
        EXPECT_EQ(g_closing, 1) << "Enter and Esc now end the window";
        if (!c.folder) {
            EXPECT_EQ(error, "");
        } else {
            const std::string named = std::filesystem::path(c.folder).parent_path().filename().string();
            EXPECT_NE(error.find(named), std::string::npos) << error;
        }
        if (c.list) {
            EXPECT_EQ(TodayFile(), *c.list);
        }
        const std::string line = YearLine(tmp.Read("TODO/holiday.txt"), "2026");
        ASSERT_NE(line.find(",12/6,"), std::string::npos) << "another Sunday: " << line;
        EXPECT_EQ(line.find(",12/13,") == std::string::npos, c.holidays) << line;
    }
}

TEST(SessionEnd, SignalsReachTheEventLoopOnceAndTheOldHandlersComeBack)
{
    struct sigaction before {};
    ::sigaction(SIGTERM, nullptr, &before);
    {
        // Taken before the object exists, so its pipe shows up as new whether the constructor or
        // Install opens it.
        const std::set<int> pipesBefore = PipeReadEnds();
        SessionEnd session;
        std::string error;
        ASSERT_TRUE(session.Install(&error)) << error;
        std::vector<int> ends;
        QObject::connect(&session, &SessionEnd::EndRequested, [&ends](int signal) { ends.push_back(signal); });

        const int pipe = NewPipeReadEnd(pipesBefore);
        ASSERT_GE(pipe, 0) << "the signals' pipe was not found";
        // Every byte read from the pipe is one more chance of a second end;
        // once it is empty, every signal raised so far has been dealt with.
        auto drained = [pipe] {
            // FIONREAD stores the number of unread bytes. Starting from -1 keeps a value that was
            // not filled in from passing for an empty pipe.
            int waiting = -1;
            return ::ioctl(pipe, FIONREAD, &waiting) == 0 && waiting == 0;
        };

        ::raise(SIGHUP);
        ::raise(SIGTERM);
        // raise returns after the handler has run, so both handlers are done here while the event
        // loop has not turned yet.
        EXPECT_TRUE(ends.empty()) << "nothing is done inside the signal handler";
        ASSERT_TRUE(QTest::qWaitFor([&ends] { return !ends.empty(); }, 5000)) << "no end reached the event loop";
        ::raise(SIGINT);
        ASSERT_TRUE(QTest::qWaitFor(drained, 5000)) << "the pipe is never read";
        // A direct request after the signals must be swallowed as well. SIGHUP was raised first,
        // so it is the one that is reported.
        session.RequestEnd(0);
        EXPECT_EQ(ends, std::vector<int> {SIGHUP}) << "one end, however many requests";
    }
    struct sigaction after {};
    ::sigaction(SIGTERM, nullptr, &after);
    // The block above has destroyed the session by now, and that is what must put the old handler
    // back.
    EXPECT_EQ(after.sa_handler, before.sa_handler);
}
