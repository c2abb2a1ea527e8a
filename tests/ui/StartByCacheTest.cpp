// A start that takes the data folder's other names from the cache instead of
// reading a folder of years of day files: the window shows exactly what a
// start that reads the folder shows, and a cache that says less than the
// folder holds is put right as soon as the folder is read after the frame.
#include <QElapsedTimer>
#include <QTest>

#include <sys/stat.h>

#include <algorithm>
#include <functional>
#include <optional>

#include "platform/CodePage.h"
#include "storage/StartListing.h"
#include "storage/StartNamesCache.h"
#include "support/ScopedEnv.h"
#include "support/StartCache.h"
#include "ui/MonthPane.h"
#include "ui/TaskDlgFixture.h"

using namespace mirelan;
using namespace mirelan::test;

namespace {

std::string Day(const char* date, const char16_t* task) { return date + EncodeCp932(task) + "\n"; }

class StartByCacheTest : public TaskDlgTest {
protected:
    TempRoot cacheHome;
    ScopedEnv env {{"XDG_CACHE_HOME", cacheHome.Dir()}};
    std::optional<StartListing> listing;

    struct Seen {
        std::array<std::uint8_t, MonthPane::kCells> marks {};
        std::vector<QString> rows;
        std::string folder;  // every file after the start's work
        size_t boxes = 0;
        bool operator==(const Seen&) const = default;
    };

    // Starts the window over `root` as the program does, its first frame
    // still to come; whether the start went by the cache in `byCache`.
    void StartOver(const TempRoot& root, bool* byCache)
    {
        listing.emplace(root.Dir());
        dlg = std::make_unique<CTaskDlg>(root.Root(), clock, prompts);
        dlg->Start().UseStartListing(*listing);
        dlg->OnInitDialog();
        *byCache = listing->FromCache();
    }

    Seen Look(const TempRoot& root) const
    {
        return {dlg->Month().m_cellHasDayFile, RowTexts(), root.Snapshot(), prompts.asked.size()};
    }

    int CellOfDay(int day) const
    {
        for (int i = 0; i < MonthPane::kCells; ++i)
            if (Cell(i)->text() == QString::number(day)) return i;
        return -1;
    }

    // The holiday file a first start writes, for folders that are to show no
    // change from their cache's on.
    std::string HolidayFile()
    {
        TempRoot first;
        bool byCache = false;
        StartOver(first, &byCache);
        End();
        return first.Read("TODO/holiday.txt");
    }

    void End()
    {
        dlg.reset();
        listing.reset();
        prompts.asked.clear();
    }
};

}  // namespace

TEST_F(StartByCacheTest, ShowsTheMarksSpellingsAndCopiesOfAFullRead)
{
    struct Case {
        const char* what;
        std::vector<std::pair<const char*, std::string>> files;
    } cases[] = {
        {"today's list with a copy, days in other spellings",
         {{"TODO/todov20261213.txt", Day("20261213", u"未mine\t")},
          {"TODO/todov20261213 (conflicted copy 2026-12-13 101500).txt", Day("20261213", u"未theirs\t")},
          {"TODO/TODOV20261210.TXT", Day("20261210", u"未upper\t")},
          {"TODO/Todov20261201.txt", Day("20261201", u"未mixed\t")},
          {"TODO/todov20261202.txt", Day("20261202", u"未plain\t")},
          {"TODO/todov20270105.txt", Day("20270105", u"未next month\t")},
          {"TODO/todow.txt", Day("YYYYMMDD", u"未side b\t")}}},
        {"today's list itself in capitals, its copy in another case",
         {{"TODO/TODOV20261213.TXT", Day("20261213", u"未shouting\t")},
          {"TODO/todov20261213.sync-conflict-20261213-101500-ABCD123.txt", Day("20261213", u"未synced\t")},
          {"TODO/todov20261212.txt", Day("20261212", u"未yesterday\t")},
          {"TODO/todov20261213.txt.tmp", "half"}}},
    };
    const std::string holidays = HolidayFile();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempRoot read, cached;
        for (const auto& [name, bytes] : c.files) read.Write(name, bytes), cached.Write(name, bytes);
        read.Write("TODO/holiday.txt", holidays), cached.Write("TODO/holiday.txt", holidays);
        ASSERT_TRUE(WriteStartCache(cached.Dir()));

        // What the window shows at its first frame, and once its work is done.
        auto run = [this](const TempRoot& root, bool expectCache) {
            bool byCache = !expectCache;
            StartOver(root, &byCache);
            EXPECT_EQ(byCache, expectCache);
            std::pair<Seen, Seen> seen {Look(root), {}};
            dlg->Start().FinishStartWork();
            seen.second = Look(root);
            End();
            return seen;
        };
        const auto [atFrameRead, afterRead] = run(read, false);
        const auto [atFrameCached, afterCached] = run(cached, true);

        // The same files by the same names, in folders of their own.
        EXPECT_EQ(atFrameCached.marks, atFrameRead.marks);
        EXPECT_EQ(atFrameCached.rows, atFrameRead.rows);
        EXPECT_EQ(atFrameCached.boxes, atFrameRead.boxes);
        EXPECT_EQ(afterCached, afterRead);
    }
}

