#include "cli/CopyMerge.h"

#include <algorithm>
#include <vector>

#include "platform/LockFile.h"
#include "storage/ConflictCopies.h"
#include "storage/Retention.h"
#include "storage/TaskFile.h"
#include "cli/TerminalLanguage.h"

namespace mirelan::cli {

struct CopyMergeScope::State {
    explicit State(const DataRoot& r) : root(r) {}
    const DataRoot& root;
    bool swept = false;
    // Copies are left (the window holds the lock, or a merge could not be
    // written): the lists that have them are merged in memory when read.
    bool readOnly = false;
    std::vector<ConflictCopy> left;
    std::vector<std::string> notes;
};

namespace {

constexpr char kLockFileName[] = "lockfile.txt";

CopyMergeScope::State* g_scope = nullptr;
int g_writeLockDepth = 0;

// "2026-12-14", "Side B" or the file's own name.
std::string DescribeFile(const std::string& programName)
{
    const std::string bare = programName.substr(programName.rfind('\\') + 1);
    if (auto date = DayFileDate(bare)) return date->substr(0, 4) + "-" + date->substr(4, 2) + "-" + date->substr(6, 2);
    if (programName == kSideBFileName) return Tr("Terminal", "Side B");
    return "\"" + bare + "\"";
}

std::string NoteText(const ConflictNotice& n)
{
    const std::string copy = "\"" + n.copy + "\"";
    switch (n.kind) {
    case ConflictNotice::Kind::WaitingForRoom:
        return Fill(n.count == 1 ? Tr("Terminal", "%1 is full: %2 task of the conflict copy %3 waits there and is merged "
                                                  "once the list has room")
                                 : Tr("Terminal", "%1 is full: %2 tasks of the conflict copy %3 wait there and are merged "
                                                  "once the list has room"),
                    {DescribeFile(n.file), std::to_string(n.count), copy});
    case ConflictNotice::Kind::Damaged:
        return Fill(Tr("Terminal", "the conflict copy %1 of %2 could not be read whole (%3); the tasks that could be "
                                   "read were merged and the copy was left in place"),
                    {copy, DescribeFile(n.file), n.detail});
    case ConflictNotice::Kind::NotMerged:
        return Fill(Tr("Terminal", "the conflict copy %1 of %2 was not merged and stays in place: %3"),
                    {copy, DescribeFile(n.file), n.detail});
    case ConflictNotice::Kind::CopyOfOtherFile:
        return Fill(Tr("Terminal", "%1 is a conflict copy of %2; Mirelan uses the real file and leaves the copy for you "
                                   "to compare"),
                    {copy, DescribeFile(n.file)});
    }
    return {};
}

void Note(CopyMergeScope::State& state, const std::string& text)
{
    const std::string line = "mirelan: " + text + "\n";
    if (std::find(state.notes.begin(), state.notes.end(), line) == state.notes.end()) state.notes.push_back(line);
}

void NoteAll(CopyMergeScope::State& state, const std::vector<ConflictNotice>& notices)
{
    for (const ConflictNotice& n : notices) Note(state, NoteText(n));
}

void Sweep(TextFiles& files, CopyMergeScope::State& state)
{
    if (state.swept) return;
    state.swept = true;
    std::vector<ConflictCopy> copies = ListConflictCopies(files.Root());
    if (copies.empty()) return;
    // A reading command writes only what the merge needs, and only while no
    // window can be saving the same lists.
    LockFile lock;
    const auto lockPath = g_writeLockDepth > 0 ? std::nullopt : files.Root().Resolve(kLockFileName);
    if (g_writeLockDepth > 0 || (lockPath && lock.Open(*lockPath))) {
        NoteAll(state, MergeAllConflictCopies(files));
        // What is still there (a copy that could not be removed or written,
        // say in a read-only folder) is shown merged all the same.
        state.left = ListConflictCopies(files.Root());
        state.readOnly = !state.left.empty();
        return;
    }
    state.readOnly = true;
    state.left = std::move(copies);
    Note(state, Fill(Tr("Terminal", "the Mirelan window is open on %1: conflict copies are shown merged here and are "
                                    "merged into the lists when the window loads them"),
                     {files.Root().Dir()}));
    for (const ConflictCopy& copy : state.left) {
        if (auto taskFile = TaskFileOfOwner(copy.owner); !taskFile && FileExists(files.Root(), "TODO\\" + copy.owner))
            NoteAll(state, {{ConflictNotice::Kind::CopyOfOtherFile, "TODO\\" + copy.owner, copy.name, {}}});
    }
}

}  // namespace

CopyMergeScope::CopyMergeScope(const DataRoot& root) : m_state(new State(root)), m_outer(g_scope) { g_scope = m_state; }

CopyMergeScope::~CopyMergeScope()
{
    g_scope = m_outer;
    delete m_state;
}

std::string CopyMergeScope::Notes() const
{
    std::string all;
    for (const std::string& line : m_state->notes) all += line;
    return all;
}

WriteLockHeld::WriteLockHeld() { ++g_writeLockDepth; }
WriteLockHeld::~WriteLockHeld() { --g_writeLockDepth; }

void MergeAllCopies(TextFiles& files)
{
    if (g_scope) {
        Sweep(files, *g_scope);
        return;
    }
    CopyMergeScope::State once(files.Root());
    Sweep(files, once);
}

std::vector<std::string> ListsMergedInMemory(TextFiles& files)
{
    CopyMergeScope::State once(files.Root());
    CopyMergeScope::State& state = g_scope ? *g_scope : once;
    Sweep(files, state);
    std::vector<std::string> lists;
    if (!state.readOnly) return lists;
    for (const ConflictCopy& copy : state.left)
        if (auto list = TaskFileOfOwner(copy.owner)) lists.push_back(*list);
    return lists;
}

void ReadMergedRecords(TextFiles& files, std::string_view path, RawRecordList& raw, std::string* unreadable)
{
    CopyMergeScope::State once(files.Root());
    CopyMergeScope::State& state = g_scope ? *g_scope : once;
    Sweep(files, state);
    std::vector<std::string> names;
    if (state.readOnly) {
        for (const ConflictCopy& copy : state.left)
            if (TaskFileOfOwner(copy.owner) == std::string(path)) names.push_back(copy.name);
    }
    if (names.empty()) {
        ReadRawRecords(files, path, raw, unreadable);
        return;
    }
    const ConflictMerge plan = PlanConflictMerge(files, path, names);
    NoteAll(state, PlanNotices(plan));
    if (unreadable) *unreadable = plan.unreadable;
    raw.Clear();
    if (plan.unreadable.empty()) MergedRecords(plan, raw);
}

}  // namespace mirelan::cli
