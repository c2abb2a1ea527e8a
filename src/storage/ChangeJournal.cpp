/*
 * Keeps a numbered file per change holding the touched files' bytes before and after, and uses
 * those entries to undo and redo. A ChangeScope that is not nested installs itself as the thread's
 * file watcher. The file layer then calls it before and after each write, Note updates the entry
 * in memory and WriteEntry puts it on disk before the data file changes. Finish settles the entry
 * as a change, as a note or as nothing. Step finds the entry to undo or redo by the state in its
 * file name, compares every file with the recorded bytes, writes, and renames the entry to its new
 * state.
 */
#include "storage/ChangeJournal.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <ctime>

#include "storage/TaskFile.h"

namespace mirelan {

namespace {

// Parse compares this whole text, newline included, so rewording it makes entries already on disk
// unreadable: ReadJournal skips them and Step refuses them.
constexpr std::string_view kHeader = "Mirelan undo journal: one change, each file's bytes before and after it\n";
constexpr std::string_view kMadeExt = ".change";
constexpr std::string_view kUndoneExt = ".undone";
constexpr std::string_view kNoteExt = ".note";
// Must match the width in BareName's "%010lld": ListEntries passes over a name whose first dot is
// not at this place.
constexpr size_t kNumberDigits = 10;

// Set only by a scope that found it null, so it points at the scope that does the recording and
// not at one nested inside it. Being per thread, a scope opened on another thread starts a change
// of its own.
thread_local ChangeScope* t_open = nullptr;

// The journal's own reads and writes are no part of any change.
class Unwatched {
public:
    // Setting a watcher hands back the previous one, which the destructor reinstates, so these
    // guards can nest. Step holds one while it restores files, which keeps an undo from being
    // recorded as a change itself.
    Unwatched() : m_outer(WatchFileChanges(nullptr)) {}
    ~Unwatched() { WatchFileChanges(m_outer); }
    Unwatched(const Unwatched&) = delete;
    Unwatched& operator=(const Unwatched&) = delete;

private:
    // May be null, when nothing was watching; the destructor then puts null back.
    FileChangeWatcher* m_outer;
};

std::string Lower(std::string_view s)
{
    // The lambda takes an unsigned char because std::tolower is undefined for negative values,
    // which a plain char can hold for bytes outside ASCII.
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

std::string JournalName(std::string_view bare) { return std::string(kJournalDirName) + "\\" + std::string(bare); }

// A name the journal itself would never record: its own files, the lock.
bool ForeignName(const std::string& name)
{
    // Compared in lower case, so "Undo-Journal\x" counts as the journal's own as well. Parse
    // applies the same test to names read from an entry, so an undo does not write to the journal
    // or the lock file on an entry's word.
    const std::string lower = Lower(name);
    return lower.rfind(Lower(kJournalDirName) + "\\", 0) == 0 || lower == "lockfile.txt";
}

// "TODO\todov20261214.txt" for a path under the root; empty for one outside
// it, for the journal's own files and for the lock file.
std::string ProgramNameOf(const DataRoot& root, const std::string& path)
{
    std::string prefix = root.Dir();
    if (prefix.empty() || prefix.back() != '/') prefix += '/';
    if (path.size() <= prefix.size() || path.compare(0, prefix.size(), prefix) != 0) return {};
    std::string name = path.substr(prefix.size());
    std::replace(name.begin(), name.end(), '/', '\\');
    return ForeignName(name) ? std::string() : name;
}

// The file's bytes, none when there is no file; false with the reason when it
// is there but cannot be read whole.
bool ReadBytes(const DataRoot& root, const std::string& name, std::optional<std::string>& bytes, std::string* error)
{
    bytes.reset();
    File file;
    std::string openError;
    if (!file.Open(root, name, File::Mode::Read, &openError)) {
        // A missing file, or a missing folder on the way to it, is an answer and not a failure:
        // the result is true with no bytes. An empty file gives true with an empty string, and
        // callers rely on that difference.
        if (file.LastError() == ENOENT || file.LastError() == ENOTDIR) return true;
        if (error) *error = openError;
        return false;
    }
    std::string read;
    if (!file.ReadToEnd(read)) {
        if (error) *error = DescribeFileError(file.Path(), file.LastError());
        return false;
    }
    // Assigned only after a whole read, so a failure part way leaves `bytes` empty instead of
    // holding a cut-off text.
    bytes = std::move(read);
    return true;
}

// The counterpart of ReadBytes: no bytes means the file should not exist, so it is removed, and
// one already gone counts as success.
bool PutBytes(const DataRoot& root, const std::string& name, const std::optional<std::string>& bytes, std::string* error)
{
    if (bytes) return ReplaceFileContents(root, name, *bytes, error);
    if (!FileExists(root, name) && !IsRegularFile(root, name)) return true;
    return RemoveFile(root, name, error);
}

// Stops at the minute on purpose: RecordJournalNote compares this text to tell whether the newest
// note is from the same minute.
std::string Now()
{
    const std::time_t now = std::time(nullptr);
    std::tm local {};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &local);
    return text;
}

// ---- the entry's bytes -------------------------------------------------------

std::string OneLine(std::string_view s)
{
    // The entry is read line by line, so a line break inside a kind, detail or reason would be
    // taken for the next field. Both CR and LF become spaces.
    std::string out(s);
    std::replace_if(out.begin(), out.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
    return out;
}

// The length comes first because the bytes may hold line breaks or text that looks like a field.
// "hi" under "before" gives "before 2", then "hi"; an empty file gives "before 0" and an empty
// line; no file gives "before -" alone. The newline after the bytes is not counted in the length.
void PutBlob(std::string& out, const char* key, const std::optional<std::string>& bytes)
{
    out += key;
    if (!bytes) {
        out += " -\n";
        return;
    }
    out += " " + std::to_string(bytes->size()) + "\n";
    out += *bytes;
    out += "\n";
}

// The order of the fields is the format: Parse expects exactly this sequence. `unrecorded` is
// written only when set. The number and state are left out, since the file name carries them and a
// rename can then change the state without rewriting the contents.
std::string Serialize(const JournalEntry& e)
{
    std::string out(kHeader);
    out += "kind " + OneLine(e.kind) + "\n";
    out += "detail " + OneLine(e.detail) + "\n";
    out += "time " + OneLine(e.time) + "\n";
    if (!e.unrecorded.empty()) out += "unrecorded " + OneLine(e.unrecorded) + "\n";
    for (const JournalFile& f : e.files) {
        out += "file " + OneLine(f.name) + "\n";
        PutBlob(out, "before", f.before);
        PutBlob(out, "after", f.after);
    }
    out += "end\n";
    return out;
}

// Reads what Serialize wrote; false for anything else, however it was cut or
// edited.
class Parser {
public:
    // Holds a view and no copy, so the text must outlive the parser. The calls share m_pos and
    // each goes on where the last one stopped.
    explicit Parser(std::string_view text) : m_text(text) {}

    bool Line(std::string& line)
    {
        const size_t lf = m_text.find('\n', m_pos);
        // A last line without its newline is refused, which is how an entry cut off in the middle
        // of a line shows.
        if (lf == std::string_view::npos) return false;
        line.assign(m_text.substr(m_pos, lf - m_pos));
        m_pos = lf + 1;
        return true;
    }
    bool Keyed(std::string_view key, std::string& value)
    {
        std::string line;
        // The space belongs to the match, so an empty value still parses: "detail " gives an empty
        // string, while "detail" alone is refused.
        if (!Line(line) || line.compare(0, key.size() + 1, std::string(key) + " ") != 0) return false;
        value = line.substr(key.size() + 1);
        return true;
    }
    bool Blob(std::string_view key, std::optional<std::string>& bytes)
    {
        std::string size;
        if (!Keyed(key, size)) return false;
        if (size == "-") {
            bytes.reset();
            return true;
        }
        // At most 12 digits, so std::stoull below cannot overflow or throw.
        if (size.empty() || size.size() > 12 || !std::all_of(size.begin(), size.end(), [](char c) { return c >= '0' && c <= '9'; }))
            return false;
        const size_t n = std::stoull(size);
        // The order keeps the unsigned subtractions from wrapping: n is first held against what is
        // left, then one more byte is required for the closing newline. For "before 5", "hello",
        // the byte at m_pos + 5 must be a newline and m_pos moves on by 6.
        if (n > m_text.size() - m_pos || m_text.size() - m_pos - n < 1 || m_text[m_pos + n] != '\n') return false;
        bytes = std::string(m_text.substr(m_pos, n));
        m_pos += n + 1;
        return true;
    }

private:
    std::string_view m_text;
    size_t m_pos = 0;
};

// On false, `e` may be filled in part, so callers must not take it for a whole entry. Its number
// and state are left for the caller to set from the file name.
bool Parse(std::string_view text, JournalEntry& e)
{
    if (text.substr(0, kHeader.size()) != kHeader) return false;
    Parser p(text.substr(kHeader.size()));
    if (!p.Keyed("kind", e.kind) || !p.Keyed("detail", e.detail) || !p.Keyed("time", e.time)) return false;
    std::string line;
    if (!p.Line(line)) return false;
    // The field is optional, so the line is read without a key first. If it is not this field, the
    // same line goes on to the loop below as the first "file" line or "end".
    if (line.rfind("unrecorded ", 0) == 0) {
        e.unrecorded = line.substr(11);
        if (!p.Line(line)) return false;
    }
    // Only an "end" line leads to success; running out of text first makes Line fail, so an entry
    // cut between two files is refused too.
    while (line != "end") {
        if (line.rfind("file ", 0) != 0) return false;
        JournalFile f;
        f.name = line.substr(5);
        if (f.name.empty() || ForeignName(f.name) || !p.Blob("before", f.before) || !p.Blob("after", f.after)) return false;
        e.files.push_back(std::move(f));
        if (!p.Line(line)) return false;
    }
    return true;
}

// ---- the folder --------------------------------------------------------------

struct EntryName {
    std::string bare;
    long long number = 0;
    JournalEntry::State state = JournalEntry::State::Made;
};

std::vector<EntryName> ListEntries(const DataRoot& root)
{
    std::vector<EntryName> entries;
    for (const std::string& bare : ListPlainFiles(root, kJournalDirName, "*")) {
        // Names of another shape are passed over silently. When a name has no dot, find gives
        // npos, which also differs from kNumberDigits. Ten digits fit a long long, so std::stoll
        // does not overflow.
        const size_t dot = bare.find('.');
        if (dot != kNumberDigits || !std::all_of(bare.begin(), bare.begin() + dot, [](char c) { return c >= '0' && c <= '9'; }))
            continue;
        const std::string_view ext = std::string_view(bare).substr(dot);
        EntryName e {bare, std::stoll(bare.substr(0, dot))};
        if (ext == kMadeExt) e.state = JournalEntry::State::Made;
        else if (ext == kUndoneExt) e.state = JournalEntry::State::Undone;
        else if (ext == kNoteExt) e.state = JournalEntry::State::Note;
        else continue;
        entries.push_back(std::move(e));
    }
    // Callers depend on ascending numbers: PrepareForEntry and RecordJournalNote take the last as
    // the newest, and Step searches in this order.
    std::sort(entries.begin(), entries.end(), [](const EntryName& a, const EntryName& b) { return a.number < b.number; });
    return entries;
}

// The one place that spells an entry's file name, and ListEntries must be able to read it back: 42
// with State::Made gives "0000000042.change".
std::string BareName(long long number, JournalEntry::State state)
{
    char digits[32];
    std::snprintf(digits, sizeof digits, "%010lld", number);
    const std::string_view ext = state == JournalEntry::State::Made ? kMadeExt
                                 : state == JournalEntry::State::Undone ? kUndoneExt
                                                                        : kNoteExt;
    return std::string(digits) + std::string(ext);
}

// An entry that cannot be opened weighs 0: it adds nothing to the byte total but still counts
// towards the number of entries.
long long SizeOf(const DataRoot& root, const std::string& name)
{
    File file;
    if (!file.Open(root, name, File::Mode::Read, nullptr)) return 0;
    return std::max(0LL, file.Length());
}

// Readies the folder for a new entry and gives its number: what a killed
// write left is cleared, a new change ends what could be put back (not a
// note, which is no change of the user's), and the oldest entries go until
// the new one fits the bounds.
long long PrepareForEntry(const DataRoot& root, bool endsRedo)
{
    // Most often it is there already; a folder that cannot be made shows when
    // the entry cannot be written.
    CreateDirectory(root, kJournalDirName, nullptr);
    RemoveStaleTemporaryFiles(root, kJournalDirName);
    std::vector<EntryName> entries = ListEntries(root);
    // Taken before anything is removed, so the new entry sorts after all that were there, even
    // when the newest of them is an undone one about to go. Numbering starts at 1 in an empty
    // journal.
    const long long number = entries.empty() ? 1 : entries.back().number + 1;
    std::vector<std::pair<std::string, long long>> kept;  // oldest first
    long long total = 0;
    for (const EntryName& e : entries) {
        if (endsRedo && e.state == JournalEntry::State::Undone) {
            RemoveFile(root, JournalName(e.bare), nullptr);
            continue;
        }
        const long long size = SizeOf(root, JournalName(e.bare));
        kept.emplace_back(e.bare, size);
        total += size;
    }
    size_t drop = 0;
    // Makes room for one entry of the largest size. With 100 kept entries one goes, leaving 99.
    // The bytes must come down to 4194304 - 1048576 = 3145728, so a journal of 3500000 bytes loses
    // its oldest entries until it is at or under that.
    while (drop < kept.size() && (kept.size() - drop >= static_cast<size_t>(kJournalMaxEntries) ||
                                  total > kJournalMaxBytes - kJournalMaxEntryBytes)) {
        RemoveFile(root, JournalName(kept[drop].first), nullptr);
        total -= kept[drop].second;
        ++drop;
    }
    return number;
}

// Undo and redo are one walk with the roles of `before` and `after` swapped. With changes 41, 42
// and 43, two undos take back 43 and then 42; a redo then picks the oldest undone one, 42, so
// changes return in the order they were made.
UndoOutcome Step(const DataRoot& root, bool undo)
{
    Unwatched unwatched;
    UndoOutcome outcome;
    const std::vector<EntryName> entries = ListEntries(root);
    const EntryName* target = nullptr;
    for (const EntryName& e : entries) {
        if (undo && e.state == JournalEntry::State::Made) target = &e;  // the newest
        if (!undo && e.state == JournalEntry::State::Undone) {
            target = &e;  // the oldest
            break;
        }
    }
    if (!target) return outcome;
    const std::string entryName = JournalName(target->bare);
    std::optional<std::string> bytes;
    std::string error;
    // Set ahead of the checks, so each early return below reports a refusal. A refusal with `file`
    // set and `error` empty means that this file's contents have changed since.
    outcome.status = UndoOutcome::Status::Refused;
    if (!ReadBytes(root, entryName, bytes, &error) || !bytes || !Parse(*bytes, outcome.entry)) {
        // With no error text, the entry was readable but did not parse, or was gone by the time it
        // was read; EILSEQ stands for both.
        outcome.error = error.empty() ? DescribeFileError(root.Resolve(entryName).value_or(entryName), EILSEQ) : error;
        return outcome;
    }
    outcome.entry.number = target->number;
    outcome.entry.state = target->state;
    if (!outcome.entry.unrecorded.empty()) {
        outcome.error = outcome.entry.unrecorded;
        return outcome;
    }
    // Everything is compared before anything is written: a refusal changes nothing.
    std::vector<const JournalFile*> writes;
    for (const JournalFile& f : outcome.entry.files) {
        const std::optional<std::string>& from = undo ? f.after : f.before;
        const std::optional<std::string>& to = undo ? f.before : f.after;
        std::optional<std::string> now;
        if (!ReadBytes(root, f.name, now, &error)) {
            outcome.file = root.Resolve(f.name).value_or(f.name);
            outcome.error = error;
            return outcome;
        }
        // Three cases: the file holds the bytes to move away from and needs a write; it already
        // holds the wanted ones and is left alone; or it holds something else, and the whole step
        // is refused so that later edits are not overwritten.
        if (now == from) writes.push_back(&f);
        else if (now != to) {
            outcome.file = root.Resolve(f.name).value_or(f.name);
            return outcome;
        }
    }
    for (size_t i = 0; i < writes.size(); ++i) {
        const JournalFile& f = *writes[i];
        if (PutBytes(root, f.name, undo ? f.before : f.after, &error)) continue;
        // Back to where the change left them, so that nothing is half taken back.
        for (size_t j = 0; j < i; ++j) PutBytes(root, writes[j]->name, undo ? writes[j]->after : writes[j]->before, nullptr);
        outcome.status = UndoOutcome::Status::Failed;
        outcome.error = error;
        return outcome;
    }
    // A kill before this rename leaves the files as wanted and the entry as it
    // was: the next undo (or redo) finds nothing to write and renames it then.
    const auto next = undo ? JournalEntry::State::Undone : JournalEntry::State::Made;
    // The rename alone records the new state; the entry's contents serve both directions and stay
    // as they are.
    RenameFile(root, entryName, JournalName(BareName(target->number, next)), nullptr);
    outcome.entry.state = next;
    outcome.status = UndoOutcome::Status::Done;
    outcome.alreadyThere = writes.empty();
    return outcome;
}

}  // namespace

// ---- ChangeScope -----------------------------------------------------------------

ChangeScope::ChangeScope(const DataRoot& root, std::string kind, std::string detail)
    : m_root(root), m_outer(t_open), m_outerWatcher(nullptr), m_joined(t_open != nullptr)
{
    // A joined scope stores these but does not write them: the entry carries the outer scope's
    // kind. It also leaves the watcher alone, so file changes go on reaching the outer scope.
    m_entry.kind = std::move(kind);
    m_entry.detail = std::move(detail);
    if (m_joined) return;
    t_open = this;
    m_outerWatcher = WatchFileChanges(this);
}

ChangeScope::~ChangeScope() { Finish(); }

void ChangeScope::SetDetail(std::string detail)
{
    if (m_joined) {
        // The detail of a nested scope replaces that of the change it joined, since there is only
        // one entry.
        if (m_outer) m_outer->SetDetail(std::move(detail));
        return;
    }
    m_entry.detail = std::move(detail);
    // Before the first file change there is no entry to rewrite, and the first write takes the new
    // detail along.
    if (m_started && !m_finished) WriteEntry();
}

JournalFile* ChangeScope::FileNamed(const std::string& name)
{
    for (JournalFile& f : m_entry.files)
        if (f.name == name) return &f;
    return nullptr;
}

// Runs at the first file change and not in the constructor, so a scope that writes nothing leaves
// the journal as it was, with its undone entries still there for a redo.
void ChangeScope::Start()
{
    m_started = true;
    m_entry.time = Now();
    const long long number = PrepareForEntry(m_root, true);
    m_entry.number = number;
    if (number > 0) m_entryName = JournalName(BareName(number, JournalEntry::State::Made));
}

// Rewrites the whole entry from m_entry. A failure is only kept for Problem(): the callbacks
// return nothing, so it does not stop the data file's own write.
void ChangeScope::WriteEntry()
{
    if (m_entryName.empty()) return;
    Unwatched unwatched;
    std::string error;
    if (!ReplaceFileContents(m_root, m_entryName, Serialize(m_entry), &error)) m_problem = error;
}

bool ChangeScope::Note(const std::string& path, std::optional<std::string_view> after)
{
    if (m_finished) return false;
    const std::string name = ProgramNameOf(m_root, path);
    if (name.empty()) return false;
    Unwatched unwatched;
    if (!m_started) Start();
    JournalFile* file = FileNamed(name);
    if (!file) {
        // The bytes before are read once, at the file's first change within the scope. When a file
        // goes from A to B to C, the entry ends with A and C, and an undo returns straight to A.
        JournalFile added {name, std::nullopt, std::nullopt};
        std::string error;
        if (!ReadBytes(m_root, name, added.before, &error) && m_entry.unrecorded.empty()) m_entry.unrecorded = error;
        added.after = added.before;
        m_entry.files.push_back(std::move(added));
        file = &m_entry.files.back();
    }
    // Saved before `after` is overwritten, so AfterFileChange can step back one write: if the
    // write of C fails after B succeeded, the entry returns to B. For the first write the saved
    // value equals `before`.
    m_pending.emplace_back(name, file->after);
    file->after = after ? std::optional<std::string>(std::string(*after)) : std::nullopt;

    long long size = 0;
    // Both sides count: a 600 KiB file rewritten at the same size makes 1228800 bytes, over the
    // limit of 1048576, and the change becomes unrecorded. Only the first reason is kept, and from
    // then on the bytes are cleared at each call.
    for (const JournalFile& f : m_entry.files) size += static_cast<long long>(f.before.value_or("").size() + f.after.value_or("").size());
    if (size > kJournalMaxEntryBytes && m_entry.unrecorded.empty())
        m_entry.unrecorded = DescribeFileError(path, EFBIG);
    if (!m_entry.unrecorded.empty()) {
        // Listed by name only: the bytes would not fit, or are not known.
        for (JournalFile& f : m_entry.files) f.before = f.after = std::nullopt;
    }
    return true;
}

void ChangeScope::BeforeFileChange(const std::string& path, std::optional<std::string_view> after)
{
    if (Note(path, after)) WriteEntry();
}

void ChangeScope::BeforeFileChanges(const std::vector<std::pair<std::string, std::string_view>>& changes)
{
    // One entry for all of them, written once: an import of a year is
    // hundreds of lists, and an entry rewritten for each would cost a flush
    // each and grow with the square of their number.
    bool any = false;
    // Note stands on the left of || so that it runs for each file; the other way round, the first
    // true would skip the rest and leave them out of the entry.
    for (const auto& [path, after] : changes) any = Note(path, after) || any;
    if (any) WriteEntry();
}

void ChangeScope::AfterFileChange(const std::string& path, bool changed)
{
    if (m_finished) return;
    const std::string name = ProgramNameOf(m_root, path);
    if (name.empty()) return;
    // Searched from the back, so the latest write of this name is settled first.
    for (auto it = m_pending.rbegin(); it != m_pending.rend(); ++it) {
        if (it->first != name) continue;
        // After a successful write the entry on disk already holds the right bytes, so only the
        // pending item goes. An unrecorded entry has no bytes to put back.
        if (!changed && m_entry.unrecorded.empty()) {
            // The write left the file as it was.
            if (JournalFile* file = FileNamed(name)) file->after = it->second;
            WriteEntry();
        }
        // A reverse iterator's base points one past its element, so the step by one is needed to
        // erase the item found and not its neighbour.
        m_pending.erase(std::next(it).base());
        return;
    }
}

void ChangeScope::Finish()
{
    if (m_finished) return;
    // Set before anything else, so the destructor does nothing after an explicit Finish and file
    // changes reported later are ignored.
    m_finished = true;
    if (m_joined) return;
    // The watcher and t_open are given back even when nothing was journalled; otherwise both would
    // go on pointing at a scope that is about to be destroyed.
    WatchFileChanges(m_outerWatcher);
    t_open = m_outer;
    if (!m_started || m_entryName.empty()) return;
    Unwatched unwatched;
    const size_t was = m_entry.files.size();
    // An unrecorded entry skips this: its files have neither bytes before nor after, compare
    // equal, and would all be dropped, losing the list of names.
    if (m_entry.unrecorded.empty()) {
        m_entry.files.erase(std::remove_if(m_entry.files.begin(), m_entry.files.end(),
                                           [](const JournalFile& f) { return f.before == f.after; }),
                            m_entry.files.end());
    }
    if (m_entry.files.empty()) {
        // Nothing changed (or the write failed): no trace, not even a new folder.
        RemoveFile(m_root, m_entryName, nullptr);
        RemoveEmptyDirectory(m_root, kJournalDirName);
        m_problem.clear();
        return;
    }
    if (!m_entry.unrecorded.empty()) {
        // It cannot be taken back: listed as a note, so that an undo goes on
        // to the changes before it.
        RenameFile(m_root, m_entryName, JournalName(BareName(m_entry.number, JournalEntry::State::Note)), nullptr);
        return;
    }
    // The entry on disk is already up to date unless files were dropped just now, so the extra
    // write is made only then.
    if (m_entry.files.size() != was) WriteEntry();
}

void FinishOpenChange()
{
    // Ends the recording scope even when called from inside a nested one; file changes after this
    // are not part of the change.
    if (t_open) t_open->Finish();
}

// ---- notes, reading, undo and redo ---------------------------------------------

void RecordJournalNote(const DataRoot& root, std::string kind, std::string detail, const std::vector<std::string>& names,
                       bool joinNewest)
{
    if (names.empty()) return;
    Unwatched unwatched;
    if (joinNewest) {
        const std::vector<EntryName> entries = ListEntries(root);
        std::optional<std::string> bytes;
        JournalEntry newest;
        // Only the very newest entry can be joined: a change or an undone entry with a higher
        // number, or a new minute, starts a new note. Names already listed are not added twice.
        if (!entries.empty() && entries.back().state == JournalEntry::State::Note &&
            ReadBytes(root, JournalName(entries.back().bare), bytes, nullptr) && bytes && Parse(*bytes, newest) &&
            newest.kind == kind && newest.detail == detail && newest.time == Now()) {
            for (const std::string& name : names) {
                const bool there = std::any_of(newest.files.begin(), newest.files.end(),
                                               [&](const JournalFile& f) { return f.name == name; });
                if (!there) newest.files.push_back({name, std::nullopt, std::nullopt});
            }
            ReplaceFileContents(root, JournalName(entries.back().bare), Serialize(newest), nullptr);
            return;
        }
    }
    // False keeps the undone entries, so a redo is still possible after a note. The oldest entries
    // may still go to make room.
    const long long number = PrepareForEntry(root, false);
    if (number == 0) return;
    JournalEntry e;
    e.kind = std::move(kind);
    e.detail = std::move(detail);
    e.time = Now();
    for (const std::string& name : names) e.files.push_back({name, std::nullopt, std::nullopt});
    ReplaceFileContents(root, JournalName(BareName(number, JournalEntry::State::Note)), Serialize(e), nullptr);
}

std::vector<JournalEntry> ReadJournal(const DataRoot& root, std::vector<std::string>* problems)
{
    std::vector<JournalEntry> entries;
    for (const EntryName& name : ListEntries(root)) {
        std::optional<std::string> bytes;
        std::string error;
        JournalEntry e;
        if (!ReadBytes(root, JournalName(name.bare), bytes, &error) || !bytes || !Parse(*bytes, e)) {
            if (problems)
                problems->push_back(error.empty() ? DescribeFileError(root.Resolve(JournalName(name.bare)).value_or(name.bare), EILSEQ)
                                                  : error);
            continue;
        }
        // The file name decides the number and state, since the text of an entry holds neither.
        e.number = name.number;
        e.state = name.state;
        entries.push_back(std::move(e));
    }
    return entries;
}

UndoOutcome UndoLastChange(const DataRoot& root) { return Step(root, true); }

UndoOutcome RedoNextChange(const DataRoot& root) { return Step(root, false); }

}  // namespace mirelan
