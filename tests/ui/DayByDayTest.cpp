// The window in everyday desktop use: closed by the window manager, saving as
// you go, left open over midnight, and keeping its displays and boxes true.

#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <filesystem>
#include <functional>

#include "platform/CodePage.h"
#include "platform/qt/Prompts.h"
#include "ui/CDoneDlg.h"
#include "ui/TaskDlgFixture.h"

using namespace mirelan;
using namespace mirelan::test;

namespace {

// The day after the one the fixture's clock starts on. The midnight tests write this file first,
// so that a move to the new day brings up a row they can recognise.
constexpr char kFile14[] = "TODO/todov20261214.txt";

// Builds one line of a day file. The field goes in as plain bytes and the record alone is encoded
// to CP932, so a caller that wants an empty remark has to write the tab itself: Record("20261214",
// u"未later\t") is the eight digits, the encoded text, a tab and a newline.
std::string Record(const std::string& field, const std::u16string& record) { return field + EncodeCp932(record) + "\n"; }

// Adds to the shared dialog fixture the lookups and timer steps that several tests here need. The
// two timer helpers call the slots directly, so a test passes midnight or a typing pause without
// waiting for it.
class DayByDayTest : public TaskDlgTest {
protected:
    void Click(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton); }
    // Searches the 42 calendar cells (six weeks of seven) by their text and returns the first
    // match, so the answer depends on the month on display. It gives -1 when no cell shows that
    // number.
    int CellOfDay(int day) const
    {
        for (int i = 0; i < 42; ++i)
            if (Cell(i)->text() == QString::number(day)) return i;
        return -1;
    }
    // The day must be in the month on display. For a missing day CellOfDay gives -1, which the
    // cast to size_t turns into an enormous index.
    bool Marked(int day) const { return dlg->Month().m_cellHasDayFile[static_cast<size_t>(CellOfDay(day))] == 1; }
    QString Title() const { return qobject_cast<QLabel*>(Widget(ctl::kTitle))->text(); }
    // What the day watch's timer does when it fires.
    void DayWatchTick()
    {
        // Calling the slot by hand would also work with a timer that was never started, so the
        // timer is checked first. A failed ASSERT here leaves only this helper; the test that
        // called it goes on.
        ASSERT_TRUE(dlg->Days().Timer().isActive());
        dlg->Days().OnDayWatch();
        QApplication::processEvents();
    }
    // What the pause timer does two seconds after the last key.
    void PauseInTyping()
    {
        // Proves that the typing before this call armed the timer, since the direct call to
        // OnEditPause below would hide a timer that never starts.
        ASSERT_TRUE(dlg->List().EditPauseTimer().isActive()) << "typing arms the pause";
        EXPECT_EQ(dlg->List().EditPauseTimer().interval(), 2000);
        dlg->List().OnEditPause();
        QApplication::processEvents();
    }
};

}  // namespace

// ---- the close request ----------------------------------------------------

