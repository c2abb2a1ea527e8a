// `mirelan search` of the built program over lists the window's save wrote,
// and over files edited by hand.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/AsNobody.h"
#include "support/ScopedEnv.h"
#include "support/Spawn.h"
#include "support/TempRoot.h"
#include "support/WindowSave.h"

using namespace mirelan;
using namespace mirelan::test;

namespace {

// Each test gets its own temporary book and runs the real program on it, so what is checked is the
// exit status and the exact bytes on the two output streams.
class SearchTest : public ::testing::Test {
protected:
    TempRoot logs, data;
    // The program's today, and the English messages.
    ScopedEnv env {{"MIRELAN_TODAY", "2026-12-14"}, {"LANG", "C.UTF-8"}, {"LC_ALL", std::nullopt},
                   {"LC_MESSAGES", std::nullopt}, {"DISPLAY", std::nullopt}, {"WAYLAND_DISPLAY", std::nullopt}};

    Outcome Mirelan(std::vector<std::string> args)
    {
        // The program and its root go in front, so a case lists just the subcommand and what
        // follows it.
        args.insert(args.begin(), {ProgramForThisUser(MIRELAN_BINARY), "--root", data.Dir()});
        return RunCaptured(args, logs.Dir());
    }

    void Save(const std::string& path, const std::vector<Task>& tasks) { SaveAsTheWindowDoes(data, path, tasks); }

    void SaveBook()
    {
        // Each task is done flag, text, remark. The spellings differ on purpose: half-width ｶﾞｽ is
        // three characters where ガス is two, so a plain character comparison would miss it.
        Save("TODO\\todov20261210.txt", {{false, u"ｶﾞｽ代を払う", u"ABC銀行"}, {true, u"配管工に電話", u"tel 0120"}});
        Save("TODO\\todov20261214.txt", {{false, u"牛乳を買う", u""}, {true, u"Plumber 見積もり", u"ﾒﾓ"}});
        Save("TODO\\todow.txt", {{false, u"はいかんこうの請求書", u""}});
    }
};

// The number is the row's place in its own list, not a count of hits: 配管工に電話 is printed as 2 even
// when it is the sole match.
constexpr char kGas[] = "2026-12-10\n  1 [ ] ｶﾞｽ代を払う  (ABC銀行)\n";
constexpr char kPlumberCall[] = "2026-12-10\n  2 [x] 配管工に電話  (tel 0120)\n";
constexpr char kPlumberQuote[] = "2026-12-14\n  2 [x] Plumber 見積もり  (ﾒﾓ)\n";
constexpr char kInvoice[] = "Side B\n  1 [ ] はいかんこうの請求書\n";

}  // namespace

TEST_F(SearchTest, FindsWhatTheWindowSavedHoweverTheWordIsWritten)
{
    SaveBook();
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::string out;
    };
    // A word may match in the text or the remark, and several words may be split between them: 配管工
    // is in the text and 0120 in the remark of the same row. A date bound also drops Side B, which
    // has no day, so う with --to 2026-12-13 leaves just the gas row.
    const Case cases[] = {
        {"full-width letters find ASCII", {"ａｂｃ"}, kGas},
        {"katakana finds half-width", {"ガス"}, kGas},
        {"hiragana finds half-width", {"がす"}, kGas},
        {"half-width finds hiragana", {"ﾊｲｶﾝｺｳ"}, kInvoice},
        {"letter case", {"PLUMBER"}, kPlumberQuote},
        {"a word of the remark", {"めも"}, kPlumberQuote},
        {"words as separate arguments, all required", {"配管工", "0120"}, kPlumberCall},
        {"words in one argument, ideographic space", {"配管工　ＴＥＬ"}, kPlumberCall},
        {"one word missing finds nothing", {"配管工", "ガス"}, ""},
        {"Side B first, then the newest day", {"う"},
         std::string(kInvoice) + "2026-12-14\n  1 [ ] 牛乳を買う\n" + "2026-12-10\n  1 [ ] ｶﾞｽ代を払う  (ABC銀行)\n"},
        {"--open", {"う", "--open", "--to", "2026-12-13"}, kGas},
        {"--done", {"--done", "配管"}, kPlumberCall},
        {"--from leaves Side B out", {"う", "--from", "2026-12-11"}, "2026-12-14\n  1 [ ] 牛乳を買う\n"},
        {"--from and --to of one day", {"e", "--from", "2026-12-14", "--to", "2026-12-14"}, kPlumberQuote},
        {"a word that begins with a dash", {"--", "-x"}, ""},
        {"tsv", {"う", "--format", "tsv"},
         "side-b\t1\topen\tはいかんこうの請求書\t\n2026-12-14\t1\topen\t牛乳を買う\t\n"
         "2026-12-10\t1\topen\tｶﾞｽ代を払う\tABC銀行\n"},
    };
    // Taken once before the loop, so a write by any case shows in the comparison at the end.
    const std::string before = data.Snapshot();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> args {"search"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const Outcome run = Mirelan(args);
        // Finding nothing is still status 0 with both streams empty.
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out, c.out);
        EXPECT_EQ(run.err, "");
    }
    EXPECT_EQ(data.Snapshot(), before) << "a search writes nothing";
}

