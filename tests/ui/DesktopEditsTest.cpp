// The window on a desktop: row edits that hold only what the file keeps, the
// start-up's word on kept days, help that cannot open, the remembered place,
// the size setting and a second start.

#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QInputMethodEvent>
#include <QShortcut>
#include <QTemporaryDir>
#include <QTest>

#include <cstdlib>
#include <filesystem>

#include "cli/Terminal.h"
#include "platform/CodePage.h"
#include "ui/CSettingsDlg.h"
#include "ui/DesktopSettings.h"
#include "ui/FrontDoor.h"
#include "ui/TaskDlgFixture.h"

using namespace mirelan;
using namespace mirelan::test;

namespace {

// The row edits' rules, with the note they leave behind.
struct EditCase {
    // One text to paste, what the edit should hold afterwards, and the characters that its note
    // has to name.
    const char* name;
    QString input;
    QString shown;
    QString refused;  // characters the note names; empty when no note
};

// In the first case the space after the refused é stays, so the result ends in a space. In the
// second the wave dash (U+301C) becomes the fullwidth tilde (U+FF5E), a swap that leaves no note.
const EditCase kEditCases[] = {
    {"characters CP932 lacks are left out, the rest goes in", QStringLiteral("𠮷野家😀 Café 한글"),
     QStringLiteral("野家 Caf "), QStringLiteral("𠮷😀é한글")},
    {"look-alikes are taken at once", QStringLiteral("10〜12時−‖¢¬—"), QStringLiteral("10～12時－∥￠￢―"), {}},
    {"line breaks and TABs still become one space", QStringLiteral("a\r\n\tb"), QStringLiteral("a b"), {}},
    {"plain Japanese is left as it is", QStringLiteral("企画書①を㈱へ"), QStringLiteral("企画書①を㈱へ"), {}},
};

}  // namespace

TEST_F(TaskDlgTest, RowEditsHoldOnlyWhatTheFileKeepsAndSayWhatTheyRefused)
{
    StartWith({});
    for (const EditCase& c : kEditCases) {
        SCOPED_TRACE(c.name);
        for (QLineEdit* edit : {Text(0), Remark(0)}) {
            edit->clear();
            // Clears the note of the case before, so that a tooltip found below comes from this
            // insert.
            edit->setToolTip(QString());
            edit->setFocus();
            // The cut matters for the remark, which holds 19 UTF-16 units. The longest input here
            // has 14, the two characters outside the basic plane counting two each, so at present
            // nothing is lost.
            edit->insert(c.input.left(edit->maxLength()));  // a paste
            EXPECT_EQ(edit->text(), c.shown.left(edit->maxLength()));
            for (QChar ch : c.refused) {
                // Walking a QString gives UTF-16 units, and half of a surrogate pair is not a
                // character that could be looked for alone. Such characters are left to the check
                // on the first two units below.
                if (!ch.isSurrogate()) {
                    EXPECT_TRUE(edit->toolTip().contains(ch)) << edit->toolTip().toStdString();
                }
            }
            if (c.refused.isEmpty()) {
                EXPECT_TRUE(edit->toolTip().isEmpty()) << edit->toolTip().toStdString();
            } else {
                // In the one case with refusals the first two units are the surrogate pair of 𠮷,
                // so this looks for that whole character.
                EXPECT_TRUE(edit->toolTip().contains(c.refused.left(2))) << "a character outside the basic plane is named whole";
            }
        }
    }
    // Typed one key at a time, as an input method hands it over.
    Text(1)->setFocus();
    Type(Text(1), QStringLiteral("Café〜"));
    // The é is dropped and typing goes on: the 〜 that follows still arrives, as ～. The tooltip
    // goes on naming é by its code point after that accepted key.
    EXPECT_EQ(Text(1)->text(), "Caf～");
    EXPECT_TRUE(Text(1)->toolTip().contains(QStringLiteral("U+00E9"))) << Text(1)->toolTip().toStdString();

    // What the screen shows is what the save writes.
    Text(0)->clear();
    Text(0)->insert(QStringLiteral("𠮷野家😀 Café 한글"));
    Remark(0)->clear();
    Remark(0)->insert(QStringLiteral("〜3時"));
    ASSERT_TRUE(dlg->List().SaveTaskFile());
    // The space at the end of the first task is kept in the file. The second record ends in its
    // tab because that row has no remark.
    EXPECT_EQ(TodayFile(), DayRecord(u"未野家 Caf \t～3時") + DayRecord(u"未Caf～\t"));
}

