// `mirelan search` answering from its cache: after each way the book can
// change between two searches, the answer is the one a search without any
// cache gives.

#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "platform/CodePage.h"
#include "support/AsNobody.h"
#include "support/ScopedEnv.h"
#include "support/Spawn.h"
#include "support/TempRoot.h"
#include "support/WindowSave.h"

using namespace mirelan;
using namespace mirelan::test;

namespace {

std::string Utf16Bytes(std::u16string_view text) { return std::string(reinterpret_cast<const char*>(text.data()), text.size() * 2); }

void ReplaceAll(std::string& bytes, const std::string& from, const std::string& to)
{
    for (size_t at = bytes.find(from); at != std::string::npos; at = bytes.find(from, at + to.size()))
        bytes.replace(at, from.size(), to);
}

struct Stamp {
    ino_t ino;
    timespec mtime;
};

// A small book, its cache folder and the searches over it.
struct CachedBook {
    TempRoot logs, data, cacheHome, elsewhere;
    int lockFd = -1;  // the window's lock, when a case holds it
    ~CachedBook()
    {
        if (lockFd >= 0) ::close(lockFd);
    }
    ScopedEnv env {{"MIRELAN_TODAY", "2026-12-14"}, {"LANG", "C.UTF-8"}, {"LC_ALL", std::nullopt},
                   {"LC_MESSAGES", std::nullopt}, {"DISPLAY", std::nullopt}, {"WAYLAND_DISPLAY", std::nullopt}};

    Outcome Search(const std::string& cache)
    {
        return RunCaptured({ProgramForThisUser(MIRELAN_BINARY), "--root", data.Dir(), "search", "配管工"}, logs.Dir(),
                           {"XDG_CACHE_HOME=" + cache});
    }
    // The same search with a cache folder of its own that holds nothing yet.
    Outcome Uncached()
    {
        TempRoot fresh;
        return Search(fresh.Dir());
    }

    std::string CacheFolder() const { return cacheHome.Path("mirelan/search"); }
    std::string CacheFile() const
    {
        std::string found;
        if (DIR* d = ::opendir(CacheFolder().c_str())) {
            while (const dirent* e = ::readdir(d))
                if (e->d_name[0] != '.') found = CacheFolder() + "/" + e->d_name;
            ::closedir(d);
        }
        return found;
    }

    void Save(const std::string& path, const std::vector<Task>& tasks) { SaveAsTheWindowDoes(data, path, tasks); }

    void SaveBook()
    {
        Save("TODO\\todov20261201.txt", {{false, u"配管工に電話", u""}, {true, u"牛乳を買う", u""}});
        Save("TODO\\todov20261202.txt", {{false, u"ガス代を払う", u"配管工"}});
        Save("TODO\\todow.txt", {{false, u"配管工の請求書", u""}});
        // Two lists kept elsewhere, one of them reached through a link.
        Save("TODO\\todov20261205.txt", {{false, u"配管工 A", u""}});
        Save("TODO\\todov20261206.txt", {{true, u"配管工 B", u""}});
        ASSERT_EQ(::rename(data.Path("TODO/todov20261205.txt").c_str(), elsewhere.Path("a.txt").c_str()), 0);
        ASSERT_EQ(::rename(data.Path("TODO/todov20261206.txt").c_str(), elsewhere.Path("b.txt").c_str()), 0);
        ASSERT_EQ(::symlink(elsewhere.Path("a.txt").c_str(), data.Path("TODO/todov20261203.txt").c_str()), 0);
        Settle();
    }

    // Lets the kernel's coarse clock pass the files' ctimes, so that the
    // search may keep them.
    static void Settle() { std::this_thread::sleep_for(std::chrono::milliseconds(30)); }

    static Stamp StampOf(const std::string& path)
    {
        struct stat st {};
        EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
        return Stamp {st.st_ino, st.st_mtim};
    }

    // Sets the file's times back to `was`'s: only its ctime tells of the change.
    static void TimesBack(const std::string& path, const struct stat& was)
    {
        const timespec times[2] = {was.st_atim, was.st_mtim};
        ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    }

