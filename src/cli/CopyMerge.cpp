#include "cli/CopyMerge.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <set>
#include <vector>

#include "language/TerminalLanguage.h"
#include "platform/FolderKey.h"
#include "platform/LockFile.h"
#include "storage/ConflictCopies.h"
#include "storage/Retention.h"
#include "storage/TaskFile.h"

namespace mirelan::cli {

struct CopyMerges::State {
    explicit State(const DataRoot& r) : root(r) {}
    const DataRoot& root;
    // How many writing sessions of this command hold the window's lock.
    int writeLockDepth = 0;
    bool swept = false;
    // Copies are left (the window holds the lock, or a merge could not be
    // written): the lists that have them are merged in memory when read.
    bool readOnly = false;
    std::vector<ConflictCopy> left;
    std::vector<std::string> notes;
    // The notes that are said once, not at every command: their key (the
    // kind and the copy's name) beside their line, which is also in `notes`.
    std::vector<std::pair<std::string, std::string>> onceNotes;
};

namespace {

constexpr char kLockFileName[] = "lockfile.txt";

// A file's name in a message: "name" in English, 「name」 in Japanese, as
// the window quotes it.
std::string Quoted(const std::string& name) { return Fill(Tr("Terminal", "\"%1\""), {name}); }

// "2026-12-14", "Side B" or the file's own name.
std::string DescribeFile(const std::string& programName)
{
    const std::string bare = programName.substr(programName.rfind('\\') + 1);
    if (auto date = DayFileDate(bare)) return date->substr(0, 4) + "-" + date->substr(4, 2) + "-" + date->substr(6, 2);
    if (programName == kSideBFileName) return Tr("Terminal", "Side B");
    return Quoted(bare);
}

std::string NoteText(const ConflictNotice& n)
{
    const std::string copy = Quoted(n.copy);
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

void Note(CopyMerges::State& state, const std::string& text, const std::string& onceKey = {})
{
    const std::string line = "mirelan: " + text + "\n";
    if (std::find(state.notes.begin(), state.notes.end(), line) != state.notes.end()) return;
    state.notes.push_back(line);
    if (!onceKey.empty()) state.onceNotes.emplace_back(onceKey, line);
}

void NoteAll(CopyMerges::State& state, const std::vector<ConflictNotice>& notices)
{
    for (const ConflictNotice& n : notices) {
        // A copy left for the user to compare, and tasks waiting for room, are
        // news once; said at every `list` they would bury what is new. A copy
        // that could not be merged is a failure and is said each time.
        const bool once = n.kind == ConflictNotice::Kind::CopyOfOtherFile || n.kind == ConflictNotice::Kind::WaitingForRoom;
        Note(state, NoteText(n), once ? std::to_string(static_cast<int>(n.kind)) + "\t" + n.copy : std::string());
    }
}

// Where the commands keep which of a data folder's copies they have told
// about: outside the data folder, which a file-sync tool passes to other
// computers whose users have not been told.
std::string ToldPath(const DataRoot& root)
{
    return XdgBaseDir("XDG_STATE_HOME", ".local/state") + "/mirelan/told/" + FolderKey(root.Dir());
}

std::set<std::string> ReadTold(const std::string& path)
{
    std::set<std::string> keys;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return keys;
    std::string bytes;
    char chunk[4096];
    for (ssize_t n; (n = ::read(fd, chunk, sizeof chunk)) > 0 && bytes.size() < (1u << 20);)
        bytes.append(chunk, static_cast<size_t>(n));
    ::close(fd);
    for (size_t start = 0; start < bytes.size();) {
        size_t end = bytes.find('\n', start);
        if (end == std::string::npos) end = bytes.size();
        if (end > start) keys.insert(bytes.substr(start, end - start));
        start = end + 1;
    }
    return keys;
}

// Written whole and renamed into place; a failure only means the note is
// said again next time.
void WriteTold(const std::string& path, const std::set<std::string>& keys)
{
    if (keys.empty()) {
        ::unlink(path.c_str());
        return;
    }
    for (size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1))
        ::mkdir(path.substr(0, slash).c_str(), 0700);
    std::string bytes;
    for (const std::string& key : keys) bytes += key + "\n";
    const std::string temporary = path + ".new-" + std::to_string(::getpid());
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return;
    const bool written = ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    ::close(fd);
    if (!written || ::rename(temporary.c_str(), path.c_str()) != 0) ::unlink(temporary.c_str());
}

void Sweep(TextFiles& files, CopyMerges::State& state)
{
    if (state.swept) return;
    state.swept = true;
    std::vector<ConflictCopy> copies = ListConflictCopies(files.Root());
    if (copies.empty()) return;
    // A reading command writes only what the merge needs, and only while no
    // window can be saving the same lists.
    LockFile lock;
    const bool held = state.writeLockDepth > 0;
    const auto lockPath = held ? std::nullopt : files.Root().Resolve(kLockFileName);
    if (held || (lockPath && lock.Open(*lockPath))) {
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

CopyMerges::CopyMerges(const DataRoot& root) : m_state(std::make_unique<State>(root)) {}

CopyMerges::~CopyMerges() = default;

std::string CopyMerges::Notes() const
{
    std::set<std::string> untold;
    const std::string toldPath = ToldPath(m_state->root);
    std::set<std::string> told = ReadTold(toldPath);
    if (!m_state->onceNotes.empty() || !told.empty()) {
        const std::set<std::string> before = told;
        // A copy gone (merged, or removed by the user) is forgotten, so that a
        // new copy of the same name is told about again.
        std::erase_if(told, [&](const std::string& key) {
            const size_t tab = key.find('\t');
            return tab == std::string::npos || !FileExists(m_state->root, std::string(kDataDirName) + "\\" + key.substr(tab + 1));
        });
        for (const auto& [key, line] : m_state->onceNotes)
            if (told.insert(key).second) untold.insert(line);
        if (told != before) WriteTold(toldPath, told);
    }
    std::string all;
    for (const std::string& line : m_state->notes) {
        const bool onceNote = std::any_of(m_state->onceNotes.begin(), m_state->onceNotes.end(),
                                          [&](const auto& note) { return note.second == line; });
        if (!onceNote || untold.count(line)) all += line;
    }
    return all;
}

WriteLockHeld::WriteLockHeld(CopyMerges& merges) : m_merges(merges) { ++m_merges.m_state->writeLockDepth; }
WriteLockHeld::~WriteLockHeld() { --m_merges.m_state->writeLockDepth; }

void CopyMerges::MergeAll(TextFiles& files) { Sweep(files, *m_state); }

std::vector<std::string> CopyMerges::ListsMergedInMemory(TextFiles& files)
{
    State& state = *m_state;
    Sweep(files, state);
    std::vector<std::string> lists;
    if (!state.readOnly) return lists;
    for (const ConflictCopy& copy : state.left)
        if (auto list = TaskFileOfOwner(copy.owner)) lists.push_back(*list);
    return lists;
}

void CopyMerges::ReadMergedRecords(TextFiles& files, std::string_view path, RawRecordList& raw, std::string* unreadable)
{
    State& state = *m_state;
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
