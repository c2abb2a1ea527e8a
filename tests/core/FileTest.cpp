#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "calendar/HolidayStore.h"
#include "platform/File.h"
#include "platform/LockFile.h"
#include "storage/ChangeJournal.h"
#include "storage/Themes.h"
#include "support/TempRoot.h"
#include "tasks/TaskMoves.h"

using namespace mirelan;
using mirelan::test::TempRoot;

TEST(ReplaceFileContents, ReplacesWholeFileKeepingItsPermissionsAndLeavingNoTemporary)
{
    TempRoot tmp;
    // The old text is longer than the new one, so writing over it in place without cutting it off
    // would leave a tail for the read below to show.
    tmp.Write("TODO/a.txt", "old content that is longer");
    ::chmod(tmp.Path("TODO/a.txt").c_str(), 0600);
    std::string error;
    ASSERT_TRUE(ReplaceFileContents(tmp.Root(), "TODO\\a.txt", "new", &error)) << error;
    EXPECT_EQ(tmp.Read("TODO/a.txt"), "new");
    struct stat st {};
    ::stat(tmp.Path("TODO/a.txt").c_str(), &st);
    // st_mode also carries the file type, so the mask leaves just the permission bits to compare
    // with the 0600 set above.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // The snapshot takes in the folder as a whole, so a temporary file left beside a.txt would add
    // a line to it.
    EXPECT_EQ(tmp.Snapshot(), "TODO = <dir>\nTODO/a.txt = new\n");
}

TEST(ReplaceFileContents, FailureNamesFileAndReasonAndChangesNothing)
{
    TempRoot tmp;
    // A folder stands where the file should go. Unlike a permission refusal, this fails even for a
    // test run as root.
    tmp.MakeDir("TODO/todov20011105.txt");
    tmp.Write("TODO/other.txt", "keep");
    const std::string before = tmp.Snapshot();
    std::string error;
    EXPECT_FALSE(ReplaceFileContents(tmp.Root(), "TODO\\todov20011105.txt", "x", &error));
    EXPECT_NE(error.find(tmp.Path("TODO/todov20011105.txt")), std::string::npos) << error;
    EXPECT_NE(error.find("Is a directory"), std::string::npos) << error;
    // This covers other.txt and the folder standing in the way, and a leftover temporary would
    // break the equality too.
    EXPECT_EQ(tmp.Snapshot(), before);

    // A missing folder fails the same way, with its own reason.
    EXPECT_FALSE(ReplaceFileContents(tmp.Root(), "NOPE\\x.txt", "x", &error));
    EXPECT_NE(error.find("No such file or directory"), std::string::npos) << error;
}

TEST(ReplaceFileContents, SeveralTogetherAreOneJournalledChangeOrNoneWhenATemporaryCannotBeWritten)
{
    TempRoot tmp;
    tmp.Write("TODO/todov20261214.txt", "old");
    ::chmod(tmp.Path("TODO/todov20261214.txt").c_str(), 0600);
    std::string error;
    // 99 is a count that no call here can give, so the 3 below proves that the function set it.
    // The failing call further down starts from that 3 and must bring it back to 0.
    size_t replaced = 99;
    {
        // The inner block ends the scope before the journal is read, and the three files replaced
        // within it are expected as one entry, not three.
        ChangeScope change(tmp.Root(), "import");
        ASSERT_TRUE(ReplaceFilesTogether(tmp.Root(), {{"TODO\\todov20261214.txt", "a"}, {"TODO\\todov20261215.txt", "b"}, {"TODO\\todow.txt", "c"}},
                                         &error, &replaced))
            << error;
    }
    EXPECT_EQ(replaced, 3u);
    EXPECT_EQ(tmp.Read("TODO/todov20261214.txt"), "a");
    EXPECT_EQ(tmp.Read("TODO/todov20261215.txt"), "b");
    EXPECT_EQ(tmp.Read("TODO/todow.txt"), "c");
    // Three targets and nothing else: a temporary left behind would make the count four or more.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(tmp.Path("TODO")), std::filesystem::directory_iterator()), 3);
    struct stat st {};
    ::stat(tmp.Path("TODO/todov20261214.txt").c_str(), &st);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    const std::vector<JournalEntry> journal = ReadJournal(tmp.Root());
    ASSERT_EQ(journal.size(), 1u);
    ASSERT_EQ(journal[0].files.size(), 3u);
    EXPECT_EQ(journal[0].files[0].before, std::optional<std::string>("old"));
    EXPECT_EQ(journal[0].files[2].after, std::optional<std::string>("c"));
    // Undo has two things to do here: give the changed file its old text back, and remove the
    // files that the change created.
    ASSERT_EQ(UndoLastChange(tmp.Root()).status, UndoOutcome::Status::Done);
    EXPECT_EQ(tmp.Read("TODO/todov20261214.txt"), "old");
    EXPECT_FALSE(std::filesystem::exists(tmp.Path("TODO/todow.txt")));

    // The second temporary file cannot be made (its folder is missing): the
    // first target is left as it was, and no temporary file stays behind.
    const std::string before = tmp.Snapshot();
    EXPECT_FALSE(ReplaceFilesTogether(tmp.Root(), {{"TODO\\todov20261214.txt", "new"}, {"NOPE\\x.txt", "x"}}, &error, &replaced));
    EXPECT_EQ(replaced, 0u);
    EXPECT_NE(error.find("No such file or directory"), std::string::npos) << error;
    EXPECT_EQ(tmp.Snapshot(), before);
}

