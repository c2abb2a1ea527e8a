/*
 * Works out a change from the before and after bytes of the task files in a journal entry. Each
 * file is split into lines and compared as a multiset, so lines that only changed order count as
 * no change. Files that differ are collected first; then one is picked as the source and perhaps
 * another as the target, and their line differences decide between a move, an addition, a removal
 * and an edit.
 */
#include "storage/ChangeSummary.h"

#include <algorithm>
#include <cctype>
#include <map>

#include "platform/CodePage.h"
#include "storage/TaskFile.h"

namespace mirelan {

namespace {

std::string Lower(std::string_view s)
{
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

bool IsTaskFileName(const std::string& name)
{
    const std::string lower = Lower(name);
    if (lower == Lower(kSideBFileName)) return true;
    // The prefix takes 10 characters, the date digits 8 and ".txt" 4, which makes 22; the length
    // test comes first, so the fixed offsets stay in range.
    return lower.size() == 22 && lower.rfind("todo\\todov", 0) == 0 && lower.substr(18) == ".txt" &&
           std::all_of(lower.begin() + 10, lower.begin() + 18, [](char c) { return c >= '0' && c <= '9'; });
}

std::vector<std::u16string> Lines(const std::optional<std::string>& bytes)
{
    std::vector<std::u16string> lines;
    // A file that did not exist on one side has no lines, so creating it shows up as additions
    // alone.
    if (!bytes) return lines;
    const std::u16string text = DecodeCp932(*bytes);
    size_t start = 0;
    while (start < text.size()) {
        size_t lf = text.find(u'\n', start);
        if (lf == std::u16string::npos) lf = text.size();
        std::u16string line = text.substr(start, lf - start);
        line.erase(std::remove(line.begin(), line.end(), u'\r'), line.end());
        if (!line.empty()) lines.push_back(std::move(line));
        start = lf + 1;
    }
    return lines;
}

// The lines of `a` that `b` lacks, counting repeats, in a's order.
std::vector<std::u16string> Missing(const std::vector<std::u16string>& a, const std::vector<std::u16string>& b)
{
    std::map<std::u16string, int> count;
    for (const auto& l : b) ++count[l];
    std::vector<std::u16string> out;
    for (const auto& l : a) {
        // Each line of `b` cancels one equal line of `a`: with x, x against x, the second x is
        // returned.
        if (count[l] > 0) --count[l];
        else out.push_back(l);
    }
    return out;
}

std::u16string RecordText(const std::u16string& line)
{
    // Eight date characters and the mark at index 8 come before the text, which runs to the first
    // TAB.
    if (line.size() <= 9) return {};
    const size_t tab = line.find(u'\t', 9);
    return line.substr(9, tab == std::u16string::npos ? std::u16string::npos : tab - 9);
}

}  // namespace

ChangeSummary SummarizeChange(const JournalEntry& entry)
{
    ChangeSummary s;
    struct Diff {
        const JournalFile* file;
        std::vector<std::u16string> added, removed;
    };
    std::vector<Diff> diffs;
    for (const JournalFile& f : entry.files) {
        if (!IsTaskFileName(f.name)) continue;
        const auto before = Lines(f.before), after = Lines(f.after);
        Diff d {&f, Missing(after, before), Missing(before, after)};
        if (!d.added.empty() || !d.removed.empty()) diffs.push_back(std::move(d));
    }
    // These point into `diffs`, which must not grow from here on.
    const Diff* from = nullptr;
    const Diff* to = nullptr;
    for (const Diff& d : diffs)
        if (!from && !d.removed.empty()) from = &d;
    for (const Diff& d : diffs)
        if (&d != from && !d.added.empty() && d.removed.empty() && !to) to = &d;
    if (!from) {
        if (!to) return s;
        // With nothing removed anywhere, the file that gained lines becomes the one described, and
        // `to` is null, which rules out a move.
        std::swap(from, to);
    }
    s.list = from->file->name;
    if (to && !from->removed.empty() && from->added.empty()) {
        s.to = to->file->name;
        s.task = RecordText(from->removed.front());
        s.tasks = static_cast<int>(from->removed.size());
        return s;
    }
    // Never empty, since a file without differences was not collected; front() relies on that.
    const std::vector<std::u16string>& shown = from->added.empty() ? from->removed : from->added;
    s.task = RecordText(shown.front());
    s.doneAfter = shown.front().size() > 8 && shown.front()[8] == u'完';
    // An edited line counts as one removed and one added, so the larger number is taken, not the
    // sum.
    s.tasks = static_cast<int>(std::max(from->added.size(), from->removed.size()));
    s.added = from->removed.empty();
    s.removed = from->added.empty();
    if (from->added.size() == from->removed.size()) {
        s.marksOnly = true;
        for (size_t i = 0; i < from->added.size() && s.marksOnly; ++i) {
            std::u16string a = from->added[i], r = from->removed[i];
            // Lines are paired by position and the mark evened out; whatever still differs is more
            // than a tick.
            if (a.size() > 8 && r.size() > 8) a[8] = r[8];
            s.marksOnly = a == r;
        }
    }
    return s;
}

}  // namespace mirelan
