#include "cli/SearchCommand.h"

#include <algorithm>

#include "cli/DateArg.h"
#include "language/TerminalLanguage.h"
#include "storage/BookSearch.h"
#include "storage/SearchCache.h"
#include "storage/TextFiles.h"

namespace mirelan::cli {

namespace {

int DateKey(const Date& d) { return d.year * 10000 + d.month * 100 + d.day; }

// A task as it may go to a terminal. A hand-edited or synced file can carry
// control characters; printed as they are, an escape sequence would drive the
// user's terminal. A TAB (only a remark can hold one) becomes a space, so it
// cannot move the columns of the table either; every other one becomes "?".
TaskEntry Printable(TaskEntry entry)
{
    for (std::u16string* field : {&entry.text, &entry.remark}) {
        std::replace(field->begin(), field->end(), u'\t', u' ');
        MaskControls(*field);
    }
    return entry;
}

// One line of the table: date (or side-b), number, open|done, text, remark.
std::string TsvLine(const BookTask& task, const TaskEntry& shown)
{
    return (task.sideB ? std::string("side-b") : FormatIsoDate(task.date)) + "\t" + std::to_string(task.number) +
           "\t" + (shown.IsOpen() ? "open" : "done") + "\t" + Utf8(shown.text) + "\t" + Utf8(shown.remark) + "\n";
}

}  // namespace

CommandResult RunSearch(const CommandRequest& request, const Environment& env)
{
    const bool tsv = request.format == "tsv";
    if (!tsv && request.format != "text") return CommandResult::Usage(Fill(Tr("Terminal", "bad format: %1 (use text or tsv)"), {request.format}));
    if (request.open && request.done) return CommandResult::Usage(Tr("Terminal", "give --open or --done, not both"));
    std::string query;
    for (const std::string& word : request.operands) query += word + " ";
    const TaskMatcher matcher(FromUtf8(query));
    if (matcher.Empty()) return CommandResult::Usage(Tr("Terminal", "search needs a text to look for"));

    BookScope scope;
    scope.status = request.open ? BookScope::Status::Open : request.done ? BookScope::Status::Done : BookScope::Status::Any;
    const Date today = env.clock.Today();
    for (auto [text, into] : {std::pair {&request.from, &scope.from}, std::pair {&request.to, &scope.to}}) {
        if (!*text) continue;
        *into = ParseDateArg(**text, today);
        if (!*into) return CommandResult::Usage(Fill(Tr("Terminal", "bad date: %1 (use YYYY-MM-DD, today, tomorrow or +N)"), {**text}));
    }
    if (scope.from && scope.to && DateKey(*scope.from) > DateKey(*scope.to)) return CommandResult::Usage(Tr("Terminal", "--from is after --to"));

    bool rootMissing = false;
    if (auto stop = CheckRootForReading(env, &rootMissing)) return *stop;
    if (rootMissing) return {};

    // Read as `list` reads: conflict copies merged in first. Those that
    // could not be merged into their files are merged as their lists are read.
    TextFiles files(env.root);
    CopyMerges& merges = env.Merges();
    merges.MergeAll(files);
    OwnReading merged {merges.ListsMergedInMemory(files),
                       [&files, &merges](std::string_view path, RawRecordList& raw, std::string* unreadable) {
                           merges.ReadMergedRecords(files, path, raw, unreadable);
                       }};
    // Kept outside the data folder, which a file-sync tool may copy about.
    SearchCache cache(SearchCache::PathFor(env.root.Dir()), env.root.Dir());
    BookIndex index;
    index.Load(env.root, scope, &matcher, merged, &cache);
    cache.Save();

    CommandResult result;
    const BookTask* previous = nullptr;
    // Only the matches were kept.
    for (const BookTask& task : index.Tasks()) {
        const TaskEntry shown = Printable(task.entry);
        if (tsv) {
            result.out += TsvLine(task, shown);
            continue;
        }
        if (!previous || previous->sideB != task.sideB || previous->date != task.date)
            result.out += (task.sideB ? ListTarget {true, {}}.Describe() : FormatIsoDate(task.date)) + "\n";
        result.out += "  " + SlotLine(task.number, shown) + "\n";
        previous = &task;
    }
    // One list that cannot be read does not hide what the others hold.
    for (const std::string& problem : index.Problems())
        result.err += "mirelan: " + Fill(Tr("Terminal", "%1; the rest was searched"), {problem}) + "\n";
    if (!index.Problems().empty()) result.status = kExitRefused;
    return result;
}

}  // namespace mirelan::cli
