/*
 * Drives the main window through moves of a task between files: from a day to the undated Side B
 * list, back to a day, and on to the next or a chosen day. The tests write files into a temporary
 * folder, start the window on a set date, press its controls and compare file bytes, rows and the
 * boxes recorded by prompts. Clock, prompts and folder are shared with the window, so they can be
 * changed while it is open. Tests that loop over cases close the window and renew this state
 * between cases. A move that is refused, cancelled or fails has to leave the folder's snapshot as
 * it was.
 */
#include <QApplication>
#include <QComboBox>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "platform/CodePage.h"
#include "ui/CMoveDateDlg.h"
#include "ui/TaskDlgFixture.h"

using namespace mirelan;
using namespace mirelan::test;

namespace {

// Side B has one file without a date in its name; its records carry the literal field YYYYMMDD
// where a day file's records carry the date.
constexpr char kSideBPath[] = "TODO/todow.txt";

std::string FileOf(const Date& d)
{
    char name[64];
    std::snprintf(name, sizeof name, "TODO/todov%04d%02d%02d.txt", d.year, d.month, d.day);
    return name;
}

std::string FieldOf(const Date& d) { return FileOf(d).substr(10, 8); }

// "<field>" + CP932 of "未text\tremark" + LF.
std::string Line(const std::string& field, const std::u16string& record) { return field + EncodeCp932(record) + "\n"; }

std::string Lines(const std::string& field, const std::vector<std::u16string>& records)
{
    std::string bytes;
    for (const auto& r : records) bytes += Line(field, r);
    return bytes;
}

// Only the last digit of the number is used, so record 10 is task0 and record 11 is task1 again.
// Texts repeat in lists longer than ten; the long lists here matter for their length.
std::vector<std::u16string> Numbered(int n, char16_t mark = u'未')
{
    std::vector<std::u16string> records;
    for (int i = 1; i <= n; ++i) records.push_back(mark + std::u16string(u"task") + char16_t(u'0' + i % 10) + u"\t");
    return records;
}

}  // namespace

// The main window with helpers for the sides and the moves between files.
class MovesTest : public TaskDlgTest {
protected:
    // Today is `day`; its day file holds the records; the window starts on it.
    void StartOn(const Date& day, const std::vector<std::u16string>& records)
    {
        // Clock and file must be in place before Start, which reads both. With no records no file
        // is written at all, which is not the same as an empty one.
        clock.today = day;
        if (!records.empty()) tmp.Write(FileOf(day), Lines(FieldOf(day), records));
        Start();
    }
    QRadioButton* Radio(int id) const { return qobject_cast<QRadioButton*>(Widget(id)); }
    void Click(int id) { QTest::mouseClick(Widget(id), Qt::LeftButton); }
    void MakeCurrent(int row) { QTest::mouseClick(Text(row), Qt::LeftButton); }
    // Replaces the source of the modifier keys in the open window, so call it after StartOn, and
    // again for every new window.
    void HoldAlt() { dlg->Moves().SetModifierSource([] { return Qt::KeyboardModifiers(Qt::AltModifier); }); }
    // Gives an empty string when no box was shown, so a comparison fails instead of reading past
    // an empty list.
    QString LastBox() const { return prompts.asked.empty() ? QString() : prompts.asked.back().text; }
    // Four signs of the side must agree: the two radio buttons, the caption of the move button,
    // which names the side it sends to, and the carry button, which works on Side A only.
    void ExpectSideB(bool sideB)
    {
        EXPECT_EQ(Radio(ctl::kSideA)->isChecked(), !sideB);
        EXPECT_EQ(Radio(ctl::kSideB)->isChecked(), sideB);
        EXPECT_EQ(Button(ctl::kMoveOtherSide)->text(), sideB ? "Ａ面へ" : "Ｂ面へ");
        EXPECT_EQ(Button(ctl::kCarryForward)->isEnabled(), !sideB);
    }
};

// ---- sides -------------------------------------------------------------------

