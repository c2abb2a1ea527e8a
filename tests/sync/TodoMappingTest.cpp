/*
 * Checks reading a to-do out of iCalendar text, writing a changed task back into that text, and
 * converting between UTF-8 and UTF-16. The reading test compares ReadItem's kind and form with a
 * table of expected results. The two writing tests take the form ReadItem gives, alter one field,
 * pass it to ChangeItem with the original text, then read the result back and also search its raw
 * lines. That second look matters because a form does not show properties such as alarms,
 * categories or a start date. A fixed current day keeps the results for recurring tasks the same
 * on every run.
 */
#include <gtest/gtest.h>

#include "support/ScopedEnv.h"
#include "sync/SyncText.h"
#include "sync/TodoMapping.h"

namespace mirelan::sync {
namespace {

// A Monday. The weekly series due 20261207 is expected on 20261214, so an occurrence falling on
// the current day counts as the next one.
const Date kToday {2026, 12, 14};

// The body must end its own last line with CRLF, or END:VCALENDAR would run on from it.
std::string Calendar(const std::string& body)
{
    return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Test//Other//EN\r\n" + body + "END:VCALENDAR\r\n";
}

std::string Todo(const std::string& props) { return Calendar("BEGIN:VTODO\r\nUID:u1\r\n" + props + "END:VTODO\r\n"); }

TEST(TodoMapping, ReadsWhereAndWhatATaskIs)
{
    // Due times are expected as days in Tokyo, nine hours ahead of UTC: 20261215T160000Z is 01:00
    // on the 16th there, and 20:00 at UTC-10 is 15:00 on the 16th. tzset makes the C library take
    // up the changed TZ.
    test::ScopedEnv tz {{"TZ", std::string("Asia/Tokyo")}};
    tzset();
    using K = ItemView::Kind;
    // The day comes from the due property, else from the start, else the task goes to list "B", as
    // does one due in the year 1. A rule with no occurrence left keeps its own due day: three
    // daily ones from 20261101 end on the 3rd, before the current day, so 20261101 stands.
    const struct {
        const char* name;
        std::string ics;
        K kind;
        TaskForm form;
    } cases[] = {
        {"a due day", Todo("SUMMARY:a\r\nDUE;VALUE=DATE:20261215\r\n"), K::Task, {"20261215", u"a", u"", false}},
        {"a UTC due time, the next day here", Todo("SUMMARY:a\r\nDUE:20261215T160000Z\r\n"), K::Task, {"20261216", u"a", u"", false}},
        {"a floating due time", Todo("SUMMARY:a\r\nDUE:20261215T235900\r\n"), K::Task, {"20261215", u"a", u"", false}},
        {"a due time in a zone of its own",
         Calendar("BEGIN:VTIMEZONE\r\nTZID:Minus10\r\nBEGIN:STANDARD\r\nDTSTART:19700101T000000\r\nTZOFFSETFROM:-1000\r\n"
                  "TZOFFSETTO:-1000\r\nEND:STANDARD\r\nEND:VTIMEZONE\r\nBEGIN:VTODO\r\nUID:u\r\nSUMMARY:a\r\n"
                  "DUE;TZID=Minus10:20261215T200000\r\nEND:VTODO\r\n"),
         K::Task, {"20261216", u"a", u"", false}},
        {"a start only", Todo("SUMMARY:a\r\nDTSTART;VALUE=DATE:20261220\r\n"), K::Task, {"20261220", u"a", u"", false}},
        {"no day", Todo("SUMMARY:a\r\n"), K::Task, {"B", u"a", u"", false}},
        {"a year no file can hold", Todo("SUMMARY:a\r\nDUE;VALUE=DATE:00010101\r\n"), K::Task, {"B", u"a", u"", false}},
        {"completed", Todo("SUMMARY:a\r\nSTATUS:COMPLETED\r\n"), K::Task, {"B", u"a", u"", true}},
        {"a completion time alone", Todo("SUMMARY:a\r\nCOMPLETED:20261201T000000Z\r\n"), K::Task, {"B", u"a", u"", true}},
        {"in process", Todo("SUMMARY:a\r\nSTATUS:IN-PROCESS\r\n"), K::Task, {"B", u"a", u"", false}},
        {"line breaks and a TAB in the text", Todo("SUMMARY:one\\ntwo\\,\tthree\r\nDESCRIPTION:x\\ny\r\n"), K::Task,
         {"B", u"one two, three", u"x y", false}},
        {"a folded text", Todo("SUMMARY:fol\r\n ded\r\n"), K::Task, {"B", u"folded", u"", false}},
        {"nothing left of the text", Todo("SUMMARY:\xF0\x9F\x98\x80\r\n"), K::Task, {"B", u"?", u"", false}},
        {"no text", Todo("DUE;VALUE=DATE:20261215\r\n"), K::Task, {"20261215", u"?", u"", false}},
        {"the series, not a changed occurrence",
         Calendar("BEGIN:VTODO\r\nUID:r\r\nRECURRENCE-ID;VALUE=DATE:20261221\r\nSUMMARY:moved one\r\nEND:VTODO\r\n"
                  "BEGIN:VTODO\r\nUID:r\r\nSUMMARY:weekly\r\nDUE;VALUE=DATE:20261207\r\nRRULE:FREQ=WEEKLY\r\nEND:VTODO\r\n"),
         K::Task, {"20261214", u"weekly", u"", false}},
        {"a rule that has ended", Todo("SUMMARY:a\r\nDUE;VALUE=DATE:20261101\r\nRRULE:FREQ=DAILY;COUNT=3\r\n"), K::Task,
         {"20261101", u"a", u"", false}},
        {"a rule too fine to walk", Todo("SUMMARY:a\r\nDUE;VALUE=DATE:20001101\r\nRRULE:FREQ=SECONDLY\r\n"), K::Task,
         {"20001101", u"a", u"", false}},
        {"cancelled", Todo("SUMMARY:a\r\nSTATUS:CANCELLED\r\n"), K::Cancelled, {}},
        {"an event", Calendar("BEGIN:VEVENT\r\nUID:e\r\nSUMMARY:party\r\nEND:VEVENT\r\n"), K::NotATask, {}},
        {"not iCalendar", "hello\r\n", K::Malformed, {}},
        {"an unreadable due", Todo("SUMMARY:a\r\nDUE:soon\r\n"), K::Malformed, {}},
        {"empty", "", K::Malformed, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ItemView view = ReadItem(c.ics, kToday);
        EXPECT_EQ(view.kind, c.kind) << view.problem;
        // The other kinds carry an empty form in the table, which is a filler and not an expected
        // result.
        if (c.kind == K::Task) {
            EXPECT_EQ(view.form.list, c.form.list);
            EXPECT_EQ(ToUtf8(view.form.text), ToUtf8(c.form.text));
            EXPECT_EQ(ToUtf8(view.form.remark), ToUtf8(c.form.remark));
            EXPECT_EQ(view.form.done, c.form.done);
        }
    }
}

TEST(TodoMapping, AMoveKeepsTheToDoValid)
{
    // A to-do may not have both DUE and DURATION, nor be due before it starts. Moved to 20261211,
    // the start on the 12th has to go; moved to the 20th, it can stay. For "B" both dates go,
    // since a start left behind would be read as the task's day.
    const struct {
        const char* name;
        std::string props;
        std::string to;
        std::vector<std::string> gone, kept;
    } cases[] = {
        {"to Side B: no start puts it back on a day", "DTSTART;VALUE=DATE:20261210\r\nDUE;VALUE=DATE:20261214\r\n", "B",
         {"DTSTART", "DUE"}, {}},
        {"before its start", "DTSTART;VALUE=DATE:20261212\r\nDUE;VALUE=DATE:20261214\r\n", "20261211", {"DTSTART"},
         {"DUE;VALUE=DATE:20261211"}},
        {"after its start", "DTSTART;VALUE=DATE:20261212\r\nDUE;VALUE=DATE:20261214\r\n", "20261220", {},
         {"DTSTART;VALUE=DATE:20261212", "DUE;VALUE=DATE:20261220"}},
        {"a duration gives way to the due day", "DTSTART;VALUE=DATE:20261214\r\nDURATION:P1D\r\n", "20261216",
         {"DURATION"}, {"DTSTART;VALUE=DATE:20261214", "DUE;VALUE=DATE:20261216"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string ics = Todo("SUMMARY:a\r\n" + c.props);
        const ItemView before = ReadItem(ics, kToday);
        TaskForm to = before.form;
        to.list = c.to;
        std::string error;
        const std::optional<std::string> changed = ChangeItem(ics, to, kToday, 1765700000, &error);
        // The optional is dereferenced below, so a failed change must end the test here.
        ASSERT_TRUE(changed) << error;
        EXPECT_EQ(ReadItem(*changed, kToday).form, to) << *changed;
        // The leading line feed ties the match to the start of a line, so the name inside some
        // value does not count.
        for (const std::string& name : c.gone) EXPECT_EQ(changed->find("\n" + name), std::string::npos) << *changed;
        for (const std::string& line : c.kept) EXPECT_NE(changed->find("\n" + line + "\r\n"), std::string::npos) << *changed;
    }
}

TEST(TodoMapping, AChangeLeavesEveryOtherLineAsItStood)
{
    // Lines spelled as another program spells them: lower-case names, a
    // folded line, LF line ends, a parameter the reader would quote its way.
    const std::string ics =
        "BEGIN:VCALENDAR\nVERSION:2.0\nPRODID:-//Other//EN\nBEGIN:VTODO\nUID:u1\nsummary:buy\n  bread\n"
        "X-OTHER;X-PARAM=a,b:keep me\nCATEGORIES:Home,Errands\nDUE;VALUE=DATE:20261214\n"
        "BEGIN:VALARM\nACTION:DISPLAY\nDESCRIPTION:soon\nTRIGGER:-PT5M\nEND:VALARM\nEND:VTODO\nEND:VCALENDAR\n";
    // Unfolding drops the line break and one space; the second space of the folded line stays and
    // parts "buy" from "bread".
    TaskForm to = ReadItem(ics, kToday).form;
    ASSERT_EQ(ToUtf8(to.text), "buy bread");
    // Only the done flag differs from what was read, so the summary must keep its lower-case name
    // and its fold.
    to.done = true;
    std::string error;
    const std::optional<std::string> changed = ChangeItem(ics, to, kToday, 1765700000, &error);
    ASSERT_TRUE(changed) << error;
    for (const char* line : {"summary:buy\n  bread\n", "X-OTHER;X-PARAM=a,b:keep me\n", "CATEGORIES:Home,Errands\n",
                             "DUE;VALUE=DATE:20261214\n", "DESCRIPTION:soon\n", "TRIGGER:-PT5M\n"})
        EXPECT_NE(changed->find(line), std::string::npos) << line << " in\n" << *changed;
    // The new lines stand among the to-do's own properties, before its alarm.
    EXPECT_LT(changed->find("STATUS:COMPLETED\n"), changed->find("BEGIN:VALARM"));
    // The input has bare LF line ends, so a CR here could only come from the lines ChangeItem
    // adds.
    EXPECT_EQ(changed->find('\r'), std::string::npos);
    EXPECT_EQ(ReadItem(*changed, kToday).form, to);
}

TEST(SyncText, UnicodeBothWaysWithoutLosingABadByte)
{
    // A malformed sequence becomes one U+FFFD as a whole, not one for each byte: the three bytes
    // of the encoded surrogate give a single mark. The literal "a\xFF" "b" is split because the
    // hex escape would otherwise take in the b.
    const struct {
        std::string utf8;
        std::u16string utf16;
    } cases[] = {
        {"abc", u"abc"},
        {"\xE3\x81\x82\xF0\x9F\x98\x80", u"あ\U0001F600"},
        {"a\xFF" "b", u"a\uFFFDb"},           // not UTF-8
        {"\xC0\xAF", u"\uFFFD"},              // overlong
        {"\xED\xA0\x80", u"\uFFFD"},          // a surrogate
        {"\xE3\x81", u"\uFFFD"},              // cut short
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.utf8);
        EXPECT_EQ(FromUtf8(c.utf8), c.utf16);
    }
    EXPECT_EQ(ToUtf8(u"あ\U0001F600"), "\xE3\x81\x82\xF0\x9F\x98\x80");
    // Half a surrogate pair has no UTF-8 form, so U+FFFD is written in its place, as the bytes EF
    // BF BD.
    EXPECT_EQ(ToUtf8(std::u16string(1, u'\xD800')), "\xEF\xBF\xBD");
}

}  // namespace
}  // namespace mirelan::sync