TEST_F(TaskDlgTest, UndecodableBytesShowAsTheQuestionMarkTheFileWillHold)
{
    // The literal is split because a hex escape takes in as many hex digits as follow: "\xA2a" and
    // "\xFFb" would each be read as a single escape. 0xFF does not start a CP932 character, so it
    // is the byte that cannot be decoded.
    tmp.Write(kTodayFile, "20261213\x96\xA2" "a\xFF" "b\t\n");
    Start();
    EXPECT_EQ(Text(0)->text(), "a?b");
    EXPECT_TRUE(Text(0)->toolTip().isEmpty()) << "nothing was refused: the file's own text";
}

TEST_F(TaskDlgTest, RowEditsStopAtTheRecordLimitsAndLongTasksShowTheirBeginning)
{
    // One opening character, 97 fillers and one closing character make 99, exactly the limit. The
    // distinct ends would show which side was lost if the text were cut.
    const std::u16string longTask = u"始" + std::u16string(97, u'x') + u"終";  // 99 characters
    StartWith({u"未" + longTask + u"\t備考"});
    EXPECT_EQ(Text(0)->maxLength(), 99);
    EXPECT_EQ(Remark(0)->maxLength(), 19);
    EXPECT_EQ(Text(0)->cursorPosition(), 0) << "the task's beginning is in view";
    EXPECT_EQ(Text(0)->text().size(), 99);

    Remark(1)->setFocus();
    // Tries both ways of going over the limit: 27 single keys against 19 here, then one insert of
    // 120 characters against 99 in the task below.
    Type(Remark(1), QString(27, QLatin1Char('r')));
    EXPECT_EQ(Remark(1)->text(), QString(19, QLatin1Char('r'))) << "the edit stops where the record does";
    Text(1)->setFocus();
    Text(1)->insert(QString(120, QLatin1Char('t')));
    EXPECT_EQ(Text(1)->text().size(), 99);
    ASSERT_TRUE(dlg->List().SaveTaskFile());
    // The full-length record comes back from the save unchanged, and the second holds 99 and 19
    // characters, so what the edits accept also fits in the file.
    EXPECT_EQ(TodayFile(), DayRecord(u"未" + longTask + u"\t備考") +
                               DayRecord(u"未" + std::u16string(99, u't') + u"\t" + std::u16string(19, u'r')));
}

namespace {

// The bytes 96 A2 are 未 in CP932, the mark of an open task. Spelling them out gives the file's
// exact bytes without going through the encoder.
std::string OpenDay(const char* date, const char* text) { return std::string(date) + "\x96\xA2" + text + "\t\n"; }
// The same line with 8A AE, which is 完, the mark of a done task.
std::string DoneDay(const char* date, const char* text) { return std::string(date) + "\x8A\xAE" + text + "\t\n"; }

}  // namespace

TEST_F(TaskDlgTest, StartUpKeepsOldDaysWithOpenTasksAndSaysSoOnce)
{
    // Files are kept for one month. With the clock in December, the January files below are all
    // past that, so only their contents decide which stay.
    tmp.Write("TODO/todoini.txt", EncodeCp932(u"１ヶ月間"));
    tmp.Write("TODO/todov20260101.txt", OpenDay("20260101", "open"));
    tmp.Write("TODO/todov20260102.txt", DoneDay("20260102", "done"));
    // A day with both kinds of task: one open task is enough to keep the whole file, the done task
    // included.
    tmp.Write("TODO/todov20260103.txt", DoneDay("20260103", "done") + OpenDay("20260103", "open"));
    Start();
    EXPECT_TRUE(tmp.Exists("TODO/todov20260101.txt"));
    EXPECT_FALSE(tmp.Exists("TODO/todov20260102.txt"));
    EXPECT_TRUE(tmp.Exists("TODO/todov20260103.txt"));
    ASSERT_EQ(prompts.asked.size(), 1u);
    EXPECT_TRUE(prompts.asked[0].text.contains(QStringLiteral("2日分"))) << prompts.asked[0].text.toStdString();
    EXPECT_TRUE(prompts.asked[0].text.contains(QStringLiteral("mirelan list --all-open")));
    // ...and the command the box names lists the kept tasks.
    cli::CommandRequest list;
    list.command = "list";
    list.allOpen = true;
    const cli::CommandResult listed = cli::RunCommand(list, cli::Environment {tmp.Root(), clock, true});
    // Each numbered by its place in its file.
    EXPECT_EQ(listed.out, "2026-01-01\n  1 [ ] open\n2026-01-03\n  2 [ ] open\n");

    // The next start keeps them again and says nothing; a third day kept is news.
    auto again = [this] {
        dlg.reset();
        g_closing = 0;
        prompts.asked.clear();
        Start();
    };
    again();
    EXPECT_TRUE(prompts.asked.empty());
    tmp.Write("TODO/todov20260104.txt", OpenDay("20260104", "open"));
    again();
    ASSERT_EQ(prompts.asked.size(), 1u);
    EXPECT_TRUE(prompts.asked[0].text.contains(QStringLiteral("3日分")));
}

