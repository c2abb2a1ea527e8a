#pragma once

#include <sys/stat.h>

#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mirelan {

// The names of the data folder that a start cannot find by looking for them
// one at a time (other spellings of a day file, conflict copies, the settings
// and the other lists, temporary files), kept outside the data folder
// ($XDG_CACHE_HOME/mirelan/start/KEY) so that a start over a hundred years of
// day files need not read them all before its first frame: the day files
// spelled as the program writes them are looked for by name instead.
//
// A cache serves only while the folder is the very one it was made from,
// with exactly the modification and change times it had then, and only when
// those times were already a few seconds old when its listing was read: a
// file system that stamps times coarsely (to the second, or two) would
// otherwise show a change made in the same tick as the read under the same
// times. A cache file that is missing, damaged, of another folder, not a
// plain file of this user's own or not its only name is not used.
struct StartNames {
    std::string dir;            // the data folder's path
    struct stat folder {};      // as the listing saw it
    timespec began {};          // the coarse file-time clock as the listing began
    std::vector<std::string> names;  // sorted byte-wise
};

// How old the folder's times must be, against the listing's start.
inline constexpr int kStartNamesMarginSeconds = 3;

// The cache file of the data folder of the root folder `rootDir`, and the
// folder of these files, ending in a slash, to which the key is added.
std::string StartNamesPath(const std::string& rootDir);
std::string StartNamesFolder();

// Whether the cache may answer for the folder that now shows `now`.
bool StartNamesTrusted(const StartNames& cached, const struct stat& now);

// Whether a listing that saw `folder` as it began at `began` may be cached.
bool StartNamesCacheable(const struct stat& folder, const timespec& began);

// The cache at `path`, if it is whole and a file this user may trust; of
// any folder: the caller compares `dir`.
std::optional<StartNames> ReadStartNames(const std::string& path);

// Writes the cache through a side file renamed over it; a failure is no
// error, the next start reads the folder instead.
void WriteStartNames(const std::string& path, const StartNames& names);

// Whether `name` is a day file spelled as the program writes it
// ("todov" + eight digits + ".txt"): the names the cache leaves out.
bool IsPlainDayFileName(std::string_view name);

// The left-out names that may begin with `prefix` ignoring case (at most one
// once the prefix names the day), or none when they are too many.
std::optional<std::vector<std::string>> PlainDayFilesStartingWith(std::string_view prefix);

}  // namespace mirelan
