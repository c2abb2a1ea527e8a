// The change journal under the file layer: what a change leaves in it, undo
// and redo byte for byte, refusals that change nothing, and its bounds.

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

#include "platform/CodePage.h"
#include "platform/File.h"
#include "storage/ChangeJournal.h"
#include "storage/ChangeSummary.h"
#include "support/TempRoot.h"

namespace fs = std::filesystem;
using namespace mirelan;
using mirelan::test::TempRoot;

namespace {

// Written with forward slashes for direct access to the disk; Put turns them into the backslashes
// that the program's own names use, and the journal lists files in that second form.
constexpr char kDay[] = "TODO/todov20261214.txt";
constexpr char kNextDay[] = "TODO/todov20261215.txt";
constexpr char kSideB[] = "TODO/todow.txt";

// The date is plain ASCII and the rest is encoded as code page 932, so one argument carries the
// mark, the text, the tab and the remark.
std::string Record(const char* date, const std::u16string& markTextTabRemark)
{
    return date + EncodeCp932(markTextTabRemark) + "\n";
}

// The data files as the user sees them: everything but the journal, in name
// order (a folder lists its files in an order of its file system's own).
std::string DataFiles(const TempRoot& tmp)
{
    // A missing folder gives the same "" as an empty one. Names and bytes are joined, so a file
    // that appeared, vanished or changed makes two snapshots differ.
    std::string all;
    if (!fs::exists(tmp.Path("TODO"))) return all;
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(tmp.Path("TODO"))) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    for (const auto& n : names) all += n + "=" + tmp.Read("TODO/" + n) + "\n";
    return all;
}

std::vector<std::string> JournalNames(const TempRoot& tmp)
{
    std::vector<std::string> names;
    if (!fs::exists(tmp.Path("undo-journal"))) return names;
    for (const auto& e : fs::directory_iterator(tmp.Path("undo-journal"))) names.push_back(e.path().filename().string());
    // The numbers in the names are padded to ten digits, so name order is the order in which the
    // entries were made: 0000000099 comes before 0000000100.
    std::sort(names.begin(), names.end());
    return names;
}

// Writes through the program's file layer, where an open ChangeScope records the change.
// TempRoot's Write goes past it and stands for the starting state or for another program's edit.
// No value removes the file, while an empty string writes an empty one.
bool Put(const TempRoot& tmp, const char* name, const std::optional<std::string>& bytes)
{
    std::string program = name;
    std::replace(program.begin(), program.end(), '/', '\\');
    if (bytes) return ReplaceFileContents(tmp.Root(), program, *bytes, nullptr);
    return RemoveFile(tmp.Root(), program, nullptr);
}