TEST_F(DayByDayTest, CloseRequestFromTheWindowSystemIsCloseNotEsc)
{
    // One close request: whether the save can succeed, the answer to the second box if it comes to
    // that, and whether the window is gone afterwards.
    struct Case {
        const char* name;
        bool saveFails;
        PromptAnswer endUnsaved;  // the answer to "end without saving?"
        bool ends;
    };
    const Case cases[] = {
        {"saved", false, PromptAnswer::Ok, true},
        {"save fails, Cancel keeps the window", true, PromptAnswer::Cancel, false},
        {"save fails, OK ends unsaved", true, PromptAnswer::Ok, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartWith({u"未a"});
        // setText does not count as typing, so no edit is waiting for its pause, and the new text
        // can reach the file only through the save made on closing.
        Text(0)->setText(QStringLiteral("typed"));
        if (c.saveFails) {
            // A directory with an entry in it takes the day file's name, which makes the save
            // fail. The file has to go first because the two cannot share a name.
            std::filesystem::remove(tmp.Path(kTodayFile));
            tmp.MakeDir(std::string(kTodayFile) + "/keep");
        }
        // Answers are used in the order the boxes appear: Ok to the message that the save failed,
        // then the case's own answer to the question about ending unsaved. In the case that saves,
        // neither is used.
        prompts.answers = {PromptAnswer::Ok, c.endUnsaved};
        // The way a window manager's request arrives: at the window, not at
        // the widget, and spontaneous.
        dlg->windowHandle()->close();
        EXPECT_EQ(dlg->isVisible(), !c.ends);
        if (!c.saveFails) {
            EXPECT_TRUE(prompts.asked.empty()) << prompts.asked[0].text.toStdString();
            EXPECT_EQ(TodayFile(), DayRecord(u"未typed\t"));
        } else {
            ASSERT_EQ(prompts.asked.size(), 2u);
            EXPECT_TRUE(prompts.asked[0].text.contains("todov20261213.txt"));
            EXPECT_EQ(prompts.asked[1].text, QStringLiteral("保存できませんでした。\n保存せずに終了しますか？"));
        }
        // The deletion question is what Esc on a task leads to. Its absence shows that the close
        // request was not handled as that key.
        for (const auto& box : prompts.asked) EXPECT_FALSE(box.text.startsWith(QStringLiteral("このタスクを削除します")));
        // Each case needs a new window, so the fixture is taken down inside the loop. GoogleTest
        // calls TearDown once more after the body, which therefore has to bear a second call.
        TearDown();
        // remove_all is needed because a failing case leaves a directory with contents where the
        // day file was. Left there, it would also spoil the next case's StartWith.
        std::filesystem::remove_all(tmp.Path("TODO"));
        prompts = FakePrompts {};
    }
}

TEST_F(DayByDayTest, EscOnARowWithoutATaskAsksNothingAndDoesNothing)
{
    // Done first on disk: any save would put the open task first.
    tmp.Write(kTodayFile, DayRecord(u"完done\t") + DayRecord(u"未open\t"));
    Start();
    QTest::mouseClick(Text(4), Qt::LeftButton);
    // Taken after the click and before the key, so the comparison below sees only what Esc itself
    // does.
    const std::vector<QString> rows = RowTexts();
    Key(Qt::Key_Escape);
    EXPECT_TRUE(prompts.asked.empty());
    EXPECT_EQ(TodayFile(), DayRecord(u"完done\t") + DayRecord(u"未open\t"));
    EXPECT_EQ(RowTexts(), rows);
    EXPECT_EQ(dlg->Rows().CurrentRow(), 4);
    EXPECT_TRUE(dlg->isVisible());
}

// ---- saving as you go -------------------------------------------------------

TEST_F(DayByDayTest, AFinishedEditReachesTheFileInScreenOrderAndNothingElseChanges)
{
    struct Case {
        const char* name;
        std::function<void()> finish;
        bool saves;
    };
    // The real-time case polls for up to 4000 ms, twice the timer's interval, and drops the result
    // because the file check after it decides. Tab is the one way out that does not save: the
    // remark belongs to the same row, so the edit is not finished yet.
    const Case cases[] = {
        {"Enter", [this] { Key(Qt::Key_Return); }, true},
        {"another row", [this] { Click(Text(2)); }, true},
        {"a tick in another row", [this] { Click(Check(2)); }, true},
        {"a calendar page button", [this] { Click(Button(ctl::kNextMonth)); }, true},
        {"two seconds without typing", [this] { PauseInTyping(); }, true},
        {"the pause timer itself, in real time",
         [this] { (void)QTest::qWaitFor([this] { return TodayFile() != DayRecord(u"完done\t") + DayRecord(u"未open\t"); }, 4000); },
         true},
        {"Tab to the row's remark", [this] { Key(Qt::Key_Tab); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // On screen: open, done, (empty); on disk the other way round.
        tmp.Write(kTodayFile, DayRecord(u"完done\t") + DayRecord(u"未open\t"));
        Start();
        Click(Text(0));
        // The click lands to the right of the short word and leaves the caret at its end, so
        // "open" becomes "opened".
        Type(Text(0), QStringLiteral("ed"));
        EXPECT_EQ(TodayFile(), DayRecord(u"完done\t") + DayRecord(u"未open\t")) << "not while typing";
        c.finish();
        if (c.saves) {
            // The open task now comes first because the save writes the rows as they stand on
            // screen, where the load had put done tasks last.
            EXPECT_EQ(TodayFile(), DayRecord(u"未opened\t") + DayRecord(u"完done\t"));
        } else {
            EXPECT_EQ(TodayFile(), DayRecord(u"完done\t") + DayRecord(u"未open\t"));
        }
        EXPECT_EQ(RowTexts()[0], "opened");
        EXPECT_EQ(RowTexts()[1], "done");
        EXPECT_TRUE(prompts.asked.empty());
        TearDown();
        prompts = FakePrompts {};
    }
}

TEST_F(DayByDayTest, ATickReachesTheFileAtOnceWithoutReorderingTheRows)
{
    StartWith({u"未a", u"未b", u"未c"});
    // Makes row 2 the current one, so that the check further down can tell whether ticking row 0
    // moves it.
    Click(Text(2));
    Click(Check(0));
    // The ticked task keeps its first place in the file as well, because the rows on screen have
    // not moved.
    EXPECT_EQ(TodayFile(), DayRecord(u"完a\t") + DayRecord(u"未b\t") + DayRecord(u"未c\t"));
    EXPECT_EQ(RowTexts()[0], "a") << "done tasks go last only at the next load";
    EXPECT_EQ(dlg->Rows().CurrentRow(), 2);
    Click(Check(0));
    EXPECT_EQ(TodayFile(), DayRecord(u"未a\t") + DayRecord(u"未b\t") + DayRecord(u"未c\t")) << "and its clearing";
}

TEST_F(DayByDayTest, ASaveAsYouGoThatFailsSaysSoOnceAndSavesOnceTheCauseIsGone)
{
    StartWith({u"未a"});
    // Replaces the day file with a directory, so that each save fails for the same cause until the
    // directory is removed.
    std::filesystem::remove(tmp.Path(kTodayFile));
    tmp.MakeDir(std::string(kTodayFile) + "/keep");
    Click(Text(0));
    Type(Text(0), QStringLiteral("1"));
    PauseInTyping();
    ASSERT_EQ(prompts.asked.size(), 1u);
    EXPECT_TRUE(prompts.asked[0].text.contains(QString::fromStdString(tmp.Path(kTodayFile))));
    EXPECT_TRUE(prompts.asked[0].text.contains("Is a directory"));
    Type(Text(0), QStringLiteral("2"));
    PauseInTyping();
    EXPECT_EQ(prompts.asked.size(), 1u) << "the same cause is not repeated at every pause";

    std::filesystem::remove_all(tmp.Path(kTodayFile));
    Type(Text(0), QStringLiteral("3"));
    PauseInTyping();
    // The keys typed while saving was impossible are all here: "1" and "2" stayed in the row and
    // went out with "3".
    EXPECT_EQ(TodayFile(), DayRecord(u"未a123\t"));
    EXPECT_EQ(prompts.asked.size(), 1u);
}

TEST_F(DayByDayTest, ThePauseWaitsWhileABoxIsUp)
{
    StartWith({u"未a\t"});
    Click(Text(0));
    Type(Text(0), QStringLiteral("b"));
    QMessageBox box;
    // show() returns at once where exec() would block, so the test can call the pause slot itself
    // while the modal box is up.
    box.setWindowModality(Qt::ApplicationModal);
    box.show();
    ASSERT_NE(QApplication::activeModalWidget(), nullptr);
    dlg->List().OnEditPause();
    EXPECT_EQ(TodayFile(), DayRecord(u"未a\t"));
    EXPECT_TRUE(dlg->List().EditPauseTimer().isActive()) << "tried again later";
    box.hide();
    // Nothing has been typed since the box went away. The helper's check for an active timer
    // passes because the refused pause armed it again.
    PauseInTyping();
    EXPECT_EQ(TodayFile(), DayRecord(u"未ab\t"));
}

// ---- midnight ---------------------------------------------------------------

TEST_F(DayByDayTest, AtMidnightTheWindowMovesOnToTheNewDaysList)
{
    struct Case {
        const char* name;
        bool byActivation;  // woken from a suspend: the window is activated again
    };
    for (const Case& c : {Case {"day watch", false}, Case {"activation after a suspend", true}}) {
        SCOPED_TRACE(c.name);
        tmp.Write(kFile14, Record("20261214", u"未tomorrow's\t"));
        // The load puts the done task last, so row 0 holds "yesterday's", and that is the row the
        // next line overwrites.
        StartWith({u"完done", u"未yesterday's"});
        Text(0)->setText(QStringLiteral("kept"));  // not typed: no edit is pending
        clock.today = {2026, 12, 14};
        if (c.byActivation) {
            QEvent activation(QEvent::ActivationChange);
            // sendEvent delivers the event before it returns and does not take ownership, so an
            // event on the stack will do.
            QApplication::sendEvent(dlg.get(), &activation);
            QApplication::processEvents();
        } else {
            DayWatchTick();
        }
        EXPECT_EQ(dlg->DisplayedDate(), (Date {2026, 12, 14}));
        EXPECT_EQ(dlg->CalendarPosition(), (Date {2026, 12, 14}));
        EXPECT_EQ(Title(), "今日のタスク");
        EXPECT_EQ(RowTexts()[0], "tomorrow's");
        EXPECT_EQ(TodayFile(), DayRecord(u"未kept\t") + DayRecord(u"完done\t")) << "the old day was saved";
        EXPECT_EQ(dlg->Rows().CurrentRow(), 0);
        TearDown();
        std::filesystem::remove_all(tmp.Path("TODO"));
        // The clock outlives the window, and the next case has to start on the 13th again.
        clock.today = {2026, 12, 13};
    }
}

TEST_F(DayByDayTest, AtMidnightARowBeingTypedIntoKeepsItsListUntilTheEditIsFinished)
{
    tmp.Write(kFile14, Record("20261214", u"未tomorrow's\t"));
    StartWith({u"未task"});
    Click(Text(0));
    Type(Text(0), QStringLiteral(" typed"));
    clock.today = {2026, 12, 14};
    // With an edit pending, the first tick changes the heading and leaves the list alone.
    DayWatchTick();
    EXPECT_EQ(Title(), "12月13日のタスク") << "the heading no longer calls yesterday today";
    EXPECT_EQ(dlg->DisplayedDate(), (Date {2026, 12, 13}));
    EXPECT_EQ(Text(0)->text(), "task typed");
    EXPECT_EQ(QApplication::focusWidget(), Text(0));
    DayWatchTick();
    EXPECT_EQ(dlg->DisplayedDate(), (Date {2026, 12, 13})) << "still typing";

    // The finished edit does what the ticks put off: the typed task is saved under the 13th, and
    // then the list moves to the 14th.
    PauseInTyping();
    EXPECT_EQ(TodayFile(), DayRecord(u"未task typed\t"));
    EXPECT_EQ(dlg->DisplayedDate(), (Date {2026, 12, 14}));
    EXPECT_EQ(Title(), "今日のタスク");
    EXPECT_EQ(RowTexts()[0], "tomorrow's");
}

TEST_F(DayByDayTest, AtMidnightAnotherDaysListStaysAndItsHeadingFollowsTheDate)
{
    tmp.Write(kFile14, Record("20261214", u"未tomorrow's\t"));
    StartWith({u"未task"});
    // The user looks ahead to the 14th while it is still tomorrow, so at midnight the list is
    // already the right one and only its heading has to change.
    ClickCell(CellOfDay(14));
    EXPECT_EQ(Title(), "12月14日のタスク");
    clock.today = {2026, 12, 14};
    DayWatchTick();
    EXPECT_EQ(Title(), "今日のタスク");
    EXPECT_EQ(dlg->DisplayedDate(), (Date {2026, 12, 14}));
    EXPECT_EQ(RowTexts()[0], "tomorrow's");
}

TEST_F(DayByDayTest, AtMidnightTheHeadingNamesTheShownListsDayWhateverMonthTheCalendarShows)
{
    // The calendar paged on to January holds its 1st as its day; the list
    // shown is still December's.
    struct Case {
        const char* name;
        int shownDay;
        const char* heading;
    };
    for (const Case& c : {Case {"a later day's list", 15, "12月15日のタスク"},
                          Case {"the list of the day that has become today", 14, "今日のタスク"}}) {
        SCOPED_TRACE(c.name);
        StartWith({u"未task"});
        ClickCell(CellOfDay(c.shownDay));
        // Paging moves the calendar's position to 1 January and leaves the list on the chosen
        // December day. A heading worked out from the calendar would therefore name the wrong day.
        Click(Button(ctl::kNextMonth));
        ASSERT_EQ(dlg->CalendarPosition(), (Date {2027, 1, 1}));
        clock.today = {2026, 12, 14};
        DayWatchTick();
        EXPECT_EQ(Title(), c.heading);
        EXPECT_EQ(dlg->DisplayedDate(), (Date {2026, 12, c.shownDay})) << "the list stays where the user put it";
        TearDown();
        std::filesystem::remove_all(tmp.Path("TODO"));
        clock.today = {2026, 12, 13};
    }
}

// ---- displays that follow -----------------------------------------------------

TEST_F(DayByDayTest, TheHolidayButtonNamesTheFlagOfTheDayItToggles)
{
    clock.today = {2026, 12, 14};  // a Monday
    Start();
    ClickCell(CellOfDay(13));  // a Sunday
    // The text names what a click would do, not the present state: a Sunday already counts as a
    // holiday, so the button offers to make it a working day.
    EXPECT_EQ(Button(ctl::kHoliday)->text(), "平日に設定");
    Click(Button(ctl::kToday));
    EXPECT_EQ(Button(ctl::kHoliday)->text(), "休日に設定");
    Click(Button(ctl::kHoliday));
    EXPECT_EQ(Button(ctl::kHoliday)->text(), "平日に設定");
    EXPECT_TRUE(dlg->Holidays().Get(12, 14)) << "the Monday it named is the day it made a holiday";
}

TEST_F(DayByDayTest, DayFileMarksFollowEveryMoveSaveAndDelete)
{
    StartWith({u"未a", u"未b"});
    EXPECT_TRUE(Marked(13));
    EXPECT_FALSE(Marked(14));

    Click(Text(0));
    // Sends the first of the two tasks to the 14th, which creates that day's file and leaves one
    // task on the 13th.
    Click(Button(ctl::kCarryForward));
    EXPECT_TRUE(Marked(14)) << "carry forward";

    ClickCell(CellOfDay(20));
    Click(Text(0));
    Type(Text(0), QStringLiteral("new"));
    Key(Qt::Key_Return);
    EXPECT_TRUE(Marked(20)) << "an edit saved as you go";
    Click(Text(0));
    Key(Qt::Key_Escape);
    EXPECT_FALSE(Marked(20)) << "the only task deleted";

    ClickCell(CellOfDay(13));
    Click(Text(0));
    Click(Button(ctl::kMoveOtherSide));
    EXPECT_FALSE(Marked(13)) << "the last task sent to Side B";
}

// ---- boxes --------------------------------------------------------------------

TEST_F(DayByDayTest, TheCongratulationNamesTheDayWhenItIsNotToday)
{
    tmp.Write("TODO/todov20261218.txt", Record("20261218", u"未later\t"));
    StartWith({u"未now"});
    std::vector<QString> said;
    // Takes the place of the user: it notes the dialog's message and accepts, so no box has to be
    // shown.
    prompts.onDialog = [&said](QDialog& d) {
        said.push_back(d.findChild<QLabel*>("message")->text());
        return int(QDialog::Accepted);
    };
    Click(Check(0));
    ClickCell(CellOfDay(18));
    Click(Check(0));
    EXPECT_EQ(said, (std::vector<QString> {QStringLiteral("おめでとう！\n今日のタスクは全部できました。"),
                                           QStringLiteral("おめでとう！\n12月18日のタスクは全部できました。")}));
}

TEST_F(DayByDayTest, EveryBoxAndDialogOpensOverTheWindow)
{
    Start();
    // The fixture's fake prompts show no windows, so the real ones are used to have something on
    // screen to measure.
    QtPrompts real;
    struct Case {
        const char* name;
        std::function<void()> open;
    };
    const Case cases[] = {
        {"congratulation", [&] { CDoneDlg done(dlg.get()); real.RunDialog(done); }},
        {"message box", [&] { real.Message(dlg.get(), {QStringLiteral("text"), QString(), PromptButtons::Ok, PromptIcon::None}); }},
        {"message box without a parent", [&] { real.Message(nullptr, {QStringLiteral("text"), QString(), PromptButtons::Ok, PromptIcon::None}); }},
    };
    const QRect window = dlg->frameGeometry();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One case passes no parent, so nothing in that call says which window the box belongs to.
        // The task window is made the active one before each case.
        dlg->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(dlg.get()));
        QRect seen;
        // Polls until the box is up, so that a box shown late cannot hang the test.
        std::function<void()> look = [&seen, &look] {
            QWidget* box = QApplication::activeModalWidget();
            if (!box) {
                QTimer::singleShot(10, look);
                return;
            }
            seen = box->frameGeometry();
            box->close();
        };
        // Must be queued before open(), which does not return until the box closes. The timer
        // fires in the box's own event loop, and closing the box there lets open() return.
        QTimer::singleShot(0, look);
        c.open();
        ASSERT_FALSE(seen.isNull()) << "the box was shown";
        // Only the centre is tested, so a box larger than the window would still pass.
        EXPECT_TRUE(window.contains(seen.center())) << "box at " << seen.center().x() << "," << seen.center().y();
    }
}
