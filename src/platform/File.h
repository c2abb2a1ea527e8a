#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/DataRoot.h"

namespace mirelan {

// A file named the program's way, resolved against the data root. Every
// failure comes back as false plus a description that names the file and
// gives the system's reason; nothing throws.
class File {
public:
    enum class Mode {
        Read,         // existing file, reading
        CreateWrite,  // created or truncated, writing
        ReadWrite,    // existing file, reading and writing
    };

    File() = default;
    ~File();
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    bool Open(const DataRoot& root, std::string_view name, Mode mode, std::string* error);
    bool IsOpen() const { return m_fd >= 0; }

    // Bytes delivered (fewer near the end of the file), or -1 on a read error.
    long Read(void* buffer, size_t count);
    // Most bytes a whole-file reader takes: far more than any file the program
    // writes, little enough that a huge or endless file cannot exhaust memory.
    static constexpr size_t kWholeFileMaxBytes = size_t {1} << 20;

    // Appends everything from the position to the end to `bytes`; false on a
    // read error (LastError tells which), and false with EFBIG when there is
    // more than `maxBytes` (then `bytes` holds the first `maxBytes`).
    bool ReadToEnd(std::string& bytes, size_t maxBytes = kWholeFileMaxBytes);
    bool Write(const void* data, size_t count, std::string* error);
    bool SeekToEnd();
    // Length in bytes, or -1.
    long long Length() const;
    void Close();

    const std::string& Path() const { return m_path; }
    // The system's error number of the last failed Open or Read, 0 if none.
    int LastError() const { return m_error; }

private:
    int m_fd = -1;
    int m_error = 0;
    std::string m_path;
};

// Bytes that File::Read has delivered in this process so far, so that a test
// can see how much a reader took from a file without timing it.
std::uint64_t FileBytesRead();

// "<path>": <reason> — the one shape of every error text of the file layer.
std::string DescribeFileError(const std::string& path, int errorNumber);

bool FileExists(const DataRoot& root, std::string_view name);
bool DirectoryExists(const DataRoot& root, std::string_view name);
// A plain file itself: not a folder, not a link, not a device or pipe.
bool IsRegularFile(const DataRoot& root, std::string_view name);
bool CreateDirectory(const DataRoot& root, std::string_view name, std::string* error);
bool RemoveFile(const DataRoot& root, std::string_view name, std::string* error);
// Removes the folder when it is empty; false, touching nothing, otherwise.
bool RemoveEmptyDirectory(const DataRoot& root, std::string_view name);
// Removes the entries of folder `dir` named exactly as given (as a listing of
// it returned them), through the folder opened once; never a folder. Returns
// how many were removed, and with `removed` their names.
int RemoveFilesIn(const DataRoot& root, std::string_view dir, const std::vector<std::string>& names,
                  std::vector<std::string>* removed = nullptr);
bool RenameFile(const DataRoot& root, std::string_view from, std::string_view to, std::string* error);

// Replaces the whole file: the bytes go to a temporary file in the same folder,
// are flushed to disk, and the temporary file is renamed over the target. A
// crash or a full disk leaves the old file or the new one, never a cut one.
// The temporary file is named "<target name>.mirelan-XXXXXX" (six letters or
// digits), a crash may leave it behind.
bool ReplaceFileContents(const DataRoot& root, std::string_view name, std::string_view bytes,
                         std::string* error);

// Replaces several files, each as ReplaceFileContents would, for about the
// cost of one: every temporary file is written first and flushed to disk
// (each on its own for a handful of files, all together with one syncfs for
// many), then each is renamed over its target and each folder flushed once. A crash still leaves each file old or new, never
// cut. When a temporary file cannot be written, no target is touched; when a
// rename fails, the files before it stay replaced (`*replaced` counts them)
// and the others are left as they were. The watcher hears of all the files
// before any of them changes.
struct FileReplacement {
    std::string name;   // a program name, as for ReplaceFileContents
    std::string bytes;
};
bool ReplaceFilesTogether(const DataRoot& root, const std::vector<FileReplacement>& files, std::string* error,
                          size_t* replaced = nullptr);

// Whether `name` has the exact shape of ReplaceFileContents' temporary files.
bool IsReplaceTemporaryName(std::string_view name);

// Removes from folder `dir` (a program name) the regular files that a replace
// cut off by a crash left behind, found by their exact name shape; nothing
// else is touched. Only safe while this process holds the single-instance
// lock, since otherwise another copy's replace may be in progress. Returns how
// many were removed.
int RemoveStaleTemporaryFiles(const DataRoot& root, std::string_view dir);

// Names of the entries of folder `dir` (a program name, "" for the root) that
// match `pattern`, where "?" stands for any one character and "*" for any run;
// letters match without regard to case. Sorted.
std::vector<std::string> ListNames(const DataRoot& root, std::string_view dir, std::string_view pattern);

// As ListNames, but only the plain files (no folders, links or others), told
// apart in the same pass over the folder: a folder of ten thousand day files
// needs no existence test per name.
std::vector<std::string> ListPlainFiles(const DataRoot& root, std::string_view dir, std::string_view pattern);

// As ListPlainFiles, with the names that `wanted` accepts: a caller that looks
// for a few odd names among ten years of day files sorts only those.
std::vector<std::string> ListPlainFiles(const DataRoot& root, std::string_view dir, bool (*wanted)(std::string_view name));

// As ListPlainFiles(root, dir, pattern), but answered from the listing of
// the folder that the root keeps (see DataRoot) while the folder shows no
// change since it was read: only the names that begin as the pattern does, up
// to its first wildcard, are matched and told apart, one lstat each. A look
// for one list's copies right after the month's marks read a folder of ten
// years of day files then reads it not again. Reads the folder when no such
// listing is kept.
std::vector<std::string> ListPlainFilesKept(const DataRoot& root, std::string_view dir, std::string_view pattern);

bool MatchesPattern(std::string_view name, std::string_view pattern);

// How often the functions above went to the disk since the last reset, by
// kind: existence tests, opens, and everything else (listing, creating,
// removing, renaming, replacing). Lets a test state what a command costs.
struct FileAccessCounts {
    long probes = 0;
    long opens = 0;
    long others = 0;
};
FileAccessCounts CountedFileAccess();
void ResetFileAccessCounts();

// Told about every change ReplaceFileContents, RenameFile, RemoveFile and
// RemoveFilesIn make to a file, so that the change journal can keep each
// file's bytes before the change reaches it. `path` is the resolved path;
// `after` the bytes the file is to hold, none when it is to go.
class FileChangeWatcher {
public:
    virtual void BeforeFileChange(const std::string& path, std::optional<std::string_view> after) = 0;
    // Whether the change reached the file; a failed one left it as it was.
    virtual void AfterFileChange(const std::string& path, bool changed) = 0;
    // Several files about to change at once (ReplaceFilesTogether): by
    // default heard one by one.
    virtual void BeforeFileChanges(const std::vector<std::pair<std::string, std::string_view>>& changes)
    {
        for (const auto& [path, after] : changes) BeforeFileChange(path, after);
    }

protected:
    ~FileChangeWatcher() = default;
};

// Sets this thread's watcher (none for nullptr); returns the one before.
FileChangeWatcher* WatchFileChanges(FileChangeWatcher* watcher);

// Makes the next RenameFile fail with this error number without touching the
// disk (0 cancels). A rename that fails after its side file was written
// cannot be arranged on a real disk when running as root; tests of the
// callers' error paths use this.
void FailNextRename(int errorNumber);

}  // namespace mirelan
