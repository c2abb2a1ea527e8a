// The window with a data folder kept in a file-sync tool: conflict copies are
// merged when the window starts and whenever it loads a list, and what could
// not be taken in is told once.
#include <QTest>

#include "platform/CodePage.h"
#include "ui/TaskDlgFixture.h"

using namespace mirelan;
using namespace mirelan::test;

namespace {

std::string Records(const char* date, const std::vector<std::u16string>& tasks)
{
    std::string bytes;
    for (const auto& t : tasks) bytes += date + EncodeCp932(t) + "\n";
    return bytes;
}

std::vector<std::u16string> Opens(const char16_t* prefix, int from, int to)
{
    std::vector<std::u16string> tasks;
    for (int i = from; i <= to; ++i) tasks.push_back(u"未" + std::u16string(prefix) + QString::number(i).toStdU16String() + u"\t");
    return tasks;
}

int BoxesSaying(const FakePrompts& prompts, const QString& part)
{
    int n = 0;
    for (const auto& box : prompts.asked) n += box.text.contains(part);
    return n;
}

}  // namespace

TEST_F(TaskDlgTest, StartUpShowsTodayWithItsCopyMergedAndTellsEachLeftoverOnce)
{
    tmp.Write(kTodayFile, Records("20261213", {u"未mine\t", u"未both\t"}));
    tmp.Write("TODO/todov20261213.sync-conflict-20261213-101500-ABCD123.txt",
              Records("20261213", {u"完both\t", u"未theirs\tnote"}));
    // Tomorrow is full: two of its copy's tasks wait there.
    auto full = Opens(u"t", 1, 29);
    tmp.Write("TODO/todov20261214.txt", Records("20261214", full));
    tmp.Write("TODO/todov20261214 (conflicted copy 2026-12-14 101500).txt",
              Records("20261214", {u"未c1\t", u"未c2\t", u"未c3\t"}));
    tmp.Write("TODO/theme (conflict).txt", "other theme\n");
    tmp.Write("TODO/theme.txt", "");
    Start();

    EXPECT_EQ(RowTexts(), (std::vector<QString> {"mine", "theirs", "both", "", "", "", "", "", "", ""}));
    EXPECT_TRUE(Check(2)->isChecked());
    EXPECT_EQ(TodayFile(), Records("20261213", {u"未mine\t", u"完both\t", u"未theirs\tnote"}));
    EXPECT_FALSE(tmp.Exists("TODO/todov20261213.sync-conflict-20261213-101500-ABCD123.txt"));
    EXPECT_EQ(tmp.Read("TODO/todov20261214 (conflicted copy 2026-12-14 101500).txt"),
              Records("20261214", {u"未c2\t", u"未c3\t"}));
    EXPECT_EQ(tmp.Read("TODO/theme (conflict).txt"), "other theme\n");
    ASSERT_EQ(prompts.asked.size(), 2u);
    EXPECT_EQ(BoxesSaying(prompts, "2026年12月14日"), 1);
    EXPECT_EQ(BoxesSaying(prompts, "2件"), 1);
    EXPECT_EQ(BoxesSaying(prompts, "theme (conflict).txt"), 1);

    // Tomorrow's list, shown: the copy is found again, and not told again.
    ClickCell(15);
    QTest::mouseClick(Button(ctl::kToday), Qt::LeftButton);
    EXPECT_EQ(prompts.asked.size(), 2u);
}

TEST_F(TaskDlgTest, CopyThatArrivesWhileOpenIsMergedAtTheNextLoad)
{
    StartWith({u"未mine\t"});
    // The sync tool drops a copy of today's list and of Side B while the
    // window shows today.
    tmp.Write("TODO/todov20261213 (Case Conflict).txt", Records("20261213", {u"未theirs\t"}));
    tmp.Write("TODO/todow.sync-conflict-20261213-101500-ABCD123.txt", Records("YYYYMMDD", {u"未undated\t"}));
    QTest::mouseClick(Widget(ctl::kSideB), Qt::LeftButton);
    EXPECT_EQ(RowTexts()[0], "undated");
    EXPECT_FALSE(tmp.Exists("TODO/todow.sync-conflict-20261213-101500-ABCD123.txt"));
    QTest::mouseClick(Widget(ctl::kSideA), Qt::LeftButton);
    EXPECT_EQ(RowTexts()[0], "mine");
    EXPECT_EQ(RowTexts()[1], "theirs");
    EXPECT_EQ(TodayFile(), Records("20261213", {u"未mine\t", u"未theirs\t"}));
    EXPECT_FALSE(tmp.Exists("TODO/todov20261213 (Case Conflict).txt"));
    EXPECT_TRUE(prompts.asked.empty());
}

TEST_F(TaskDlgTest, DamagedCopyIsToldOnceAndLeft)
{
    const std::string damaged = Records("20261213", {u"未good\t"}) + "20261213\x96\xA2\x81\xFF\n";
    tmp.Write("TODO/todov20261213 (conflict 1).txt", damaged);
    StartWith({u"未mine\t"});
    EXPECT_EQ(RowTexts()[1], "good");
    EXPECT_EQ(tmp.Read("TODO/todov20261213 (conflict 1).txt"), damaged);
    ASSERT_EQ(prompts.asked.size(), 1u);
    EXPECT_TRUE(prompts.asked[0].text.contains("todov20261213 (conflict 1).txt")) << prompts.asked[0].text.toStdString();
    QTest::mouseClick(Widget(ctl::kSideB), Qt::LeftButton);
    QTest::mouseClick(Widget(ctl::kSideA), Qt::LeftButton);
    EXPECT_EQ(prompts.asked.size(), 1u);
    EXPECT_EQ(TodayFile(), Records("20261213", {u"未mine\t", u"未good\t"}));
}

TEST_F(TaskDlgTest, AStartUpNoticeStandsOverTheDrawnWindowUnderTheProgramsName)
{
    tmp.Write(kTodayFile, Records("20261213", {u"未mine\t"}));
    tmp.Write("TODO/holiday.sync-conflict-20261214-101500-ABCD123.txt", "other holidays\n");
    // What lies under the box as it is asked: the window, laid out and
    // showing its list.
    bool windowUnder = false;
    prompts.onMessage = [&](const MessageRequest&) {
        windowUnder = dlg->isVisible() && Text(0)->isVisible() && Text(0)->text() == "mine" &&
                      Widget(ctl::kClose)->isVisible();
    };
    Start();
    ASSERT_EQ(prompts.asked.size(), 1u);
    EXPECT_TRUE(prompts.asked[0].text.contains("holiday.sync-conflict")) << prompts.asked[0].text.toStdString();
    EXPECT_EQ(prompts.asked[0].caption, "Mirelan");
    EXPECT_TRUE(windowUnder);
}
