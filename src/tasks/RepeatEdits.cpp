#include "tasks/RepeatEdits.h"

#include <algorithm>

#include "platform/CodePage.h"
#include "platform/File.h"
#include "storage/ChangeJournal.h"
#include "storage/TaskFile.h"
#include "values/TaskRecord.h"
#include "tasks/TaskMoves.h"

namespace mirelan {

namespace {

Date Plus(const Date& d, long days)
{
    return DateFromSerial(DaySerial(d) + days);
}

// The day's file bytes and where the rule's open occurrence sits in them, as
// it was written: a record of its own, at the file's start or after a line end.
struct FoundOccurrence {
    std::string bytes;
    size_t at = 0;
    size_t size = 0;
};

std::optional<FoundOccurrence> FindOpenOccurrence(const DataRoot& root, const RepeatRule& rule, const Date& day)
{
    File file;
    FoundOccurrence found;
    if (!file.Open(root, MakeDayFileName(day), File::Mode::Read, nullptr) || !file.ReadToEnd(found.bytes))
        return std::nullopt;
    const std::string line =
        EncodeCp932(MakeRecordLine(DateField(day.year, day.month, day.day), false, rule.text, rule.remark));
    if (!found.bytes.starts_with(line)) {
        const size_t at = found.bytes.find("\n" + line);
        if (at == std::string::npos) return std::nullopt;
        found.at = at + 1;
    }
    found.size = line.size();
    return found;
}

// The days after today the rule has handled and falls on; with `kept`, also
// the days kept handled for an earlier form of the rule (see ChangeRepeatRule).
std::vector<Date> HandledFutureDays(const RepeatEntry& e, const Date& today, HolidayCalendar& calendar,
                                    bool kept = false)
{
    std::vector<Date> days;
    const Date tomorrow = Plus(today, 1);
    if (e.through && !DateBefore(*e.through, tomorrow)) days = RepeatDates(e.rule, tomorrow, *e.through, calendar);
    for (const Date& d : e.written)
        if (DateBefore(today, d) && (kept || !RepeatDates(e.rule, d, d, calendar).empty())) days.push_back(d);
    std::sort(days.begin(), days.end(), DateBefore);
    days.erase(std::unique(days.begin(), days.end()), days.end());
    return days;
}

// Takes the rule's open occurrence out of each day; a day whose file cannot
// be written is named in `outcome.problems`.
void RemoveOccurrences(const DataRoot& root, const RepeatRule& rule, const std::vector<Date>& days,
                       RepeatEditOutcome& outcome)
{
    for (const Date& d : days) {
        auto found = FindOpenOccurrence(root, rule, d);
        if (!found) continue;
        found->bytes.erase(found->at, found->size);
        const std::string name = MakeDayFileName(d);
        std::string error;
        const bool ok = found->bytes.empty() ? RemoveFile(root, name, &error)
                                             : ReplaceFileContents(root, name, found->bytes, &error);
        if (ok)
            ++outcome.removed;
        else
            outcome.problems.push_back(error);
    }
}

// The book with rule `index` checked to be still `current`: the file may
// have been changed by a command since the dialog read it.
bool LoadForEdit(const DataRoot& root, RepeatBook& book, size_t index, const RepeatRule& current,
                 RepeatEditOutcome& out)
{
    std::string* error = &out.error;
    const bool loaded = LoadRepeatBook(root, book, error);
    out.path = book.path;
    out.notPlainFile = book.notPlainFile;
    if (!loaded) return false;
    if (index < book.entries.size() && !book.entries[index].IsDamaged() && book.entries[index].rule == current)
        return true;
    *error = "\"" + root.Resolve(kRepeatFileName).value_or(kRepeatFileName) + "\": the repeating task \"" +
             Utf8(current.text) + "\" is no longer in it";
    return false;
}

} // namespace

RepeatRuleFault CheckRepeatRule(const RepeatRule& rule)
{
    if (rule.last && DateBefore(*rule.last, rule.first)) return RepeatRuleFault::LastBeforeFirst;
    if (rule.shift != RepeatShift::None && !rule.pattern.TakesShift()) return RepeatRuleFault::ShiftNotTaken;
    switch (RepeatTextProblem(rule.text, false)) {
    case RepeatTextFault::None:
        break;
    case RepeatTextFault::Blank:
        return RepeatRuleFault::TextBlank;
    case RepeatTextFault::TooLong:
        return RepeatRuleFault::TextTooLong;
    case RepeatTextFault::NotCp932:
        return RepeatRuleFault::TextNotCp932;
    }
    switch (RepeatTextProblem(rule.remark, true)) {
    case RepeatTextFault::None:
    case RepeatTextFault::Blank:
        break;
    case RepeatTextFault::TooLong:
        return RepeatRuleFault::RemarkTooLong;
    case RepeatTextFault::NotCp932:
        return RepeatRuleFault::RemarkNotCp932;
    }
    return RepeatRuleFault::None;
}

std::optional<size_t> RuleOfOccurrence(const RepeatBook& book, const Date& day, std::u16string_view text,
                                       std::u16string_view remark, HolidayCalendar& calendar)
{
    for (size_t i = 0; i < book.entries.size(); ++i)
        if (IsOccurrenceOf(book.entries[i], day, text, remark, calendar)) return i;
    return std::nullopt;
}

std::vector<Date> OpenFutureOccurrences(const DataRoot& root, const RepeatEntry& entry, const Date& today,
                                        HolidayCalendar& calendar)
{
    std::vector<Date> open;
    if (entry.IsDamaged()) return open;
    for (const Date& d : HandledFutureDays(entry, today, calendar))
        if (FindOpenOccurrence(root, entry.rule, d)) open.push_back(d);
    return open;
}

RepeatEditOutcome AddRepeatRule(const DataRoot& root, const RepeatRule& rule, const Date& today,
                                HolidayCalendar& calendar)
{
    RepeatEditOutcome out;
    ChangeScope change(root, "repeat-add", Utf8(rule.text));
    RepeatBook book;
    const bool loaded = LoadRepeatBook(root, book, &out.error);
    out.path = book.path;
    out.notPlainFile = book.notPlainFile;
    if (!loaded) return out;
    RepeatEntry entry;
    entry.rule = rule;
    book.entries.push_back(std::move(entry));
    if (!SaveRepeatBook(root, book, &out.error)) return out;
    out.written = WriteDueOccurrences(root, today, std::nullopt, calendar);
    return out;
}

RepeatEditOutcome ChangeRepeatRule(const DataRoot& root, size_t index, const RepeatRule& current,
                                   const RepeatRule& changed, const Date& today, HolidayCalendar& calendar)
{
    RepeatEditOutcome out;
    ChangeScope change(root, "repeat-change", Utf8(current.text));
    RepeatBook book;
    if (!LoadForEdit(root, book, index, current, out)) return out;
    const RepeatEntry old = book.entries[index];
    RepeatEntry& now = book.entries[index];
    now.rule.pattern = changed.pattern;
    now.rule.shift = changed.shift;
    now.rule.first = changed.first;
    now.rule.last = changed.last;
    // From today on, only the days the old rule fell on and handled stay
    // handled; the new rule's other days are written as any due day is.
    const Date yesterday = Plus(today, -1);
    if (now.through && DateBefore(yesterday, *now.through)) now.through = yesterday;
    now.written.clear();
    std::vector<Date> handled = HandledFutureDays(old, yesterday, calendar, true);
    std::vector<Date> dropped;
    for (const Date& d : handled) {
        // A day whose occurrence the user deleted, edited, ticked or carried
        // stays handled whatever the new rule falls on, so that a later
        // change back to that day does not bring it back; only the open
        // occurrences this change takes out are written again by such a change.
        if (!RepeatDates(now.rule, d, d, calendar).empty() || !FindOpenOccurrence(root, old.rule, d))
            now.MarkHandled(d);
        else if (DateBefore(today, d))
            dropped.push_back(d);
    }
    if (!SaveRepeatBook(root, book, &out.error)) return out;
    RemoveOccurrences(root, old.rule, dropped, out);
    out.written = WriteDueOccurrences(root, today, std::nullopt, calendar);
    return out;
}

RepeatEditOutcome EndRepeatRule(const DataRoot& root, size_t index, const RepeatRule& current, bool removeFuture,
                                const Date& today, HolidayCalendar& calendar)
{
    RepeatEditOutcome out;
    ChangeScope change(root, "repeat-end", Utf8(current.text));
    RepeatBook book;
    if (!LoadForEdit(root, book, index, current, out)) return out;
    const RepeatEntry gone = book.entries[index];
    book.entries.erase(book.entries.begin() + static_cast<std::ptrdiff_t>(index));
    // The open occurrences are looked for while the rule still says which
    // days it wrote.
    const std::vector<Date> future =
        removeFuture ? OpenFutureOccurrences(root, gone, today, calendar) : std::vector<Date>{};
    if (!SaveRepeatBook(root, book, &out.error)) return out;
    RemoveOccurrences(root, gone.rule, future, out);
    return out;
}

} // namespace mirelan
