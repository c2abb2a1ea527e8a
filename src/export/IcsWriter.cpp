#include "export/IcsWriter.h"
#include "sync/IcalDate.h"

#include <libical/ical.h>

#include <ctime>
#include <memory>

namespace mirelan::ics {

namespace {

struct ComponentFree {
    void operator()(icalcomponent* c) const { icalcomponent_free(c); }
};

// ASCII control characters other than TAB: in UTF-8 these bytes are never
// part of another character, so they can be dropped one by one.
std::string WithoutControls(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        // Where char is signed, bytes from 0x80 up are negative and would count as below 0x20; the
        // cast keeps UTF-8 text from being dropped. Line breaks do go: "a\nb" becomes "ab".
        const auto u = static_cast<unsigned char>(c);
        if ((u < 0x20 && u != '\t') || u == 0x7F) continue;
        out.push_back(c);
    }
    return out;
}

// 23:59:59 local time of the day, as a UTC time; the stamp when that is later.
std::time_t DayEndOrStamp(const Date& date, std::time_t stamp)
{
    std::tm end {};
    end.tm_year = date.year - 1900;
    end.tm_mon = date.month - 1;
    end.tm_mday = date.day;
    end.tm_hour = 23;
    end.tm_min = 59;
    end.tm_sec = 59;
    // -1 lets mktime find out whether summer time holds on that day; a fixed value could shift the
    // end of the day by an hour.
    end.tm_isdst = -1;
    const std::time_t t = std::mktime(&end);
    // A failed conversion falls back to the stamp. With a stamp of today 15:00, a task due today
    // gets 15:00 and one due yesterday gets yesterday 23:59:59.
    return t == static_cast<std::time_t>(-1) || t > stamp ? stamp : t;
}

}  // namespace

std::string WriteCalendar(const std::vector<TodoItem>& items, std::time_t stamp)
{
    std::unique_ptr<icalcomponent, ComponentFree> calendar(icalcomponent_new(ICAL_VCALENDAR_COMPONENT));
    icalcomponent_add_property(calendar.get(), icalproperty_new_version("2.0"));
    icalcomponent_add_property(calendar.get(), icalproperty_new_prodid("-//Mirelan//Mirelan task book//EN"));
    const icaltimetype now = icaltime_from_timet_with_zone(stamp, 0, icaltimezone_get_utc_timezone());
    for (const TodoItem& item : items) {
        icalcomponent* todo = icalcomponent_new(ICAL_VTODO_COMPONENT);
        icalcomponent_add_property(todo, icalproperty_new_uid(item.uid.c_str()));
        icalcomponent_add_property(todo, icalproperty_new_dtstamp(now));
        icalcomponent_add_property(todo, icalproperty_new_summary(WithoutControls(item.summary).c_str()));
        // Emptiness is tested after the cleaning, so a description of nothing but control
        // characters is left out too.
        const std::string description = WithoutControls(item.description);
        if (!description.empty())
            icalcomponent_add_property(todo, icalproperty_new_description(description.c_str()));
        if (item.due) icalcomponent_add_property(todo, icalproperty_new_due(DateValue(*item.due)));
        icalcomponent_add_property(
            todo, icalproperty_new_status(item.completed ? ICAL_STATUS_COMPLETED : ICAL_STATUS_NEEDSACTION));
        if (item.completed) {
            const std::time_t done = item.due ? DayEndOrStamp(*item.due, stamp) : stamp;
            icalcomponent_add_property(
                todo, icalproperty_new_completed(icaltime_from_timet_with_zone(done, 0, icaltimezone_get_utc_timezone())));
        }
        // From here the calendar owns the to-do, and freeing the calendar frees it as well.
        icalcomponent_add_component(calendar.get(), todo);
    }
    // The _r form hands the text over to us instead of lending a ring buffer.
    char* text = icalcomponent_as_ical_string_r(calendar.get());
    // The text is copied before its buffer is freed; a null from libical gives an empty string.
    std::string result = text ? text : "";
    icalmemory_free_buffer(text);
    return result;
}

}  // namespace mirelan::ics