TEST_F(SearchTest, BadCommandLinesAreStatusTwoWithOneLine)
{
    SaveBook();
    // The second case holds just an ideographic and an ASCII space, which leaves no word to search
    // for.
    const std::vector<std::string> cases[] = {
        {"search"},
        {"search", "　 "},
        {"search", "x", "--open", "--done"},
        {"search", "x", "--format", "json"},
        {"search", "x", "--from", "2026-13-01"},
        {"search", "x", "--from", "2026-12-14", "--to", "2026-12-13"},
        {"search", "x", "--side-b"},
    };
    for (const auto& args : cases) {
        SCOPED_TRACE(args.back());
        const Outcome run = Mirelan(args);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.out, "");
        // One newline means one line of message, with no usage text after it.
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    }
}

// What a user's editor or another program leaves in a list: CR LF line ends,
// bytes CP932 has no character for, control characters, a TAB in the remark,
// lines that are no task.
TEST_F(SearchTest, HandEditedFilesAreSearchedAndPrintedSafely)
{
    std::string bytes = "20261213\x96\xA2" "gas \x1B]0;owned\x07 bill\tremark\twith tab\r\n";  // 未
    bytes += "daily gas\n";
    bytes += "20261213?gas no mark\n";
    bytes += "20261213\x8A\xAE" "gas \x81\xFF odd\t\n";  // 完, then a lead byte with no trail
    // The explicit length 21 is needed because the NUL would otherwise end the string: 8 date
    // bytes, 2 for the mark, 4 for "gas ", the NUL, 4 for " cut", then TAB and LF.
    bytes += std::string("20261213\x96\xA2" "gas \0 cut\t\n", 21);
    data.Write("TODO/todov20261213.txt", bytes);

    const Outcome text = Mirelan({"search", "GAS"});
    EXPECT_EQ(text.status, 0) << text.err;
    // ESC and BEL come out as ?, the second TAB as a space, and the bytes 81 FF as one U+FFFD
    // each. The two lines that are no task take no number, and the last text stops at its NUL,
    // keeping the space before it.
    EXPECT_EQ(text.out, "2026-12-13\n  1 [ ] gas ?]0;owned? bill  (remark with tab)\n"
                        "  2 [x] gas \xEF\xBF\xBD\xEF\xBF\xBD odd\n"
                        "  3 [ ] gas \n");
    const Outcome tsv = Mirelan({"search", "bill", "--format", "tsv"});
    // With the remark's TAB turned into a space, the row keeps its five columns.
    EXPECT_EQ(tsv.out, "2026-12-13\t1\topen\tgas ?]0;owned? bill\tremark with tab\n");
}

TEST_F(SearchTest, AnUnreadableListIsNamedAndTheOthersAreSearched)
{
    // Mode 0 does not stop root from reading, so the refusal could not be seen in a run as root.
    if (HandedToNobody(MIRELAN_BINARY)) return;
    SaveBook();
    ASSERT_EQ(::chmod(data.Path("TODO/todov20261214.txt").c_str(), 0), 0);
    const Outcome run = Mirelan({"search", "う"});
    EXPECT_EQ(run.status, 1);
    // The unreadable day sorts between these two blocks and has a match of its own, so the output
    // shows the search going on past it.
    EXPECT_EQ(run.out, std::string(kInvoice) + "2026-12-10\n  1 [ ] ｶﾞｽ代を払う  (ABC銀行)\n");
    // The match starts at the file name because the folder before it differs from run to run.
    EXPECT_NE(run.err.find("todov20261214.txt\": Permission denied; the rest was searched"), std::string::npos) << run.err;
}
