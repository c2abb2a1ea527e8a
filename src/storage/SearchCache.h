#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "values/TaskList.h"

namespace mirelan {

// What identifies one state of a file: a file rewritten, replaced, touched
// back to its old times or reached through a retargeted link shows another.
struct FileStamp {
    int64_t dev = 0, ino = 0, size = 0;
    int64_t mtimeSec = 0, mtimeNsec = 0, ctimeSec = 0, ctimeNsec = 0;

    static FileStamp Of(const struct stat& st);
    bool operator==(const FileStamp&) const = default;
};

// The tasks of each list a search decoded, kept outside the data folder
// ($XDG_CACHE_HOME/mirelan/search/KEY) so that the next search reads one file
// instead of thousands. An entry is served only while its file's stamp is
// what it was when the file was read; the caller stores an entry only when
// the file's ctime was already in the past of the kernel's coarse clock when
// it was read, so that a change in the same tick cannot hide behind an
// unchanged stamp. A cache file that is not whole, not of this version or of
// another folder is ignored, and one that cannot be written is no error.
class SearchCache {
public:
    // The cache file of the data folder `rootDir`.
    static std::string PathFor(const std::string& rootDir);

    // Reads the cache file at `path`, if it holds one whole cache of `rootDir`.
    SearchCache(std::string path, const std::string& rootDir);
    ~SearchCache();
    SearchCache(const SearchCache&) = delete;
    SearchCache& operator=(const SearchCache&) = delete;

    struct Entry {
        FileStamp stamp;
        std::string_view block;  // the tasks, as AppendTask wrote them
    };
    using Kept = std::pair<const std::string_view, Entry>;

    // What is kept for the file `name` when it still has `now`'s stamp.
    const Kept* Find(std::string_view name, const FileStamp& now) const;

    // The tasks of a list in the form Find gives them back.
    static void AppendTask(std::string& block, const TaskEntry& task, std::u16string_view folded);

    // Reads the tasks of a block one after another.
    class Reader {
    public:
        explicit Reader(std::string_view block) : m_rest(block) {}
        // The next task's folded text, or false at the end; Task then gives
        // the rest of it, which a search needs only for a match.
        bool Next(std::u16string& folded);
        void Task(TaskEntry& task) const;

    private:
        static bool Skip(std::string_view& in, std::string_view* bytes);
        static void Take(std::string_view bytes, std::u16string& into);
        std::string_view m_rest;
        std::string_view m_fields[3];  // status, text, remark of the last task
    };

    // The entries of the next cache file; Save writes it when it differs.
    void Keep(const Kept* kept);
    void Keep(const std::string& name, const FileStamp& stamp, std::string&& block);
    // The entry of a file that was not looked at this time, kept as it is.
    void KeepUnseen(std::string_view name);
    void Save();

    bool Loaded() const { return m_valid; }

private:
    static bool ValidBlock(std::string_view block);

    std::string m_path;
    std::string m_root;
    std::string_view m_bytes;  // the cache file, mapped
    bool m_valid = false;
    std::unordered_map<std::string_view, Entry> m_entries;  // views into m_bytes

    std::vector<std::pair<std::string_view, Entry>> m_next;
    std::deque<std::string> m_newStrings;  // names and tasks read anew
    bool m_changed = false;
};

}  // namespace mirelan