TEST(FileNames, PatternsMatchOneCharacterPerQuestionMarkIgnoringCase)
{
    struct Case {
        const char* name;
        const char* pattern;
        bool matches;
    };
    // Eight question marks take exactly the eight digits of 20011105, not the seven of 2001110 or
    // the nine of 200111050. The pattern must cover the whole name, so a suffix after ".txt" makes
    // it fail.
    const Case cases[] = {
        {"todov20011105.txt", "todov????????.txt", true},
        {"TODOV20011105.TXT", "todov????????.txt", true},
        {"todov2001110.txt", "todov????????.txt", false},
        {"todov200111050.txt", "todov????????.txt", false},
        {"todov20011105.txt.Ab12Cd", "todov????????.txt", false},
        {"todow.txt", "*.txt", true},
        {"todow.txt", "todo?.*", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " ~ " + c.pattern);
        EXPECT_EQ(MatchesPattern(c.name, c.pattern), c.matches);
    }
    TempRoot tmp;
    for (const char* n : {"todov20011105.txt", "todov20011106.txt", "todow.txt", "theme.txt"}) tmp.Write(std::string("TODO/") + n, "");
    EXPECT_EQ(ListNames(tmp.Root(), "todo", "todov????????.txt"),
              (std::vector<std::string> {"todov20011105.txt", "todov20011106.txt"}));
}

TEST(FileNames, RenameAndRemoveWorkOnProgramNamesAndReportFailures)
{
    TempRoot tmp;
    tmp.Write("TODO/holiday2.txt", "new");
    tmp.Write("TODO/holiday.txt", "old");
    std::string error;
    // The target exists as holiday.txt but is asked for in capitals. It must be replaced under its
    // existing spelling; taking the name literally would leave two files on a disk that tells case
    // apart.
    ASSERT_TRUE(RenameFile(tmp.Root(), "todo\\holiday2.txt", "TODO\\HOLIDAY.TXT", &error)) << error;
    EXPECT_EQ(tmp.Snapshot(), "TODO = <dir>\nTODO/holiday.txt = new\n");
    ASSERT_TRUE(RemoveFile(tmp.Root(), "\\todo\\holiday.txt", &error)) << error;
    // The same name a second time: the file is gone now, so the removal must report a failure
    // instead of passing quietly.
    EXPECT_FALSE(RemoveFile(tmp.Root(), "TODO\\holiday.txt", &error));
    EXPECT_NE(error.find("holiday.txt\": No such file or directory"), std::string::npos) << error;
}

TEST(LockFile, OnlyALiveHolderBlocksAnother)
{
    TempRoot tmp;
    const std::string path = tmp.Path("lockfile.txt");
    tmp.Write("lockfile.txt", "");  // left over from an earlier run
    LockFile first;
    ASSERT_TRUE(first.Open(path));
    // Both holders live in one process. Classic POSIX record locks belong to the process and would
    // not conflict here, so the refusal has to work between two openings as well.
    LockFile second;
    EXPECT_FALSE(second.Open(path));
    first.Release();
    EXPECT_TRUE(second.Open(path));
}

