#include "export/IcsWriter.h"

#include <libical/ical.h>

#include <memory>

namespace mirelan::ics {

namespace {

struct ComponentFree {
    void operator()(icalcomponent* c) const { icalcomponent_free(c); }
};

icaltimetype DateValue(const Date& date)
{
    icaltimetype t = icaltime_null_date();
    t.year = date.year;
    t.month = date.month;
    t.day = date.day;
    t.is_date = 1;
    return t;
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
        icalcomponent_add_property(todo, icalproperty_new_summary(item.summary.c_str()));
        if (!item.description.empty())
            icalcomponent_add_property(todo, icalproperty_new_description(item.description.c_str()));
        if (item.due) icalcomponent_add_property(todo, icalproperty_new_due(DateValue(*item.due)));
        icalcomponent_add_property(
            todo, icalproperty_new_status(item.completed ? ICAL_STATUS_COMPLETED : ICAL_STATUS_NEEDSACTION));
        icalcomponent_add_component(calendar.get(), todo);
    }
    // The _r form hands the text over to us instead of lending a ring buffer.
    char* text = icalcomponent_as_ical_string_r(calendar.get());
    std::string result = text ? text : "";
    icalmemory_free_buffer(text);
    return result;
}

}  // namespace mirelan::ics
