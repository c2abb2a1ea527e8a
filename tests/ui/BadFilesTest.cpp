// The files a user or a broken disk can leave, each with what the program does
// with it: no crash, no hang, the list shown as far as it can be read, and
// nothing written that was not asked for.
#include <sys/stat.h>
#include <unistd.h>


#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <random>

#include "platform/CodePage.h"
#include "platform/LockFile.h"
#include "support/AsNobody.h"
#include "ui/CSettingsDlg.h"
#include "ui/CThemeDlg.h"
#include "ui/TaskDlgFixture.h"

using namespace mirelan;
using namespace mirelan::test;

namespace {

constexpr char kDay[] = "TODO/todov20261213.txt";
constexpr char kHoliday[] = "TODO/holiday.txt";
constexpr char kSideB[] = "TODO/todow.txt";
constexpr char kTheme[] = "TODO/theme.txt";
constexpr char kSettings[] = "TODO/todoini.txt";

enum class Kind { Bytes, Folder, Unreadable, Pipe };
// What the user does after the start that reads the file.
enum class Then { Nothing, SideB, ThemeDialog, SettingsDialog };

struct Case {
    const char* name;
    const char* file;
    Kind kind;
    std::string bytes;
    std::vector<QString> rows;  // the first rows shown, the rest empty
    Then then = Then::Nothing;
    // After `then`: Side B's first rows (the rest empty) or the theme dialog's
    // five boxes, their first 20 characters each; or the settings dialog's
    // chosen row.
    std::vector<QString> after = {};
    // The one box expected (a part of its text), if any.
    const char* box = nullptr;
};

std::string Record(const char* date, const std::u16string& markTextTabRemark)
{
    return date + EncodeCp932(markTextTabRemark) + "\n";
}

// The table below, run in two tests: the unreadable files need a user whom
// file permissions stop, which root is not.
class BadFilesTest : public TaskDlgTest {
protected:
    void RunCases(bool unreadable);
};

}  // namespace

TEST_F(BadFilesTest, NeitherCrashNorGetWrittenAndShowWhatCanBeRead) { RunCases(false); }

TEST_F(BadFilesTest, UnreadableOnesAreToldAndNotWritten)
{
    if (HandedToNobody()) return;
    RunCases(true);
}