TEST(ChangeJournal, UndoAndRedoGiveBackEveryFileByteForByte)
{
    struct Write {
        const char* file;
        std::optional<std::string> bytes;  // none: removed
    };
    struct Case {
        const char* name;
        std::vector<Write> writes;
    };
    const std::string a = Record("20261214", u"未歯医者を予約する\t");
    const std::string b = Record("20261214", u"完歯医者を予約する\t");
    const std::string moved = Record("20261215", u"未歯医者を予約する\t");
    // In the row with two writes of one file, the undo must give back the bytes from before the
    // first write and the redo those of the second; the state in between is not kept as a step.
    // The last row gives its length of 4, since its NUL would otherwise end the string at once.
    const Case cases[] = {
        {"one file changed", {{kDay, b}}},
        {"a file created", {{kNextDay, moved}}},
        {"a file removed", {{kDay, std::nullopt}}},
        {"two files, one change", {{kNextDay, moved}, {kDay, std::nullopt}}},
        {"one file written twice", {{kDay, b}, {kDay, a + b}}},
        {"bytes that are no text", {{kSideB, std::string("\0\xff\n\x81", 4)}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new root for each case starts with an empty journal, which the later checks for
        // Nothing depend on.
        TempRoot tmp;
        tmp.Write(kDay, a);
        tmp.Write(kSideB, "YYYYMMDD" + EncodeCp932(u"未b\t") + "\n");
        const std::string before = DataFiles(tmp);
        {
            // The block closes the scope, and with it the change, before the undo looks for the
            // newest one.
            ChangeScope change(tmp.Root(), "test");
            for (const Write& w : c.writes) ASSERT_TRUE(Put(tmp, w.file, w.bytes));
        }
        const std::string after = DataFiles(tmp);
        // If the writes had changed nothing, the comparisons below would hold without any undo.
        ASSERT_NE(before, after);

        UndoOutcome undo = UndoLastChange(tmp.Root());
        EXPECT_EQ(undo.status, UndoOutcome::Status::Done);
        EXPECT_EQ(DataFiles(tmp), before);
        EXPECT_EQ(UndoLastChange(tmp.Root()).status, UndoOutcome::Status::Nothing);

        EXPECT_EQ(RedoNextChange(tmp.Root()).status, UndoOutcome::Status::Done);
        EXPECT_EQ(DataFiles(tmp), after);
        EXPECT_EQ(RedoNextChange(tmp.Root()).status, UndoOutcome::Status::Nothing);
        // The same entry is used a third time, so undoing and redoing must not use it up.
        EXPECT_EQ(UndoLastChange(tmp.Root()).status, UndoOutcome::Status::Done);
        EXPECT_EQ(DataFiles(tmp), before);
    }
}

TEST(ChangeJournal, ChangesAreTakenBackNewestFirstAndANewChangeEndsRedo)
{
    TempRoot tmp;
    tmp.MakeDir("TODO");
    // The first state is the empty folder, so states[i] is what change i left: "x", "xx" and
    // "xxx". The last undo must therefore remove the file and not leave it empty.
    std::vector<std::string> states {DataFiles(tmp)};
    for (int i = 1; i <= 3; ++i) {
        ChangeScope change(tmp.Root(), "test");
        ASSERT_TRUE(Put(tmp, kDay, std::string(static_cast<size_t>(i), 'x')));
        // Ends the change before the state is read; the destructor that runs later must not add a
        // second entry, or the three undos below would not match the three states.
        change.Finish();
        states.push_back(DataFiles(tmp));
    }
    for (int i = 2; i >= 0; --i) {
        ASSERT_EQ(UndoLastChange(tmp.Root()).status, UndoOutcome::Status::Done);
        EXPECT_EQ(DataFiles(tmp), states[static_cast<size_t>(i)]);
    }
    ASSERT_EQ(RedoNextChange(tmp.Root()).status, UndoOutcome::Status::Done);
    EXPECT_EQ(DataFiles(tmp), states[1]);
    {
        ChangeScope change(tmp.Root(), "test");
        // Two undone changes are still waiting here. The new change touches another file than they
        // do and ends the redo all the same.
        ASSERT_TRUE(Put(tmp, kSideB, "new"));
    }
    EXPECT_EQ(RedoNextChange(tmp.Root()).status, UndoOutcome::Status::Nothing);
}

TEST(ChangeJournal, AnUndoOrRedoRefusedChangesNothingAndNamesTheFile)
{
    TempRoot tmp;
    tmp.Write(kDay, "one\n");
    tmp.Write(kSideB, "b\n");
    {
        ChangeScope change(tmp.Root(), "test");
        // Side B is written first and is still as the change left it, so it could be taken back.
        // The refusal over the day file must come before either is written, or half of the change
        // would be undone.
        ASSERT_TRUE(Put(tmp, kSideB, "b2\n"));
        ASSERT_TRUE(Put(tmp, kDay, "two\n"));
    }
    // Something else writes the day file afterwards (a hand edit, a sync).
    tmp.Write(kDay, "three\n");
    const std::string now = DataFiles(tmp);
    const UndoOutcome undo = UndoLastChange(tmp.Root());
    EXPECT_EQ(undo.status, UndoOutcome::Status::Refused);
    // The outcome names the file by its full path on disk, not by the program's name for it.
    EXPECT_EQ(undo.file, tmp.Path(kDay));
    EXPECT_EQ(DataFiles(tmp), now);

    // Put right by hand, it can be taken back; then the redo is refused the same way.
    tmp.Write(kDay, "two\n");
    ASSERT_EQ(UndoLastChange(tmp.Root()).status, UndoOutcome::Status::Done);
    // A redo compares with the bytes from before the change: Side B should hold "b\n", so this
    // edit blocks it although the day file fits.
    tmp.Write(kSideB, "by hand\n");
    const std::string later = DataFiles(tmp);
    const UndoOutcome redo = RedoNextChange(tmp.Root());
    EXPECT_EQ(redo.status, UndoOutcome::Status::Refused);
    EXPECT_EQ(redo.file, tmp.Path(kSideB));
    EXPECT_EQ(DataFiles(tmp), later);
}

TEST(ChangeJournal, AScopeInsideAnotherIsPartOfTheSameChange)
{
    TempRoot tmp;
    tmp.MakeDir("TODO");
    {
        ChangeScope outer(tmp.Root(), "move");
        ASSERT_TRUE(Put(tmp, kNextDay, "x\n"));
        // Opened after the first write and destroyed before the outer scope. Its own kind, "edit",
        // is dropped, and the write made under it joins the entry of the outer one.
        ChangeScope inner(tmp.Root(), "edit");
        ASSERT_TRUE(Put(tmp, kDay, "y\n"));
    }
    const std::vector<JournalEntry> entries = ReadJournal(tmp.Root());
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].kind, "move");
    EXPECT_EQ(entries[0].files.size(), 2u);
}

