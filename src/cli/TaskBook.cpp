/*
 * Turns a command's words into a list and task numbers, loads that list, guards writes with the
 * lock, and makes task text fit for a terminal or JSON. TakeTarget strips the date from the
 * operands, so it has to run before ParseSlots reads what is left as numbers. Lists are read
 * through the environment's one CopyMerges object, which Merges creates on demand and WriteSession
 * also uses. A writing command calls Begin before it changes anything and keeps the session alive
 * until it is done, since the destructor closes the journalled change. Failures come back as text
 * or as a CommandResult for the caller to pass on.
 */
#include "cli/TaskBook.h"

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "calendar/TaskDateRange.h"
#include "cli/CopyMerge.h"
#include "cli/DateArg.h"
#include "language/TerminalLanguage.h"
#include "platform/File.h"
#include "storage/ChangeJournal.h"
#include "storage/TaskFile.h"
#include "storage/TextFiles.h"

namespace mirelan::cli {

namespace {

constexpr char kLockFileName[] = "lockfile.txt";
constexpr int kLockTries = 40;
constexpr std::chrono::milliseconds kLockPause {50};

// How many pauses a command waits for another command's lock: two seconds,
// or longer where MIRELAN_LOCK_WAIT_MS says so (up to ten minutes) -- a slow
// machine running many commands at once needs more.
int LockTries()
{
    const char* wait = std::getenv("MIRELAN_LOCK_WAIT_MS");
    // Digits only, and at most six of them: a sign, a unit or a blank value falls back to the
    // default, and atol can't overflow.
    if (!wait || !*wait || std::strspn(wait, "0123456789") != std::strlen(wait) || std::strlen(wait) > 6) return kLockTries;
    const long ms = std::min(std::atol(wait), 600000L);
    // The setting can lengthen the wait but not shorten it: 5000 ms gives 100 pauses, while 1000
    // ms would give 20 and is raised to 40. The cap of 600000 ms gives 12000.
    return std::max(kLockTries, static_cast<int>(ms / kLockPause.count()));
}

// stat follows links, so a link to a folder counts as one. Any failure of stat, a denied parent
// folder included, reads as "not there".
bool FolderExists(const std::string& dir)
{
    struct stat st {};
    return ::stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

std::string ListTarget::FileName() const { return sideB ? std::string(kSideBFileName) : MakeDayFileName(date); }

std::string ListTarget::Describe() const { return sideB ? Tr("Terminal", "Side B") : FormatIsoDate(date); }

std::optional<ListTarget> TakeTarget(std::vector<std::string>& operands, bool sideB, bool dateFirst,
                                     const Date& today, std::string* error)
{
    // Today is filled in even for Side B, where FileName and Describe ignore the date.
    ListTarget target {sideB, today};
    // With `dateFirst` a first operand that doesn't look like a date still goes on to the parser,
    // so a mistyped date is reported as a bad date and not taken for something else.
    if (operands.empty() || (!dateFirst && !LooksLikeDateArg(operands.front()))) {
        // A clock set past 9999 (or before 1000) names a day no file can hold.
        if (!sideB && !IsTaskDate(today)) {
            *error = Fill(Tr("Terminal", "today (%1) is outside the days a task can be kept for"), {FormatIsoDate(today)});
            return std::nullopt;
        }
        return target;
    }
    const std::string text = operands.front();
    if (sideB) {
        *error = Tr("Terminal", "give a date or --side-b, not both");
        return std::nullopt;
    }
    const std::optional<Date> date = ParseDateArg(text, today);
    if (!date) {
        *error = BadDateMessage(text);
        return std::nullopt;
    }
    target.date = *date;
    // Erased only once the date has parsed, so the caller finds its own operands at the front:
    // "tomorrow 3" leaves "3". On an error the operands stay as they were given.
    operands.erase(operands.begin());
    return target;
}

std::string BadDateMessage(const std::string& text)
{
    return Fill(Tr("Terminal", "bad date: %1 (use YYYY-MM-DD, YYYY/MM/DD, MM/DD, today, tomorrow, yesterday, +N, -N or a "
                               "weekday)"),
                {text});
}

bool IsSignedNumber(std::string_view text)
{
    // The length test comes first: a lone "-" is no number, and the two reads after it need a
    // character there. "5-7" fails on its first character and stays a range.
    return text.size() > 1 && (text[0] == '-' || text[0] == '+') &&
           std::all_of(text.begin() + 1, text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::optional<int> ParseSlot(std::string_view text, std::string* error)
{
    int slot = 0;
    // A file written by hand can hold more than 30 tasks, and `list` numbers
    // them all; whether a number names a task is for the list to say.
    const bool digits = !text.empty() && text.size() <= kMaxSlotDigits &&
                        std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
    // The digit limit keeps stoi from throwing, as the largest value is 9999. "007" gives 7, while
    // "0" passes the digit test and is turned down by the check for less than 1.
    if (digits) slot = std::stoi(std::string(text));
    if (!digits || slot < 1) {
        *error = Fill(Tr("Terminal", "bad task number: %1 (use a number `mirelan list` shows in front of a task)"),
                      {std::string(text)});
        return std::nullopt;
    }
    return slot;
}

std::optional<std::string> NoTaskAt(const ListTarget& target, const TaskList& list, int slot)
{
    // Users count from 1 and the list from 0. The upper bound is tested before Slot is asked, so a
    // large number never becomes an index outside the list.
    if (slot <= TaskList::kSlots && list.Slot(slot - 1).IsTask()) return std::nullopt;
    const std::string number = std::to_string(slot);
    // Numbers past the list go on into the hidden tasks: with 30 slots, task 32 is the second
    // hidden one and needs at least two of them to exist.
    if (slot > TaskList::kSlots && static_cast<size_t>(slot - TaskList::kSlots) <= HiddenTasks(list).size())
        return Fill(Tr("Terminal", "task %2 of %1 lies past the 30 a list holds, and a command changes only those 30; it "
                                   "moves up as tasks above it are removed or moved"),
                    {target.Describe(), number});
    return Fill(Tr("Terminal", "%1 has no task %2"), {target.Describe(), number});
}

std::optional<std::vector<int>> ParseSlots(const std::vector<std::string>& operands, std::string* error)
{
    std::vector<int> numbers;
    for (const std::string& operand : operands) {
        // The first dash splits a range. With "5-7" it stands at index 1, giving "5" and "7"; "5-"
        // leaves an empty second half, which ParseSlot refuses.
        const size_t dash = operand.find('-');
        // "-1" is no range with its first number missing but a wrong number.
        if (dash == std::string::npos || IsSignedNumber(operand)) {
            const auto slot = ParseSlot(operand, error);
            if (!slot) return std::nullopt;
            numbers.push_back(*slot);
            continue;
        }
        // A failure in either half leaves ParseSlot's message in `error`, but the range message
        // below replaces it, so the user sees the whole operand quoted.
        const auto first = ParseSlot(std::string_view(operand).substr(0, dash), error);
        const auto last = first ? ParseSlot(std::string_view(operand).substr(dash + 1), error) : std::nullopt;
        if (!first || !last || *first > *last) {
            *error = Fill(Tr("Terminal", "bad range: %1 (use FIRST-LAST, as in 5-7)"), {operand});
            return std::nullopt;
        }
        // Both ends are at most 9999, which bounds how many numbers one operand can add.
        for (int n = *first; n <= *last; ++n) numbers.push_back(n);
    }
    // unique drops only equal neighbours, so the sort has to come first: "5-7 6 1" gives 5, 6, 7,
    // 6, 1, then 1, 5, 6, 7.
    std::sort(numbers.begin(), numbers.end());
    numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
    return numbers;
}

CopyMerges& Environment::Merges() const
{
    // Copies of an environment made after this point share the object; a copy made earlier, while
    // the pointer is null, would create its own.
    if (!merges) merges = std::make_shared<CopyMerges>(root);
    return *merges;
}

std::optional<TaskList> LoadList(CopyMerges& merges, TextFiles& files, const ListTarget& target, std::string* unreadable)
{
    RawRecordList raw;
    // Cleared first because an empty text is the sign of success below; words left from an earlier
    // call would make a good read look failed.
    unreadable->clear();
    merges.ReadMergedRecords(files, target.FileName(), raw, unreadable);
    if (!unreadable->empty()) return std::nullopt;
    return FileOrderList(raw);
}

TaskList FileOrderList(const RawRecordList& raw)
{
    TaskList list;
    // Built as the window builds it, for the rest of the file beyond the
    // loaded lines; then the numbers are laid out again in file order.
    list.Build(raw);
    int next = 0;
    for (int i = 0; i < raw.count; ++i) {
        const RawRecord& record = raw.records[static_cast<size_t>(i)];
        // A skipped record doesn't advance `next`, so the numbers have no gaps: task, daily
        // record, task fills slots 0 and 1, shown as 1 and 2.
        if (IsDailyRecord(record) || (record[8] != kOpenMark && record[8] != kDoneMark)) continue;
        list.Slot(next++) = TaskEntry {GetRecordStatus(record), GetRecordText(record), GetRecordRemark(record)};
    }
    return list;
}

std::string JoinWords(const std::vector<std::string>& words)
{
    std::string text;
    for (const std::string& word : words) {
        // The space depends on the text so far, not on the word: an empty first word adds nothing,
        // but an empty word in the middle leaves two spaces.
        if (!text.empty()) text += ' ';
        text += word;
    }
    return text;
}

bool IsBlankText(std::u16string_view text)
{
    const std::u16string line = OneLineField(text);
    // An empty line counts as blank too, as all_of is true for no characters.
    return std::all_of(line.begin(), line.end(), [](char16_t c) { return c == u' ' || c == u'\u3000'; });
}

std::optional<CommandResult> CheckRootForReading(const Environment& env, bool* rootMissing)
{
    *rootMissing = !FolderExists(env.root.Dir());
    // No result together with `rootMissing` set means the command may go on but has nothing to
    // read, so callers must look at both.
    if (*rootMissing && env.rootNamed) return CommandResult::Usage(Fill(Tr("Terminal", "no data folder at %1"), {env.root.Dir()}));
    return std::nullopt;
}

std::optional<CommandResult> WriteSession::Begin(const Environment& env)
{
    if (!FolderExists(env.root.Dir())) {
        if (env.rootNamed) return CommandResult::Usage(Fill(Tr("Terminal", "no data folder at %1"), {env.root.Dir()}));
        std::string error;
        if (!MakeDirectories(env.root.Dir(), &error))
            return CommandResult::Refused(Fill(Tr("Terminal", "cannot create the data folder %1"), {error}));
    }
    // m_lock stays unopened here, so the end of this session doesn't release the lock that the
    // window goes on holding.
    if (env.lockHeld) {
        m_held.emplace(env.Merges());
        return std::nullopt;
    }
    const std::optional<std::string> lockPath = env.root.Resolve(kLockFileName);
    bool heldElsewhere = false;
    std::string lockError;
    bool locked = lockPath && m_lock.Open(*lockPath, &heldElsewhere, &lockError);
    // Another command holds the lock for a moment only; the window holds it
    // until it closes. Waiting a little lets commands run side by side.
    const int lockTries = LockTries();
    // Only a lock held by someone else is worth waiting for; any other failure ends the loop at
    // once. The first try was made above, so 40 tries of 50 ms add two seconds at most.
    for (int tries = 0; !locked && heldElsewhere && tries < lockTries; ++tries) {
        std::this_thread::sleep_for(kLockPause);
        locked = m_lock.Open(*lockPath, &heldElsewhere, &lockError);
    }
    if (!locked) {
        const int reason = lockPath ? errno : EINVAL;
        if (heldElsewhere)
            return CommandResult {kExitLocked, {},
                                  "mirelan: " +
                                      Fill(Tr("Terminal", "the Mirelan window is open on %1; close it first (nothing was changed)"),
                                           {env.root.Dir()}) +
                                      "\n"};
        return CommandResult::Refused(Fill(Tr("Terminal", "cannot take the lock %1"),
                                           {lockPath ? lockError : DescribeFileError(kLockFileName, reason)}));
    }
    EnsureDataDirectory(env.root);
    // Set only when Begin succeeds, which is how the destructor knows that there may be a change
    // to finish.
    m_held.emplace(env.Merges());
    return std::nullopt;
}

WriteSession::~WriteSession()
{
    // This body runs before the members are destroyed, and m_held goes before m_lock because it is
    // declared after it. The change is therefore finished with the lock still held.
    if (m_held) FinishOpenChange();
}

void MaskControls(std::u16string& text)
{
    // Covers the C0 range, DEL and the C1 range, where U+009B alone can start an escape sequence.
    // Line breaks are masked as well, and the length stays the same.
    for (char16_t& c : text)
        if (c != u'\t' && (c < 0x20 || (c >= 0x7F && c <= 0x9F))) c = u'?';
}

std::string ForTerminal(std::u16string_view text)
{
    std::u16string shown(text);
    MaskControls(shown);
    return Utf8(shown);
}

std::string SlotLine(int slot, const TaskEntry& entry)
{
    std::string line = std::to_string(slot) + (entry.IsOpen() ? " [ ] " : " [x] ") + ForTerminal(entry.text);
    if (!entry.remark.empty()) line += "  (" + ForTerminal(entry.remark) + ")";
    return line;
}

// A JSON string: quotes, backslashes and every control character escaped, so
// that a hand-edited file's odd bytes never break the document. The text is
// UTF-8 already (undecodable bytes were read as U+FFFD).
std::string JsonString(std::u16string_view text)
{
    std::string out = "\"";
    for (char c : Utf8(text)) {
        // Unsigned, because a signed char would make the bytes of a non-ASCII letter negative, and
        // they would pass for control characters below 0x20.
        const unsigned char u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (u < 0x20 || u == 0x7f) {
            static const char hex[] = "0123456789abcdef";
            out += "\\u00";
            out += hex[u >> 4];
            out += hex[u & 15];
        } else {
            out += c;
        }
    }
    return out + "\"";
}

}  // namespace mirelan::cli