    // Overwrites the first `open` mark of the file with `done`, as an editor
    // might, and sets the times back.
    static void TickInPlace(const std::string& path, const std::string& open, const std::string& done)
    {
        struct stat was {};
        ASSERT_EQ(::stat(path.c_str(), &was), 0);
        std::string bytes;
        {
            FILE* f = std::fopen(path.c_str(), "rb");
            ASSERT_NE(f, nullptr);
            char buffer[4096];
            size_t n;
            while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) bytes.append(buffer, n);
            std::fclose(f);
        }
        const size_t at = bytes.find(open);
        ASSERT_NE(at, std::string::npos);
        const int fd = ::open(path.c_str(), O_WRONLY);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::pwrite(fd, done.data(), done.size(), static_cast<off_t>(at)), static_cast<ssize_t>(done.size()));
        ::close(fd);
        TimesBack(path, was);
    }

    // Searches twice through the cache, the second time answered from it
    // alone; changes the book; then the cached answer must be the uncached one.
    void Check(const std::function<void()>& change)
    {
        const Outcome cold = Search(cacheHome.Dir());
        ASSERT_EQ(cold.status, 0) << cold.err;
        const std::string file = CacheFile();
        ASSERT_FALSE(file.empty());
        struct stat st {};
        ASSERT_EQ(::stat(file.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0600u);
        ASSERT_EQ(::stat(CacheFolder().c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0700u);
        const Stamp before = StampOf(file);

        const Outcome warm = Search(cacheHome.Dir());
        EXPECT_EQ(warm.out, cold.out);
        const Stamp after = StampOf(file);
        // Nothing new to keep: every list came from the cache.
        EXPECT_EQ(after.ino, before.ino);
        EXPECT_EQ(after.mtime.tv_nsec, before.mtime.tv_nsec);

        change();
        const Outcome expected = Uncached();
        for (int run = 0; run < 2; ++run) {
            SCOPED_TRACE(run == 0 ? "first search after the change" : "second");
            const Outcome got = Search(cacheHome.Dir());
            EXPECT_EQ(got.out, expected.out);
            EXPECT_EQ(got.err, expected.err);
            EXPECT_EQ(got.status, expected.status);
        }
        EXPECT_NE(expected.out, cold.out) << "the change must show in the answer";
    }
};

}  // namespace

