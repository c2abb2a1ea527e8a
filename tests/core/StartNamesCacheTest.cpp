// The cache of the data folder's other names that lets a start skip reading a
// folder of a hundred years of day files: when it may answer, and that a file
// it cannot be sure of is never taken.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <strings.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/DataRoot.h"
#include "platform/FolderKey.h"
#include "storage/StartListing.h"
#include "storage/StartNamesCache.h"
#include "support/ScopedEnv.h"
#include "support/TempRoot.h"

using namespace mirelan;
using mirelan::test::TempRoot;

namespace {

// Carries at most one second, so nsec must lie between 0 and 999999999. For example 5 s 700000000
// ns plus 500000000 ns sums to 1200000000 ns and becomes 6 s 200000000 ns.
timespec Plus(timespec t, long sec, long nsec = 0)
{
    t.tv_sec += sec;
    t.tv_nsec += nsec;
    if (t.tv_nsec >= 1000000000) t.tv_sec += 1, t.tv_nsec -= 1000000000;
    return t;
}

// The folder path need not exist, since the trust check is handed the stat to compare with. Both
// names are of the kind IsPlainDayFileName turns down, so a cache has to carry them by name.
StartNames Cached(const struct stat& folder, timespec began)
{
    return StartNames {"/d/TODO", folder, began, {"todoini.txt", "todov20261213 (conflict).txt"}};
}

}  // namespace

