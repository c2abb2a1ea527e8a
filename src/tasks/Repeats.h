#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "calendar/Repeat.h"
#include "platform/DataRoot.h"

// The repeating tasks' rules file and the writing of their occurrences into
// the day files. An occurrence, once written, is an ordinary task of its day;
// the rule keeps which days it has handled, so that a deleted, carried or
// edited occurrence never comes back, and the day files' format stays as it is.
namespace mirelan {

inline constexpr char kRepeatFileName[] = "TODO\\repeat.txt";

// How far ahead occurrences are written: today and the seven days after, so
// the coming week's lists and the calendar's marks show them.
inline constexpr int kRepeatDaysAhead = 7;

// One line of the rules file. A line that does not read as a rule is kept as
// it was read (`damaged`), reported, and written back unchanged.
struct RepeatEntry {
    RepeatRule rule;
    // Every day up to this one is handled: written, found already there,
    // found full, or passed while the program did not run.
    std::optional<Date> through;
    // Days after `through` handled already (a later day whose list was read).
    std::vector<Date> written;
    std::string damaged;

    bool IsDamaged() const { return !damaged.empty(); }
    bool Handled(const Date& day) const;
    void MarkHandled(const Date& day);
};

// A line of the rules file that does not read as a rule.
struct RepeatDamage {
    int line = 0;  // 1-based
    std::u16string text;
};

struct RepeatBook {
    std::vector<RepeatEntry> entries;
    // The damaged lines, each as "FILE: line N is not a rule: TEXT"; and the
    // same as numbers and texts, for a message in the user's language.
    std::vector<std::string> problems;
    std::vector<RepeatDamage> damage;
    // The file's path, and whether it was refused for being no plain file.
    std::string path;
    bool notPlainFile = false;
};

// One line of the file, with its LF; and back (without the LF). A line that
// does not read gives nothing.
std::u16string FormatRepeatLine(const RepeatEntry& entry);
std::optional<RepeatEntry> ParseRepeatLine(std::u16string_view line);

// Reads the rules file; a missing file is an empty book. False with a
// description naming the file and the reason when it is there but cannot be
// read, is larger than a whole-file reader takes, or is not a plain file (a
// link to elsewhere): nothing may then be written over it.
bool LoadRepeatBook(const DataRoot& root, RepeatBook& book, std::string* error);
// The file's bytes for the book.
std::string RepeatBookBytes(const RepeatBook& book);
// Writes the whole book atomically, damaged lines included as they were read.
bool SaveRepeatBook(const DataRoot& root, const RepeatBook& book, std::string* error);

// Why a text cannot be a rule's text or remark: blank (a text only), too
// long for a row, or holding a character CP932 has no place for.
enum class RepeatTextFault { None, Blank, TooLong, NotCp932 };
RepeatTextFault RepeatTextProblem(std::u16string_view text, bool remark);

// Something the user is told once after occurrences were written.
struct RepeatNotice {
    enum class Kind {
        DayFull,          // the day's list held 30 tasks; the occurrence was not written
        MissedWritten,    // a missed monthly/yearly occurrence went to today's list
        MissedNoDate,     // ... without its date in the remark, for want of room
        MissedDayFull,    // ... could not go to today's list, which is full
        WriteFailed,      // the day file could not be written (tried again next time)
    };
    Kind kind;
    std::u16string text;
    Date day;     // the day written to, or to be written to
    Date missed;  // the missed occurrence's own date
    std::string error;
};

struct RepeatOutcome {
    int written = 0;
    std::vector<RepeatNotice> notices;
    // The rules file could not be read or written: nothing more was done
    // (or the occurrences written will be found and not doubled next time).
    std::string error;
    std::vector<std::string> problems;
    // As in RepeatBook: for the messages in the user's language.
    std::vector<RepeatDamage> damage;
    std::string path;
    bool notPlainFile = false;
};

// Writes the occurrences due from today through today + `daysAhead`, and
// on `alsoDay` when given (a later day whose list is being read), each into
// its day's list as an open task, then records in the rules file which days
// are handled. Days passed while the program did not run get nothing, except
// the latest missed occurrence of a monthly or yearly rule, which goes to
// today's list with its date in the remark. A day that already holds the
// task (same text and remark) is taken as written, so a run cut short is
// never doubled. The caller holds the data folder's lock. The day files'
// writes are one change of the undo journal; the rules file is written after
// it (and only when its state changed), so an undo of the writing stays
// undone.
RepeatOutcome WriteDueOccurrences(const DataRoot& root, const Date& today, std::optional<Date> alsoDay,
                                  HolidayCalendar& calendar, int daysAhead = kRepeatDaysAhead);

// The holiday flags as the calendar shows them, read from the data folder.
HolidayCalendar CalendarOf(const DataRoot& root);

// Whether the task on `day` with this text and remark is an occurrence the
// rule wrote.
bool IsOccurrenceOf(const RepeatEntry& entry, const Date& day, std::u16string_view text, std::u16string_view remark,
                    HolidayCalendar& calendar);

// The identity of a rule's occurrence on a day, as the sync's UID and
// export's: a digest of what makes the rule the same rule (pattern, shift,
// text, remark) and of the day, so that the same rule kept in two data
// folders, or made on two computers on different days, gives each occurrence
// one identity. "mirelan-occurrence-" and 32 hex digits.
std::string OccurrenceId(const RepeatRule& rule, const Date& day);

// The identity of the occurrence that the task on `day` with this text and
// remark is, of the first rule it is an occurrence of; empty for any other
// task.
std::string OccurrenceIdOf(const RepeatBook& book, const Date& day, std::u16string_view text,
                           std::u16string_view remark, HolidayCalendar& calendar);

}  // namespace mirelan