TEST(SearchCache, AnswersAsAnUncachedSearchAfterEveryChange)
{
    // Each change shows in the answer, so a cache served past it is caught.
    struct Case {
        const char* name;
        std::function<void(CachedBook&)> change;
    };
    const std::string open = EncodeCp932(u"未"), done = EncodeCp932(u"完");
    ASSERT_EQ(open.size(), done.size());
    const Case cases[] = {
        {"a task ticked in place, size and times kept",
         [&](CachedBook& t) { t.TickInPlace(t.data.Path("TODO/todov20261201.txt"), open, done); }},
        {"the file behind a link ticked in place, size and times kept",
         [&](CachedBook& t) { t.TickInPlace(t.elsewhere.Path("a.txt"), open, done); }},
        {"a file replaced by rename, size and times kept",
         [](CachedBook& t) {
             const std::string path = t.data.Path("TODO/todov20261202.txt");
             struct stat was {};
             ASSERT_EQ(::stat(path.c_str(), &was), 0);
             t.Save("TODO\\todov20261202.txt", {{true, u"ガス代を払う", u"配管工"}});
             CachedBook::TimesBack(path, was);
         }},
        {"a conflict copy merged in memory while the window holds the lock",
         [](CachedBook& t) {
             t.data.Write("TODO/todov20261201 (conflict).txt", "20261201" + EncodeCp932(u"未配管工 D") + "\t\n");
             t.data.Write("lockfile.txt", "");
             t.lockFd = ::open(t.data.Path("lockfile.txt").c_str(), O_RDONLY);
             ASSERT_GE(t.lockFd, 0);
             ASSERT_EQ(::flock(t.lockFd, LOCK_EX), 0);
         }},
        {"a file added", [](CachedBook& t) { t.Save("TODO\\todov20261204.txt", {{false, u"配管工 C", u""}}); }},
        {"a file removed", [](CachedBook& t) { ASSERT_EQ(::unlink(t.data.Path("TODO/todov20261202.txt").c_str()), 0); }},
        {"a link retargeted",
         [](CachedBook& t) {
             const std::string link = t.data.Path("TODO/todov20261203.txt");
             // The new target as long as the old, with its times: only the file differs.
             struct stat a {};
             ASSERT_EQ(::stat(t.elsewhere.Path("a.txt").c_str(), &a), 0);
             CachedBook::TimesBack(t.elsewhere.Path("b.txt"), a);
             ASSERT_EQ(::unlink(link.c_str()), 0);
             ASSERT_EQ(::symlink(t.elsewhere.Path("b.txt").c_str(), link.c_str()), 0);
         }},
        {"the cache file's tasks altered",
         [](CachedBook& t) {
             // The checksum is all that tells this from a whole cache.
             std::string bytes;
             {
                 FILE* f = std::fopen(t.CacheFile().c_str(), "rb");
                 ASSERT_NE(f, nullptr);
                 char buffer[65536];
                 size_t n;
                 while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) bytes.append(buffer, n);
                 std::fclose(f);
             }
             ReplaceAll(bytes, Utf16Bytes(u"配管工"), Utf16Bytes(u"水道屋"));
             FILE* f = std::fopen(t.CacheFile().c_str(), "wb");
             ASSERT_NE(f, nullptr);
             std::fwrite(bytes.data(), 1, bytes.size(), f);
             std::fclose(f);
             // And a real change, so that the answer moves.
             t.Save("TODO\\todov20261204.txt", {{false, u"配管工 C", u""}});
         }},
        {"the cache file cut, and a file added",
         [](CachedBook& t) {
             struct stat st {};
             ASSERT_EQ(::stat(t.CacheFile().c_str(), &st), 0);
             ASSERT_EQ(::truncate(t.CacheFile().c_str(), st.st_size / 2), 0);
             t.Save("TODO\\todov20261204.txt", {{false, u"配管工 C", u""}});
         }},
        {"the cache folder cannot be made, and a file added",
         [](CachedBook& t) {
             ASSERT_EQ(::system(("rm -rf '" + t.cacheHome.Path("mirelan") + "'").c_str()), 0);
             t.cacheHome.Write("mirelan", "not a folder");
             t.Save("TODO\\todov20261204.txt", {{false, u"配管工 C", u""}});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CachedBook t;
        t.SaveBook();
        t.Check([&] { c.change(t); });
    }
}

// A cache written for one folder answers nothing for another, even when it
// is found under the other's name.
TEST(SearchCache, CacheOfAnotherFolderIsIgnored)
{
    CachedBook b;
    b.SaveBook();
    b.Check([&b] {
        auto [logs, data, cacheHome, elsewhere] = std::tie(b.logs, b.data, b.cacheHome, b.elsewhere);
        // The other folder: the same names, other tasks.
        TempRoot other;
        const std::string mine = b.CacheFile();
        const std::string moved = elsewhere.Path("mine");
        ASSERT_EQ(::rename(mine.c_str(), moved.c_str()), 0);
        for (const char* name : {"todov20261201.txt", "todov20261202.txt", "todow.txt"}) {
            other.MakeDir("TODO");
            other.Write(std::string("TODO/") + name, data.Read(std::string("TODO/") + name));
        }
        ASSERT_EQ(RunCaptured({MIRELAN_BINARY, "--root", other.Dir(), "search", "x"}, logs.Dir(),
                              {"XDG_CACHE_HOME=" + cacheHome.Dir()})
                      .status,
                  0);
        const std::string otherCache = b.CacheFile();
        ASSERT_FALSE(otherCache.empty());
        ASSERT_EQ(::rename(otherCache.c_str(), mine.c_str()), 0);
        ASSERT_EQ(::unlink(data.Path("TODO/todov20261202.txt").c_str()), 0);
    });
}

// An unreadable file is named every time, never answered from the cache.
TEST(SearchCache, UnreadableFileIsNamedEveryTime)
{
    if (HandedToNobody(MIRELAN_BINARY)) return;  // root reads any file
    CachedBook b;
    b.SaveBook();
    b.Check([&b] { ASSERT_EQ(::chmod(b.data.Path("TODO/todov20261202.txt").c_str(), 0), 0); });
    const Outcome got = b.Search(b.cacheHome.Dir());
    EXPECT_NE(got.err.find("Permission denied"), std::string::npos) << got.err;
}