// Trust needs the same device and inode, still a folder, both times unchanged to the nanosecond,
// and a listing begun more than the margin after the last change. Two rows mark the boundary:
// exactly the margin is refused, one nanosecond more is taken.
TEST(StartNamesCache, AnswersOnlyForTheSameFolderWithTimesOlderThanTheMargin)
{
    TempRoot tmp;
    tmp.MakeDir("TODO");
    struct stat folder {};
    ASSERT_EQ(::stat(tmp.Path("TODO").c_str(), &folder), 0);
    // The later of the two times, judged by whole seconds; when those are equal the change time is
    // used. Every start time in the table is counted from it.
    const timespec changed = folder.st_mtim.tv_sec > folder.st_ctim.tv_sec ? folder.st_mtim : folder.st_ctim;
    struct Case {
        const char* what;
        timespec began;                              // of the cached listing
        std::function<void(struct stat&)> now;       // the folder as the next start sees it
        bool trusted;
    } cases[] = {
        {"same folder, same times, long after", Plus(changed, 60), [](struct stat&) {}, true},
        {"times just past the margin", Plus(changed, kStartNamesMarginSeconds, 1), [](struct stat&) {}, true},
        {"modification time changed", Plus(changed, 60), [](struct stat& s) { s.st_mtim = Plus(s.st_mtim, 0, 1); }, false},
        {"change time changed", Plus(changed, 60), [](struct stat& s) { s.st_ctim = Plus(s.st_ctim, 1); }, false},
        {"another folder in its place", Plus(changed, 60), [](struct stat& s) { s.st_ino += 1; }, false},
        {"another file system", Plus(changed, 60), [](struct stat& s) { s.st_dev += 1; }, false},
        {"no folder any more", Plus(changed, 60), [](struct stat& s) { s.st_mode = S_IFREG | 0600; }, false},
        // A change in the same tick of a coarse clock as the listing would
        // show the same times: a listing that close to the last change is
        // never taken, however long ago the cache was written.
        {"listed in the same second as a change", Plus(changed, 0, 500000000), [](struct stat&) {}, false},
        {"listed within the margin of a change", Plus(changed, kStartNamesMarginSeconds), [](struct stat&) {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        struct stat now = folder;
        c.now(now);
        EXPECT_EQ(StartNamesTrusted(Cached(folder, c.began), now), c.trusted);
    }
}

// Each round writes a good cache, spoils it in one way and reads it back. A file that is refused
// gives an empty optional, not the part that could still be read.
TEST(StartNamesCache, FileIsTakenOnlyWholeAndAsThisUsersOwnPlainFile)
{
    TempRoot tmp;
    tmp.MakeDir("TODO");
    struct stat folder {};
    ASSERT_EQ(::stat(tmp.Path("TODO").c_str(), &folder), 0);
    StartNames written = Cached(folder, Plus(folder.st_mtim, 60));
    // The length 24 is the 23 characters plus the literal's closing NUL, so this name holds a line
    // break, a TAB, two bytes above 0x7F and a zero byte. A format that ended names at one of
    // these would not give the list back.
    written.names.push_back(std::string("line\nbreak\tand \x82\xa0 bytes", 24));
    const std::string path = tmp.Path("cache/start/key");
    const std::string other = tmp.Path("cache/elsewhere");
    struct Case {
        const char* what;
        std::function<void()> spoil;
        bool taken;
    } cases[] = {
        {"as written", [] {}, true},
        {"missing", [&] { ::unlink(path.c_str()); }, false},
        {"one byte changed",
         [&] {
             std::string bytes = tmp.Read("cache/start/key");
             // Flipping one bit in the middle keeps the length, so a size check alone would not
             // notice it.
             bytes[bytes.size() / 2] ^= 1;
             tmp.Write("cache/start/key", bytes);
         },
         false},
        {"cut short",
         [&] {
             std::string bytes = tmp.Read("cache/start/key");
             tmp.Write("cache/start/key", bytes.substr(0, bytes.size() - 5));
         },
         false},
        {"empty", [&] { tmp.Write("cache/start/key", ""); }, false},
        {"a link to a whole cache",
         [&] {
             // The bytes stay whole and the user's own; only the way to them changes, so the
             // refusal has to come from path being a link.
             ASSERT_EQ(::rename(path.c_str(), other.c_str()), 0);
             ASSERT_EQ(::symlink(other.c_str(), path.c_str()), 0);
         },
         false},
        {"a second name of it", [&] { ASSERT_EQ(::link(path.c_str(), other.c_str()), 0); }, false},
        // Only root can give a file away; as another user the case is not made.
        {"another user's", [&] { ASSERT_EQ(::chown(path.c_str(), ::geteuid() == 0 ? 65534 : ::geteuid(), -1), 0); },
         ::geteuid() != 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ::unlink(other.c_str());
        // Gives each case a good file to start from. After the link case, path points to the name
        // just removed, so the write must replace the link: written through it, the file would
        // land at the other name and the next case could not make its hard link there.
        WriteStartNames(path, written);
        c.spoil();
        const auto read = ReadStartNames(path);
        ASSERT_EQ(read.has_value(), c.taken);
        if (!read) continue;
        EXPECT_EQ(read->dir, written.dir);
        EXPECT_EQ(read->names, written.names);
        EXPECT_TRUE(StartNamesTrusted(*read, folder));
        struct stat st {};
        ASSERT_EQ(::stat(path.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0600u) << "the folder's names are the user's own";
    }
}

TEST(StartNamesCache, LeavesOutOnlyDayFilesSpelledAsTheProgramWritesThem)
{
    // Eight digits are enough: 00000000 is no calendar day and still counts as plain.
    for (const char* name : {"todov20261213.txt", "todov00000000.txt"}) EXPECT_TRUE(IsPlainDayFileName(name)) << name;
    for (const char* name : {"TODOV20261213.TXT", "todov20261213.TXT", "todov2026121.txt", "todov2026121x.txt",
                             "todov20261213.txt~", "todow.txt", "todov20261213 (conflict).txt", ".todov20261213.txt"})
        EXPECT_FALSE(IsPlainDayFileName(name)) << name;
    // An empty list and nullopt differ: the first says that no plain day file can start with the
    // prefix, the second that there are too many to name. Prefixes match in any letter case, but
    // the candidates come back in lower case.
    struct Case {
        const char* prefix;
        std::optional<std::vector<std::string>> candidates;
    } cases[] = {
        {"todov20261213", std::vector<std::string> {"todov20261213.txt"}},
        {"TODOV20261213.T", std::vector<std::string> {"todov20261213.txt"}},
        {"todov20261213.txt", std::vector<std::string> {"todov20261213.txt"}},
        {"todov20261213.txt ", std::vector<std::string> {}},
        {"todow", std::vector<std::string> {}},
        {"todov2026x", std::vector<std::string> {}},
        {"todov2026", std::nullopt},  // a month of them or more: not one by one
        {"", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(PlainDayFilesStartingWith(c.prefix), c.candidates) << c.prefix;
}

TEST(StartNamesCache, PartialListingAnswersEveryLookupAsTheFullRead)
{
    TempRoot tmp;
    for (const char* name : {"todov20261201.txt", "TODOV20261202.TXT", "todov20261203.txt", "Todov20261203.txt",
                             "todov20261213.txt", "todov20261213 (conflict).txt", "todov20261213.sync-conflict-1.txt",
                             "todoini.txt", "todow.txt"})
        tmp.Write(std::string("TODO/") + name, "x");
    const std::string dir = tmp.Path("TODO");
    struct stat folder {};
    ASSERT_EQ(::stat(dir.c_str(), &folder), 0);
    const auto full = DataRoot::ReadListing(dir);
    std::vector<std::string> odd;
    for (const std::string& name : DataRoot::NamesOf(*full))
        if (!IsPlainDayFileName(name)) odd.push_back(name);
    ASSERT_EQ(odd.size(), 6u);

    // The partial listing kept, lookups answer as the disk does without one.
    const DataRoot plain(tmp.Dir()), viaPartial(tmp.Dir());
    // Holds the six odd names and, for the day files left out, the function that names candidates.
    // The stat was taken after the last file was written, so it describes the folder as the
    // lookups meet it.
    viaPartial.Keep(dir, DataRoot::PartialListing(odd, folder, PlainDayFilesStartingWith));
    const char* names[] = {"TODO\\todov20261201.txt", "TODO\\todov20261202.txt", "TODO\\todov20261203.txt",
                           "TODO\\TODOV20261203.TXT", "TODO\\todov20261201.TXT", "TODO\\todov20261204.txt",
                           "TODO\\TODOINI.TXT", "TODO\\Todow.txt", "TODO\\todov20261213 (CONFLICT).txt"};
    for (const char* name : names) EXPECT_EQ(viaPartial.Resolve(name), plain.Resolve(name)) << "no scope: " << name;
    const DataRoot::ListingScope scope(viaPartial);
    for (const char* name : names) EXPECT_EQ(viaPartial.Resolve(name), plain.Resolve(name)) << name;
    const std::vector<std::string> all = DataRoot::NamesOf(*full);
    for (std::string prefix : {"todov20261213", "TODOV20261202", "todov20261203", "todoi", "todov20261214.txt"}) {
        std::vector<std::string> expected;
        for (const std::string& name : all)
            if (::strncasecmp(name.c_str(), prefix.c_str(), prefix.size()) == 0) expected.push_back(name);
        std::optional<std::vector<std::string>> got = viaPartial.KeptNamesStartingWith(dir, prefix);
        ASSERT_TRUE(got) << prefix;
        std::sort(expected.begin(), expected.end());
        std::sort(got->begin(), got->end());
        EXPECT_EQ(*got, expected) << prefix;
    }
    EXPECT_FALSE(viaPartial.KeptNamesStartingWith(dir, "todov2026")) << "a month of day files is not looked at one by one";
}

TEST(StartNamesCache, ASessionsEndLeavesTheCacheTheNextStartGoesBy)
{
    TempRoot tmp, cacheHome;
    // Has to stand before StartNamesPath and StartListing are used, so that the cache goes to a
    // temporary folder and not to the one of the user running the test.
    const test::ScopedEnv env {{"XDG_CACHE_HOME", cacheHome.Dir()}};
    tmp.Write("TODO/todov20261213.txt", "x");
    const std::string cache = StartNamesPath(tmp.Dir());
    StartListing session(tmp.Dir());
    session.Ready(tmp.Root());
    EXPECT_FALSE(session.FromCache());
    // The sync tool brings a copy during the session; the session ends at once.
    tmp.Write("TODO/todov20261213 (conflict).txt", "y");
    session.CacheAtEnd();
    EXPECT_FALSE(ReadStartNames(cache)) << "a change this recent could hide behind the same times";
    // The same end, once the change is older than the margin.
    std::this_thread::sleep_for(std::chrono::seconds(kStartNamesMarginSeconds + 1));
    // The listing made at Ready is out of date by now, as the copy arrived after it; a cache of
    // those names would lack the copy.
    session.CacheAtEnd();
    const DataRoot root(tmp.Dir());
    StartListing next(tmp.Dir());
    next.Ready(root);
    // Both checks are needed: this one shows that the start went by the cache, the next that a
    // name in other letter case still leads to the right file.
    EXPECT_TRUE(next.FromCache());
    EXPECT_EQ(root.Resolve("TODO\\TODOV20261213 (CONFLICT).TXT"), tmp.Path("TODO/todov20261213 (conflict).txt"));
}
