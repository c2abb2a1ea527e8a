/*
 * Checks the search for tasks from the folding of single strings up to an index over a data
 * folder. FoldForMatch brings spellings to one form, TaskMatcher splits a query into words and
 * tests them against text and remark, and BookIndex loads the files and gives back positions in
 * its task list. In between stand the task numbers: TasksInFileOrder counts the tasks of a file,
 * and SlotOfTaskNumber leads from such a number to the slot that Build gives the task. Numbers
 * count from 1, slots from 0.
 */
#include <gtest/gtest.h>

#include "platform/CodePage.h"
#include "storage/BookSearch.h"
#include "storage/TaskFile.h"
#include "support/TempRoot.h"
#include "values/TaskMatch.h"

using namespace mirelan;

namespace {

RawRecordList Records(std::initializer_list<std::u16string> lines)
{
    RawRecordList raw;
    raw.Clear();
    for (const auto& l : lines) raw.Add(l);
    return raw;
}

}  // namespace

// Each row: two spellings a Japanese user takes for the same word, which must
// fold alike, or two that must stay apart.
TEST(TaskMatch, FoldMakesWhatReadsTheSameEqual)
{
    struct Case {
        const char* name;
        std::u16string a;
        std::u16string b;
        bool same;
    };
    // Folding can change the length: half-width ｶﾞ is two characters and must equal the single ガ.
    // A mark is joined only to a letter that has a voiced form, so ｱﾞ stays two characters. Size
    // is not folded, which keeps ッ and ツ apart.
    const Case cases[] = {
        {"ASCII letter case", u"Dentist APPOINTMENT", u"dentist appointment", true},
        {"full-width letters and digits", u"ＡＢＣ１２３ｘｙｚ", u"abc123XYZ", true},
        {"full-width signs", u"（株）＃１０％！", u"(株)#10%!", true},
        {"ideographic space", u"歯医者　予約", u"歯医者 予約", true},
        {"half-width katakana", u"ｶﾀｶﾅ", u"カタカナ", true},
        {"half-width voiced mark joins its letter", u"ｶﾞｽ", u"ガス", true},
        {"half-width semi-voiced mark joins its letter", u"ﾊﾟﾝ", u"パン", true},
        {"half-width ヴ", u"ｳﾞｧｲｵﾘﾝ", u"ヴァイオリン", true},
        {"half-width small kana and long vowel", u"ｺｰﾋｰﾁｹｯﾄ", u"コーヒーチケット", true},
        {"half-width punctuation", u"｢ﾒﾓ｣､ｵﾜﾘ｡･", u"「メモ」、オワリ。・", true},
        {"hiragana and katakana", u"かたかな", u"カタカナ", true},
        {"hiragana and half-width katakana", u"がす", u"ｶﾞｽ", true},
        {"combining voiced mark", u"か\u3099す", u"がす", true},
        {"voiced ワ and iteration marks", u"ﾜﾞヽヾ", u"ヷゝゞ", true},
        {"Greek and Cyrillic case", u"ΑΒΓ ЖЁ", u"αβγ жё", true},
        {"Roman numerals", u"Ⅲ期", u"ⅲ期", true},
        {"look-alikes a save writes", u"10〜20 −5 ¥100", u"10～20 －5 \\100", true},
        {"full-width yen", u"￥500", u"\\500", true},
        {"voiced and plain stay apart", u"ガス", u"カス", false},
        {"semi-voiced and voiced stay apart", u"パン", u"バン", false},
        {"a mark on a letter that takes none stays a mark", u"ｱﾞ", u"ア゛", true},
        {"kanji stay as they are", u"牛乳", u"午乳", false},
        {"small and large kana stay apart", u"ッ", u"ツ", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both sides are folded, so the table says which spellings are equal and leaves open which
        // form the fold settles on.
        const std::u16string a = FoldForMatch(c.a), b = FoldForMatch(c.b);
        EXPECT_EQ(a == b, c.same) << Utf8(a) << " / " << Utf8(b);
    }
}

// A word matches as part of a longer run, but has to lie within one field. "するtel" would be found
// if text and remark were simply joined, as the text ends in する and the remark is tel.
TEST(TaskMatch, EveryWordIsRequiredInTheTextOrTheRemark)
{
    struct Case {
        const char* name;
        std::u16string query;
        std::u16string text;
        std::u16string remark;
        bool matches;
    };
    const Case cases[] = {
        {"one word in the text", u"配管工", u"配管工に電話する", u"", true},
        {"one word in the remark", u"ＴＥＬ", u"配管工", u"tel 0120", true},
        {"two words, one in each", u"配管工 0120", u"配管工に電話する", u"0120-11", true},
        {"ideographic space between words", u"電話　配管工", u"配管工に電話する", u"", true},
        {"spaces around and between", u"  電話 \t 配管工\n", u"配管工に電話する", u"", true},
        {"one word missing", u"配管工 ガス", u"配管工に電話する", u"", false},
        {"a word across text and remark", u"するtel", u"配管工に電話する", u"tel", false},
        {"folded both ways", u"はいかんｺｳ", u"ハイカンコウ", u"", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TaskMatcher(c.query).Matches(c.text, c.remark), c.matches);
    }
    // A blank query has no words, and a plain check that every word is found would then be true
    // for each task; Matches must answer false instead.
    for (const std::u16string blank : {u"", u"   ", u"\u3000 \t"}) {
        EXPECT_TRUE(TaskMatcher(blank).Empty());
        EXPECT_FALSE(TaskMatcher(blank).Matches(u"any", u"thing")) << "a blank search finds nothing";
    }
}

// The number a search gives is the task's place in its file; the window finds
// the task again through the slot its build gives that number.
TEST(TaskMatch, NumbersFollowTheFileAndLeadToTheSlotTheWindowShows)
{
    // File order and slot order differ here: "done A" is task 1 in the file, but the list puts
    // open tasks before it. The lines that are no task get no number, so "open B" is task 2
    // although it stands on the third line.
    const RawRecordList raw = Records({
        u"20261213完done A\tra",
        u"daily 未not a task",
        u"20261213未open B\trb",
        u"20261213未\tno text: no task, still a slot",
        u"20261213完done C\t",
        u"20261213未open D\t",
    });
    const std::vector<TaskEntry> tasks = TasksInFileOrder(raw);
    std::vector<std::u16string> texts;
    for (const TaskEntry& t : tasks) texts.push_back(t.text);
    EXPECT_EQ(texts, (std::vector<std::u16string> {u"done A", u"open B", u"done C", u"open D"}));

    TaskList list;
    list.Build(raw);
    for (int number = 1; number <= static_cast<int>(tasks.size()); ++number) {
        SCOPED_TRACE(number);
        const int slot = SlotOfTaskNumber(raw, number);
        ASSERT_GE(slot, 0);
        EXPECT_EQ(list.Slot(slot).text, tasks[static_cast<size_t>(number - 1)].text);
        EXPECT_EQ(list.Slot(slot).remark, tasks[static_cast<size_t>(number - 1)].remark);
    }
    // Numbers outside 1 to 4 give -1, here the one just below and the one just above.
    EXPECT_EQ(SlotOfTaskNumber(raw, 0), -1);
    EXPECT_EQ(SlotOfTaskNumber(raw, 5), -1);
}

// The list shows 30 tasks, while the numbering runs on through the records beyond them. All 32 are
// open, so Build keeps their order and task 30 sits in slot 29.
TEST(TaskMatch, TasksPastTheShownOnesAreNumberedOnButHaveNoSlot)
{
    test::TempRoot tmp;
    std::string bytes;
    for (int i = 1; i <= 32; ++i) bytes += "20261213\x96\xA2t" + std::to_string(i) + "\t\n";  // 未
    tmp.Write("TODO/todov20261213.txt", bytes);
    TextFiles files(tmp.Root());
    RawRecordList raw;
    ReadRawRecords(files, "TODO\\todov20261213.txt", raw);
    const std::vector<TaskEntry> tasks = TasksInFileOrder(raw);
    ASSERT_EQ(tasks.size(), 32u);
    EXPECT_EQ(tasks[31].text, u"t32");
    EXPECT_EQ(SlotOfTaskNumber(raw, 30), 29);
    EXPECT_EQ(SlotOfTaskNumber(raw, 31), -1);
}

TEST(TaskMatch, TheIndexListsSideBFirstThenTheDaysNewestFirst)
{
    test::TempRoot tmp;
    // The literal is split after \xA2 because the a that follows would otherwise be read as one
    // more hex digit of the escape.
    tmp.Write("TODO/todov20250101.txt", "20250101\x96\xA2" "a old\t\n");
    tmp.Write("TODO/TODOV20261213.TXT", "20261213\x96\xA2" "a new\t\n");  // another spelling
    // Month 13 makes the name no date. Its text holds an a, so it would turn up in the searches
    // below if the file were taken in.
    tmp.Write("TODO/todov20261399.txt", "20261399\x96\xA2" "a no such day\t\n");
    tmp.Write("TODO/todow.txt", "YYYYMMDD\x8A\xAE" "a side b\t\n");
    // Find gives positions in Tasks(), not tasks, so they are looked up in the same index that was
    // searched.
    auto texts = [](const BookIndex& index, const std::vector<size_t>& found) {
        std::vector<std::u16string> out;
        for (size_t i : found) out.push_back(index.Tasks()[i].entry.text);
        return out;
    };
    BookIndex index;
    index.Load(tmp.Root(), {});
    EXPECT_EQ(texts(index, index.Find(TaskMatcher(u"A"))), (std::vector<std::u16string> {u"a side b", u"a new", u"a old"}));
    EXPECT_EQ(texts(index, index.Find(TaskMatcher(u"a"), BookScope::Status::Done)), (std::vector<std::u16string> {u"a side b"}));
    EXPECT_EQ(texts(index, index.Find(TaskMatcher(u"a"), BookScope::Status::Open)), (std::vector<std::u16string> {u"a new", u"a old"}));

    // A range from 1 January 2026 with an open end drops the 2025 file, and Side B too, which has
    // no date. Loading again replaces what the index held; otherwise "a new" would be found twice.
    index.Load(tmp.Root(), {Date {2026, 1, 1}, std::nullopt});
    EXPECT_EQ(texts(index, index.Find(TaskMatcher(u"a"))), (std::vector<std::u16string> {u"a new"})) << "a range leaves Side B out";
    EXPECT_TRUE(index.Problems().empty());
}
