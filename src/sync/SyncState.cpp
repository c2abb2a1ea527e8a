/*
 * Turns a sync state into the text of one file and back. StateText writes the lines in a fixed
 * order with the records last; LoadState reads the file into memory and hands it line by line to
 * ParseLine, which undoes the escaping. A load that fails leaves the state empty, never half
 * filled. Writer and reader are bound by the field counts and the two name tables, so a change to
 * a line in StateText needs its match in ParseLine.
 */
#include "sync/SyncState.h"

#include <algorithm>
#include <cerrno>
#include <charconv>

#include "platform/DataRoot.h"
#include "platform/File.h"
#include "sync/SyncText.h"

namespace mirelan::sync {

namespace {

// One line per thing, fields split by TAB, each field escaped so that no
// TAB, line end or backslash of a task text or an item's text can break a
// line. The first line names the format, the last one says it is whole.
constexpr std::string_view kHeader = "mirelan sync state 3";
// The formats before: the first without the mark, the second without the
// history. Read, never written.
constexpr std::string_view kHeadersBefore[] = {"mirelan sync state 1", "mirelan sync state 2"};
constexpr std::string_view kEnd = "end";
// A year of tasks with their items' texts is a few megabytes; a file far
// larger than any state is not read into memory.
constexpr size_t kMaxStateBytes = size_t {256} << 20;

// Appends the text escaped, a run of plain bytes at a time: the items'
// texts make up most of a state, and a year of them is megabytes.
void AppendEscaped(std::string& out, std::string_view text)
{
    // `from` is the first byte not yet copied. An "a", a TAB and a "b" come out as the four bytes
    // a, backslash, t, b: the run "a", the escape, then the run "b".
    size_t from = 0;
    while (true) {
        const size_t special = text.find_first_of("\\\t\n\r", from);
        out.append(text.substr(from, special == std::string_view::npos ? std::string_view::npos : special - from));
        if (special == std::string_view::npos) return;
        switch (text[special]) {
        case '\\': out += "\\\\"; break;
        case '\t': out += "\\t"; break;
        case '\n': out += "\\n"; break;
        default: out += "\\r"; break;
        }
        // This may equal text.size() when the special byte was the last one; substr then gives an
        // empty run and the next round returns.
        from = special + 1;
    }
}

// Undoes AppendEscaped. A backslash at the very end, or before a character other than the four
// written there, returns false, and `out` then holds only the part decoded so far.
bool Unescape(std::string_view text, std::string& out)
{
    out.clear();
    out.reserve(text.size());
    size_t from = 0;
    while (true) {
        const size_t slash = text.find('\\', from);
        out.append(text.substr(from, slash == std::string_view::npos ? std::string_view::npos : slash - from));
        if (slash == std::string_view::npos) return true;
        if (slash + 1 == text.size()) return false;
        switch (text[slash + 1]) {
        case '\\': out.push_back('\\'); break;
        case 't': out.push_back('\t'); break;
        case 'n': out.push_back('\n'); break;
        case 'r': out.push_back('\r'); break;
        default: return false;
        }
        from = slash + 2;
    }
}

// A line with n tabs gives n + 1 fields, empty ones included, so even an empty line gives one and
// ParseLine can look at f[0] unchecked. The views point into the line's buffer and must not
// outlive it.
std::vector<std::string_view> Fields(std::string_view line)
{
    std::vector<std::string_view> fields;
    size_t start = 0;
    while (true) {
        const size_t tab = line.find('\t', start);
        fields.push_back(line.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start));
        if (tab == std::string_view::npos) return fields;
        start = tab + 1;
    }
}

// The whole field must be one decimal number that fits: "12x", " 12", "+12" and an overflowing
// value fail, while "-1", the size of a file that is not there, is read.
bool Number(std::string_view text, long long& value)
{
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size() && !text.empty();
}

// Each name stands at the index of its StateRecord::Kind value, since KindOf and StateText cast
// between index and enum. Reordering one side alone would turn saved items into another kind.
// kTrustNames is bound to MarkTrust in the same way.
constexpr std::string_view kKindNames[] = {"agreed", "pending", "hidden", "retired"};
constexpr std::string_view kTrustNames[] = {"unknown", "trusted", "distrusted", "none"};

bool KindOf(std::string_view name, StateRecord::Kind& kind)
{
    for (size_t i = 0; i < std::size(kKindNames); ++i) {
        if (kKindNames[i] == name) {
            kind = static_cast<StateRecord::Kind>(i);
            return true;
        }
    }
    return false;
}

// One line of the file into the state; false when it is not a line the
// format has or holds a value out of place.
bool ParseLine(std::string_view line, SyncState& state)
{
    const std::vector<std::string_view> f = Fields(line);
    std::string a;
    if (f[0] == "collection" && f.size() == 2) return Unescape(f[1], state.collection);
    if (f[0] == "token" && f.size() == 2) return Unescape(f[1], state.token);
    if (f[0] == "mark" && f.size() == 5) {
        size_t trust = 0;
        while (trust < std::size(kTrustNames) && kTrustNames[trust] != f[4]) ++trust;
        if (trust == std::size(kTrustNames)) return false;
        state.markTrust = static_cast<MarkTrust>(trust);
        return Unescape(f[1], state.mark) && Number(f[2], state.markAnswered) && Unescape(f[3], state.markBeforeWrite);
    }
    if (f[0] == "history" && f.size() == 2) {
        const std::optional<int> days = ParseHistory(f[1]);
        if (!days) return false;
        state.history = *days;
        return true;
    }
    if (f[0] == "list" && f.size() == 4) {
        ListStamp stamp;
        // The order of the tests matters: `a` has to be unescaped before IsList checks it and
        // before it becomes the key. `sure` keeps its default of true, because StateText writes
        // sure stamps only.
        if (!Unescape(f[1], a) || !IsList(a) || !Number(f[2], stamp.size) || !Number(f[3], stamp.mtimeNs)) return false;
        state.lists[a] = stamp;
        return true;
    }
    // The eleven fields are the word, kind, list, done flag, text, remark, uid, href, etag, ics
    // and a closing dot. The record is built aside and joins state.records only once every check
    // has passed.
    if (f[0] == "item" && f.size() == 11) {
        StateRecord r;
        std::string text, remark;
        if (!KindOf(f[1], r.kind) || !Unescape(f[2], r.form.list) || (f[3] != "0" && f[3] != "1") ||
            !Unescape(f[4], text) || !Unescape(f[5], remark) || !Unescape(f[6], r.uid) || !Unescape(f[7], r.href) ||
            !Unescape(f[8], r.etag) || !Unescape(f[9], r.ics) || f[10] != ".")
            return false;
        // Hidden and Retired records need no more than an href; Agreed and Pending ones stand for
        // a task, so they also need a valid list and a text.
        if (r.href.empty()) return false;
        if ((r.kind == StateRecord::Kind::Agreed || r.kind == StateRecord::Kind::Pending) &&
            (!IsList(r.form.list) || text.empty()))
            return false;
        r.form.done = f[3] == "1";
        r.form.text = FromUtf8(text);
        r.form.remark = FromUtf8(remark);
        state.records.push_back(std::move(r));
        return true;
    }
    return false;
}

std::string StatePath(const std::string& stateDir) { return stateDir + "/" + kStateFileName; }

}  // namespace