TEST(LockFile, AnotherProcessesHoldIsSeenWithoutTakingTheLock)
{
    TempRoot tmp;
    const std::string path = tmp.Path("lockfile.txt");
    EXPECT_FALSE(LockHeldByAnotherProcess(path)) << "no file";
    tmp.Write("lockfile.txt", "");
    EXPECT_FALSE(LockHeldByAnotherProcess(path)) << "a file left over, held by no one";
    // A lock on another file of the folder is not this one.
    tmp.Write("other.txt", "");
    // "ready" brings the child's result to the parent; "done" brings the parent's word that the
    // child may end.
    int ready[2], done[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(done), 0);
    // Starts a child that takes the lock on the given file, and returns once it has tried. The
    // child then blocks on "done", so the lock stays held while the parent makes its checks, with
    // no sleeping or guessing at times. It leaves through _exit, so it neither returns into the
    // test nor runs exit handlers copied from the parent.
    auto child = [&](const std::string& file) {
        const pid_t pid = ::fork();
        if (pid == 0) {
            LockFile held;
            char c = held.Open(file) ? 'y' : 'n';
            (void)!::write(ready[1], &c, 1);
            (void)!::read(done[0], &c, 1);
            ::_exit(0);
        }
        char c = 0;
        // These are EXPECTs because the lambda returns a value, and gtest's ASSERT macros work
        // only in functions that return void.
        EXPECT_EQ(::read(ready[0], &c, 1), 1);
        EXPECT_EQ(c, 'y');
        return pid;
    };
    // Only one child runs at a time, so the byte reaches the right one. Waiting for its end
    // matters: the kernel has dropped its lock by then, and the next check cannot race with it.
    auto end = [&](pid_t pid) {
        const char c = 'x';
        (void)!::write(done[1], &c, 1);
        ::waitpid(pid, nullptr, 0);
    };
    pid_t pid = child(tmp.Path("other.txt"));
    EXPECT_FALSE(LockHeldByAnotherProcess(path));
    end(pid);
    pid = child(path);
    EXPECT_TRUE(LockHeldByAnotherProcess(path));
    // Looking took nothing: the holder still has it, and it is free once gone.
    LockFile mine;
    // A refused Open must leave the object fit for another try, since the same one takes the lock
    // below once the child has gone.
    EXPECT_FALSE(mine.Open(path));
    end(pid);
    EXPECT_FALSE(LockHeldByAnotherProcess(path));
    // This process's own hold is no other's.
    ASSERT_TRUE(mine.Open(path));
    EXPECT_FALSE(LockHeldByAnotherProcess(path));
    for (int fd : {ready[0], ready[1], done[0], done[1]}) ::close(fd);
}

TEST(LockFile, RefusesALinkOrAnyOtherFileInItsPlaceAndChangesNothingThere)
{
    struct Case {
        const char* name;
        std::function<void(const TempRoot&)> place;  // puts something at lockfile.txt
        const char* says;
    };
    // To stat a second hard link looks like a plain file, apart from a link count above 1, and
    // opening a named pipe can block until its other end is opened. A test for symbolic links
    // alone would therefore not be enough.
    const Case cases[] = {
        {"a link to a file outside",
         [](const TempRoot& t) { std::filesystem::create_symlink(t.Path("outside.txt"), t.Path("lockfile.txt")); },
         "is a link"},
        {"a dangling link",
         [](const TempRoot& t) { std::filesystem::create_symlink(t.Path("created.txt"), t.Path("lockfile.txt")); },
         "is a link"},
        {"a second name of a file outside",
         [](const TempRoot& t) { std::filesystem::create_hard_link(t.Path("outside.txt"), t.Path("lockfile.txt")); },
         "is a link"},
        {"a named pipe", [](const TempRoot& t) { ::mkfifo(t.Path("lockfile.txt").c_str(), 0600); }, "not a plain file"},
        {"a folder", [](const TempRoot& t) { t.MakeDir("lockfile.txt"); }, "Is a directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempRoot tmp;
        tmp.Write("outside.txt", "somebody's words");
        c.place(tmp);
        const std::string before = tmp.Snapshot();
        LockFile lock;
        // Starts as true so that the false expected below shows that Open wrote the answer itself.
        bool heldElsewhere = true;
        std::string error;
        EXPECT_FALSE(lock.Open(tmp.Path("lockfile.txt"), &heldElsewhere, &error));
        EXPECT_FALSE(heldElsewhere) << "nobody holds it: the box must say why";
        EXPECT_NE(error.find(tmp.Path("lockfile.txt")), std::string::npos) << error;
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
        EXPECT_EQ(tmp.Read("outside.txt"), "somebody's words");
        // created.txt is what the dangling link points to: an open that follows links and creates
        // missing files would make it.
        EXPECT_FALSE(tmp.Exists("created.txt"));
        EXPECT_EQ(tmp.Snapshot(), before);
    }

    // A plain file of ours is taken, and emptied as the open always did.
    TempRoot tmp;
    tmp.Write("lockfile.txt", "left by hand");
    LockFile lock;
    EXPECT_TRUE(lock.Open(tmp.Path("lockfile.txt")));
    EXPECT_EQ(tmp.Read("lockfile.txt"), "");
}

TEST(ReplaceFileContents, StaleTemporaryFilesGoByTheirExactNameOnly)
{
    TempRoot tmp;
    struct Case {
        const char* path;
        bool removed;
    };
    // A temporary's name is a non-empty file name, then ".mirelan-" in small letters, then exactly
    // six letters or digits. Ab12C has five, Ab12Cd7 seven and Ab_2Cd an underscore, so those
    // stay, as do files in a subfolder or in the root above.
    const Case cases[] = {
        {"TODO/todow.txt.mirelan-Ab12Cd", true},
        {"TODO/todov20011105.txt.mirelan-000000", true},
        {"TODO/theme.txt.mirelan-zZzZzZ", true},
        {"TODO/todow.txt", false},
        {"TODO/todow.txt.backup", false},
        {"TODO/todow.txt.mirelan-Ab12C", false},
        {"TODO/todow.txt.mirelan-Ab12Cd7", false},
        {"TODO/todow.txt.mirelan-Ab_2Cd", false},
        {"TODO/.mirelan-Ab12Cd", false},
        {"TODO/todow.txt.MIRELAN-Ab12Cd", false},
        {"TODO/sub/todow.txt.mirelan-Ab12Cd", false},
        {"lockfile.txt.mirelan-Ab12Cd", false},
    };
    for (const Case& c : cases) tmp.Write(c.path, "x");
    tmp.MakeDir("TODO/folder.txt.mirelan-Ab12Cd");
    // The folder and the link both bear a fitting name, so only their kind can spare them.
    std::filesystem::create_symlink(tmp.Path("TODO/todow.txt"), tmp.Path("TODO/link.txt.mirelan-Ab12Cd"));

    // Three is the number of cases marked true; the folder and the link must not be counted
    // either.
    EXPECT_EQ(RemoveStaleTemporaryFiles(tmp.Root(), "todo"), 3);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(tmp.Exists(c.path), !c.removed);
    }
    EXPECT_TRUE(tmp.Exists("TODO/folder.txt.mirelan-Ab12Cd"));
    EXPECT_TRUE(tmp.Exists("TODO/link.txt.mirelan-Ab12Cd"));
    EXPECT_TRUE(tmp.Exists("TODO/todow.txt"));
    // A missing folder counts as nothing to remove.
    EXPECT_EQ(RemoveStaleTemporaryFiles(tmp.Root(), "NOPE"), 0);
}

