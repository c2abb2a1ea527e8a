#pragma once

#include <libical/ical.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "support/FakeClock.h"
#include "support/TempRoot.h"
#include "sync/FolderLocalSide.h"
#include "sync/MemoryStore.h"

namespace mirelan::test {

inline const Date kToday {2026, 12, 14};

// A task as a test writes it into a list.
struct T {
    std::string text;
    std::string remark = {};
    bool done = false;
};

// The lists of a data folder, with a way to stop the sync at a write.
class KillableLocal final : public sync::LocalSide {
public:
    explicit KillableLocal(const DataRoot& root) : m_folder(root) {}

    bool Stamps(std::map<std::string, sync::ListStamp>& stamps, std::string* error) override
    {
        return m_folder.Stamps(stamps, error);
    }
    bool Read(const std::string& list, std::vector<TaskEntry>& tasks, sync::ListStamp& stamp, std::string* error) override
    {
        ++reads;
        return m_folder.Read(list, tasks, stamp, error);
    }
    WriteResult Write(const std::string& list, const std::vector<TaskEntry>& tasks, const sync::ListStamp& expected,
                      sync::ListStamp& after, std::string* error) override
    {
        if (beforeWrite) beforeWrite(list);
        const WriteResult result = m_folder.Write(list, tasks, expected, after, error);
        if (afterWrite) afterWrite(list);
        return result;
    }
    std::optional<Date> RetentionCutOff(const Date& today) override { return m_folder.RetentionCutOff(today); }
    std::string OccurrenceOf(const sync::TaskForm& form) override { return m_folder.OccurrenceOf(form); }

    int reads = 0;
    std::function<void(const std::string&)> beforeWrite, afterWrite;

private:
    sync::FolderLocalSide m_folder;
};

// One computer's data folder with its sync state.
class Device {
public:
    Device() : local(root.Root()), clock(kToday) {}

    sync::SyncReport Sync(MemoryStore& store) { return sync::RunSync(store, local, StateDir(), clock, options); }
    // Outside the data folder, as the real one is.
    std::string StateDir() const { return stateRoot.Path("state"); }

    // The list's file holds exactly these tasks ("20261214" or "B").
    void SetList(const std::string& list, const std::vector<T>& tasks);
    // The tasks of every list, "20261214 [ ] text (remark)", as the lists hold them.
    std::multiset<std::string> Tasks() const;
    // Changes the list's tasks as a user would (the file rewritten in place).
    void EditList(const std::string& list, const std::function<void(std::vector<T>&)>& change);

    TempRoot root;
    TempRoot stateRoot;
    KillableLocal local;
    FakeClock clock;
    sync::SyncOptions options;  // all history unless a test chooses
};

// Another device's to-do, as a phone would write it.
struct Phone {
    std::string uid;
    std::string summary;
    std::string due = {};  // "20261214", "20261214T230000Z", or none
    std::string description = {};
    bool done = false;
    std::string extra = {};   // more lines of the VTODO, CRLF-ended
    std::string status = {};  // in place of the one `done` gives
};
std::string PhoneItem(const Phone& p);
// Puts a phone's to-do in the store at "/tasks/<uid>.ics".
void PhoneAdd(MemoryStore& store, const Phone& p);
// The href of the item whose SUMMARY is this; fails the test when not exactly one.
std::string HrefOf(const MemoryStore& store, const std::string& summary);
// Changes the to-do as another device would, keeping everything else of it.
void PhoneEdit(MemoryStore& store, const std::string& summary, const std::function<void(icalcomponent* todo)>& change);

// The to-dos of the store in the lists' form: "20261214 [x] text (remark)",
// "(cancelled)", "(not a to-do)", "(malformed)".
std::multiset<std::string> ServerTasks(const MemoryStore& store);

}  // namespace mirelan::test
