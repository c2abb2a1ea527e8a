// iCalendar files of other programs: every to-do, mapped as the sync maps the
// server's to-dos (its day from DUE, else DTSTART, else Side B; a repeating
// one on its next occurrence).

#include <libical/ical.h>

#include <ctime>
#include <memory>
#include <set>
#include <string>

#include "export/ImportRecords.h"
#include "language/TerminalLanguage.h"
#include "sync/TodoMapping.h"

namespace mirelan::exchange {

namespace {

struct ComponentFree {
    void operator()(icalcomponent* c) const { icalcomponent_free(c); }
};

// A date as it stands; a time in UTC or in a zone turned into local time; a
// floating time as it stands.
std::optional<Date> LocalDateOf(icalcomponent* todo, icalproperty_kind kind)
{
    icalproperty* prop = icalcomponent_get_first_property(todo, kind);
    if (!prop) return std::nullopt;
    icaltimetype t = icalproperty_get_datetime_with_component(prop, todo);
    if (icaltime_is_null_time(t)) return std::nullopt;
    if (!t.is_date && (icaltime_is_utc(t) || t.zone)) {
        const std::time_t when = icaltime_as_timet_with_zone(t, t.zone ? t.zone : icaltimezone_get_utc_timezone());
        std::tm local {};
        if (!localtime_r(&when, &local)) return std::nullopt;
        return Date {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
    }
    return Date {t.year, t.month, t.day};
}

std::string TextOf(icalcomponent* todo, icalproperty_kind kind)
{
    icalproperty* prop = icalcomponent_get_first_property(todo, kind);
    const char* text = !prop ? nullptr : kind == ICAL_SUMMARY_PROPERTY ? icalproperty_get_summary(prop) : icalproperty_get_description(prop);
    return text ? text : "";
}

std::string UidOf(icalcomponent* todo)
{
    const char* uid = icalcomponent_get_uid(todo);
    return uid ? uid : "";
}

}  // namespace

ImportRead ReadIcs(std::string_view bytes, const std::string& name, const Date& today)
{
    ImportRead read;
    icalerror_set_errors_are_fatal(0);
    const std::string text(bytes);
    std::unique_ptr<icalcomponent, ComponentFree> root(icalparser_parse_string(text.c_str()));
    // Several calendars in one file come as one root holding them all.
    std::vector<icalcomponent*> calendars;
    if (root && icalcomponent_isa(root.get()) == ICAL_VCALENDAR_COMPONENT) {
        calendars.push_back(root.get());
    } else if (root && icalcomponent_isa(root.get()) == ICAL_XROOT_COMPONENT) {
        for (icalcomponent* c = icalcomponent_get_first_component(root.get(), ICAL_VCALENDAR_COMPONENT); c;
             c = icalcomponent_get_next_component(root.get(), ICAL_VCALENDAR_COMPONENT))
            calendars.push_back(c);
    }
    if (calendars.empty()) {
        read.error = Fill(Tr("Terminal", "%1 is not an iCalendar file that can be read; nothing was imported"), {name});
        return read;
    }
    std::vector<icalcomponent*> todos;
    std::set<std::string> mainUids;
    for (icalcomponent* calendar : calendars)
        for (icalcomponent* c = icalcomponent_get_first_component(calendar, ICAL_VTODO_COMPONENT); c;
             c = icalcomponent_get_next_component(calendar, ICAL_VTODO_COMPONENT)) {
            todos.push_back(c);
            if (!icalcomponent_get_first_property(c, ICAL_RECURRENCEID_PROPERTY)) mainUids.insert(UidOf(c));
        }
    if (todos.empty()) {
        read.error = Fill(Tr("Terminal", "%1 holds no to-do (VTODO); nothing was imported"), {name});
        return read;
    }
    for (icalcomponent* todo : todos) {
        // A changed occurrence of a repeating to-do: the to-do itself stands
        // for it, on its next occurrence.
        if (icalcomponent_get_first_property(todo, ICAL_RECURRENCEID_PROPERTY) && mainUids.count(UidOf(todo))) {
            read.Leave(LeftOut::ChangedOccurrence);
            continue;
        }
        // The reader puts what it could not make out into X-LIC-ERROR: a
        // to-do whose date was lost that way would land in Side B unseen.
        if (icalcomponent_count_errors(todo) > 0) {
            read.Leave(LeftOut::Unreadable);
            continue;
        }
        icalproperty* status = icalcomponent_get_first_property(todo, ICAL_STATUS_PROPERTY);
        if (status && icalproperty_get_status(status) == ICAL_STATUS_CANCELLED) {
            read.Leave(LeftOut::Cancelled);
            continue;
        }
        ImportedTask task;
        task.text = TextOf(todo, ICAL_SUMMARY_PROPERTY);
        task.remark = TextOf(todo, ICAL_DESCRIPTION_PROPERTY);
        task.done = sync::IsDone(todo);
        std::optional<Date> day = LocalDateOf(todo, ICAL_DUE_PROPERTY);
        if (!day) day = LocalDateOf(todo, ICAL_DTSTART_PROPERTY);
        if (day && !IsKeptDay(*day)) {
            read.error = Fill(Tr("Terminal", "%1: the to-do \"%2\" is due on %3, outside the years 1000 to 9999; nothing was imported"),
                              {name, task.text, IsoDay(*day)});
            return read;
        }
        if (day && icalcomponent_get_first_property(todo, ICAL_RRULE_PROPERTY)) {
            const Date next = sync::NextOccurrence(todo, *day, today);
            task.repeating = true;
            if (IsKeptDay(next)) day = next;
        }
        task.day = day;
        read.tasks.push_back(std::move(task));
    }
    return read;
}

}  // namespace mirelan::exchange