TEST(ChangeJournal, WritesThatChangeNothingOrFailLeaveNoEntry)
{
    TempRoot tmp;
    tmp.Write(kDay, "same\n");
    {
        ChangeScope change(tmp.Root(), "edit");
        // The write itself succeeds, but the bytes before and after are equal, so there is nothing
        // to take back and no undo step is spent on it.
        ASSERT_TRUE(Put(tmp, kDay, "same\n"));
    }
    EXPECT_TRUE(JournalNames(tmp).empty());
    // A rename that fails (the holiday file's save) leaves the file as it was.
    tmp.Write("TODO/holiday.new", "new\n");
    tmp.Write("TODO/holiday.txt", "old\n");
    {
        ChangeScope change(tmp.Root(), "holiday-on");
        // Makes the rename in the next call fail with an I/O error. As it is the single step of
        // this change, no entry may remain for it.
        FailNextRename(EIO);
        EXPECT_FALSE(RenameFile(tmp.Root(), "TODO\\holiday.new", "TODO\\holiday.txt", nullptr));
    }
    EXPECT_TRUE(JournalNames(tmp).empty());
    EXPECT_EQ(UndoLastChange(tmp.Root()).status, UndoOutcome::Status::Nothing);
}

TEST(ChangeJournal, AnEntryWrittenBeforeItsFileIsRecognisedAsNotApplied)
{
    // What a kill between the journal's write and the file's leaves: the
    // entry says what the file was to hold, the file holds what it held.
    TempRoot tmp;
    tmp.Write(kDay, "before\n");
    tmp.Write(kSideB, "b\n");
    {
        ChangeScope change(tmp.Root(), "move");
        ASSERT_TRUE(Put(tmp, kSideB, "b2\n"));
        // Tells the journal of a write that then does not happen: the entry claims "after\n" while
        // the file still holds "before\n". Side B's write, in the same change, is a real one.
        change.BeforeFileChange(tmp.Path(kDay), std::string_view("after\n"));
        ASSERT_EQ(JournalNames(tmp), std::vector<std::string> {"0000000001.change"});
        // Copied while the scope is open and moved back over the entry once it has closed, so that
        // the journal looks as if the program had stopped in between.
        fs::copy_file(tmp.Path("undo-journal/0000000001.change"), tmp.Path("cut"));
    }
    fs::rename(tmp.Path("cut"), tmp.Path("undo-journal/0000000001.change"));
    const UndoOutcome undo = UndoLastChange(tmp.Root());
    // The undo has to accept a file that already holds its earlier bytes. It writes Side B back
    // from "b2\n" to "b\n" and has nothing to do for the day file.
    EXPECT_EQ(undo.status, UndoOutcome::Status::Done);
    EXPECT_EQ(tmp.Read(kDay), "before\n");
    EXPECT_EQ(tmp.Read(kSideB), "b\n");
    // Cut off before any file: nothing to write, and it is taken back all the same.
    tmp.Write(kSideB, "b\n");
    {
        ChangeScope change(tmp.Root(), "edit");
        change.BeforeFileChange(tmp.Path(kDay), std::string_view("after\n"));
        // The numbering goes on to 2 although the first change has been taken back.
        fs::copy_file(tmp.Path("undo-journal/0000000002.change"), tmp.Path("cut"));
    }
    fs::rename(tmp.Path("cut"), tmp.Path("undo-journal/0000000002.change"));
    const UndoOutcome cut = UndoLastChange(tmp.Root());
    EXPECT_EQ(cut.status, UndoOutcome::Status::Done);
    // Tells the caller that the undo succeeded without a file to write.
    EXPECT_TRUE(cut.alreadyThere);
    EXPECT_EQ(tmp.Read(kDay), "before\n");
}

