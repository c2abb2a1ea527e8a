#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/CommandResult.h"
#include "cli/CopyMerge.h"
#include "platform/Clock.h"
#include "platform/CodePage.h"
#include "platform/DataRoot.h"
#include "platform/LockFile.h"
#include "values/Date.h"
#include "values/TaskList.h"

namespace mirelan {
class TextFiles;
}

namespace mirelan::cli {

// Where the commands run: the data folder and today's date.
struct Environment {
    const DataRoot& root;
    const Clock& clock;
    // Named by --root or $MIRELAN_ROOT: then a folder that does not exist is
    // a mistake to report, not one to create.
    bool rootNamed = false;
    // The command's conflict-copy merges: RunCommand hands in its own and
    // says their notes. A command called without (the window's import, a
    // test) gets one at its first use, for as long as this environment lives.
    mutable std::shared_ptr<CopyMerges> merges = nullptr;
    // The window that holds the data folder's lock runs the command in its
    // own process: the lock is already this process's, and is not taken again.
    bool lockHeld = false;

    CopyMerges& Merges() const;
};

// One task list: a day file, or the Side B file.
struct ListTarget {
    bool sideB = false;
    Date date;

    std::string FileName() const;
    // "2026-12-13" or "Side B", for messages.
    std::string Describe() const;
};

// [DATE | --side-b] at the front of the operands: the first operand is taken
// as the date when it looks like one (or when `dateFirst` says there must be
// one), else the list is today's. An error text when the date is bad or both
// are given.
std::optional<ListTarget> TakeTarget(std::vector<std::string>& operands, bool sideB, bool dateFirst,
                                     const Date& today, std::string* error);

// "bad date: TEXT (use ...)", naming every form a date may take.
std::string BadDateMessage(const std::string& text);

// A task number as the list prints it: 1 or more (a list can hold more than
// 30 tasks), at most this many digits.
inline constexpr size_t kMaxSlotDigits = 4;
std::optional<int> ParseSlot(std::string_view text, std::string* error);

// "-1", "+2": where a task number is due and nothing follows, a wrong number
// rather than a date whose number is missing.
bool IsSignedNumber(std::string_view text);

// Numbers and ranges ("1", "3", "5-7"): the numbers in rising order, each
// once. Nothing and an error text when any of them is bad.
std::optional<std::vector<int>> ParseSlots(const std::vector<std::string>& operands, std::string* error);

// The list in the order of its file: slot N holds the file's N-th task, so a
// task keeps its number while others are ticked, and the save writes the file
// back in the order it had. A file that is there but cannot be read gives no
// list but a description naming the file and the reason: its tasks are
// unknown, so nothing may be written over it.
std::optional<TaskList> LoadList(CopyMerges& merges, TextFiles& files, const ListTarget& target, std::string* unreadable);

// Nothing when task `slot` (1 or more) is one a command can change: one of the
// 30 the list holds. Else what to say: that the list has no such task, or that
// it is one of those a hand-made file holds past the 30.
std::optional<std::string> NoTaskAt(const ListTarget& target, const TaskList& list, int slot);

// The list LoadList makes of the records it read.
TaskList FileOrderList(const RawRecordList& raw);

// The words of a task text given without quotes, joined by single spaces.
std::string JoinWords(const std::vector<std::string>& words);

// Whether a text holds nothing but spaces (ideographic ones included) once
// line breaks and TABs became spaces: a task the list would show as blank.
bool IsBlankText(std::u16string_view text);

// A missing data folder: an error when it was named, else nothing to read.
// Returns the result to give back when the command cannot go on.
std::optional<CommandResult> CheckRootForReading(const Environment& env, bool* rootMissing);

// Holds the window's lock for as long as it lives, so that a writing command
// and the window never write the same files at once.
class WriteSession {
public:
    // Creates an unnamed missing folder, then takes the lock. The result to
    // give back when writing must not go on.
    std::optional<CommandResult> Begin(const Environment& env);
    // The change the command made is journalled whole before the lock goes.
    ~WriteSession();

private:
    LockFile m_lock;
    std::optional<WriteLockHeld> m_held;
};

// UTF-16 to UTF-8 and back, as the code page layer converts them.
using mirelan::FromUtf8;
using mirelan::Utf8;

// A JSON string: quotes, backslashes and every control character escaped, so
// that a hand-edited file's odd bytes never break the document.
std::string JsonString(std::u16string_view text);

// A task's text as it may go to a terminal. A hand-edited or synced file can
// carry control characters; printed as they are, an escape sequence would
// drive the user's terminal. Each becomes "?", but for a TAB.
std::string ForTerminal(std::u16string_view text);
// The same in place, for a text that is printed later.
void MaskControls(std::u16string& text);

// "3 [x] text  (remark)", the way `list` prints a slot, safe for a terminal.
std::string SlotLine(int slot, const TaskEntry& entry);

}  // namespace mirelan::cli