TEST_F(TaskDlgTest, HelpThatCannotOpenSaysSoWithThePagesPath)
{
    Start();
    // Makes the fake report that the page could not be opened. It still records the request, and
    // that is where the path expected in the message comes from.
    prompts.documentOpens = false;
    Button(ctl::kHelp)->click();
    ASSERT_EQ(prompts.documents.size(), 1u);
    ASSERT_EQ(prompts.asked.size(), 1u);
    EXPECT_TRUE(prompts.asked[0].text.contains(prompts.documents[0].toLocalFile())) << prompts.asked[0].text.toStdString();
    EXPECT_TRUE(prompts.asked[0].text.endsWith(QStringLiteral("mirelan.html")));

    prompts.documentOpens = true;
    prompts.asked.clear();
    Button(ctl::kHelp)->click();
    EXPECT_TRUE(prompts.asked.empty()) << "an opened page needs no word";
}

TEST_F(TaskDlgTest, AltF9MinimisesTheWindow)
{
    Start();
    Text(0)->setFocus();
    // The key is sent to a row's edit, not to the window, because that is where the focus is in
    // normal use.
    QTest::keyClick(Text(0), Qt::Key_F9, Qt::AltModifier);
    EXPECT_TRUE(dlg->isMinimized());
    EXPECT_EQ(Text(0)->text(), "") << "the key types nothing into the row";
}

TEST(WindowPlace, OpensWhereItWasOnAScreenThatStillExistsElseCentred)
{
    const QSize size(640, 216);
    const std::vector<QRect> two {{0, 0, 1920, 1080}, {1920, 0, 1280, 1024}};
    // The centre of the first screen: (1920 - 640) / 2 = 640 and (1080 - 216) / 2 = 432.
    const QPoint centred(640, 432);
    struct Case {
        const char* name;
        std::optional<QPoint> saved;
        std::vector<QRect> screens;
        QPoint expected;
    };
    // A window may hang over an edge if enough of it can be seen. At x 1700 it has 220 pixels on
    // the first screen and 420 on the second, and it stays. At y 1000 only 80 of its 216 rows are
    // above the bottom edge at 1080, so it is centred instead.
    const Case cases[] = {
        {"never closed", std::nullopt, two, centred},
        {"on the first screen", QPoint(100, 700), two, {100, 700}},
        {"on the second screen", QPoint(2500, 300), two, {2500, 300}},
        {"across both screens", QPoint(1700, 300), two, {1700, 300}},
        {"the second screen is gone", QPoint(2500, 300), {two[0]}, centred},
        {"mostly below the bottom", QPoint(100, 1000), two, centred},
        {"far off to the left", QPoint(-5000, 10), two, centred},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ChooseWindowPlace(c.saved, size, c.screens), c.expected);
    }
}

