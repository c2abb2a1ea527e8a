/*
 * Checks how a task list is built from raw records, filled by hand, written back as text and
 * divided into pages. Records go in through Build and single tasks through Store; the results are
 * read from the slots or from FileText. Small helpers make records from literal lines and flatten
 * a list into strings, so that a whole list is compared at once. Slot indexes count from 0, page
 * starts from 1.
 */
#include <gtest/gtest.h>

#include "values/TaskList.h"

using namespace mirelan;

namespace {

RawRecordList Records(std::initializer_list<std::u16string> lines)
{
    RawRecordList raw;
    raw.Clear();
    for (const auto& l : lines) raw.Add(l);
    return raw;
}

std::vector<std::u16string> Texts(const TaskList& list)
{
    std::vector<std::u16string> texts;
    for (int i = 0; i < TaskList::kSlots; ++i)
        if (list.Slot(i).IsTask()) texts.push_back(list.Slot(i).status + list.Slot(i).text + u"|" + list.Slot(i).remark);
    return texts;
}

// Fills the slots from 0 without gaps. Even the 30th text stays a distinct printable one, as 'a'
// plus 29 is '~'.
TaskList ListWith(int tasks)
{
    TaskList list;
    for (int i = 0; i < tasks; ++i) list.Store(i, false, u"t" + std::u16string(1, static_cast<char16_t>(u'a' + i)), u"");
    return list;
}

}  // namespace

// Open tasks come first and done ones after, each group in file order: B, D, then A, C. The mark
// must follow eight characters of date, so "daily未E" is dropped, as is the unknown mark x. A
// record without TAB is still a task, with an empty remark.
TEST(TaskList, BuildPutsOpenTasksFirstAndDropsWhatIsNoTask)
{
    TaskList list;
    list.Build(Records({
        u"20011105完A\ta",
        u"20011105未B\tb",
        u"",  // takes a line, shows nothing
        u"daily未E\te",
        u"20011105完C",
        u"20011105xF\tf",
        u"20011105未D\td",
    }));
    EXPECT_EQ(Texts(list), (std::vector<std::u16string> {u"未B|b", u"未D|d", u"完A|a", u"完C|"}));
    for (int i = 4; i < TaskList::kSlots; ++i) EXPECT_TRUE(list.Slot(i).status.empty());
}

// Slot 1 has a remark but no text, so it is no task and its remark is not written. An empty remark
// still gets its TAB.
TEST(TaskList, FileTextWritesOneRecordPerTaskInSlotOrder)
{
    TaskList list;
    list.Store(0, false, u"one", u"r1");
    list.Store(1, true, u"", u"lost remark");
    list.Store(2, true, u"three", u"");
    EXPECT_EQ(list.FileText(u"20011105"), u"20011105未one\tr1\n20011105完three\t\n");
    EXPECT_EQ(TaskList().FileText(u"YYYYMMDD"), u"");
}

TEST(TaskList, StoreCutsTextAndRemarkToTheRowLimits)
{
    TaskList list;
    list.Store(5, false, std::u16string(120, u'あ'), std::u16string(25, u'い'));
    EXPECT_EQ(list.Slot(5).text, std::u16string(99, u'あ'));
    EXPECT_EQ(list.Slot(5).remark, std::u16string(19, u'い'));
}

TEST(TaskList, SlotsAndRecordsHoldNoLineBreakOrTab)
{
    TaskList list;
    // Made one-line first, then cut: the cut counts what is kept.
    list.Store(0, false, std::u16string(98, u'あ') + u"\r\n\r\nz", u"a\tb");
    EXPECT_EQ(list.Slot(0).text, std::u16string(98, u'あ') + u" ");
    EXPECT_EQ(list.Slot(0).remark, u"a b");

    // A hand-edited record may carry a second TAB in its remark; the save
    // writes it back with one.
    list.Build(Records({u"20011105未text\tre\tmark"}));
    EXPECT_EQ(list.Slot(0).remark, u"re\tmark");
    EXPECT_EQ(list.FileText(u"20011105"), u"20011105未text\tre mark\n");
}

TEST(TaskList, AllDoneIsJudgedOnTasksOnly)
{
    TaskList list;
    EXPECT_FALSE(list.AnyOpen()) << "an empty list has no open task";
    list.Store(0, true, u"done", u"");
    list.Store(1, false, u"", u"");  // an open mark without text is no task
    EXPECT_FALSE(list.AnyOpen());
    list.Store(2, false, u"open", u"");
    EXPECT_TRUE(list.AnyOpen());
}

// Only year, month and day together make it today: the same day in 2025 gets the dated title,
// which shows no year. Side B ignores the date.
TEST(TaskList, TitleFollowsSideAndCalendarPosition)
{
    const Date today {2026, 12, 13};
    EXPECT_EQ(TaskListTitle(false, today, 2026, 12, 13), u"今日のタスク");
    EXPECT_EQ(TaskListTitle(false, today, 2001, 3, 5), u"3月5日のタスク");
    EXPECT_EQ(TaskListTitle(false, today, 2025, 12, 13), u"12月13日のタスク");
    EXPECT_EQ(TaskListTitle(true, today, 2026, 12, 13), u"実行日未定のタスク");
}

TEST(TaskList, PagesAndMarkers)
{
    struct Page {
        int first, next, prev;
    };
    // Both functions stop at the ends: page 1 is its own previous page and page 21 its own next.
    for (const Page& p : {Page {1, 11, 1}, Page {11, 21, 1}, Page {21, 21, 11}}) {
        SCOPED_TRACE(p.first);
        EXPECT_EQ(NextPageStart(p.first), p.next);
        EXPECT_EQ(PrevPageStart(p.first), p.prev);
    }

    struct Case {
        const char* name;
        int tasks;
        int first;
        bool above, below;
    };
    const Case cases[] = {
        {"10 tasks fit one page", 10, 1, false, false},
        {"11 tasks", 11, 1, false, true},
        {"12 tasks, second page", 12, 11, true, false},
        {"12 tasks, third page", 12, 21, true, false},
        {"empty list", 0, 1, false, false},
        {"full list, middle page", 30, 11, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TaskList list = ListWith(c.tasks);
        EXPECT_EQ(ShowsMoreAbove(list, c.first), c.above);
        EXPECT_EQ(ShowsMoreBelow(list, c.first), c.below);
    }
    // On the last page the marker above looks at slots 1 to 11 only.
    TaskList gap;
    // Index 14 is slot 15 as the pages count, and index 10 is slot 11, the last one the marker
    // looks at from page 21.
    gap.Store(14, false, u"only slot 15", u"");
    EXPECT_FALSE(ShowsMoreAbove(gap, 21));
    gap.Store(10, false, u"slot 11", u"");
    EXPECT_TRUE(ShowsMoreAbove(gap, 21));
}