TEST(ChangeJournal, ADamagedEntryIsRefusedAndNamedNotTrusted)
{
    TempRoot tmp;
    tmp.Write(kDay, "x\n");
    {
        ChangeScope change(tmp.Root(), "edit");
        ASSERT_TRUE(Put(tmp, kDay, "y\n"));
    }
    const std::string entry = tmp.Path("undo-journal/0000000001.change");
    const std::string whole = tmp.Read("undo-journal/0000000001.change");
    // The cuts leave an empty entry, a piece of its start, half of it, and all but five bytes. The
    // last shows that damage at the very end is noticed too. Each round cuts the intact copy in
    // memory, not the file left by the round before.
    for (size_t cut : {size_t {0}, size_t {10}, whole.size() / 2, whole.size() - 5}) {
        SCOPED_TRACE(cut);
        tmp.Write("undo-journal/0000000001.change", whole.substr(0, cut));
        const UndoOutcome undo = UndoLastChange(tmp.Root());
        EXPECT_EQ(undo.status, UndoOutcome::Status::Refused);
        EXPECT_NE(undo.error.find(entry), std::string::npos) << undo.error;
        EXPECT_EQ(tmp.Read(kDay), "y\n");
    }
    // A size that claims more than the entry holds.
    std::string lying = whole;
    // The earlier content "x\n" is two bytes long, so its recorded size is 2. A reader that
    // believed the larger number would run past the entry's end. If the text were not found,
    // replace would throw and the test would fail here.
    lying.replace(lying.find("before 2"), 8, "before 99999999");
    tmp.Write("undo-journal/0000000001.change", lying);
    EXPECT_EQ(UndoLastChange(tmp.Root()).status, UndoOutcome::Status::Refused);
    EXPECT_EQ(tmp.Read(kDay), "y\n");
}