TEST(WindowPlace, PlaceAndSizeLiveInTheDesktopFileAndBadValuesReadAsNone)
{
    QTemporaryDir dir;
    // The mirelan folder does not exist yet in the new temporary directory, so the first write has
    // to create it.
    const QString file = dir.filePath(QStringLiteral("mirelan/desktop.ini"));
    DesktopSettings settings(file);
    EXPECT_FALSE(settings.WindowPlace());
    EXPECT_EQ(settings.ScalePercent(), 100);
    // A negative x is a valid place, for a window partly off the left edge, and must not be read
    // back as no place.
    settings.SetWindowPlace({-20, 300});
    settings.SetScalePercent(150);
    // Read through new objects, so that the values come from what was stored and not from a member
    // of the first one.
    EXPECT_EQ(DesktopSettings(file).WindowPlace(), QPoint(-20, 300));
    EXPECT_EQ(DesktopSettings(file).ScalePercent(), 150);

    // Hand-edited.
    QFile edited(file);
    ASSERT_TRUE(edited.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // 175 is a proper number but not a size on offer, so it falls back to 100 just as a value that
    // cannot be parsed would.
    edited.write("[window]\nplace=here\nscalePercent=175\n");
    edited.close();
    EXPECT_FALSE(DesktopSettings(file).WindowPlace());
    EXPECT_EQ(DesktopSettings(file).ScalePercent(), 100);
}

TEST(WindowPlace, SizeSettingBecomesQtsScaleFactor)
{
    QTemporaryDir dir;
    DesktopSettings settings(dir.filePath(QStringLiteral("desktop.ini")));
    // The variable belongs to the whole process, so its value is put back at the end. qgetenv
    // gives a null array when it is unset, which isNull tells apart from one set to an empty
    // string.
    const QByteArray before = qgetenv("QT_SCALE_FACTOR");
    struct Case {
        int percent;
        const char* userFactor;  // nullptr: none set
        const char* expected;
    };
    // The setting multiplies a factor the user already has: 200 % of 1.25 is 2.5. At 100 % with
    // none set, the variable stays unset instead of becoming "1".
    const Case cases[] = {{100, nullptr, nullptr}, {150, nullptr, "1.5"}, {200, nullptr, "2"}, {200, "1.25", "2.5"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.percent);
        // ApplyScaleSetting writes this same variable, so without a reset the result of one case
        // would be taken as the user's factor in the next.
        if (c.userFactor) qputenv("QT_SCALE_FACTOR", c.userFactor);
        else qunsetenv("QT_SCALE_FACTOR");
        settings.SetScalePercent(c.percent);
        ApplyScaleSetting(settings);
        EXPECT_EQ(qEnvironmentVariableIsSet("QT_SCALE_FACTOR"), c.expected != nullptr);
        if (c.expected) {
            EXPECT_EQ(qgetenv("QT_SCALE_FACTOR"), QByteArray(c.expected));
        }
    }
    if (before.isNull()) qunsetenv("QT_SCALE_FACTOR");
    else qputenv("QT_SCALE_FACTOR", before);
}

namespace {

// Gives the settings dialog a temporary data folder, a fixed date and fake prompts, without the
// task window that the other fixture starts.
class SettingsTest : public ::testing::Test {
protected:
    TempRoot tmp;
    FakeClock clock {Date {2026, 12, 13}};
    FakePrompts prompts;

    void SetUp() override { tmp.MakeDir("TODO"); }
};

}  // namespace

TEST_F(SettingsTest, SaysWhereAndWhenOldFilesGo)
{
    CSettingsDlg dlg(tmp.Root(), clock, prompts);
    const QString text = dlg.Explanation()->text();
    EXPECT_TRUE(text.contains(QString::fromStdString(tmp.Dir()) + QStringLiteral("/TODO"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("\\TODO\\")));
    EXPECT_TRUE(text.contains(QStringLiteral("次回の起動時に削除")));
    EXPECT_TRUE(text.contains(QStringLiteral("未完了のタスクがある日のファイルは残します")));
    // Every text lies inside the dialog and clear of the others.
    for (QWidget* w : dlg.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        EXPECT_TRUE(dlg.rect().contains(w->geometry())) << w->objectName().toStdString();
        if (w != dlg.Explanation()) {
            EXPECT_FALSE(w->geometry().intersects(dlg.Explanation()->geometry())) << w->objectName().toStdString();
        }
    }
}

TEST_F(SettingsTest, AVeryLongFolderIsShortenedInTheMiddleAndWhollyInTheTooltip)
{
    // Two folder names of 40 letters add 81 characters to the root's path, enough to force the
    // shortening.
    const std::string deep = tmp.Path(std::string(40, 'a') + "/" + std::string(40, 'b'));
    std::filesystem::create_directories(deep + "/TODO");
    CSettingsDlg dlg(DataRoot(deep), clock, prompts);
    EXPECT_TRUE(dlg.Explanation()->text().contains(QStringLiteral("…"))) << dlg.Explanation()->text().toStdString();
    EXPECT_TRUE(dlg.Explanation()->text().endsWith(QStringLiteral("/TODO")));
    EXPECT_EQ(dlg.Explanation()->toolTip(), QString::fromStdString(deep) + QStringLiteral("/TODO"));
    EXPECT_LE(dlg.width(), 640) << "the dialog does not grow with the path";
}

TEST_F(SettingsTest, SizeSettingIsKeptOutsideTheDataFolder)
{
    tmp.Write("TODO/todoini.txt", EncodeCp932(u"２年間"));
    {
        CSettingsDlg dlg(tmp.Root(), clock, prompts);
        ASSERT_EQ(dlg.SizeList()->count(), 3);
        EXPECT_EQ(dlg.SizeList()->currentText(), "100 %");
        // The third entry, 200 %. OnOK is what stores it; choosing it in the list is not enough,
        // as the Cancel step below shows.
        dlg.SizeList()->setCurrentIndex(2);
        dlg.OnOK();
    }
    // The default constructor opens the user's own desktop file, not one in the data folder.
    EXPECT_EQ(DesktopSettings().ScalePercent(), 200);
    EXPECT_EQ(tmp.Read("TODO/todoini.txt"), EncodeCp932(u"２年間")) << "the settings file holds the period alone";
    CSettingsDlg again(tmp.Root(), clock, prompts);
    EXPECT_EQ(again.SizeList()->currentText(), "200 %");
    again.SizeList()->setCurrentIndex(0);
    again.OnCancel();
    EXPECT_EQ(DesktopSettings().ScalePercent(), 200) << "Cancel changes nothing";
    // That file is not part of the temporary data folder, so the size is put back by hand for the
    // tests that run later.
    DesktopSettings().SetScalePercent(100);
}

TEST(SecondStart, AKnockBringsTheMinimisedWindowToTheFront)
{
    QTemporaryDir runtime;
    const QByteArray before = qgetenv("XDG_RUNTIME_DIR");
    // The door's name is made from this directory, so a temporary one keeps the test away from a
    // copy of the program that is really running.
    qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
    TempRoot data;
    const QString name = FrontDoorName(data.Dir());
    ASSERT_TRUE(name.startsWith(runtime.path())) << name.toStdString();
    // Two spellings of one path have to give the same name, or a second start could miss the
    // first.
    EXPECT_EQ(FrontDoorName(data.Dir() + "/."), name) << "one folder, one door";
    TempRoot other;
    EXPECT_NE(FrontDoorName(other.Dir()), name) << "another data folder, another door";
    // Asked before any door exists: a knock without an answer has to report failure, since that is
    // how a start learns that it is the first.
    EXPECT_FALSE(KnockFrontDoor(name, 200)) << "nobody runs";

    QWidget window;
    window.showMinimized();
    ASSERT_TRUE(window.isMinimized());
    {
        // A socket file left behind by a copy that was killed is taken over.
        QFile stale(name);
        // Opening for writing creates an ordinary empty file, and the end of the block closes it.
        // Open has to get past a name that is already taken.
        ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    }
    FrontDoor door(&window, name);
    QString error;
    ASSERT_TRUE(door.Open(&error)) << error.toStdString();
    int knocks = 0;
    QObject::connect(&door, &FrontDoor::Knocked, [&knocks] { ++knocks; });
    EXPECT_TRUE(KnockFrontDoor(name));
    // The signal arrives through the event loop, which qWaitFor keeps running. Once it is counted,
    // the window must already have been restored.
    EXPECT_TRUE(QTest::qWaitFor([&knocks] { return knocks == 1; }, 5000));
    EXPECT_FALSE(window.isMinimized());
    EXPECT_TRUE(window.isVisible());
    if (before.isNull()) qunsetenv("XDG_RUNTIME_DIR");
    else qputenv("XDG_RUNTIME_DIR", before);
}

namespace {

// What an input method sends: the text being composed, or the text it commits.
void Compose(QWidget* edit, const QString& preedit, const QString& commit = {})
{
    QInputMethodEvent event(preedit, {QInputMethodEvent::Attribute(QInputMethodEvent::Cursor, preedit.size(), 1)});
    if (!commit.isEmpty()) event.setCommitString(commit);
    QApplication::sendEvent(edit, &event);
}

}  // namespace

TEST_F(TaskDlgTest, TextComposedThroughAnInputMethodShowsInTheRowAndOnlyWhatIsCommittedIsSaved)
{
    StartWith({u"未first\t"});
    QTest::mouseClick(Text(1), Qt::LeftButton);
    // Taken after the click, so that the focus is already in the row and is not what makes the
    // later picture differ.
    const QImage empty = Text(1)->grab().toImage();
    // Composing: drawn in the row, in no text yet, nothing to save.
    Compose(Text(1), QStringLiteral("ぎゅうにゅう"));
    EXPECT_NE(Text(1)->grab().toImage(), empty) << "the composition is drawn in the row";
    EXPECT_EQ(Text(1)->text(), "");
    EXPECT_FALSE(dlg->List().EditPauseTimer().isActive());
    EXPECT_FALSE(dlg->SyncMayWriteNow()) << "a sync reading the list again would end the composition";
    // Part committed, the rest still composed: the pause saves the part.
    Compose(Text(1), QStringLiteral("かう"), QStringLiteral("牛乳を"));
    EXPECT_EQ(Text(1)->text(), QStringLiteral("牛乳を"));
    ASSERT_TRUE(dlg->List().EditPauseTimer().isActive());
    dlg->List().OnEditPause();
    // Only the committed part is written. かう is still being composed and belongs to no text yet.
    EXPECT_EQ(TodayFile(), DayRecord(u"未first\t") + DayRecord(u"未牛乳を\t"));
    // Losing the focus would end the composition, so a save in the middle of one must not move it.
    EXPECT_EQ(QApplication::focusWidget(), Text(1)) << "the save leaves the row as it is";
    // The rest committed: the edit holds all of it, and Enter saves it.
    Compose(Text(1), QString(), QStringLiteral("買う"));
    EXPECT_TRUE(dlg->SyncMayWriteNow() == false) << "typed and not yet saved";
    Key(Qt::Key_Return);
    EXPECT_EQ(TodayFile(), DayRecord(u"未first\t") + DayRecord(u"未牛乳を買う\t"));
    EXPECT_TRUE(dlg->SyncMayWriteNow());
}

TEST_F(TaskDlgTest, TheRefusalNoteStaysUnderItsRowSaysCp932AndGoesWithTheNextComposition)
{
    StartWith({u"未first\t"});
    QTest::mouseClick(Text(2), Qt::LeftButton);
    // One commit with a refused and an accepted character: the emoji is left out without taking 絵
    // with it.
    Compose(Text(2), QString(), QStringLiteral("😀絵"));
    EXPECT_EQ(Text(2)->text(), QStringLiteral("絵"));
    QApplication::processEvents();
    auto* note = dlg->findChild<QLabel*>(QStringLiteral("refusedNote"));
    ASSERT_NE(note, nullptr);
    ASSERT_TRUE(note->isVisible());
    // Saves a picture of the window when the variable names a folder. The result of the test does
    // not depend on it.
    if (const char* dir = std::getenv("MIRELAN_PICTURES")) dlg->grab().save(QString::fromLocal8Bit(dir) + "/window-refused-note.png");
    EXPECT_TRUE(note->text().contains(QStringLiteral("😀"))) << note->text().toStdString();
    EXPECT_TRUE(note->text().contains("CP932")) << note->text().toStdString();
    EXPECT_FALSE(note->text().contains("Shift_JIS"));
    EXPECT_FALSE(Text(2)->toolTip().contains("Shift_JIS")) << Text(2)->toolTip().toStdString();
    // Under the row and no wider: the calendar beside it and the rows two
    // and more below stay in sight.
    const QRect row = Text(2)->geometry();
    EXPECT_GE(note->geometry().top(), row.bottom());
    EXPECT_GE(note->geometry().left(), row.left());
    EXPECT_LE(note->geometry().right(), row.right());
    // Rows count from 0 here, so Text(4) is the fifth row. The note may cover the row directly
    // beneath its own and the one after, but no more.
    EXPECT_LE(note->geometry().bottom(), Text(4)->geometry().top()) << "row 5 stays visible";
    EXPECT_FALSE(note->geometry().intersects(dlg->Control(ctl::kRowRemark[2])->geometry()));
    // The next composition takes it away.
    Compose(Text(2), QStringLiteral("つぎ"));
    // Hiding happens within the event itself, so no events are processed first, whereas the note's
    // appearance is checked after processEvents.
    EXPECT_FALSE(note->isVisible());
    // So does the next key typed.
    Compose(Text(2), QString(), QStringLiteral("😀"));
    QApplication::processEvents();
    ASSERT_TRUE(note->isVisible());
    Type(Text(2), QStringLiteral("x"));
    EXPECT_FALSE(note->isVisible());
}
