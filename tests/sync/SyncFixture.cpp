/*
 * Writes and reads both ends of a sync for the tests: the list files of a device's folder and the
 * to-do items of an in-memory store. Tests hand over UTF-8 text, which becomes list records or
 * iCalendar text. Read back, either end gives the same line form in a multiset, so that folder and
 * server compare directly and a doubled task shows.
 */
#include "sync/SyncFixture.h"

#include <gtest/gtest.h>

#include "platform/CodePage.h"
#include "storage/TaskFile.h"
#include "sync/SyncText.h"
#include "sync/TaskForm.h"
#include "sync/TodoMapping.h"
#include "values/TaskList.h"
#include "values/TaskRecord.h"

namespace mirelan::test {

namespace {

std::string FilePath(const std::string& list)
{
    return list == "B" ? "TODO/todow.txt" : "TODO/todov" + list + ".txt";
}

std::string Line(const std::string& list, const std::string& mark, const std::string& text, const std::string& remark)
{
    return list + " [" + mark + "] " + text + (remark.empty() ? "" : " (" + remark + ")");
}

}  // namespace

// Replaces the file whole. Tasks with an empty text are skipped, and when none is left the file is
// removed, not written empty; it need not have existed.
void Device::SetList(const std::string& list, const std::vector<T>& tasks)
{
    std::u16string text;
    // A task on Side B has no day, so these literal letters fill its record's date field.
    const std::u16string field = sync::FromUtf8(list == "B" ? "YYYYMMDD" : list);
    for (const T& t : tasks)
        if (!t.text.empty())
            text += MakeRecord(field, std::u16string(1, t.done ? kDoneMark : kOpenMark), sync::FromUtf8(t.text), sync::FromUtf8(t.remark));
    if (text.empty()) {
        std::remove(root.Path(FilePath(list)).c_str());
        return;
    }
    root.Write(FilePath(list), EncodeCp932(text));
}

// Goes round `local`, through a side of its own and the raw bytes, so that looking at the tasks
// does not add to `local.reads`.
std::multiset<std::string> Device::Tasks() const
{
    std::multiset<std::string> all;
    sync::FolderLocalSide side(root.Root());
    std::map<std::string, sync::ListStamp> stamps;
    std::string error;
    EXPECT_TRUE(side.Stamps(stamps, &error)) << error;
    for (const auto& [list, stamp] : stamps) {
        const std::vector<TaskEntry> tasks = TasksInBytes(root.Read(FilePath(list)));
        for (const TaskEntry& e : tasks)
            all.insert(Line(list, e.IsOpen() ? " " : "x", sync::ToUtf8(e.text), sync::ToUtf8(e.remark)));
    }
    return all;
}

// A list without a file reaches the callback as an empty vector, and one the callback empties
// loses its file in SetList.
void Device::EditList(const std::string& list, const std::function<void(std::vector<T>&)>& change)
{
    std::vector<T> tasks;
    if (root.Exists(FilePath(list))) {
        for (const TaskEntry& e : TasksInBytes(root.Read(FilePath(list))))
            tasks.push_back({sync::ToUtf8(e.text), sync::ToUtf8(e.remark), !e.IsOpen()});
    }
    change(tasks);
    SetList(list, tasks);
}

std::string PhoneItem(const Phone& p)
{
    std::string ics = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Test//Phone//EN\r\nBEGIN:VTODO\r\nUID:" + p.uid +
                      "\r\nDTSTAMP:20261201T090000Z\r\nSUMMARY:" + p.summary + "\r\n";
    if (!p.description.empty()) ics += "DESCRIPTION:" + p.description + "\r\n";
    // The length tells a date from a date-time: "20261214" gives DUE;VALUE=DATE:20261214,
    // "20261214T230000Z" gives DUE:20261214T230000Z.
    if (p.due.size() == 8) ics += "DUE;VALUE=DATE:" + p.due + "\r\n";
    else if (!p.due.empty()) ics += "DUE:" + p.due + "\r\n";
    // A given status wins over `done`, and then no COMPLETED time is written.
    if (!p.status.empty()) ics += "STATUS:" + p.status + "\r\n";
    else ics += p.done ? "STATUS:COMPLETED\r\nCOMPLETED:20261201T090000Z\r\n" : "STATUS:NEEDS-ACTION\r\n";
    ics += p.extra + "END:VTODO\r\nEND:VCALENDAR\r\n";
    return ics;
}

void PhoneAdd(MemoryStore& store, const Phone& p) { store.Set("/tasks/" + p.uid + ".ics", PhoneItem(p)); }

std::string HrefOf(const MemoryStore& store, const std::string& summary)
{
    std::vector<std::string> found;
    for (const auto& [href, item] : store.items) {
        icalcomponent* cal = icalparser_parse_string(item.ics.c_str());
        icalcomponent* todo = cal ? icalcomponent_get_first_component(cal, ICAL_VTODO_COMPONENT) : nullptr;
        // The summary string belongs to the component, so it is compared before the component is
        // freed.
        if (todo && icalcomponent_get_summary(todo) && summary == icalcomponent_get_summary(todo)) found.push_back(href);
        if (cal) icalcomponent_free(cal);
    }
    EXPECT_EQ(found.size(), 1u) << summary;
    return found.empty() ? std::string() : found.front();
}

void PhoneEdit(MemoryStore& store, const std::string& summary, const std::function<void(icalcomponent*)>& change)
{
    const std::string href = HrefOf(store, summary);
    // A failed ASSERT leaves only this function; the calling test runs on, marked as failed.
    ASSERT_FALSE(href.empty());
    icalcomponent* cal = icalparser_parse_string(store.items[href].ics.c_str());
    change(icalcomponent_get_first_component(cal, ICAL_VTODO_COMPONENT));
    char* text = icalcomponent_as_ical_string_r(cal);
    store.Set(href, text);
    icalmemory_free_buffer(text);
    icalcomponent_free(cal);
}

// An item that is no task still gives an entry, so a stray one breaks a comparison. Items are read
// as of kToday even when a device's clock was moved on.
std::multiset<std::string> ServerTasks(const MemoryStore& store)
{
    std::multiset<std::string> all;
    for (const auto& [href, item] : store.items) {
        const sync::ItemView view = sync::ReadItem(item.ics, kToday);
        switch (view.kind) {
        case sync::ItemView::Kind::Task:
            all.insert(Line(view.form.list, view.form.done ? "x" : " ", sync::ToUtf8(view.form.text), sync::ToUtf8(view.form.remark)));
            break;
        case sync::ItemView::Kind::Cancelled: all.insert("(cancelled)"); break;
        case sync::ItemView::Kind::NotATask: all.insert("(not a to-do)"); break;
        case sync::ItemView::Kind::Malformed: all.insert("(malformed)"); break;
        }
    }
    return all;
}

}  // namespace mirelan::test