TEST(ChangeJournal, KeepsTheLastHundredChangesWithinItsSizeBound)
{
    TempRoot tmp;
    tmp.MakeDir("TODO");
    // With a limit of 100 this makes 120 changes, so entries 1 to 20 go and 21 to 120 stay.
    // Numbers are not given out again after the oldest entries are dropped.
    for (int i = 0; i < kJournalMaxEntries + 20; ++i) {
        ChangeScope change(tmp.Root(), "edit");
        ASSERT_TRUE(Put(tmp, kDay, std::to_string(i)));
    }
    std::vector<std::string> names = JournalNames(tmp);
    ASSERT_EQ(names.size(), static_cast<size_t>(kJournalMaxEntries));
    EXPECT_EQ(names.front(), "0000000021.change");
    EXPECT_EQ(names.back(), "0000000120.change");

    // Large changes: the oldest go until the whole stays under the bound.
    const std::string large(400 * 1024, 'L');
    for (int i = 0; i < 12; ++i) {
        ChangeScope change(tmp.Root(), "edit");
        ASSERT_TRUE(Put(tmp, kDay, large + std::to_string(i)));
    }
    long long total = 0;
    for (const auto& e : fs::directory_iterator(tmp.Path("undo-journal"))) total += static_cast<long long>(e.file_size());
    EXPECT_LE(total, kJournalMaxBytes);
    EXPECT_EQ(JournalNames(tmp).back(), "0000000132.change");
    ASSERT_EQ(UndoLastChange(tmp.Root()).status, UndoOutcome::Status::Done);
    // The last of the twelve writes ended in "11", so taking it back leaves the text ending in
    // "10".
    EXPECT_EQ(tmp.Read(kDay), large + "10");

    // One change larger than its share is listed, not kept, and an undo goes
    // past it only by the files' own bytes.
    const std::string huge(kJournalMaxEntryBytes + 1, 'H');
    {
        ChangeScope change(tmp.Root(), "edit");
        ASSERT_TRUE(Put(tmp, kSideB, huge));
    }
    std::vector<JournalEntry> entries = ReadJournal(tmp.Root());
    ASSERT_FALSE(entries.empty());
    EXPECT_EQ(entries.back().state, JournalEntry::State::Note);
    EXPECT_FALSE(entries.back().unrecorded.empty());
    ASSERT_EQ(entries.back().files.size(), 1u);
    EXPECT_EQ(entries.back().files[0].name, "TODO\\todow.txt");
    // It ended what redo could put back, as every change does.
    EXPECT_EQ(RedoNextChange(tmp.Root()).status, UndoOutcome::Status::Nothing);
    // An undo leaves it as it is and takes back the change before it, whose
    // file is another and still holds what that change left.
    UndoOutcome undo = UndoLastChange(tmp.Root());
    ASSERT_EQ(undo.status, UndoOutcome::Status::Done) << undo.file << undo.error;
    EXPECT_EQ(tmp.Read(kSideB), huge);
    // The undo passes the note and takes back the write ending in "10", which leaves the one
    // ending in "9".
    EXPECT_EQ(tmp.Read(kDay), large + "9");
    EXPECT_EQ(ReadJournal(tmp.Root()).back().state, JournalEntry::State::Note);

    // A large change of the same file as the change before it: that change
    // cannot be taken back past it, and nothing is written.
    {
        ChangeScope change(tmp.Root(), "edit");
        // The next change to undo left the text ending in "9" in this same file. The file now
        // holds other bytes, and the mismatch makes the undo refuse.
        ASSERT_TRUE(Put(tmp, kDay, huge));
    }
    ASSERT_EQ(ReadJournal(tmp.Root()).back().state, JournalEntry::State::Note);
    const std::string kept = DataFiles(tmp);
    undo = UndoLastChange(tmp.Root());
    EXPECT_EQ(undo.status, UndoOutcome::Status::Refused);
    EXPECT_NE(undo.file.find("todov20261214.txt"), std::string::npos) << undo.file;
    EXPECT_EQ(DataFiles(tmp), kept);
}