bool LoadState(const std::string& stateDir, SyncState& state, std::string* error, std::string* text, bool headOnly)
{
    // Emptied before anything can fail, so nothing the caller had in `state` survives. It also
    // gives the defaults to fields for which an older format has no line.
    state = SyncState {};
    if (text) text->clear();
    const DataRoot dir(stateDir);
    File file;
    std::string reason;
    if (!file.Open(dir, kStateFileName, File::Mode::Read, &reason)) {
        // Only a missing file counts as a first sync. Any other failure to open has to be an
        // error, or a state that exists but cannot be read would pass for an empty one.
        if (file.LastError() == ENOENT) return true;
        *error = "cannot read the sync state " + reason;
        return false;
    }
    std::string bytes;
    if (!file.ReadToEnd(bytes, kMaxStateBytes)) {
        *error = "cannot read the sync state " + DescribeFileError(StatePath(stateDir), file.LastError() ? file.LastError() : EFBIG);
        return false;
    }
    // Lines before the bad one have already been stored, so a refusal empties the state again
    // before it reports.
    const auto refuse = [&](const std::string& why) {
        state = SyncState {};
        *error = "the sync state \"" + StatePath(stateDir) + "\" " + why +
                 "; nothing was synced (remove it with `mirelan sync --forget` to start over)";
        return false;
    };
    std::string_view rest(bytes);
    size_t lineNumber = 0;
    bool ended = false;
    // The records come after every other line; a file that is whole ends in
    // its end line (it is only ever replaced whole).
    if (headOnly && (bytes.size() < kEnd.size() + 1 || std::string_view(bytes).substr(bytes.size() - kEnd.size() - 1) !=
                                                          std::string(kEnd) + "\n"))
        return refuse("is cut off");
    while (!rest.empty()) {
        const size_t lf = rest.find('\n');
        if (lf == std::string_view::npos) return refuse("is cut off");
        const std::string_view line = rest.substr(0, lf);
        rest.remove_prefix(lf + 1);
        ++lineNumber;
        if (ended) return refuse("has text after its end");
        if (lineNumber == 1) {
            if (line != kHeader && std::find(std::begin(kHeadersBefore), std::end(kHeadersBefore), line) == std::end(kHeadersBefore))
                return refuse("is not a sync state this version of Mirelan can read");
            continue;
        }
        // Stopping here relies on StateText writing the items after all other lines. The rest of
        // the file goes unchecked, which is why the end line was tested before the loop.
        if (headOnly && line.substr(0, 5) == "item\t") return true;
        if (line == kEnd) {
            ended = true;
            continue;
        }
        if (!ParseLine(line, state)) return refuse("is damaged at line " + std::to_string(lineNumber));
    }
    if (lineNumber == 0) return refuse("is empty");
    if (!ended) return refuse("is cut off");
    // Moved out only now, because `rest` and `line` are views into `bytes`. A headOnly load that
    // met an item has returned earlier and leaves `text` empty.
    if (text) *text = std::move(bytes);
    return true;
}