TEST_F(StartByCacheTest, AFolderChangedSinceTheCacheIsReadBeforeTheFrame)
{
    tmp.Write(kTodayFile, Day("20261213", u"未mine\t"));
    ASSERT_TRUE(WriteStartCache(tmp.Dir()));
    // The sync tool brings a copy and another spelling of a day: the folder's
    // times no longer match the cache's.
    tmp.Write("TODO/todov20261213 (conflicted copy 2026-12-13 101500).txt", Day("20261213", u"未theirs\t"));
    tmp.Write("TODO/TODOV20261210.TXT", Day("20261210", u"未upper\t"));
    bool byCache = true;
    StartOver(tmp, &byCache);
    EXPECT_FALSE(byCache);
    EXPECT_EQ(RowTexts()[0], "mine");
    EXPECT_EQ(RowTexts()[1], "theirs");
    EXPECT_EQ(dlg->Month().m_cellHasDayFile[static_cast<size_t>(CellOfDay(10))], 1);
    End();
}

TEST_F(StartByCacheTest, ACacheThatSaysLessIsPutRightOnceTheFolderIsRead)
{
    tmp.Write("TODO/holiday.txt", HolidayFile());
    tmp.Write(kTodayFile, Day("20261213", u"未mine\t"));
    tmp.Write("TODO/todov20261213 (conflicted copy 2026-12-13 101500).txt", Day("20261213", u"未theirs\t"));
    tmp.Write("TODO/TODOV20261210.TXT", Day("20261210", u"未upper\t"));
    // Never written so by the program; as if a name had gone missing.
    ASSERT_TRUE(WriteStartCache(tmp.Dir(), [](const std::string& name) { return name != "holiday.txt"; }));
    bool byCache = false;
    StartOver(tmp, &byCache);
    ASSERT_TRUE(byCache);
    EXPECT_EQ(dlg->Month().m_cellHasDayFile[static_cast<size_t>(CellOfDay(10))], 0);
    // Put right after the frame, by the event loop as in the program.
    QElapsedTimer waited;
    waited.start();
    while (!dlg->Start().StartWorkDone() && waited.elapsed() < 10000) QTest::qWait(1);
    ASSERT_TRUE(dlg->Start().StartWorkDone());
    EXPECT_EQ(dlg->Month().m_cellHasDayFile[static_cast<size_t>(CellOfDay(10))], 1);
    EXPECT_EQ(RowTexts()[0], "mine");
    EXPECT_EQ(RowTexts()[1], "theirs");
    EXPECT_EQ(TodayFile(), Day("20261213", u"未mine\t") + Day("20261213", u"未theirs\t"));
    End();
}