TEST(File, WholeFileReadersStopAtTheirBoundAndNameTheFileThatIsOver)
{
    // One line of more than a whole-file reader takes: no line end in it, so
    // nothing that reads to a line end stops early either.
    const std::string huge(File::kWholeFileMaxBytes + 10, 'x');
    struct Case {
        const char* name;
        const char* file;
        // Runs the reader; the description of the failure, "" when none.
        std::function<std::string(const TempRoot&)> read;
    };
    const Case cases[] = {
        {"holiday file, written back", "TODO/holiday.txt",
         [](const TempRoot& t) {
             // The save has to read the existing file before it writes it back. If it went on with
             // a shortened read, the rest of the file would be lost, so it must fail.
             std::string error;
             HolidayFlags flags;
             flags.Set(1, 1, true);
             return SaveHolidayYearFile(t.Root(), 2026, flags, &error) ? std::string() : error;
         }},
        {"theme file", "TODO/theme.txt", [](const TempRoot& t) { return ReadThemeFile(t.Root()).overBound; }},
        {"a move's target", "TODO/todov20270101.txt",
         [](const TempRoot& t) {
             std::string error;
             TargetBackup backup;
             return AppendRecordLine(t.Root(), "TODO\\todov20270101.txt", u"20270101未new\t\n", &backup, &error)
                        ? std::string()
                        : error;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempRoot tmp;
        tmp.Write(c.file, huge);
        // FileBytesRead is a running total, so only the difference belongs to this reader.
        const std::uint64_t readBefore = FileBytesRead();
        const std::string error = c.read(tmp);
        // One byte past the bound is enough to know that a file is too large, so the remaining
        // nine of the ten extra bytes need not be read.
        EXPECT_LE(FileBytesRead() - readBefore, File::kWholeFileMaxBytes + 1);
        EXPECT_NE(error.find(tmp.Path(c.file)), std::string::npos) << error;
        EXPECT_NE(error.find("File too large"), std::string::npos) << error;
        EXPECT_EQ(tmp.Read(c.file), huge) << "left as it was";
    }

    // A file of exactly the bound is read whole.
    TempRoot tmp;
    // The bound itself is allowed: it takes one byte more to be refused.
    tmp.Write("a.txt", std::string(File::kWholeFileMaxBytes, 'y'));
    File file;
    ASSERT_TRUE(file.Open(tmp.Root(), "a.txt", File::Mode::Read, nullptr));
    std::string bytes;
    EXPECT_TRUE(file.ReadToEnd(bytes));
    EXPECT_EQ(bytes.size(), File::kWholeFileMaxBytes);
}