TEST_F(MovesTest, TaskSentToSideBLeavesTheDayAndShowsThereByItsMark)
{
    tmp.Write(kSideBPath, Lines("YYYYMMDD", {u"完undated done\t", u"未undated open\t"}));
    StartOn({2026, 12, 13}, {u"未first\tr1", u"完second\tr2", u"未third\tr3"});
    MakeCurrent(2);  // "second", done, below the open ones
    Click(ctl::kMoveOtherSide);

    // Fatal, because the lines below index the first box.
    ASSERT_EQ(prompts.asked.size(), 1u);
    EXPECT_EQ(prompts.asked[0].text, "この項目をＢ面に送ります。");
    EXPECT_EQ(prompts.asked[0].caption, "Mirelan");
    EXPECT_EQ(prompts.asked[0].buttons, PromptButtons::OkCancel);
    // A move loses nothing: it asks as a question, not as a warning.
    EXPECT_EQ(prompts.asked[0].icon, PromptIcon::Question);
    EXPECT_EQ(TodayFile(), DayRecord(u"未first\tr1") + DayRecord(u"未third\tr3"));
    // The moved record goes to the end of the file and the earlier bytes keep their order, even
    // though a done record comes first.
    EXPECT_EQ(tmp.Read(kSideBPath),
              Lines("YYYYMMDD", {u"完undated done\t", u"未undated open\t", u"完second\tr2"}));
    EXPECT_EQ(RowTexts()[0], "first");
    EXPECT_EQ(RowTexts()[2], "");
    EXPECT_EQ(dlg->Rows().CurrentRow(), 2) << "typing goes on in the same row";
    EXPECT_TRUE(prompts.dialogs.empty()) << "open tasks remain";

    Click(ctl::kSideB);
    ExpectSideB(true);
    EXPECT_EQ(dlg->Control(ctl::kTitle)->property("text").toString(), "実行日未定のタスク");
    // The file order is done, open, done, but the open task is shown first, followed by the done
    // ones in file order.
    EXPECT_EQ(RowTexts(), (std::vector<QString> {"undated open", "undated done", "second", "", "", "", "", "", "", ""}));
    EXPECT_TRUE(Check(2)->isChecked());
    if (const char* dir = std::getenv("MIRELAN_PICTURES")) dlg->grab().save(QString::fromLocal8Bit(dir) + "/side-b.png");

    // "明日へ" is out of reach on Side B, also with Alt held.
    HoldAlt();
    // A current row is set so that the refusal below can only come from the side, not from a lack
    // of a task.
    MakeCurrent(0);
    const std::string before = tmp.Snapshot();
    // Called directly because the button is disabled on Side B and a click would not get through.
    dlg->Moves().OnCarryForward();
    EXPECT_EQ(tmp.Snapshot(), before);
    EXPECT_TRUE(prompts.dialogs.empty());

    Click(ctl::kSideA);
    ExpectSideB(false);
    EXPECT_EQ(dlg->Control(ctl::kTitle)->property("text").toString(), "今日のタスク");
    EXPECT_EQ(RowTexts()[1], "third");
}

TEST_F(MovesTest, OnlyTaskOfADaySentToSideBDeletesTheDayFileAndCongratulates)
{
    StartOn({2026, 12, 13}, {u"未only\tmemo"});
    Click(ctl::kMoveOtherSide);
    // Taking out the last record removes the day file instead of leaving an empty one.
    EXPECT_FALSE(tmp.Exists(kTodayFile));
    EXPECT_EQ(tmp.Read(kSideBPath), Line("YYYYMMDD", u"未only\tmemo"));
    EXPECT_EQ(prompts.dialogs, (std::vector<QString> {"CDoneDlg"}));
}

