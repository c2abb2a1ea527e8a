/*
 * Exports small lists of to-dos with ics::WriteCalendar and checks the text in two ways: libical
 * parses it back to show that the fields survive, and the raw bytes are searched for what a parser
 * may forgive, such as overlong lines, bare line feeds and control characters. A parsed calendar
 * is owned by a Component, and Text reads single properties out of it. To-dos are matched to their
 * input by position, so the checks also rely on the writer keeping the order of the items. The
 * export time is an argument, which keeps the results independent of the clock.
 */
#include <gtest/gtest.h>
#include <libical/ical.h>

#include <cstdlib>
#include <ctime>
#include <iterator>
#include <memory>
#include <sstream>

#include "export/IcsWriter.h"

using namespace mirelan;
using mirelan::ics::TodoItem;

namespace {

// Freeing the calendar frees the to-dos inside it, so pointers got from it are borrowed and end
// with it.
struct ComponentFree {
    void operator()(icalcomponent* c) const { icalcomponent_free(c); }
};
using Component = std::unique_ptr<icalcomponent, ComponentFree>;

std::string Text(icalcomponent* todo, icalproperty_kind kind)
{
    icalproperty* p = icalcomponent_get_first_property(todo, kind);
    return p ? icalproperty_get_value_as_string(p) : "<none>";
}

// Whether the bytes are whole UTF-8 characters, none cut at either end.
bool WholeUtf8(std::string_view s)
{
    for (size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        // The lead byte tells the length: 0xE7 >> 4 is 14, so three bytes. A continuation byte
        // such as 0x89 matches no pattern and gives 0, which is how a line starting inside a
        // character is caught.
        const size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (n == 0 || i + n > s.size()) return false;
        for (size_t k = 1; k < n; ++k)
            if ((static_cast<unsigned char>(s[i + k]) >> 6) != 2) return false;
        i += n;
    }
    return true;
}

}  // namespace

