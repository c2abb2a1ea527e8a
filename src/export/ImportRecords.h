#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "values/Date.h"

// The tasks of another program's file, as each reader finds them: one record
// per task, whatever the format, so that a single writer puts them into the
// lists. A reader decides only what a task is and on which day it falls; how
// its text is stored (cut, fitted to the task files) is the writer's.
namespace mirelan::exchange {

enum class Format { Ics, TodoTxt, Taskwarrior };

// "ics", "todotxt", "taskwarrior", as --format names them.
std::optional<Format> FormatNamed(std::string_view name);

// The format the bytes are in, from their first characters and, for plain
// text, from the marks only todo.txt lines carry. None when it cannot be told.
std::optional<Format> RecogniseFormat(std::string_view bytes);

struct ImportedTask {
    std::optional<Date> day;  // none: Side B
    std::string text;         // UTF-8, as the file had it
    std::string remark;
    bool done = false;
    bool repeating = false;  // put on the next occurrence of its rule
};

// Why a task of the file is not brought in, though it is no error.
enum class LeftOut {
    Cancelled,          // iCalendar STATUS:CANCELLED
    Deleted,            // Taskwarrior "deleted"
    RepeatingTemplate,  // Taskwarrior's "recurring" parent; its instances come in
    ChangedOccurrence,  // an iCalendar RECURRENCE-ID: the to-do itself comes in once
    Unreadable,         // an iCalendar to-do with parts the reader could not make out
    NoText,             // nothing but blanks to show
    Count
};

struct ImportRead {
    std::vector<ImportedTask> tasks;
    std::array<int, static_cast<size_t>(LeftOut::Count)> leftOut {};
    // Not empty: the file as a whole is refused and nothing is to be
    // written. One line (translated), naming the file and the place.
    std::string error;

    void Leave(LeftOut why) { ++leftOut[static_cast<size_t>(why)]; }
};

// Each reader gets the whole file, already known to be UTF-8, and the name to
// give it in messages. `today` places a repeating to-do on its next occurrence.
ImportRead ReadIcs(std::string_view bytes, const std::string& name, const Date& today);
ImportRead ReadTodoTxt(std::string_view bytes, const std::string& name);
ImportRead ReadTaskwarrior(std::string_view bytes, const std::string& name);

// The first line (1-based) that holds bytes which are no UTF-8; 0 when all are.
int FirstBadUtf8Line(std::string_view bytes);

// Whether a day can be kept in a day file: a real date from 1000 to 9999.
bool IsKeptDay(const Date& date);

// 2026-12-14; 0999-01-01 and 10000-01-01 too, for messages.
std::string IsoDay(const Date& date);

}  // namespace mirelan::exchange