TEST_F(MovesTest, SideBTakesATaskUpToThirtyLinesLoadable)
{
    struct Case {
        const char* name;
        std::string sideB;
        bool taken;
    };
    // The limit is on lines, not on records: the third case has 29 records, but with the empty
    // line it already fills the 30 that are read.
    const Case cases[] = {
        {"29 records", Lines("YYYYMMDD", Numbered(29)), true},
        {"30 records", Lines("YYYYMMDD", Numbered(30)), false},
        // The load reads 30 lines: a record after them would be lost at the
        // next save of Side B.
        {"29 records after an empty line", "\n" + Lines("YYYYMMDD", Numbered(29)), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Overwrites the file left by the case before, and has to precede the start of the window.
        tmp.Write(kSideBPath, c.sideB);
        StartOn({2026, 12, 13}, {u"未move me\t", u"未stay\t"});
        Click(ctl::kMoveOtherSide);
        if (c.taken) {
            // An accepted record is appended to the very bytes that were there.
            EXPECT_EQ(tmp.Read(kSideBPath), c.sideB + Line("YYYYMMDD", u"未move me\t"));
            EXPECT_EQ(TodayFile(), DayRecord(u"未stay\t"));
        } else {
            EXPECT_EQ(LastBox(), "Ｂの予定件数が３０あります。\n追加できません。");
            EXPECT_EQ(prompts.asked.back().buttons, PromptButtons::Ok);
            EXPECT_EQ(tmp.Read(kSideBPath), c.sideB);
            EXPECT_EQ(TodayFile(), DayRecord(u"未move me\t") + DayRecord(u"未stay\t"));
            EXPECT_EQ(Text(0)->text(), "move me");
        }
        // Closes this case's window. The framework calls TearDown once more after the test body,
        // so it must cope with a window that is already gone.
        TearDown();
        // The recorded boxes would otherwise carry over, and the next case would find old ones
        // among its own.
        prompts = FakePrompts {};
    }
}

TEST_F(MovesTest, SideAButtonSendsToTheDayShownLastNotToday)
{
    tmp.Write(kSideBPath, Lines("YYYYMMDD", {u"未undated\tnote"}));
    StartOn({2026, 12, 13}, {u"未day task\t"});
    Click(ctl::kSideB);
    // The clock now says the 14th while the day shown before Side B is still the 13th, so the
    // destination tells which of the two is used.
    clock.today = {2026, 12, 14};  // midnight passed while the window was open
    MakeCurrent(0);
    Click(ctl::kMoveOtherSide);

    EXPECT_EQ(prompts.asked.back().text, "この項目を\n2026年12月13日に送ります。");
    EXPECT_EQ(TodayFile(), DayRecord(u"未day task\t") + DayRecord(u"未undated\tnote"));
    EXPECT_FALSE(tmp.Exists(kSideBPath)) << "the last Side B task left";
    EXPECT_FALSE(tmp.Exists("TODO/todov20261214.txt"));
    EXPECT_TRUE(prompts.dialogs.empty()) << "no congratulation after a move from Side B";
    EXPECT_EQ(dlg->Control(ctl::kTitle)->property("text").toString(), "実行日未定のタスク");
    ExpectSideB(true);
}

TEST_F(MovesTest, SideAButtonRefusesAFullDay)
{
    tmp.Write(kSideBPath, Lines("YYYYMMDD", {u"未undated\t"}));
    StartOn({2026, 12, 13}, Numbered(30));
    Click(ctl::kSideB);
    MakeCurrent(0);
    // Taken after the switch to Side B, since a switch saves the list it leaves and could change
    // the folder by itself.
    const std::string before = tmp.Snapshot();
    Click(ctl::kMoveOtherSide);
    EXPECT_EQ(LastBox(), "この日の予定件数が３０あります。\n追加できません。");
    EXPECT_EQ(tmp.Snapshot(), before);
    EXPECT_EQ(Text(0)->text(), "undated");
}

TEST_F(MovesTest, SwitchingSidesSavesTheListInSlotOrder)
{
    StartOn({2026, 12, 13}, {u"完done\td", u"未open\to"});
    Type(Text(2), QStringLiteral("typed"));
    Click(ctl::kSideB);
    // The file had the done record first. Saving follows the rows instead: open, done, and then
    // the text typed into the first empty row, which gets an open mark and no remark.
    EXPECT_EQ(TodayFile(), DayRecord(u"未open\to") + DayRecord(u"完done\td") + DayRecord(u"未typed\t"));
    EXPECT_EQ(RowTexts()[0], "");
    Type(Text(0), QStringLiteral("undated"));
    Click(ctl::kSideA);
    EXPECT_EQ(tmp.Read(kSideBPath), Line("YYYYMMDD", u"未undated\t"));
    EXPECT_EQ(RowTexts()[0], "open");
}

TEST_F(MovesTest, AfterASideSwitchTypingGoesToTheLastRowButNeverPastTheFirstGap)
{
    struct Case {
        const char* name;
        int sideBTasks;  // on Side B before the switch
        int fromRow;     // the current row on Side A
        int expected;
    };
    // The expected row is the smaller of the old row and the number of tasks on Side B: min(1, 0)
    // = 0, min(5, 2) = 2, min(3, 5) = 3.
    const Case cases[] = {
        {"an empty Side B: row 1", 0, 1, 0},
        {"past the end of Side B's list: its first empty row", 2, 5, 2},
        {"within Side B's list: the same row", 5, 3, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleans up at the top of the loop, because the continue below would skip it at the end.
        // In the first case there is no window yet.
        TearDown();
        std::filesystem::remove_all(tmp.Path("TODO"));
        std::vector<std::u16string> sideB = Numbered(c.sideBTasks);
        if (c.sideBTasks > 0) tmp.Write(kSideBPath, Lines("YYYYMMDD", sideB));
        // Eight tasks fill rows 0 to 7, so each starting row in the table holds a task.
        StartOn({2026, 12, 13}, Numbered(8));
        MakeCurrent(c.fromRow);
        // The switch is made from the keyboard, through whichever widget has the focus, so focus
        // can be followed to the new side.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_B, Qt::ControlModifier);
        ExpectSideB(true);
        EXPECT_EQ(dlg->Rows().CurrentRow(), c.expected);
        EXPECT_EQ(QApplication::focusWidget(), Text(c.expected));
        // Here the row already holds a task, and typing would alter it rather than add one.
        if (c.expected < c.sideBTasks) continue;
        // What is typed now joins the list where it ends, with no gap above.
        Type(QApplication::focusWidget(), QStringLiteral("new"));
        Key(Qt::Key_Return);
        sideB.push_back(u"未new\t");
        EXPECT_EQ(tmp.Read(kSideBPath), Lines("YYYYMMDD", sideB));
    }
}

TEST_F(MovesTest, SideSwitchWhoseSaveFailsStaysOnItsSide)
{
    StartOn({2026, 12, 13}, {u"未keep\t"});
    // A folder under the file's name makes the save fail, even for a user whom file permissions
    // would not stop.
    std::filesystem::remove(tmp.Path(kTodayFile));
    tmp.MakeDir(kTodayFile);
    Click(ctl::kSideB);
    // This is the system's own wording for writing to a folder, so the box passes on the real
    // cause.
    EXPECT_TRUE(LastBox().contains("Is a directory")) << LastBox().toStdString();
    ExpectSideB(false);
    EXPECT_EQ(Text(0)->text(), "keep");
    EXPECT_FALSE(tmp.Exists(kSideBPath));
}

// ---- carry forward -----------------------------------------------------------

TEST_F(MovesTest, CarryForwardGoesToTheDayAfterTheCalendarPosition)
{
    struct Case {
        const char* name;
        Date from;
        Date to;
        const char* asked;
    };
    // Covers the ends of months and of the year. February shows the leap rule: the day after the
    // 28th is 1 March in 2027, but the 29th in 2028, which is divisible by four.
    const Case cases[] = {
        {"31 December", {2026, 12, 31}, {2027, 1, 1}, "この項目を\n2027年1月1日に送ります。"},
        {"28 February, common year", {2027, 2, 28}, {2027, 3, 1}, "この項目を\n2027年3月1日に送ります。"},
        {"28 February, leap year", {2028, 2, 28}, {2028, 2, 29}, "この項目を\n2028年2月29日に送ります。"},
        {"29 February", {2028, 2, 29}, {2028, 3, 1}, "この項目を\n2028年3月1日に送ります。"},
        {"30 April", {2027, 4, 30}, {2027, 5, 1}, "この項目を\n2027年5月1日に送ります。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartOn(c.from, {u"未carry me\tnote"});
        Click(ctl::kCarryForward);
        EXPECT_EQ(LastBox(), c.asked);
        // A missing target comes into being with the one carried record.
        EXPECT_EQ(tmp.Read(FileOf(c.to)), Line(FieldOf(c.to), u"未carry me\tnote"));
        EXPECT_FALSE(tmp.Exists(FileOf(c.from)));
        EXPECT_EQ(prompts.dialogs, (std::vector<QString> {"CDoneDlg"})) << "the list is empty now";
        EXPECT_EQ(RowTexts()[0], "");
        TearDown();
        prompts = FakePrompts {};
    }
}

TEST_F(MovesTest, CarryForwardAfterPagingGoesToTheSecondOfTheShownMonth)
{
    StartOn({2026, 12, 13}, {u"未go	", u"未stay	"});
    // Paging moves the calendar to 1 January 2027 but leaves the list of 13 December on display.
    // Source and destination therefore come from different dates: the task leaves December and
    // arrives on 2 January.
    Click(ctl::kNextMonth);
    MakeCurrent(0);
    Click(ctl::kCarryForward);
    EXPECT_EQ(LastBox(), "この項目を\n2027年1月2日に送ります。");
    EXPECT_EQ(tmp.Read("TODO/todov20270102.txt"), Line("20270102", u"未go\t"));
    EXPECT_EQ(TodayFile(), DayRecord(u"未stay\t")) << "the list of the displayed date gave the task";
    EXPECT_EQ(RowTexts()[0], "stay");
}

TEST_F(MovesTest, CarriedDoneTaskStaysDoneAfterTheTargetsRecords)
{
    const Date tomorrow {2026, 12, 14};
    tmp.Write(FileOf(tomorrow), Lines(FieldOf(tomorrow), {u"未already\t"}));
    StartOn({2026, 12, 13}, {u"未open\t", u"完finished\tok"});
    MakeCurrent(1);
    Click(ctl::kCarryForward);
    // The done mark travels with the record, which is placed after the target's own records and
    // not sorted among them.
    EXPECT_EQ(tmp.Read(FileOf(tomorrow)), Lines(FieldOf(tomorrow), {u"未already\t", u"完finished\tok"}));
    EXPECT_EQ(TodayFile(), DayRecord(u"未open\t"));
    // An open task is still left on the day, so it does not count as finished.
    EXPECT_TRUE(prompts.dialogs.empty());
    EXPECT_EQ(dlg->Rows().CurrentRow(), 1) << "typing goes on in the same row";
}

TEST_F(MovesTest, CarryForwardCountsOnlyTheTargetDaysRecords)
{
    const Date tomorrow {2026, 12, 14};
    struct Case {
        const char* name;
        std::string target;
        bool taken;
    };
    // A stray line counts towards the limit: 29 records and one such line make 30, which is
    // refused. The last case comes to 28 + 1 = 29 lines, so one more still fits.
    const Case cases[] = {
        {"29 records", Lines(FieldOf(tomorrow), Numbered(29)), true},
        {"30 records", Lines(FieldOf(tomorrow), Numbered(30)), false},
        {"30 done records", Lines(FieldOf(tomorrow), Numbered(30, u'完')), false},
        {"29 records and a stray line", Lines(FieldOf(tomorrow), Numbered(29)) + "daily\n", false},
        {"29 records and one of another date", Lines(FieldOf(tomorrow), Numbered(28)) + Line("20261201", u"未x\t"),
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tmp.Write(FileOf(tomorrow), c.target);
        StartOn({2026, 12, 13}, {u"未go\t", u"未stay\t"});
        Click(ctl::kCarryForward);
        if (c.taken) {
            // Lines that are not records of that day stay untouched in front of the new one.
            EXPECT_EQ(tmp.Read(FileOf(tomorrow)), c.target + Line(FieldOf(tomorrow), u"未go\t"));
            EXPECT_EQ(TodayFile(), DayRecord(u"未stay\t"));
        } else {
            EXPECT_EQ(LastBox(), "明日の予定件数が３０あります。\n追加できません。");
            EXPECT_EQ(tmp.Read(FileOf(tomorrow)), c.target);
            EXPECT_EQ(TodayFile(), DayRecord(u"未go\t") + DayRecord(u"未stay\t"));
        }
        TearDown();
        prompts = FakePrompts {};
    }
}

TEST_F(MovesTest, CarriedRowTextArrivesCutToTheRowLimits)
{
    StartOn({2026, 12, 13}, {u"未short\t"});
    // Both texts are too long on purpose: of 120 characters 99 are kept, and of the remark's 25
    // only 19. The mark in front is not part of the 99.
    Text(0)->setText(QString(120, QChar(u'長')));
    Remark(0)->setText(QString(25, QChar(u'備')));
    Click(ctl::kCarryForward);
    EXPECT_EQ(tmp.Read("TODO/todov20261214.txt"),
              Line("20261214", u"未" + std::u16string(99, u'長') + u"\t" + std::u16string(19, u'備')));
}

TEST_F(MovesTest, PastedLinesArriveAsOneRecord)
{
    StartOn({2026, 12, 13}, {u"未x\t"});
    // A line feed ends a record and a tab divides task from remark, so either one left in the text
    // would break the record apart. Both arrive as spaces.
    Text(0)->setText(QStringLiteral("first\nsecond\tthird"));
    Click(ctl::kMoveOtherSide);
    EXPECT_EQ(tmp.Read(kSideBPath), Line("YYYYMMDD", u"未first second third\t"));
}

TEST_F(MovesTest, CancelOrNoTaskChangesNothing)
{
    struct Case {
        const char* name;
        bool alt;
        int dialogResult;
        // Scripted answers for the boxes. With none given, the fake lets a move go ahead, as the
        // other tests rely on.
        std::deque<PromptAnswer> answers;
        bool noCurrentRow;
        // Number of boxes expected, not counting dialogs, which are recorded separately.
        size_t boxes;
    };
    const Case cases[] = {
        {"Cancel in the confirmation", false, QDialog::Accepted, {PromptAnswer::Cancel}, false, 1},
        {"Cancel in the date dialog", true, QDialog::Rejected, {}, false, 0},
        {"Alt with no current row", true, QDialog::Accepted, {}, true, 0},
        {"no current row", false, QDialog::Accepted, {}, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartOn({2026, 12, 13}, {u"未a\t", u"未b\t"});
        if (c.alt) HoldAlt();
        // Scrolling with the button leaves no row current, and that is the state these cases need.
        if (c.noCurrentRow) Click(ctl::kScrollDown);
        prompts.answers = c.answers;
        prompts.onDialog = [&](QDialog&) { return c.dialogResult; };
        const std::string before = tmp.Snapshot();
        Click(ctl::kCarryForward);
        EXPECT_EQ(tmp.Snapshot(), before);
        EXPECT_EQ(prompts.asked.size(), c.boxes);
        // With Alt held the date dialog opens even when no row is current; the missing task ends
        // the move only afterwards, without a box.
        EXPECT_EQ(prompts.dialogs, c.alt ? std::vector<QString> {"CMoveDateDlg"} : std::vector<QString> {});
        // After scrolling, the first row no longer needs to show the first task, so it is compared
        // only in the other cases.
        if (!c.noCurrentRow) {
            EXPECT_EQ(Text(0)->text(), "a");
        }
        TearDown();
        prompts = FakePrompts {};
    }
}

TEST_F(MovesTest, DateDialogChoosesTheDestination)
{
    struct Case {
        const char* name;
        std::function<void(CMoveDateDlg&)> act;
        Date to;
    };
    // Builds an action that clicks the arrow button with the given object name a number of times.
    // The inner function copies both arguments, because it runs long after this call has returned.
    auto spin = [](const char* arrow, int times) {
        return [=](CMoveDateDlg& d) {
            for (int i = 0; i < times; ++i) d.Control(CMoveDateDlg::kSpin)->findChild<QToolButton*>(arrow)->click();
        };
    };
    // The dialog opens on the 14th, the day after the shown one. Three steps up give the 17th, two
    // up and one down the 15th, and four steps down the list its fifth entry, the 18th.
    const Case cases[] = {
        {"untouched: the next day", [](CMoveDateDlg&) {}, {2026, 12, 14}},
        {"spin up three days", spin("up", 3), {2026, 12, 17}},
        {"spin up then down", [&](CMoveDateDlg& d) { spin("up", 2)(d); spin("down", 1)(d); }, {2026, 12, 15}},
        {"list: the fifth entry",
         [](CMoveDateDlg& d) {
             // It opens on its first entry, the day the text holds.
             auto* list = qobject_cast<QComboBox*>(d.Control(CMoveDateDlg::kList));
             for (int i = 0; i < 4; ++i) QTest::keyClick(list, Qt::Key_Down);
         },
         {2026, 12, 18}},
        {"typed date", [](CMoveDateDlg& d) { qobject_cast<QLineEdit*>(d.Control(CMoveDateDlg::kDateText))->setText("2027/03/05"); },
         {2027, 3, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartOn({2026, 12, 13}, {u"未go\t", u"未stay\t"});
        HoldAlt();
        // Runs in place of a user while the dialog is up, and its return value is taken as the
        // dialog's result. The plain cast holds because a second task stays on the day, so no
        // congratulation dialog comes through here.
        prompts.onDialog = [&](QDialog& dialog) {
            auto& d = static_cast<CMoveDateDlg&>(dialog);
            c.act(d);
            qobject_cast<QPushButton*>(d.Control(CMoveDateDlg::kOk))->click();
            return d.result();
        };
        Click(ctl::kCarryForward);
        // The message shows month and day without padding, unlike the file name: 3月5日 against
        // 0305.
        EXPECT_EQ(LastBox(), QStringLiteral("この項目を\n%1年%2月%3日に送ります。").arg(c.to.year).arg(c.to.month).arg(c.to.day));
        EXPECT_EQ(tmp.Read(FileOf(c.to)), Line(FieldOf(c.to), u"未go\t"));
        EXPECT_EQ(TodayFile(), DayRecord(u"未stay\t"));
        TearDown();
        prompts = FakePrompts {};
    }
}

TEST_F(MovesTest, DateDialogKeepsABadDateOpenAndRefusesTheShownDay)
{
    StartOn({2026, 12, 13}, {u"未go\t"});
    HoldAlt();
    std::vector<bool> acceptedAfter;
    prompts.onDialog = [&](QDialog& dialog) {
        auto& d = static_cast<CMoveDateDlg&>(dialog);
        auto* text = qobject_cast<QLineEdit*>(d.Control(CMoveDateDlg::kDateText));
        auto* ok = qobject_cast<QPushButton*>(d.Control(CMoveDateDlg::kOk));
        // In order: a day that does not exist, no date at all, a year above the range, a year
        // below it, and the valid date of the list on display.
        for (const char* typed : {"2027/02/29", "tomorrow", "10000/01/01", "0999/12/31", "2026/12/13"}) {
            text->setText(QString::fromUtf8(typed));
            ok->click();
            acceptedAfter.push_back(d.result() == QDialog::Accepted);
        }
        return d.result();
    };
    const std::string before = tmp.Snapshot();
    Click(ctl::kCarryForward);
    // The dialog judges only whether the date is usable, so it accepts the shown day; that one is
    // turned down later, by the move itself.
    EXPECT_EQ(acceptedAfter, (std::vector<bool> {false, false, false, false, true}));
    // Four boxes for the four bad dates, and two more once the dialog has closed, the last being
    // the refusal.
    ASSERT_EQ(prompts.asked.size(), 6u);
    EXPECT_TRUE(prompts.asked[0].text.contains("2027/02/29")) << prompts.asked[0].text.toStdString();
    EXPECT_EQ(prompts.asked[2].text, "1000年から9999年までの日付を指定してください。");
    EXPECT_EQ(prompts.asked[3].text, "1000年から9999年までの日付を指定してください。");
    // Today's own file: the take-out would save it without the task.
    EXPECT_EQ(prompts.asked[5].text, "この項目はすでにこの日の予定です。");
    EXPECT_EQ(tmp.Snapshot(), before);
}

TEST_F(MovesTest, CarryKeepsToTheYearsADayFileCanName)
{
    struct Case {
        const char* name;
        Date from;
        bool alt;
        std::optional<Date> to;  // none: refused, nothing changes
        const char* says;
    };
    // File names have room for a four-digit year, so 9999-12-31 is the last day a task can go to.
    // The button and the dialog refuse the next day with different messages.
    const Case cases[] = {
        {"the dialog accepts the day it opens on after 2050", {2050, 12, 31}, true, Date {2051, 1, 1}, ""},
        {"the button past 9999", {9999, 12, 31}, false, std::nullopt, "10000年1月1日には送れません。"},
        {"the dialog past 9999", {9999, 12, 31}, true, std::nullopt, "1000年から9999年までの日付を指定してください。"},
        {"the dialog near the end lists no later day", {9999, 12, 25}, true, Date {9999, 12, 26}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartOn(c.from, {u"未go\t"});
        if (c.alt) HoldAlt();
        // Keeps its value of -1 if the date dialog never opens, as with the plain button.
        int listed = -1;
        prompts.onDialog = [&](QDialog& dialog) {
            // A checked cast is needed here: the day holds a single task, so a successful move
            // also brings up the congratulation dialog.
            auto* ask = qobject_cast<CMoveDateDlg*>(&dialog);
            if (!ask) return int(QDialog::Accepted);  // the congratulation on the emptied day
            auto& d = *ask;
            listed = qobject_cast<QComboBox*>(d.Control(CMoveDateDlg::kList))->count();
            qobject_cast<QPushButton*>(d.Control(CMoveDateDlg::kOk))->click();
            return d.result();
        };
        const std::string before = tmp.Snapshot();
        Click(ctl::kCarryForward);
        if (c.to) {
            EXPECT_EQ(tmp.Read(FileOf(*c.to)), Line(FieldOf(*c.to), u"未go\t"));
            EXPECT_FALSE(tmp.Exists(FileOf(c.from)));
        } else {
            // Only the start is compared, because the message may go on after it.
            EXPECT_TRUE(LastBox().startsWith(QString::fromUtf8(c.says))) << LastBox().toStdString();
            EXPECT_EQ(tmp.Snapshot(), before);
        }
        if (c.from == Date {9999, 12, 25}) {
            // From 26 to 31 December are six days, and the list must not run into the year 10000.
            EXPECT_EQ(listed, 6) << "the list stops at 9999-12-31";
        }
        TearDown();
        prompts = FakePrompts {};
    }
}

// ---- failures ----------------------------------------------------------------

TEST_F(MovesTest, FailedAppendLosesNothing)
{
    struct Case {
        const char* name;
        const char* blocked;  // a folder where the target file should be
        int button;
    };
    // Both moves write to the target first, so a target that cannot be written has to stop them
    // before the task leaves its list.
    const Case cases[] = {
        {"to Side B", kSideBPath, ctl::kMoveOtherSide},
        {"to tomorrow", "TODO/todov20261214.txt", ctl::kCarryForward},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tmp.MakeDir(c.blocked);
        StartOn({2026, 12, 13}, {u"未go\tr", u"未stay\t"});
        const std::string before = tmp.Snapshot();
        Click(c.button);
        // The confirmation comes first and the error second.
        ASSERT_EQ(prompts.asked.size(), 2u);
        EXPECT_TRUE(LastBox().contains(QString::fromStdString(tmp.Path(c.blocked)))) << LastBox().toStdString();
        EXPECT_EQ(tmp.Snapshot(), before);
        EXPECT_EQ(RowTexts()[0], "go");
        EXPECT_EQ(Remark(0)->text(), "r");
        // Closing saves the list, so the file check below shows that the window still held the
        // task and that nothing was written twice.
        dlg->OnCloseButton();
        EXPECT_EQ(TodayFile(), DayRecord(u"未go\tr") + DayRecord(u"未stay\t"));
        TearDown();
        prompts = FakePrompts {};
        // Removes the blocking folder as well, which would otherwise be there in the next case.
        std::filesystem::remove_all(tmp.Path("TODO"));
    }
}

TEST_F(MovesTest, FailedTakeOutPutsTheTargetBack)
{
    struct Case {
        const char* name;
        const char* target;
        const char* targetBefore;  // nullptr: no file
        int button;
    };
    // The target is written before the shown day is saved, so a failure in that second step has to
    // undo the first. An existing file gets its old bytes back; in the case with nullptr the new
    // file has to disappear again.
    const Case cases[] = {
        {"to an existing Side B", kSideBPath, "YYYYMMDD\x96\xA2old\t\n", ctl::kMoveOtherSide},
        {"to a missing Side B", kSideBPath, nullptr, ctl::kMoveOtherSide},
        {"to an existing next day", "TODO/todov20261214.txt", "20261214\x96\xA2old\t\n", ctl::kCarryForward},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.targetBefore) tmp.Write(c.target, c.targetBefore);
        StartOn({2026, 12, 13}, {u"未go\tr", u"未stay\t"});
        // The shown file can no longer be written: a folder took its name.
        std::filesystem::remove(tmp.Path(kTodayFile));
        // The window read its records at the start, so only the save after the take-out meets this
        // folder.
        tmp.MakeDir(kTodayFile);
        // Taken with the folder already in place, so the comparison covers just what the move
        // does.
        const std::string before = tmp.Snapshot();
        Click(c.button);
        EXPECT_TRUE(LastBox().contains("Is a directory")) << LastBox().toStdString();
        EXPECT_EQ(tmp.Snapshot(), before) << "the task is only in the shown list";
        EXPECT_EQ(RowTexts()[0], "go");
        // Looks at the task list behind the rows too: a row that still shows the text would not
        // prove that the task is going to be saved.
        EXPECT_EQ(dlg->Tasks().Slot(0).text, u"go");
        // Once the file can be written again, the task is saved where it was.
        std::filesystem::remove(tmp.Path(kTodayFile));
        dlg->OnCloseButton();
        EXPECT_EQ(TodayFile(), DayRecord(u"未go\tr") + DayRecord(u"未stay\t"));
        TearDown();
        prompts = FakePrompts {};
        std::filesystem::remove_all(tmp.Path("TODO"));
    }
}
