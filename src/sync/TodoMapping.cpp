#include "sync/TodoMapping.h"

#include <libical/ical.h>

#include <algorithm>
#include <cstdio>
#include <string_view>
#include <vector>
#include <memory>
#include <random>

#include "sync/IcalDate.h"
#include "sync/SyncText.h"

namespace mirelan::sync {

namespace {

struct ComponentFree {
    void operator()(icalcomponent* c) const { icalcomponent_free(c); }
};
using Component = std::unique_ptr<icalcomponent, ComponentFree>;
using ics::DateValue;

struct IteratorFree {
    void operator()(icalrecur_iterator* i) const { icalrecur_iterator_free(i); }
};

// A rule that steps in seconds from a date long past would take for ever to
// reach today: past this many steps the to-do stays on its own date.
constexpr int kMaxRecurrenceSteps = 100000;

// Takes out the reader's notes of properties it left out for their empty
// value; false when it noted anything else.
bool DropEmptyValueErrors(icalcomponent* component)
{
    std::vector<icalproperty*> empty;
    for (icalproperty* p = icalcomponent_get_first_property(component, ICAL_XLICERROR_PROPERTY); p;
         p = icalcomponent_get_next_property(component, ICAL_XLICERROR_PROPERTY)) {
        const char* text = icalproperty_get_xlicerror(p);
        if (!text || std::string_view(text).rfind("No value for ", 0) != 0) return false;
        empty.push_back(p);
    }
    for (icalproperty* p : empty) {
        icalcomponent_remove_property(component, p);
        icalproperty_free(p);
    }
    for (icalcomponent* c = icalcomponent_get_first_component(component, ICAL_ANY_COMPONENT); c;
         c = icalcomponent_get_next_component(component, ICAL_ANY_COMPONENT)) {
        if (!DropEmptyValueErrors(c)) return false;
    }
    return true;
}

Component Parse(const std::string& ics, std::string* problem)
{
    icalerror_set_errors_are_fatal(0);
    Component calendar(icalparser_parse_string(ics.c_str()));
    if (!calendar || icalcomponent_isa(calendar.get()) != ICAL_VCALENDAR_COMPONENT) {
        *problem = "not an iCalendar object";
        return nullptr;
    }
    // The reader puts what it could not make out into X-LIC-ERROR properties
    // in place of the original: writing such an item back would lose those
    // parts, so it is left alone. A property with an empty value (a to-do
    // whose SUMMARY is empty) is no such part: the reader only leaves it
    // out, which loses nothing, and the to-do is shown as any other.
    if (!DropEmptyValueErrors(calendar.get())) {
        *problem = "parts of it cannot be read";
        return nullptr;
    }
    return calendar;
}

// The to-do that stands for the item: the one without RECURRENCE-ID (the
// others are changed occurrences of it), else the first.
icalcomponent* MainTodo(icalcomponent* calendar)
{
    icalcomponent* first = nullptr;
    for (icalcomponent* c = icalcomponent_get_first_component(calendar, ICAL_VTODO_COMPONENT); c;
         c = icalcomponent_get_next_component(calendar, ICAL_VTODO_COMPONENT)) {
        if (!first) first = c;
        if (!icalcomponent_get_first_property(c, ICAL_RECURRENCEID_PROPERTY)) return c;
    }
    return first;
}

// The local date of a DUE or DTSTART: a date as it stands, a time in UTC or
// in a zone turned into local time, a floating time as it stands.
std::optional<Date> LocalDateOf(icalcomponent* todo, icalproperty_kind kind)
{
    icalproperty* prop = icalcomponent_get_first_property(todo, kind);
    if (!prop) return std::nullopt;
    icaltimetype t = icalproperty_get_datetime_with_component(prop, todo);
    if (icaltime_is_null_time(t) || !icaltime_is_valid_time(t)) return std::nullopt;
    if (!t.is_date && (icaltime_is_utc(t) || t.zone)) {
        const std::time_t when = icaltime_as_timet_with_zone(t, t.zone ? t.zone : icaltimezone_get_utc_timezone());
        std::tm local {};
        if (!localtime_r(&when, &local)) return std::nullopt;
        return Date {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
    }
    return Date {t.year, t.month, t.day};
}

int DayNumber(const Date& d) { return d.year * 10000 + d.month * 100 + d.day; }


TaskForm FormOf(icalcomponent* todo, const Date& today)
{
    TaskForm form;
    std::optional<Date> day = LocalDateOf(todo, ICAL_DUE_PROPERTY);
    if (!day) day = LocalDateOf(todo, ICAL_DTSTART_PROPERTY);
    if (day) day = NextOccurrence(todo, *day, today);
    form.list = day ? ListOfDate(*day) : std::string(kSideBList);
    // A day no file can hold (before 1000, after 9999) keeps the task in
    // Side B rather than out of sight.
    if (!IsList(form.list)) form.list = std::string(kSideBList);
    icalproperty* summary = icalcomponent_get_first_property(todo, ICAL_SUMMARY_PROPERTY);
    form.text = ShownText(summary ? icalproperty_get_summary(summary) : "");
    icalproperty* description = icalcomponent_get_first_property(todo, ICAL_DESCRIPTION_PROPERTY);
    form.remark = ShownRemark(description ? icalproperty_get_description(description) : "");
    form.done = IsDone(todo);
    return form;
}

void RemoveAll(icalcomponent* todo, icalproperty_kind kind)
{
    while (icalproperty* p = icalcomponent_get_first_property(todo, kind)) {
        icalcomponent_remove_property(todo, p);
        icalproperty_free(p);
    }
}

icaltimetype UtcTime(std::time_t when) { return icaltime_from_timet_with_zone(when, 0, icaltimezone_get_utc_timezone()); }

// What goes with the day when a to-do moves to Side B.
constexpr icalproperty_kind kDayBound[] = {ICAL_DTSTART_PROPERTY, ICAL_RRULE_PROPERTY, ICAL_RDATE_PROPERTY, ICAL_EXDATE_PROPERTY};

void SetDue(icalcomponent* todo, std::string_view list)
{
    RemoveAll(todo, ICAL_DUE_PROPERTY);
    // A to-do has DUE or DURATION, never both.
    RemoveAll(todo, ICAL_DURATION_PROPERTY);
    const std::optional<Date> date = DateOfList(list);
    if (!date) {
        // A start would put it back on a day; a rule or dates of repeats
        // would have no day to repeat from, which no reader takes.
        for (icalproperty_kind kind : kDayBound) RemoveAll(todo, kind);
        return;
    }
    // A start after the new due day would make the to-do invalid.
    if (const auto start = LocalDateOf(todo, ICAL_DTSTART_PROPERTY); start && DayNumber(*start) > DayNumber(*date))
        RemoveAll(todo, ICAL_DTSTART_PROPERTY);
    icalcomponent_add_property(todo, icalproperty_new_due(DateValue(*date)));
}

void SetDone(icalcomponent* todo, bool done, std::time_t now)
{
    RemoveAll(todo, ICAL_STATUS_PROPERTY);
    RemoveAll(todo, ICAL_COMPLETED_PROPERTY);
    icalcomponent_add_property(todo, icalproperty_new_status(done ? ICAL_STATUS_COMPLETED : ICAL_STATUS_NEEDSACTION));
    if (done) icalcomponent_add_property(todo, icalproperty_new_completed(UtcTime(now)));
}

void Stamp(icalcomponent* todo, std::time_t now)
{
    RemoveAll(todo, ICAL_DTSTAMP_PROPERTY);
    RemoveAll(todo, ICAL_LASTMODIFIED_PROPERTY);
    icalcomponent_add_property(todo, icalproperty_new_dtstamp(UtcTime(now)));
    icalcomponent_add_property(todo, icalproperty_new_lastmodified(UtcTime(now)));
    int sequence = 0;
    if (icalproperty* p = icalcomponent_get_first_property(todo, ICAL_SEQUENCE_PROPERTY)) {
        sequence = icalproperty_get_sequence(p);
        icalcomponent_remove_property(todo, p);
        icalproperty_free(p);
    }
    icalcomponent_add_property(todo, icalproperty_new_sequence(sequence + 1));
}

std::string Text(icalcomponent* calendar)
{
    // The _r form hands the text over to us instead of lending a ring buffer.
    char* text = icalcomponent_as_ical_string_r(calendar);
    std::string result = text ? text : "";
    icalmemory_free_buffer(text);
    return result;
}

// Upper case of an ASCII name, for comparing property and component names.
std::string Upper(std::string_view text)
{
    std::string out(text);
    for (char& c : out) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    return out;
}

// The item's text with the lines of the named properties of its `mainIndex`th
// to-do left out and `lines` put in their place (before the to-do's first
// alarm, where its properties end). Every other line stays as it was, folds
// and all. None when the text is not laid out as expected.
std::optional<std::string> Splice(const std::string& ics, int mainIndex, const std::vector<std::string>& names,
                                  std::string lines)
{
    const bool crlf = ics.find("\r\n") != std::string::npos;
    if (!crlf) {
        for (size_t at; (at = lines.find("\r\n")) != std::string::npos;) lines.erase(at, 1);
    }
    std::string out;
    std::vector<std::string> open;  // the components we are in
    int todos = -1;
    bool inMain = false, inserted = false;
    size_t pos = 0;
    while (pos < ics.size()) {
        // One property: a line and the folded lines that continue it.
        size_t end = pos;
        do {
            const size_t lf = ics.find('\n', end);
            end = lf == std::string::npos ? ics.size() : lf + 1;
        } while (end < ics.size() && (ics[end] == ' ' || ics[end] == '\t'));
        const std::string_view whole(ics.data() + pos, end - pos);
        pos = end;
        const size_t nameEnd = whole.find_first_of(";:");
        const std::string name = Upper(whole.substr(0, nameEnd == std::string_view::npos ? whole.size() : nameEnd));
        std::string value;
        if (nameEnd != std::string_view::npos && whole[nameEnd] == ':') {
            value = Upper(whole.substr(nameEnd + 1));
            while (!value.empty() && (value.back() == '\n' || value.back() == '\r')) value.pop_back();
        }
        const bool inTodoItself = inMain && open.size() == 2;
        if (inTodoItself && !inserted && (name == "BEGIN" || name == "END")) {
            out += lines;
            inserted = true;
        }
        if (name == "BEGIN") {
            open.push_back(value);
            if (value == "VTODO" && open.size() == 2) inMain = ++todos == mainIndex;
        } else if (name == "END") {
            if (open.empty() || open.back() != value) return std::nullopt;
            open.pop_back();
            if (open.size() < 2) inMain = false;
        } else if (inTodoItself && std::find(names.begin(), names.end(), name) != names.end()) {
            continue;
        }
        out += whole;
    }
    if (!inserted || !open.empty()) return std::nullopt;
    return out;
}

}  // namespace

// The first occurrence on or after today of a to-do repeating from `base`.
Date NextOccurrence(icalcomponent* todo, const Date& base, const Date& today)
{
    icalproperty* rule = icalcomponent_get_first_property(todo, ICAL_RRULE_PROPERTY);
    if (!rule || DayNumber(base) >= DayNumber(today)) return base;
    // A whole day, its time fields zero: the iterator stands still on the
    // null date's -1 fields.
    icaltimetype start = icaltime_null_date();
    start.year = base.year;
    start.month = base.month;
    start.day = base.day;
    start.hour = start.minute = start.second = 0;
    start.is_date = 1;
    std::unique_ptr<icalrecur_iterator, IteratorFree> it(icalrecur_iterator_new(icalproperty_get_rrule(rule), start));
    if (!it) return base;
    for (int step = 0; step < kMaxRecurrenceSteps; ++step) {
        const icaltimetype next = icalrecur_iterator_next(it.get());
        if (icaltime_is_null_time(next)) break;
        const Date day {next.year, next.month, next.day};
        if (DayNumber(day) >= DayNumber(today)) return day;
    }
    return base;
}

bool IsDone(icalcomponent* todo)
{
    icalproperty* status = icalcomponent_get_first_property(todo, ICAL_STATUS_PROPERTY);
    if (status) return icalproperty_get_status(status) == ICAL_STATUS_COMPLETED;
    // Some programs say it with the completion time alone.
    return icalcomponent_get_first_property(todo, ICAL_COMPLETED_PROPERTY) != nullptr;
}

ItemView ReadItem(const std::string& ics, const Date& today)
{
    ItemView view;
    Component calendar = Parse(ics, &view.problem);
    if (!calendar) return view;
    icalcomponent* todo = MainTodo(calendar.get());
    if (!todo) {
        view.kind = ItemView::Kind::NotATask;
        return view;
    }
    if (const char* uid = icalcomponent_get_uid(todo)) view.uid = uid;
    icalproperty* status = icalcomponent_get_first_property(todo, ICAL_STATUS_PROPERTY);
    if (status && icalproperty_get_status(status) == ICAL_STATUS_CANCELLED) {
        view.kind = ItemView::Kind::Cancelled;
        return view;
    }
    view.kind = ItemView::Kind::Task;
    view.form = FormOf(todo, today);
    return view;
}

bool ShowsAs(const TaskForm& shown, const TaskForm& local)
{
    if (shown == local) return true;
    return shown.list == local.list && shown.done == local.done && shown.text == ShownText(ToUtf8(local.text)) &&
           shown.remark == ShownRemark(ToUtf8(local.remark));
}

std::string NewItem(const std::string& uid, const TaskForm& form, std::time_t now)
{
    Component calendar(icalcomponent_new(ICAL_VCALENDAR_COMPONENT));
    icalcomponent_add_property(calendar.get(), icalproperty_new_version("2.0"));
    icalcomponent_add_property(calendar.get(), icalproperty_new_prodid("-//Mirelan//Mirelan task book//EN"));
    icalcomponent* todo = icalcomponent_new(ICAL_VTODO_COMPONENT);
    icalcomponent_add_property(todo, icalproperty_new_uid(uid.c_str()));
    icalcomponent_add_property(todo, icalproperty_new_created(UtcTime(now)));
    icalcomponent_add_property(todo, icalproperty_new_dtstamp(UtcTime(now)));
    icalcomponent_add_property(todo, icalproperty_new_lastmodified(UtcTime(now)));
    icalcomponent_add_property(todo, icalproperty_new_sequence(0));
    icalcomponent_add_property(todo, icalproperty_new_summary(ToUtf8(form.text).c_str()));
    if (!form.remark.empty()) icalcomponent_add_property(todo, icalproperty_new_description(ToUtf8(form.remark).c_str()));
    if (const auto date = DateOfList(form.list)) icalcomponent_add_property(todo, icalproperty_new_due(DateValue(*date)));
    icalcomponent_add_property(todo, icalproperty_new_status(form.done ? ICAL_STATUS_COMPLETED : ICAL_STATUS_NEEDSACTION));
    if (form.done) icalcomponent_add_property(todo, icalproperty_new_completed(UtcTime(now)));
    icalcomponent_add_component(calendar.get(), todo);
    return Text(calendar.get());
}

std::optional<std::string> ChangeItem(const std::string& ics, const TaskForm& to, const Date& today, std::time_t now,
                                      std::string* error, const std::string* shownIn)
{
    Component calendar = Parse(ics, error);
    if (!calendar) return std::nullopt;
    icalcomponent* todo = MainTodo(calendar.get());
    if (!todo) {
        *error = "it holds no to-do";
        return std::nullopt;
    }
    int mainIndex = 0;
    for (icalcomponent* c = icalcomponent_get_first_component(calendar.get(), ICAL_VTODO_COMPONENT); c != todo;
         c = icalcomponent_get_next_component(calendar.get(), ICAL_VTODO_COMPONENT))
        ++mainIndex;
    std::vector<icalproperty_kind> had;  // of those a move may take out
    for (icalproperty_kind kind : kDayBound)
        if (icalcomponent_get_first_property(todo, kind)) had.push_back(kind);

    TaskForm from = FormOf(todo, today);
    // A repeating to-do is shown on its occurrence of the day it was synced.
    // Ticked or edited there a day or more later, when its next occurrence
    // is another day, it was not moved: the series' start stays.
    if (shownIn && to.list == *shownIn) from.list = to.list;
    std::vector<icalproperty_kind> replaced {ICAL_DTSTAMP_PROPERTY, ICAL_LASTMODIFIED_PROPERTY, ICAL_SEQUENCE_PROPERTY};
    if (to.text != from.text) {
        RemoveAll(todo, ICAL_SUMMARY_PROPERTY);
        icalcomponent_add_property(todo, icalproperty_new_summary(ToUtf8(to.text).c_str()));
        replaced.push_back(ICAL_SUMMARY_PROPERTY);
    }
    if (to.remark != from.remark) {
        RemoveAll(todo, ICAL_DESCRIPTION_PROPERTY);
        if (!to.remark.empty()) icalcomponent_add_property(todo, icalproperty_new_description(ToUtf8(to.remark).c_str()));
        replaced.push_back(ICAL_DESCRIPTION_PROPERTY);
    }
    if (to.done != from.done) {
        SetDone(todo, to.done, now);
        replaced.insert(replaced.end(), {ICAL_STATUS_PROPERTY, ICAL_COMPLETED_PROPERTY});
    }
    if (to.list != from.list) {
        SetDue(todo, to.list);
        replaced.insert(replaced.end(), {ICAL_DUE_PROPERTY, ICAL_DURATION_PROPERTY});
        for (icalproperty_kind kind : had)
            if (!icalcomponent_get_first_property(todo, kind)) replaced.push_back(kind);
    }
    Stamp(todo, now);

    // The server's own text with only the changed properties' lines put in
    // anew: a text written out whole by the reader would also re-spell what
    // it holds for others (a list of categories split into one line each,
    // parameters quoted its way).
    std::vector<std::string> names;
    std::string lines;
    for (icalproperty_kind kind : replaced) {
        names.emplace_back(icalproperty_kind_to_string(kind));
        for (icalproperty* p = icalcomponent_get_first_property(todo, kind); p;
             p = icalcomponent_get_next_property(todo, kind)) {
            char* line = icalproperty_as_ical_string_r(p);
            lines += line ? line : "";
            icalmemory_free_buffer(line);
        }
    }
    if (std::optional<std::string> spliced = Splice(ics, mainIndex, names, lines)) {
        const ItemView check = ReadItem(*spliced, today);
        if (check.kind == ItemView::Kind::Task && ShowsAs(check.form, to)) return spliced;
    }
    return Text(calendar.get());
}

std::string NewUid()
{
    std::random_device random;
    unsigned int parts[4];
    for (unsigned int& p : parts) p = random();
    char text[64];
    std::snprintf(text, sizeof text, "%08x-%04x-4%03x-%04x-%04x%08x", parts[0], parts[1] & 0xFFFF, (parts[1] >> 16) & 0xFFF,
                  0x8000 | (parts[2] & 0x3FFF), parts[2] >> 16, parts[3]);
    return text;
}

}  // namespace mirelan::sync
