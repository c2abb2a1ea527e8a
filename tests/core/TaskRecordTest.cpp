/*
 * Checks the layout of a task line in both directions. Reading, a RawRecordList cuts the line and
 * the GetRecord functions pick the fields by position: status at 8, text from 9, remark after the
 * first TAB or, without one, from 123. Writing, MakeRecord builds a line from free text. The
 * mapping between dates and day-file names is checked too.
 */
#include <gtest/gtest.h>

#include "storage/TaskFile.h"
#include "values/Date.h"
#include "values/TaskRecord.h"

using namespace mirelan;

namespace {

// Goes through RawRecordList so that the cases see a record already cut to its stored length; the
// copy outlives the local list.
RawRecord Record(const std::u16string& line)
{
    RawRecordList list;
    list.Add(line);
    return list.records[0];
}

}  // namespace

TEST(TaskRecord, FieldsAreReadFromTheirFixedPositions)
{
    const std::u16string longText(120, u'x');  // runs past position 122
    struct Case {
        const char* name;
        std::u16string line;
        std::u16string status, text, remark;
    };
    // The line in the sixth case has 8 + 1 + 120 + 4 = 133 characters, of which 131 are kept. Its
    // text fills positions 9 to 122 (114 characters) and its remark 123 to 130: six x and "ta".
    // The short line has nothing at position 8, so its status reads as one NUL, not as an empty
    // string.
    const Case cases[] = {
        {"plain record", u"20011105未買い物\t牛乳", u"未", u"買い物", u"牛乳"},
        {"done, empty remark", u"20011105完掃除\t", u"完", u"掃除", u""},
        {"no TAB: no remark", u"YYYYMMDD未text only", u"未", u"text only", u""},
        {"TAB inside the text splits it", u"20011105未a\tb\tc", u"未", u"a", u"b\tc"},
        {"empty text", u"20011105未\tnote", u"未", u"", u"note"},
        {"text past 122 without TAB", u"20011105未" + longText + u"tail",
         u"未", std::u16string(114, u'x'), (longText + u"tail").substr(114, 131 - 123)},
        {"short line", u"2001", std::u16string(1, u'\0'), u"", u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const RawRecord r = Record(c.line);
        EXPECT_EQ(GetRecordStatus(r), c.status);
        EXPECT_EQ(GetRecordText(r), c.text);
        EXPECT_EQ(GetRecordRemark(r), c.remark);
    }
}

TEST(TaskRecord, RecordKeepsTheFirst131Characters)
{
    RawRecordList list;
    for (int i = 0; i < RawRecordList::kMaxRecords; ++i) ASSERT_TRUE(list.Add(std::u16string(300, u'a')));
    EXPECT_FALSE(list.Add(u"one too many"));
    EXPECT_EQ(list.count, 30);
    EXPECT_EQ(list.records[0][130], u'a');
    EXPECT_EQ(list.records[0][131], 0);
}

TEST(TaskFileNames, DayFileNamesAndDateFields)
{
    struct Case {
        Date date;
        const char* name;
    };
    const Case cases[] = {
        {{2001, 3, 5}, "TODO\\todov20010305.txt"},
        {{2001, 12, 25}, "TODO\\todov20011225.txt"},
        {{1999, 1, 1}, "TODO\\todov19990101.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MakeDayFileName(c.date), c.name);
    }
    EXPECT_EQ(DateFieldFor("TODO\\todov20011105.txt"), u"20011105");
    EXPECT_EQ(DateFieldFor("TODO\\todow.txt"), u"YYYYMMDD");
    EXPECT_EQ(DateFieldFor("todo\\todov20011105.txt"), u"YYYYMMDD") << "only the program's own spelling counts";
}

TEST(TaskRecord, RecordsStayOneLineWithOneTab)
{
    struct Case {
        const char* name;
        std::u16string in;
        std::u16string out;
    };
    // CR, LF and TAB in a row become one space, even at the ends, where nothing is trimmed. Other
    // control characters vanish without ending the run, so LF, 01, LF gives one space.
    const Case cases[] = {
        {"LF", u"Buy milk\nand eggs", u"Buy milk and eggs"},
        {"CR LF", u"Buy milk\r\nand eggs", u"Buy milk and eggs"},
        {"TAB", u"left\tright", u"left right"},
        {"one space per run", u"x\n\n\r\t\ny", u"x y"},
        {"at both ends", u"\r\nx" + std::u16string(30, u'\n'), u" x "},
        {"other text untouched", u"完 未\u3000あ", u"完 未\u3000あ"},
        {"other control characters left out", u"bell\aher\x1b[1me\x7f!", u"bellher[1me!"},
        {"a control character between breaks", u"a\n\x01\nb", u"a b"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(OneLineField(c.in), c.out);
        // MakeRecord gets the raw text, so it has to clean both fields itself; a TAB or LF let
        // through would shift the remark or split the record.
        EXPECT_EQ(MakeRecord(u"20011105", u"未", c.in, c.in), u"20011105未" + c.out + u"\t" + c.out + u"\n");
    }
}
