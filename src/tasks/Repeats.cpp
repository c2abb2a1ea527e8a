#include "tasks/Repeats.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include "calendar/DateMath.h"
#include "calendar/HolidayFile.h"
#include "calendar/HolidayStore.h"
#include "platform/CodePage.h"
#include "platform/File.h"
#include "platform/FolderKey.h"
#include "storage/ChangeJournal.h"
#include "storage/TaskFile.h"
#include "storage/TextFiles.h"
#include "tasks/TaskMoves.h"
#include "values/TaskList.h"
#include "values/TaskRecord.h"

namespace mirelan {

bool RepeatEntry::Handled(const Date& day) const
{
    if (through && !DateBefore(*through, day)) return true;
    return std::find(written.begin(), written.end(), day) != written.end();
}

void RepeatEntry::MarkHandled(const Date& day)
{
    if (Handled(day)) return;
    written.push_back(day);
    std::sort(written.begin(), written.end(), DateBefore);
}

namespace {

constexpr int kFields = 8;

std::u16string Ascii16(std::string_view text)
{
    return std::u16string(text.begin(), text.end());
}

std::u16string DateDigits(const Date& d)
{
    return DateField(d.year, d.month, d.day);
}

std::optional<Date> ParseDigits(std::u16string_view text)
{
    if (text.size() != 8) return std::nullopt;
    int v[3] = {0, 0, 0};
    const int widths[3] = {4, 2, 2};
    size_t at = 0;
    for (int i = 0; i < 3; ++i)
        for (int k = 0; k < widths[i]; ++k, ++at) {
            if (text[at] < u'0' || text[at] > u'9') return std::nullopt;
            v[i] = v[i] * 10 + (text[at] - u'0');
        }
    const Date d {v[0], v[1], v[2]};
    if (!IsValidDate(d) || d.year < 1900) return std::nullopt;
    return d;
}

std::vector<std::u16string_view> Split(std::u16string_view text, char16_t sep)
{
    std::vector<std::u16string_view> parts;
    for (;;) {
        const size_t at = text.find(sep);
        parts.push_back(text.substr(0, at));
        if (at == std::u16string_view::npos) return parts;
        text.remove_prefix(at + 1);
    }
}

}  // namespace

// PATTERN TAB SHIFT TAB FIRST TAB LAST TAB THROUGH TAB WRITTEN TAB TEXT TAB REMARK:
// the text and remark last, where a reader of the file expects them.
std::u16string FormatRepeatLine(const RepeatEntry& entry)
{
    const RepeatRule& r = entry.rule;
    std::u16string line = Ascii16(FormatRepeatPattern(r.pattern));
    line += u'\t';
    line += Ascii16(FormatRepeatShift(r.shift));
    line += u'\t';
    line += DateDigits(r.first);
    line += u'\t';
    line += r.last ? DateDigits(*r.last) : u"-";
    line += u'\t';
    line += entry.through ? DateDigits(*entry.through) : u"-";
    line += u'\t';
    if (entry.written.empty()) line += u'-';
    for (size_t i = 0; i < entry.written.size(); ++i) {
        if (i) line += u',';
        line += DateDigits(entry.written[i]);
    }
    line += u'\t';
    line += OneLineField(r.text);
    line += u'\t';
    line += OneLineField(r.remark);
    line += u'\n';
    return line;
}

std::optional<RepeatEntry> ParseRepeatLine(std::u16string_view line)
{
    if (!line.empty() && line.back() == u'\r') line.remove_suffix(1);
    const auto fields = Split(line, u'\t');
    if (fields.size() != kFields) return std::nullopt;
    RepeatEntry e;
    const auto pattern = ParseRepeatPattern(fields[0]);
    const auto shift = ParseRepeatShift(fields[1]);
    const auto first = ParseDigits(fields[2]);
    if (!pattern || !shift || !first || fields[6].empty()) return std::nullopt;
    e.rule.pattern = *pattern;
    e.rule.shift = *shift;
    e.rule.first = *first;
    if (fields[3] != u"-") {
        e.rule.last = ParseDigits(fields[3]);
        if (!e.rule.last || DateBefore(*e.rule.last, *first)) return std::nullopt;
    }
    if (fields[4] != u"-") {
        e.through = ParseDigits(fields[4]);
        if (!e.through) return std::nullopt;
    }
    if (fields[5] != u"-") {
        for (auto part : Split(fields[5], u',')) {
            const auto d = ParseDigits(part);
            if (!d) return std::nullopt;
            // Kept as written, those within `through` included (see
            // WriteDueOccurrences: a day handled under an earlier form).
            if (std::find(e.written.begin(), e.written.end(), *d) == e.written.end()) e.written.push_back(*d);
        }
        std::sort(e.written.begin(), e.written.end(), DateBefore);
    }
    e.rule.text = std::u16string(fields[6]);
    e.rule.remark = std::u16string(fields[7]);
    return e;
}

bool LoadRepeatBook(const DataRoot& root, RepeatBook& book, std::string* error)
{
    book = {};
    book.path = root.Resolve(kRepeatFileName).value_or(kRepeatFileName);
    if (!FileExists(root, kRepeatFileName)) return true;
    File file;
    if (!IsRegularFile(root, kRepeatFileName)) {
        // A link could make the rules' rewrite land outside the data folder,
        // or replace the link with a file of our own: neither is asked for.
        book.notPlainFile = true;
        if (error) *error = "\"" + book.path + "\": is not a plain file (a link or a folder); the repeating tasks are left alone";
        return false;
    }
    if (!file.Open(root, kRepeatFileName, File::Mode::Read, error)) return false;
    std::string bytes;
    if (!file.ReadToEnd(bytes)) {
        if (error) *error = DescribeFileError(file.Path(), file.LastError());
        return false;
    }
    std::string_view rest = bytes;
    int number = 0;
    while (!rest.empty()) {
        const size_t lf = rest.find('\n');
        std::string_view raw = rest.substr(0, lf);
        rest.remove_prefix(lf == std::string_view::npos ? rest.size() : lf + 1);
        ++number;
        if (raw.empty() || raw == "\r") continue;
        const std::u16string line = DecodeCp932(raw);
        if (auto entry = ParseRepeatLine(line)) {
            book.entries.push_back(std::move(*entry));
            continue;
        }
        RepeatEntry kept;
        kept.damaged = std::string(raw);
        book.entries.push_back(std::move(kept));
        book.damage.push_back({number, line});
        book.problems.push_back("\"" + file.Path() + "\": line " + std::to_string(number) +
                                " is not a repeating task and is kept as it is: " + Utf8(line));
    }
    return true;
}

std::string RepeatBookBytes(const RepeatBook& book)
{
    std::string bytes;
    for (const RepeatEntry& e : book.entries) {
        if (e.IsDamaged()) {
            bytes += e.damaged;
            bytes += '\n';
        } else
            bytes += EncodeCp932(FormatRepeatLine(e));
    }
    return bytes;
}

bool SaveRepeatBook(const DataRoot& root, const RepeatBook& book, std::string* error)
{
    return ReplaceFileContents(root, kRepeatFileName, RepeatBookBytes(book), error);
}

RepeatTextFault RepeatTextProblem(std::u16string_view text, bool remark)
{
    const std::u16string one = OneLineField(text);
    if (!remark && std::all_of(one.begin(), one.end(), [](char16_t c) { return c == u' ' || c == u'\u3000'; }))
        return RepeatTextFault::Blank;
    if (one.size() > static_cast<size_t>(remark ? kMaxRemarkChars : kMaxTaskChars)) return RepeatTextFault::TooLong;
    if (FindCp932Changes(one).questionMarks) return RepeatTextFault::NotCp932;
    return RepeatTextFault::None;
}

HolidayCalendar CalendarOf(const DataRoot& root)
{
    // Before the window's first start there is no holiday file yet: the
    // calendar will show the law's days, so those count.
    if (!FileExists(root, kHolidayFileName)) return HolidayCalendar(LawHolidays);
    return HolidayCalendar([&root](int year) { return ReadHolidayYear(root, year); });
}

bool IsOccurrenceOf(const RepeatEntry& entry, const Date& day, std::u16string_view text, std::u16string_view remark,
                    HolidayCalendar& calendar)
{
    if (entry.IsDamaged() || text != entry.rule.text || remark != entry.rule.remark) return false;
    if (!entry.Handled(day)) return false;
    return !RepeatDates(entry.rule, day, day, calendar).empty();
}

std::string OccurrenceId(const RepeatRule& rule, const Date& day)
{
    // The first and last day are left out: they say when the rule was made
    // and ended, not which task falls due, and two computers rarely make the
    // same rule on the same day.
    char date[16];
    std::snprintf(date, sizeof date, "%04d%02d%02d", day.year, day.month, day.day);
    const std::string content = FormatRepeatPattern(rule.pattern) + '\n' + FormatRepeatShift(rule.shift) + '\n' +
                                Utf8(rule.text) + '\n' + Utf8(rule.remark) + '\n' + date;
    return "mirelan-occurrence-" + Sha256Hex(content).substr(0, 32);
}

std::string OccurrenceIdOf(const RepeatBook& book, const Date& day, std::u16string_view text,
                           std::u16string_view remark, HolidayCalendar& calendar)
{
    for (const RepeatEntry& entry : book.entries) {
        if (IsOccurrenceOf(entry, day, text, remark, calendar)) return OccurrenceId(entry.rule, day);
    }
    return {};
}

namespace {

// One task due on a day: which rule, with what remark.
struct Due {
    size_t entry;
    std::u16string remark;
    bool missed = false;
    Date missedDate;
};

std::u16string MissedRemark(const std::u16string& remark, const Date& missed, bool* fits)
{
    const std::string tag = std::to_string(missed.month) + "/" + std::to_string(missed.day);
    std::u16string withDate = remark;
    if (!withDate.empty()) withDate += u' ';
    withDate += Ascii16(tag);
    withDate += u"分";
    *fits = withDate.size() <= static_cast<size_t>(kMaxRemarkChars);
    return *fits ? withDate : remark;
}

bool DayHolds(const RawRecordList& raw, std::u16string_view text, std::u16string_view remark)
{
    for (int i = 0; i < raw.count; ++i) {
        const RawRecord& r = raw.records[i];
        if (IsDailyRecord(r)) continue;
        if (GetRecordText(r) == text && GetRecordRemark(r) == remark) return true;
    }
    return false;
}

}  // namespace

RepeatOutcome WriteDueOccurrences(const DataRoot& root, const Date& today, std::optional<Date> alsoDay,
                                  HolidayCalendar& calendar, int daysAhead)
{
    RepeatOutcome out;
    RepeatBook book;
    const bool loaded = LoadRepeatBook(root, book, &out.error);
    out.path = book.path;
    out.notPlainFile = book.notPlainFile;
    if (!loaded) return out;
    out.problems = book.problems;
    out.damage = book.damage;
    if (book.entries.empty()) return out;
    const std::string before = RepeatBookBytes(book);

    const long todaySerial = DaySerial(today);
    const Date horizon = DateFromSerial(todaySerial + std::clamp(daysAhead, 0, kRepeatDaysAhead));
    const Date yesterday = DateFromSerial(todaySerial - 1);
    if (alsoDay && !DateBefore(horizon, *alsoDay)) alsoDay.reset();
    if (alsoDay && DateBefore(*alsoDay, today)) alsoDay.reset();

    // Every day's due tasks, gathered first, so each day file is read and
    // written once however many rules fall on it.
    std::vector<std::pair<Date, std::vector<Due>>> days;
    const auto dueOn = [&days](const Date& d) -> std::vector<Due>& {
        for (auto& [day, list] : days)
            if (day == d) return list;
        days.push_back({d, {}});
        return days.back().second;
    };
    for (size_t i = 0; i < book.entries.size(); ++i) {
        RepeatEntry& e = book.entries[i];
        if (e.IsDamaged()) continue;
        // Days away: only the latest missed monthly or yearly occurrence is
        // brought to today; a daily or weekly one is simply due again.
        if (e.through && DateBefore(*e.through, yesterday) && e.rule.pattern.TakesShift()) {
            const Date from = DateFromSerial(DaySerial(*e.through) + 1);
            auto missed = RepeatDates(e.rule, from, yesterday, calendar);
            std::erase_if(missed, [&e](const Date& d) { return e.Handled(d); });
            if (!missed.empty()) dueOn(today).push_back({i, e.rule.remark, true, missed.back()});
        }
        for (const Date& d : RepeatDates(e.rule, today, horizon, calendar))
            if (!e.Handled(d)) dueOn(d).push_back({i, e.rule.remark, false, {}});
        if (alsoDay)
            for (const Date& d : RepeatDates(e.rule, *alsoDay, *alsoDay, calendar))
                if (!e.Handled(d)) dueOn(d).push_back({i, e.rule.remark, false, {}});
    }
    std::sort(days.begin(), days.end(), [](const auto& a, const auto& b) { return DateBefore(a.first, b.first); });

    // Days whose writing failed stay unhandled, to be tried again.
    std::vector<std::pair<size_t, Date>> failed;
    TextFiles files(root);
    ChangeScope change(root, "repeat");
    // Every day's new bytes, written together at the end: one journal entry
    // and one flush for the whole week instead of two for each list.
    std::vector<FileReplacement> replacements;
    std::vector<std::pair<Date, std::vector<const Due*>>> written;
    {
        // Nothing is written while the days are read: the week's missing lists
        // are looked for in one pass over the folder, not a few passes each.
        DataRoot::ListingScope listing(root);
        for (auto& [day, dues] : days) {
            const std::string path = MakeDayFileName(day);
            const std::u16string field = DateDigits(day);
            RawRecordList raw;
            std::string unreadable;
            ReadRawRecords(files, path, raw, &unreadable);
            int room = kMaxTargetRecords - CountLoadedLines(files, path);
            std::u16string lines;
            std::vector<const Due*> writing;
            for (Due& due : dues) {
                const RepeatEntry& e = book.entries[due.entry];
                if (!unreadable.empty()) {
                    out.notices.push_back({RepeatNotice::Kind::WriteFailed, e.rule.text, day, day, unreadable});
                    failed.push_back({due.entry, due.missed ? due.missedDate : day});
                    continue;
                }
                bool fits = true;
                if (due.missed) due.remark = MissedRemark(e.rule.remark, due.missedDate, &fits);
                // A day that holds the task already: written before a kill cut the
                // run short, or typed by hand. Either way, not twice.
                if (DayHolds(raw, e.rule.text, due.remark)) continue;
                if (room <= 0) {
                    out.notices.push_back({due.missed ? RepeatNotice::Kind::MissedDayFull : RepeatNotice::Kind::DayFull,
                                           e.rule.text, day, due.missed ? due.missedDate : day, {}});
                    continue;
                }
                --room;
                lines += MakeRecordLine(field, false, e.rule.text, due.remark);
                writing.push_back(&due);
                if (due.missed)
                    out.notices.push_back({fits ? RepeatNotice::Kind::MissedWritten : RepeatNotice::Kind::MissedNoDate,
                                           e.rule.text, day, due.missedDate, {}});
            }
            if (lines.empty()) continue;
            std::string bytes;
            std::string error;
            if (!BytesWithRecordLine(root, path, lines, bytes, &error)) {
                for (const Due* due : writing) {
                    out.notices.push_back({RepeatNotice::Kind::WriteFailed, book.entries[due->entry].rule.text, day, day, error});
                    failed.push_back({due->entry, due->missed ? due->missedDate : day});
                }
                continue;
            }
            replacements.push_back({path, std::move(bytes)});
            written.emplace_back(day, std::move(writing));
        }
    }
    std::string writeError;
    size_t replaced = 0;
    ReplaceFilesTogether(root, replacements, &writeError, &replaced);
    for (size_t i = 0; i < written.size(); ++i) {
        const auto& [day, writing] = written[i];
        if (i < replaced) {
            out.written += static_cast<int>(writing.size());
            continue;
        }
        for (const Due* due : writing) {
            out.notices.push_back({RepeatNotice::Kind::WriteFailed, book.entries[due->entry].rule.text, day, day, writeError});
            failed.push_back({due->entry, due->missed ? due->missedDate : day});
        }
    }

    // Record what was handled: through the horizon, but for a failed day,
    // which stays open with everything after it kept as single days.
    for (size_t i = 0; i < book.entries.size(); ++i) {
        RepeatEntry& e = book.entries[i];
        if (e.IsDamaged()) continue;
        std::optional<Date> firstFailed;
        for (const auto& [entry, d] : failed)
            if (entry == i && (!firstFailed || DateBefore(d, *firstFailed))) firstFailed = d;
        const auto handle = [&](const Date& d) {
            if (std::find(failed.begin(), failed.end(), std::pair {i, d}) == failed.end()) e.MarkHandled(d);
        };
        for (const Date& d : RepeatDates(e.rule, today, horizon, calendar)) handle(d);
        if (alsoDay)
            for (const Date& d : RepeatDates(e.rule, *alsoDay, *alsoDay, calendar)) handle(d);
        // The days passed while away count as handled, the one brought to
        // today among them; a failed day stays open, with the days after it
        // kept one by one.
        const Date newThrough = firstFailed ? DateFromSerial(DaySerial(*firstFailed) - 1) : horizon;
        if (!e.through || DateBefore(*e.through, newThrough)) {
            if (!firstFailed || !DateBefore(*firstFailed, today)) e.through = newThrough;
        }
        // A day up to `through` needs no single mark, but for a coming day
        // the rule does not fall on: marked there, it was handled under an
        // earlier form of the rule (an occurrence the user deleted or
        // edited), which a change back to that day must not revive.
        if (e.through)
            std::erase_if(e.written, [&](const Date& d) {
                return !DateBefore(*e.through, d) &&
                       (DateBefore(d, today) || !RepeatDates(e.rule, d, d, calendar).empty());
            });
    }
    // The day files' writes are the change an undo takes back; the rules'
    // state stays, so what was taken back is not written again at the next
    // load. A command that makes or ends a rule has its own change around
    // this one, which then holds the rules file too.
    change.Finish();
    if (RepeatBookBytes(book) == before) return out;
    std::string error;
    if (!SaveRepeatBook(root, book, &error)) out.error = error;
    return out;
}

}  // namespace mirelan