TEST(IcsWriter, TasksParseBackWithTheirFields)
{
    // The first description holds a comma, a semicolon and a backslash, which iCalendar text must
    // escape. The backslash stands last, where an unescaped one would run into the line's end.
    const std::vector<TodoItem> items {
        {"a@mirelan", "買い物に行く", "牛乳, 卵; パン\\", Date {2026, 12, 13}, false},
        {"b@mirelan", "done one", "", Date {2027, 1, 1}, true},
        {"c@mirelan", "いつか", "", std::nullopt, false},
    };
    const std::string text = ics::WriteCalendar(items, 1'800'000'000);
    Component calendar(icalparser_parse_string(text.c_str()));
    ASSERT_NE(calendar, nullptr);
    EXPECT_EQ(Text(calendar.get(), ICAL_VERSION_PROPERTY), "2.0");
    EXPECT_NE(Text(calendar.get(), ICAL_PRODID_PROPERTY), "<none>");

    size_t n = 0;
    for (icalcomponent* todo = icalcomponent_get_first_component(calendar.get(), ICAL_VTODO_COMPONENT); todo;
         todo = icalcomponent_get_next_component(calendar.get(), ICAL_VTODO_COMPONENT), ++n) {
        // Stops before items[n] is read out of range if too many to-dos come back; too few show in
        // the count after the loop.
        ASSERT_LT(n, items.size());
        const TodoItem& item = items[n];
        SCOPED_TRACE(item.uid);
        EXPECT_STREQ(icalcomponent_get_uid(todo), item.uid.c_str());
        EXPECT_STREQ(icalcomponent_get_summary(todo), item.summary.c_str());
        const char* description = icalcomponent_get_description(todo);
        EXPECT_EQ(description ? description : "", item.description);
        EXPECT_EQ(icalcomponent_get_status(todo), item.completed ? ICAL_STATUS_COMPLETED : ICAL_STATUS_NEEDSACTION);
        const icaltimetype due = icalcomponent_get_due(todo);
        if (item.due) {
            EXPECT_TRUE(due.is_date);
            // The extra parentheses keep the macro from splitting the braces at their commas.
            EXPECT_EQ((Date {due.year, due.month, due.day}), *item.due);
        } else {
            EXPECT_TRUE(icaltime_is_null_time(due));
        }
        EXPECT_NE(Text(todo, ICAL_DTSTAMP_PROPERTY), "<none>") << "required in every to-do";
    }
    EXPECT_EQ(n, items.size());
}

TEST(IcsWriter, LongLinesAreFoldedAtSeventyFiveOctetsBetweenCharacters)
{
    // ASCII first, so that a fold counted in bytes lands inside a character.
    const std::string summary = "ab" + std::string(30, 'x') + std::string(40, ' ') + "漢字かな交じりの長い長いタスクの名前、とても長い、本当に長い";
    const std::string text = ics::WriteCalendar({{"u@mirelan", summary, "", std::nullopt, false}}, 0);
    std::istringstream lines(text);
    std::string unfolded, line;
    bool folded = false;
    while (std::getline(lines, line)) {
        ASSERT_FALSE(line.empty());
        ASSERT_EQ(line.back(), '\r') << "lines end with CRLF";
        line.pop_back();
        EXPECT_LE(line.size(), 75u) << line;
        EXPECT_TRUE(WholeUtf8(line)) << line;
        if (line[0] == ' ') {
            folded = true;
            // Just the one space that marks a fold is dropped. If the first line is filled to 75
            // bytes, "SUMMARY:" and the 32 letters leave room for 35 of the 40 spaces, so the next
            // line starts with spaces that belong to the text.
            unfolded += line.substr(1);
        } else {
            unfolded += "\n" + line;
        }
    }
    EXPECT_TRUE(folded);
    EXPECT_NE(unfolded.find("\nSUMMARY:" + summary + "\n"), std::string::npos) << unfolded;
}

TEST(IcsWriter, CompletedToDosHaveACompletedTimeAndNoTextHoldsAControlCharacter)
{
    // Japan's time, written so that no time zone data is needed.
    const char* oldTz = std::getenv("TZ");
    const std::string keptTz = oldTz ? oldTz : "";
    // POSIX counts the offset westwards, so -9 means nine hours ahead of UTC. A day's end at
    // 23:59:59 is then 14:59:59Z, as the first case expects.
    setenv("TZ", "JST-9", 1);
    tzset();
    const std::time_t stamp = 1'800'000'000;  // 2027-01-15T08:00:00Z
    struct Case {
        const char* name;
        TodoItem item;
        const char* completed;  // "" for none
    };
    const Case cases[] = {
        {"done on a past day: that day's end", {"a@m", "done", "", Date {2027, 1, 1}, true}, "20270101T145959Z"},
        {"done on a later day: the export's time", {"b@m", "ahead", "", Date {2030, 1, 1}, true}, "20270115T080000Z"},
        {"done without a day: the export's time", {"c@m", "someday", "", std::nullopt, true}, "20270115T080000Z"},
        {"open: none", {"d@m", "open", "", Date {2027, 1, 1}, false}, ""},
        {"controls left out", {"e@m", "bell\ahere\x1b[0m", "tab\tstays\x7f\x01", std::nullopt, false}, ""},
    };
    std::vector<TodoItem> items;
    for (const Case& c : cases) items.push_back(c.item);
    const std::string text = ics::WriteCalendar(items, stamp);
    // The zone is put back before the first ASSERT, which would leave the function and let later
    // tests run in Japan's time.
    if (oldTz) setenv("TZ", keptTz.c_str(), 1); else unsetenv("TZ");
    tzset();

    for (size_t i = 0; i < text.size(); ++i) {
        const auto u = static_cast<unsigned char>(text[i]);
        // A CR counts as a line end when an LF follows, and an LF when a CR precedes it; either
        // one alone is reported.
        const bool lineEnd = text.compare(i, 2, "\r\n") == 0 || (u == '\n' && i > 0 && text[i - 1] == '\r');
        EXPECT_TRUE(lineEnd || u == '\t' || (u >= 0x20 && u != 0x7F)) << "control character " << int(u) << " at " << i;
    }
    Component calendar(icalparser_parse_string(text.c_str()));
    ASSERT_NE(calendar, nullptr);
    size_t n = 0;
    for (icalcomponent* todo = icalcomponent_get_first_component(calendar.get(), ICAL_VTODO_COMPONENT); todo;
         todo = icalcomponent_get_next_component(calendar.get(), ICAL_VTODO_COMPONENT), ++n) {
        ASSERT_LT(n, std::size(cases));
        SCOPED_TRACE(cases[n].name);
        const std::string completed = Text(todo, ICAL_COMPLETED_PROPERTY);
        EXPECT_EQ(completed, *cases[n].completed ? cases[n].completed : "<none>");
    }
    EXPECT_EQ(n, std::size(cases));
    EXPECT_NE(text.find("SUMMARY:bellhere[0m\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("DESCRIPTION:tab\tstays\r\n"), std::string::npos) << text;
}
