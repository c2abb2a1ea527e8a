// What the start leaves until the window is drawn (old day files, the other
// lists' conflict copies, stale temporary files) against what the user does
// meanwhile: a list the user opens is neither deleted nor merged into under
// the window, and "CLOSE" saves and ends at once, the work wherever it stands.
#include <QApplication>
#include <QElapsedTimer>
#include <QTest>

#include "platform/CodePage.h"
#include "ui/TaskDlgFixture.h"

using namespace mirelan;
using namespace mirelan::test;

namespace {

constexpr char kYesterday[] = "TODO/todov20261212.txt";
constexpr char kDayBefore[] = "TODO/todov20261211.txt";

// The window started as the program starts it, with nothing of the event
// loop run yet: the first frame is still to come.
class StartWorkTest : public TaskDlgTest {
protected:
    void StartUnwaited()
    {
        dlg = std::make_unique<CTaskDlg>(tmp.Root(), clock, prompts);
        dlg->OnInitDialog();
    }

    int CellOfDay(int day) const
    {
        for (int i = 0; i < 42; ++i)
            if (Cell(i)->text() == QString::number(day)) return i;
        return -1;
    }

    bool WaitForStartWork()
    {
        QElapsedTimer waited;
        waited.start();
        while (!dlg->Start().StartWorkDone() && waited.elapsed() < 10000) QTest::qWait(1);
        return dlg->Start().StartWorkDone();
    }
};

}  // namespace

TEST_F(StartWorkTest, ADayOpenedBeforeTheSweepReachesItStaysAndTheOthersGo)
{
    // "１日（昨日のデータは削除）": yesterday's and older finished days go.
    tmp.Write("TODO/todoini.txt", EncodeCp932(u"１日（昨日のデータは削除）"));
    tmp.Write(kTodayFile, DayRecord(u"未today\t"));
    tmp.Write(kYesterday, "20261212" + EncodeCp932(u"完yesterday\t") + "\n");
    tmp.Write(kDayBefore, "20261211" + EncodeCp932(u"完older\t") + "\n");
    StartUnwaited();
    EXPECT_TRUE(tmp.Exists(kYesterday)) << "nothing goes before the first frame";
    ClickCell(CellOfDay(12));
    EXPECT_EQ(RowTexts()[0], "yesterday");
    ASSERT_TRUE(WaitForStartWork());
    EXPECT_TRUE(tmp.Exists(kYesterday)) << "the shown day is not deleted";
    EXPECT_FALSE(tmp.Exists(kDayBefore));
    EXPECT_TRUE(tmp.Exists(kTodayFile));
    // The shown day still saves into its own file.
    Text(1)->setText("new");
    QTest::mouseClick(Button(ctl::kClose), Qt::LeftButton);
    EXPECT_EQ(tmp.Read(kYesterday), "20261212" + EncodeCp932(u"完yesterday\t\n") + "20261212" + EncodeCp932(u"未new\t\n"));
}

TEST_F(StartWorkTest, CloseDuringTheSweepSavesAndEndsWithEveryFileWhole)
{
    tmp.Write("TODO/todoini.txt", EncodeCp932(u"１年間"));
    tmp.Write(kTodayFile, DayRecord(u"未today\t"));
    // Enough old finished days that the sweep takes many steps.
    constexpr int kOld = 1500;
    for (int n = 0; n < kOld; ++n) {
        char name[64];
        const int year = 2020 + n / 300, month = 1 + (n / 25) % 12, day = 1 + n % 25;
        std::snprintf(name, sizeof name, "TODO/todov%04d%02d%02d.txt", year, month, day);
        tmp.Write(name, std::string(name + 10, 8) + EncodeCp932(u"完done\t") + "\n");
    }
    StartUnwaited();
    // The first frame, and a step or two of the sweep.
    QTest::qWait(30);
    Text(1)->setText("typed");
    QElapsedTimer closing;
    closing.start();
    QTest::mouseClick(Button(ctl::kClose), Qt::LeftButton);
    EXPECT_LT(closing.elapsed(), 1000) << "CLOSE does not wait for the sweep";
    EXPECT_EQ(g_closing, 1);
    EXPECT_EQ(TodayFile(), DayRecord(u"未today\t") + DayRecord(u"未typed\t"));
    // Nothing more goes once the window is ending.
    const std::string after = tmp.Snapshot();
    QTest::qWait(100);
    EXPECT_EQ(tmp.Snapshot(), after);
    EXPECT_FALSE(dlg->Start().StartWorkDone());
}