void BadFilesTest::RunCases(bool unreadable)
{
    const std::string good = Record("20261213", u"未読める\t");
    // A byte that decodes to nothing shows as the "?" the save will write.
    const QString bad2 = QStringLiteral("??");
    std::mt19937 random(11);
    std::string noise(20000, '\0');
    for (char& b : noise) b = static_cast<char>(random() % 256);
    const Case cases[] = {
        {"empty day file", kDay, Kind::Bytes, "", {}},
        {"only CR", kDay, Kind::Bytes, std::string(5000, '\r'), {}},
        {"only NUL", kDay, Kind::Bytes, std::string(5000, '\0'), {}},
        {"invalid CP932", kDay, Kind::Bytes, "20261213\x96\xA2\x81\xFF" "abc\t\n" + good, {bad2 + "abc", "読める"}},
        {"lone lead byte at the end", kDay, Kind::Bytes, good + "20261213\x96\xA2last\x82", {"読める", "last?"}},
        {"1 MB without LF", kDay, Kind::Bytes, "20261213\x96\xA2" + std::string(1 << 20, 'x'), {QString(99, 'x')}},
        {"folder in place of the day file", kDay, Kind::Folder, "", {}},
        // Its tasks are unknown: the load says so, naming the file and the reason.
        {"unreadable day file", kDay, Kind::Unreadable, good, {}, Then::Nothing, {}, "Permission denied"},
        {"holiday file of random bytes", kHoliday, Kind::Bytes, noise, {}},
        {"empty holiday file", kHoliday, Kind::Bytes, "", {}},
        // Past the bound of a whole-file reader: its start is used, and the box names it.
        {"holiday file of 1 MB without LF", kHoliday, Kind::Bytes, "2026,1/1," + std::string(1 << 20, '1'), {},
         Then::Nothing, {}, "File too large"},
        {"folder in place of the holiday file", kHoliday, Kind::Folder, "", {}},
        {"unreadable holiday file", kHoliday, Kind::Unreadable, "2026,1/1,\n", {}},
        {"Side B file with 1 MB without LF", kSideB, Kind::Bytes,
         Record("YYYYMMDD", u"未B面の仕事\t") + "YYYYMMDD\x96\xA2" + std::string(1 << 20, 'y'), {},
         Then::SideB, {"B面の仕事", QString(20, 'y')}},
        {"folder in place of the Side B file", kSideB, Kind::Folder, "", {}, Then::SideB, {}},
        {"named pipe in place of the day file", kDay, Kind::Pipe, "", {}, Then::Nothing, {}, "not a plain file"},
        {"named pipe in place of the holiday file", kHoliday, Kind::Pipe, "", {}},
        {"named pipe in place of the Side B file", kSideB, Kind::Pipe, "", {}, Then::SideB, {}, "not a plain file"},
        // Only the first MiB is read, and the dialog says so naming the file.
        {"theme file of 10 MB", kTheme, Kind::Bytes,
         EncodeCp932(u"体操\n") + std::string(10 << 20, 'z') + "\n" + EncodeCp932(u"英語\n"), {},
         Then::ThemeDialog, {"体操", QString(20, 'z'), "", "", ""}, "File too large"},
        // Old day files stay: a period name with anything after it is no period.
        {"settings file of a period name and junk", kSettings, Kind::Bytes,
         EncodeCp932(u"３ヶ月間") + std::string("\0\xFF\r\n", 4) + noise, {}, Then::SettingsDialog, {"-1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if ((c.kind == Kind::Unreadable) != unreadable) continue;
        dlg.reset();
        std::filesystem::remove_all(tmp.Path("TODO"));
        tmp.MakeDir("TODO");
        tmp.Write("lockfile.txt", "");
        if (std::string(c.file) != kHoliday) tmp.Write(kHoliday, "2026,1/1,\n");
        tmp.Write("TODO/todov20200101.txt", Record("20200101", u"未古い\t"));
        if (c.kind == Kind::Folder) {
            tmp.MakeDir(c.file);
        } else if (c.kind == Kind::Pipe) {
            ASSERT_EQ(::mkfifo(tmp.Path(c.file).c_str(), 0600), 0);
        } else {
            tmp.Write(c.file, c.bytes);
            if (c.kind == Kind::Unreadable) ::chmod(tmp.Path(c.file).c_str(), 0200);
        }
        const std::string before = tmp.Snapshot();

        Start();
        std::vector<QString> rows = c.rows;
        rows.resize(10);
        EXPECT_EQ(RowTexts(), rows);
        std::vector<QString> after;
        switch (c.then) {
        case Then::Nothing: break;
        case Then::SideB:
            QTest::mouseClick(Widget(ctl::kSideB), Qt::LeftButton);
            for (const QString& row : RowTexts()) after.push_back(row.left(20));
            break;
        case Then::ThemeDialog: {
            CThemeDlg themes(tmp.Root(), prompts);
            for (int i = 0; i < kThemeCount; ++i) after.push_back(themes.ThemeEdit(i)->text().left(20));
            break;
        }
        case Then::SettingsDialog: {
            CSettingsDlg settings(tmp.Root(), clock, prompts);
            after.push_back(QString::number(settings.PeriodList()->currentIndex()));
            break;
        }
        }
        std::vector<QString> expected = c.after;
        if (c.then == Then::SideB) expected.resize(10);
        EXPECT_EQ(after, expected);
        if (c.box) {
            ASSERT_EQ(prompts.asked.size(), 1u);
            EXPECT_TRUE(prompts.asked.front().text.contains(QString::fromUtf8(c.box)))
                << prompts.asked.front().text.toStdString();
            EXPECT_TRUE(prompts.asked.front().text.contains(QString::fromStdString(tmp.Path(c.file))));
        } else {
            EXPECT_TRUE(prompts.asked.empty()) << prompts.asked.front().text.toStdString();
        }
        EXPECT_EQ(tmp.Snapshot(), before);
        prompts.asked.clear();
    }
}

TEST_F(TaskDlgTest, LockFileThatCannotBeOpenedIsNamedBeforeTheEndButAHeldLockEndsSilently)
{
    struct LockCase {
        const char* name;
        bool folder;  // a folder in its place; otherwise another copy holds it
    };
    for (const LockCase& c : {LockCase {"folder named lockfile.txt", true}, LockCase {"held by another copy", false}}) {
        SCOPED_TRACE(c.name);
        dlg.reset();
        std::filesystem::remove_all(tmp.Path("lockfile.txt"));
        tmp.Write(kDay, Record("20261213", u"未読める\t"));
        tmp.Write(kHoliday, "2026,1/1,\n");
        LockFile other;
        if (c.folder)
            tmp.MakeDir("lockfile.txt");
        else
            ASSERT_TRUE(other.Open(tmp.Path("lockfile.txt")));
        const std::string before = tmp.Snapshot();
        prompts.asked.clear();

        dlg = std::make_unique<CTaskDlg>(tmp.Root(), clock, prompts);
        dlg->OnInitDialog();
        EXPECT_EQ(g_closing, 1) << "the program ends";
        if (c.folder) {
            ASSERT_EQ(prompts.asked.size(), 1u);
            const QString text = prompts.asked[0].text;
            EXPECT_TRUE(text.contains(QString::fromStdString(tmp.Path("lockfile.txt")))) << text.toStdString();
            EXPECT_TRUE(text.contains(QString::fromLocal8Bit(std::strerror(EISDIR)))) << text.toStdString();
        } else {
            EXPECT_TRUE(prompts.asked.empty());
        }
        EXPECT_EQ(tmp.Snapshot(), before);
    }
}
