// The terminal answers in the user's language: every message of the built
// program, read line by line, under a Japanese locale and under C.

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/ScopedEnv.h"
#include "support/Spawn.h"
#include "support/TempRoot.h"

using mirelan::test::Outcome;
using mirelan::test::RunCaptured;
using mirelan::test::ScopedEnv;
using mirelan::test::TempRoot;

namespace {

// The code point starting at text[i] (UTF-8), and how many bytes it takes.
char32_t CodePointAt(const std::string& text, size_t i, size_t* length)
{
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(k < text.size() ? text[k] : 0); };
    const unsigned char lead = byte(i);
    if (lead < 0x80) return *length = 1, lead;
    if ((lead & 0xE0) == 0xC0) return *length = 2, ((lead & 0x1Fu) << 6) | (byte(i + 1) & 0x3Fu);
    if ((lead & 0xF0) == 0xE0)
        return *length = 3, ((lead & 0x0Fu) << 12) | ((byte(i + 1) & 0x3Fu) << 6) | (byte(i + 2) & 0x3Fu);
    return *length = 4, ((lead & 0x07u) << 18) | ((byte(i + 1) & 0x3Fu) << 12) | ((byte(i + 2) & 0x3Fu) << 6) |
                            (byte(i + 3) & 0x3Fu);
}

// A line is Japanese when it has kana, kanji, Japanese punctuation or
// full-width forms. A window caption quoted in an English text ("明日へ") is a
// name, not Japanese prose, so double-quoted spans do not count.
bool IsJapaneseLine(const std::string& line)
{
    bool quoted = false;
    for (size_t i = 0, n = 0; i < line.size(); i += n) {
        const char32_t c = CodePointAt(line, i, &n);
        if (c == U'"') quoted = !quoted;
        if (quoted) continue;
        if ((c >= 0x3000 && c <= 0x30FF) || (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xFF00 && c <= 0xFFEF)) return true;
    }
    return false;
}

// A line is English when it has a Latin word that is not one of the names a
// Japanese text keeps as they are: an option (--side-b), a path or variable
// ($MIRELAN_ROOT, ~/.local), a word in capitals (DATE, YYYY-MM-DD, PNG), a
// `quoted` command, the program's name, or a word the commands take as an
// operand (today, tsv, open|done, the command names). The first Latin word
// that is none of these is returned.
std::optional<std::string> EnglishWord(const std::string& line)
{
    static const std::set<std::string> kNames {
        "mirelan", "Mirelan", "iCalendar", "MiB",  "today",  "tomorrow", "text",  "tsv",    "open",     "done",
        "help",    "list",    "add",       "undone", "remove", "carry",  "move", "export", "holidays",
        "sync",    "CalDAV",
        "edit",    "json",    "yesterday", "mon",    "sun",
        "undo",    "redo",
        "search",  "repeat",  "remind",
        "import",  "ics",     "todotxt",   "todo.txt", "taskwarrior", "Taskwarrior", "due", "description", "status",
    };
    const std::string bare = std::regex_replace(line, std::regex("`[^`]*`"), " ");
    static const std::regex kRun("[A-Za-z0-9_$~./+-]+");
    for (std::sregex_iterator it(bare.begin(), bare.end(), kRun), end; it != end; ++it) {
        const std::string run = it->str();
        if (run[0] == '-' || run.find_first_of("/$") != std::string::npos) continue;
        if (std::regex_search(run, std::regex("^[^a-z]*$"))) continue;
        const std::string word = std::regex_replace(run, std::regex("[.]+$"), "");
        if (kNames.count(word) || !std::regex_search(word, std::regex("[A-Za-z]{2}"))) continue;
        return word;
    }
    return std::nullopt;
}

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) lines.push_back(line);
    return lines;
}

TEST(LanguageRule, TellsJapaneseAndEnglishLinesApart)
{
    struct Case {
        const char* line;
        bool japanese;
        bool english;
    };
    const Case cases[] = {
        {"mirelan: 不明なコマンドです: x9（mirelan --help を参照してください）", true, false},
        {"  --screenshot FILE  起動してウィンドウの画像を PNG 形式で FILE に保存し、ほかは", true, false},
        {"$XDG_DATA_HOME/mirelan（~/.local/share/mirelan）です。", true, false},
        {"タスク N（`list` が表示する番号）を完了にします。", true, false},
        {"       mirelan [--root DIR] COMMAND [ARGUMENTS]", false, false},
        {"1 [x] 42", false, false},
        {"mirelan: missing task number", false, true},
        {"open or done as it is, as the window's \"明日へ\" does. A day that already", false, true},
        {"mirelan: 警告: /tmp/x: File too large（最初の 1 MiB だけを読みました）", true, true},
        {"Ｂの予定件数が３０あります。", true, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsJapaneseLine(c.line), c.japanese) << c.line;
        EXPECT_EQ(EnglishWord(c.line).has_value(), c.english) << c.line;
    }
}

