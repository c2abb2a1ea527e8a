#pragma once

#include <optional>
#include <string>
#include <vector>

#include "calendar/Repeat.h"
#include "platform/DataRoot.h"
#include "tasks/Repeats.h"

// Making, changing and ending a repeating task's rule: the rules file and the
// day files it touches as one change of the undo journal, for the window's
// dialog and the terminal alike. The caller holds the data folder's lock.
namespace mirelan {

// Why a rule cannot be kept as it stands; the first fault found.
enum class RepeatRuleFault {
    None,
    LastBeforeFirst, // the last day lies before the first
    ShiftNotTaken,   // a shift on a pattern that is not monthly or yearly
    TextBlank,
    TextTooLong,   // more than a row's 99 characters
    TextNotCp932,  // a character the day files cannot hold
    RemarkTooLong, // more than 19 characters
    RemarkNotCp932,
};
RepeatRuleFault CheckRepeatRule(const RepeatRule& rule);

struct RepeatEditOutcome {
    // Nothing was changed, and why (the rules file unreadable or not
    // writable, the rule no longer in it), naming the file.
    std::string error;
    // As in RepeatBook: the rules file, and whether it was refused for being
    // no plain file.
    std::string path;
    bool notPlainFile = false;
    // Open occurrences of future days taken out.
    int removed = 0;
    // Day files that could not be written while taking occurrences out; the
    // rule's change itself stands.
    std::vector<std::string> problems;
    // The coming week's occurrences written after the change.
    RepeatOutcome written;

    bool Ok() const { return error.empty(); }
};

// The rule whose occurrence the task on `day` with this text and remark is
// (the first such rule of the file); none for any other task.
std::optional<size_t> RuleOfOccurrence(const RepeatBook& book, const Date& day, std::u16string_view text,
                                       std::u16string_view remark, HolidayCalendar& calendar);

// The days after `today` that hold the rule's occurrence still open and as it
// was written: what ending the rule may take out. A ticked or edited one is
// the user's task now, and a day on or before today is never touched.
std::vector<Date> OpenFutureOccurrences(const DataRoot& root, const RepeatEntry& entry, const Date& today,
                                        HolidayCalendar& calendar);

// Adds the rule to the rules file and writes its coming week's occurrences.
RepeatEditOutcome AddRepeatRule(const DataRoot& root, const RepeatRule& rule, const Date& today,
                                HolidayCalendar& calendar);

// Gives rule `index` of the file, which must still be `current`, the pattern,
// shift, first and last day of `changed`; its text and remark stay, as they
// are what its occurrences hold. The old rule's open occurrences of future
// days the new one does not fall on are taken out; a day both fall on and
// that the old rule handled stays handled (a deleted occurrence is not
// brought back by a change); then the coming week's occurrences are written.
RepeatEditOutcome ChangeRepeatRule(const DataRoot& root, size_t index, const RepeatRule& current,
                                   const RepeatRule& changed, const Date& today, HolidayCalendar& calendar);

// Takes rule `index`, which must still be `current`, out of the rules file;
// with `removeFuture` its open occurrences of future days too
// (OpenFutureOccurrences). Past days and today are never touched.
RepeatEditOutcome EndRepeatRule(const DataRoot& root, size_t index, const RepeatRule& current, bool removeFuture,
                                const Date& today, HolidayCalendar& calendar);

} // namespace mirelan