std::string StateText(const SyncState& state)
{
    size_t size = 256;
    // An estimate that spares regrowing a text of megabytes: a twentieth on top of each ics for
    // its escapes, and 256 bytes for the record's other fields. An ics of 1000 bytes counts as
    // 1306.
    for (const StateRecord& r : state.records) size += r.ics.size() + r.ics.size() / 20 + 256;
    std::string text;
    text.reserve(size);
    text += kHeader;
    text += "\ncollection\t";
    AppendEscaped(text, state.collection);
    text += "\ntoken\t";
    AppendEscaped(text, state.token);
    text += "\nmark\t";
    AppendEscaped(text, state.mark);
    text += "\t" + std::to_string(state.markAnswered) + "\t";
    AppendEscaped(text, state.markBeforeWrite);
    text += "\t";
    text += kTrustNames[static_cast<size_t>(state.markTrust)];
    text += "\n";
    // An unknown history gets no line, and on loading the absent line leaves kHistoryUnknown in
    // place.
    if (state.history != kHistoryUnknown) text += "history\t" + HistoryText(state.history) + "\n";
    for (const auto& [list, stamp] : state.lists) {
        // The line has no field for `sure`, and a loaded stamp counts as sure. Written out, an
        // unsure stamp could later make a changed file look unchanged.
        if (!stamp.sure) continue;
        text += "list\t";
        AppendEscaped(text, list);
        text += "\t" + std::to_string(stamp.size) + "\t" + std::to_string(stamp.mtimeNs) + "\n";
    }
    for (const StateRecord& r : state.records) {
        text += "item\t";
        text += kKindNames[static_cast<size_t>(r.kind)];
        text += '\t';
        AppendEscaped(text, r.form.list);
        text += r.form.done ? "\t1\t" : "\t0\t";
        for (const std::string& field : {ToUtf8(r.form.text), ToUtf8(r.form.remark)}) {
            AppendEscaped(text, field);
            text += '\t';
        }
        for (const std::string* field : {&r.uid, &r.href, &r.etag, &r.ics}) {
            AppendEscaped(text, *field);
            text += '\t';
        }
        // The fields before it have each written their own tab, ten in all, so the dot becomes the
        // eleventh field ParseLine asks for.
        text += ".\n";
    }
    text += kEnd;
    text += "\n";
    return text;
}

bool SaveState(const std::string& stateDir, const SyncState& state, std::string* error)
{
    std::string reason;
    // The folder must exist before the file can be put into it, as on a first sync.
    if (!MakeDirectories(stateDir, &reason)) {
        *error = "cannot keep the sync state: " + reason;
        return false;
    }
    if (!ReplaceFileContents(DataRoot(stateDir), kStateFileName, StateText(state), &reason)) {
        *error = "cannot keep the sync state: " + reason;
        return false;
    }
    return true;
}

}  // namespace mirelan::sync