// Runs the program with only LANG naming the locale, as on a desktop whose
// language is set once.
class LanguageTest : public ::testing::Test {
protected:
    TempRoot logs, data;
    // The refusal of a locked folder at once, not after the usual wait.
    ScopedEnv env {{"LANG", std::nullopt},
                   {"LC_ALL", std::nullopt},
                   {"LC_MESSAGES", std::nullopt},
                   {"LANGUAGE", std::nullopt},
                   {"DISPLAY", std::nullopt},
                   {"WAYLAND_DISPLAY", std::nullopt},
                   {"MIRELAN_TODAY", "2026-12-14"},
                   {"MIRELAN_LOCK_WAIT_MS", "0"}};

    Outcome Run(const char* lang, const std::vector<std::string>& args)
    {
        setenv("LANG", lang, 1);
        std::vector<std::string> argv {MIRELAN_BINARY};
        argv.insert(argv.end(), args.begin(), args.end());
        return RunCaptured(argv, logs.Dir());
    }
};

TEST_F(LanguageTest, EveryMessageLineIsInTheLocalesLanguage)
{
    const std::string longText(120, '7');
    // Each run gets a folder of its own: today's list with two tasks, and a
    // full 2026-12-15, the day after (the refusal the window also gives).
    const auto prepare = [](const TempRoot& folder) {
        std::string full;
        for (int i = 0; i < 30; ++i) full += "20261215\x96\xA2" + std::to_string(i) + "\t\n";
        folder.Write("TODO/todov20261215.txt", full);
        folder.Write("TODO/todov20261214.txt", "20261214\x96\xA2" "42\t\n20261214\x96\xA2" "43\t\n");
        folder.Write("lockfile.txt", "");
        folder.Write("in.txt", "45 due:2026-12-15\n46 +x\n");
    };
    struct Case {
        const char* what;
        std::vector<std::string> args;  // "ROOT" stands for the run's folder
        int status;
        bool locked;
        const char* conflictCopy = nullptr;  // a sync tool's copy of today's list
    };
    // Every case answers with at least one message; a successful command that
    // says nothing has no language to check.
    const std::vector<Case> cases {
        {"a cut text", {"--root", "ROOT", "add", longText}, 0, false},
        {"a removal", {"--root", "ROOT", "remove", "1"}, 0, false},
        {"a move", {"--root", "ROOT", "move", "1"}, 0, false},
        {"a missing task", {"--root", "ROOT", "done", "9"}, 1, false},
        {"a full day", {"--root", "ROOT", "add", "2026-12-15", "44"}, 1, false},
        {"a full next day", {"--root", "ROOT", "carry", "1"}, 1, false},
        {"nothing to export", {"--root", "ROOT", "export", "--ics", "-", "--from", "2027-01-01"}, 1, false},
        {"the window open", {"--root", "ROOT", "add", "44"}, 3, true},
        {"a conflict copy beside the window", {"--root", "ROOT", "list"}, 0, true,
         "TODO/todov20261214.sync-conflict-20261214-101500-ABCD123.txt"},
        {"no task number", {"--root", "ROOT", "done"}, 2, false},
        {"a bad date", {"--root", "ROOT", "list", "2026-13-01"}, 2, false},
        {"a bad format", {"--root", "ROOT", "list", "--format", "X"}, 2, false},
        {"a bad year", {"--root", "ROOT", "holidays", "1200"}, 2, false},
        {"a missing value", {"--root", "ROOT", "add", "44", "--remark"}, 2, false},
        {"an unknown command", {"--root", "ROOT", "x9"}, 2, false},
        {"an unknown option", {"--bogus"}, 2, false},
        {"a missing folder", {"--root", "ROOT/absent", "list"}, 2, false},
        {"--to without --side-b", {"--root", "ROOT", "move", "1", "--to", "+1"}, 2, false},
        {"--help", {"--help"}, 0, false},
        {"help add", {"help", "add"}, 0, false},
        {"help export", {"help", "export"}, 0, false},
        {"help carry", {"help", "carry"}, 0, false},
        {"help search", {"help", "search"}, 0, false},
        {"help import", {"help", "import"}, 0, false},
        {"an empty file to import", {"--root", "ROOT", "import", "ROOT/lockfile.txt"}, 1, false},
        {"a file to import that is not UTF-8", {"--root", "ROOT", "import", "ROOT/TODO/todov20261214.txt"}, 1, false},
        {"an import into a full day", {"--root", "ROOT", "import", "ROOT/in.txt"}, 1, false},
        {"list --help", {"list", "--help"}, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto runIn = [&](const char* lang) {
            const TempRoot folder;
            prepare(folder);
            if (c.conflictCopy) folder.Write(c.conflictCopy, "20261214\x96\xA2" "45\t\n");
            std::vector<std::string> args = c.args;
            for (std::string& a : args)
                if (a.rfind("ROOT", 0) == 0) a = folder.Dir() + a.substr(4);
            // Held the way a running window holds it.
            const int lock = c.locked ? ::open(folder.Path("lockfile.txt").c_str(), O_RDONLY) : -1;
            if (lock >= 0) {
                EXPECT_EQ(::flock(lock, LOCK_EX | LOCK_NB), 0);
            }
            const Outcome outcome = Run(lang, args);
            if (lock >= 0) ::close(lock);
            return outcome;
        };
        const Outcome english = runIn("C.UTF-8");
        const Outcome japanese = runIn("ja_JP.UTF-8");

        EXPECT_EQ(english.status, c.status) << english.err;
        EXPECT_EQ(japanese.status, c.status) << japanese.err;
        bool anyEnglish = false, anyJapanese = false;
        for (const std::string& line : Lines(english.out + english.err)) {
            EXPECT_FALSE(IsJapaneseLine(line)) << "Japanese under C: " << line;
            anyEnglish = anyEnglish || EnglishWord(line);
        }
        for (const std::string& line : Lines(japanese.out + japanese.err)) {
            const auto word = EnglishWord(line);
            EXPECT_FALSE(word) << "English word \"" << word.value_or("") << "\" under ja: " << line;
            anyJapanese = anyJapanese || IsJapaneseLine(line);
        }
        EXPECT_TRUE(anyEnglish) << english.out << english.err;
        EXPECT_TRUE(anyJapanese) << japanese.out << japanese.err;
    }
}

// The window's own wording where the window has one, so a user sees the same
// refusal in both places.
TEST_F(LanguageTest, RefusalsTheWindowAlsoGivesUseItsWords)
{
    std::string sideB, nextDay;
    for (int i = 0; i < 30; ++i) {
        sideB += "YYYYMMDD\x96\xA2" + std::to_string(i) + "\t\n";
        nextDay += "20261215\x96\xA2" + std::to_string(i) + "\t\n";
    }
    data.Write("TODO/todow.txt", sideB);
    data.Write("TODO/todov20261215.txt", nextDay);
    data.Write("TODO/todov20261214.txt", "20261214\x96\xA2" "42\t\n");
    data.Write("lockfile.txt", "");  // left behind by every writer
    struct Case {
        std::vector<std::string> args;
        const char* japanese;
        const char* english;
    };
    const Case cases[] = {
        {{"add", "--side-b", "44"}, "Ｂの予定件数が３０あります。追加できません。",
         "Side B already holds 30 tasks; the task was not added"},
        {{"add", "2026-12-15", "44"}, "この日の予定件数が３０あります。追加できません。 (2026-12-15)",
         "2026-12-15 already holds 30 tasks; the task was not added"},
        {{"carry", "1"}, "明日の予定件数が３０あります。追加できません。",
         "the next day already holds 30 tasks; the task was not moved"},
        {{"carry", "1", "--to", "2026-12-14"}, "この項目はすでにこの日の予定です。", "the task is already on that day"},
        {{"move", "1"}, "Ｂの予定件数が３０あります。追加できません。",
         "Side B already holds 30 tasks; the task was not moved"},
        {{"move", "--side-b", "1", "--to", "2026-12-15"}, "この日の予定件数が３０あります。追加できません。 (2026-12-15)",
         "2026-12-15 already holds 30 tasks; the task was not moved"},
    };
    const std::string before = data.Snapshot();
    for (const Case& c : cases) {
        std::vector<std::string> args {"--root", data.Dir()};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const Outcome japanese = Run("ja_JP.UTF-8", args);
        EXPECT_EQ(japanese.status, 1);
        EXPECT_EQ(japanese.err, "mirelan: " + std::string(c.japanese) + "\n");
        const Outcome english = Run("C.UTF-8", args);
        EXPECT_EQ(english.status, 1);
        EXPECT_EQ(english.err, "mirelan: " + std::string(c.english) + "\n");
    }
    EXPECT_EQ(data.Snapshot(), before);
}

// LC_ALL over LC_MESSAGES over LANG, as the C library picks the messages'
// language; an empty one counts as not set.
TEST_F(LanguageTest, TheLocaleVariablesArePickedInTheirOrder)
{
    struct Case {
        const char* lcAll;
        const char* lcMessages;
        const char* lang;
        bool japanese;
    };
    const Case cases[] = {
        {nullptr, nullptr, "ja_JP.UTF-8", true},   {"C.UTF-8", nullptr, "ja_JP.UTF-8", false},
        {nullptr, "ja_JP.UTF-8", "C.UTF-8", true}, {"", "", "ja_JP.UTF-8", true},
        {"ja_JP.eucJP", nullptr, "C", true},       {nullptr, "en_US.UTF-8", "ja_JP.UTF-8", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.lcAll ? c.lcAll : "-") + " " + (c.lcMessages ? c.lcMessages : "-"));
        if (c.lcAll) setenv("LC_ALL", c.lcAll, 1);
        if (c.lcMessages) setenv("LC_MESSAGES", c.lcMessages, 1);
        const Outcome outcome = Run(c.lang, {"--root", data.Dir(), "done"});
        unsetenv("LC_ALL");
        unsetenv("LC_MESSAGES");
        EXPECT_EQ(outcome.status, 2);
        EXPECT_EQ(IsJapaneseLine(outcome.err), c.japanese) << outcome.err;
    }
}

}  // namespace