TEST(ChangeJournal, SummaryTellsWhatHappenedToWhichTask)
{
    const std::string open = Record("20261214", u"未歯医者を予約する\t");
    const std::string done = Record("20261214", u"完歯医者を予約する\t");
    const std::string other = Record("20261214", u"未牛乳を買う\t");
    // A file is given as its name, its bytes before and its bytes after. No value before means
    // that the change created it, and none after that it removed it.
    auto entry = [](std::vector<JournalFile> files) {
        JournalEntry e;
        e.files = std::move(files);
        return e;
    };
    struct Case {
        const char* name;
        JournalEntry entry;
        ChangeSummary expected;
    };
    const std::string day = "TODO\\todov20261214.txt", next = "TODO\\todov20261215.txt";
    // Lines that are the same before and after do not count, so the first row reports one task,
    // not two. In the carry row the dates differ, yet it is one task moved: the list it left and
    // the list it went to are told apart although the target file comes first. An edit is named by
    // its new text, and several tasks by the first of them.
    const Case cases[] = {
        {"tick", entry({{day, other + open, other + done}}), {day, "", u"歯医者を予約する", 1, true, false, false, true}},
        {"untick", entry({{day, done, open}}), {day, "", u"歯医者を予約する", 1, false, false, false, true}},
        {"add to a new file", entry({{day, std::nullopt, open}}), {day, "", u"歯医者を予約する", 1, false, true, false, false}},
        {"remove the last task", entry({{day, open, std::nullopt}}), {day, "", u"歯医者を予約する", 1, false, false, true, false}},
        {"carry", entry({{next, std::nullopt, Record("20261215", u"未歯医者を予約する\t")}, {day, open + other, other}}),
         {day, next, u"歯医者を予約する", 1, false, false, false, false}},
        {"edit", entry({{day, open, other}}), {day, "", u"牛乳を買う", 1, false, false, false, false}},
        {"two ticks", entry({{day, open + other, done + Record("20261214", u"完牛乳を買う\t")}}),
         {day, "", u"歯医者を予約する", 2, true, false, false, true}},
        {"no task file", entry({{"TODO\\todoini.txt", "a", "b"}}), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ChangeSummary s = SummarizeChange(c.entry);
        EXPECT_EQ(s.list, c.expected.list);
        EXPECT_EQ(s.to, c.expected.to);
        EXPECT_EQ(DecodeCp932(EncodeCp932(s.task)), c.expected.task);
        EXPECT_EQ(s.tasks, c.expected.tasks);
        EXPECT_EQ(s.doneAfter, c.expected.doneAfter);
        EXPECT_EQ(s.added, c.expected.added);
        EXPECT_EQ(s.removed, c.expected.removed);
        EXPECT_EQ(s.marksOnly, c.expected.marksOnly);
    }
}

TEST(ChangeJournal, TheSweepIsListedButNeverTakenBack)
{
    TempRoot tmp;
    tmp.Write(kDay, "a\n");
    {
        ChangeScope change(tmp.Root(), "edit");
        ASSERT_TRUE(Put(tmp, kDay, "b\n"));
    }
    // Adds an entry that names the removed file without opening a ChangeScope or passing its
    // bytes, so there is nothing an undo could restore from it.
    RecordJournalNote(tmp.Root(), "sweep", {}, {"TODO\\todov20200101.txt"});
    const std::vector<JournalEntry> entries = ReadJournal(tmp.Root());
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[1].kind, "sweep");
    EXPECT_EQ(entries[1].state, JournalEntry::State::Note);
    // The undo goes past the note to the change before it.
    ASSERT_EQ(UndoLastChange(tmp.Root()).status, UndoOutcome::Status::Done);
    EXPECT_EQ(tmp.Read(kDay), "a\n");
    // And the note does not end what can be put back.
    RecordJournalNote(tmp.Root(), "sweep", {}, {"TODO\\todov20200102.txt"});
    // The edit was undone before this second note and can still be redone. That sets a sweep's
    // note apart from the note of an oversized change, which does end the redo.
    EXPECT_EQ(RedoNextChange(tmp.Root()).status, UndoOutcome::Status::Done);
    EXPECT_EQ(tmp.Read(kDay), "b\n");
}

}  // namespace
