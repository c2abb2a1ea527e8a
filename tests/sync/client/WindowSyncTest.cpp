// The window's own syncs against a real Radicale on 127.0.0.1: after start-up,
// after "再表示" and after "CLOSE", with another device changing the same
// collection meanwhile, and never over a row that is being typed into.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFontMetrics>
#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QTimer>
#include <QLabel>
#include <QLineEdit>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <csignal>
#include <set>

#include "FilesUnder.h"
#include "RadicaleServer.h"
#include "TaskDlgFixture.h"
#include "app/CommandServer.h"
#include "app/LoadedExchange.h"
#include "platform/CodePage.h"
#include "support/ScopedEnv.h"
#include "support/Spawn.h"
#include "sync/CalDavStore.h"
#include "sync/SyncAccount.h"
#include "ui/CSyncDlg.h"
#include "ui/WindowSync.h"

namespace mirelan::test {
namespace {

std::string Todo(const std::string& uid, const std::string& summary, const std::string& due)
{
    return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//other device//EN\r\nBEGIN:VTODO\r\nUID:" + uid +
           "\r\nDTSTAMP:20261213T000000Z\r\nDUE;VALUE=DATE:" + due + "\r\nSUMMARY:" + summary +
           "\r\nSTATUS:NEEDS-ACTION\r\nEND:VTODO\r\nEND:VCALENDAR\r\n";
}

class WindowSyncTest : public TaskDlgTest {
protected:
    LoadedExchange exchange;
    RadicaleServer server;
    TempRoot home;
    ScopedEnv env {{"XDG_CONFIG_HOME", home.Path("config")}, {"XDG_STATE_HOME", home.Path("state")}};
    sync::CalDavAccount device;

    void SetUp() override
    {
        ASSERT_TRUE(server.Started());
        device.url = server.Url("/alice/tasks/");
        device.user = "alice";
        device.password = kRadicalePassword;
        sync::SyncAccount account;
        account.url = device.url;
        account.user = "alice";
        account.passwordFrom = sync::PasswordSource::Command;
        account.passwordCommand = std::string("echo ") + kRadicalePassword;
        std::string error;
        ASSERT_TRUE(sync::WriteAccount(sync::AccountFilePath(sync::AccountKey(tmp.Dir())), account, &error)) << error;
    }

    void DeviceAdds(const std::string& uid, const std::string& summary)
    {
        sync::CalDavStore store(device);
        const auto made = store.Put(store.HrefFor(uid), Todo(uid, summary, "20261213"), "");
        ASSERT_EQ(made.status, sync::WriteStatus::Done) << made.error;
    }

    // Every to-do the other device sees, as "SUMMARY STATUS" lines.
    std::vector<std::string> DeviceSees()
    {
        sync::CalDavStore store(device);
        std::string error;
        auto all = store.List("", &error);
        EXPECT_TRUE(all) << error;
        std::vector<std::string> hrefs;
        for (const auto& entry : all->changed) hrefs.push_back(entry.href);
        auto items = store.Fetch(hrefs, &error);
        EXPECT_TRUE(items) << error;
        std::vector<std::string> seen;
        for (const auto& item : *items) {
            auto field = [&item](const std::string& name) {
                const size_t at = item.ics.find("\n" + name + ":");
                if (at == std::string::npos) return std::string();
                const size_t from = at + name.size() + 2;
                return item.ics.substr(from, item.ics.find_first_of("\r\n", from) - from);
            };
            seen.push_back(field("SUMMARY") + " " + field("STATUS"));
        }
        std::sort(seen.begin(), seen.end());
        return seen;
    }

    // The rows' texts down to the last that holds one.
    std::vector<QString> ShownTexts() const
    {
        std::vector<QString> texts = RowTexts();
        while (!texts.empty() && texts.back().isEmpty()) texts.pop_back();
        return texts;
    }

    static void WaitFor(WindowSync& sync, int completed)
    {
        for (int i = 0; i < 400 && sync.Completed() < completed; ++i) QTest::qWait(50);
        ASSERT_GE(sync.Completed(), completed) << "the sync did not end";
        ASSERT_TRUE(sync.LastOk()) << sync.LastError().toStdString();
    }
};

TEST_F(WindowSyncTest, StartRedisplayAndCloseEachSyncBothWays)
{
    DeviceAdds("call@device", "Call the plumber");
    StartWith({u"未牛乳を買う"});
    WindowSync sync(*dlg, tmp.Root(), clock, prompts, exchange);
    ASSERT_TRUE(sync.Enabled());
    dlg->SetAfterRedisplay([&sync] { sync.SyncSoon(); });
    sync.Begin();
    WaitFor(sync, 1);
    // The shown list took the server's task in, and the server took ours.
    EXPECT_EQ(ShownTexts(), (std::vector<QString> {"牛乳を買う", "Call the plumber"}));
    EXPECT_EQ(DeviceSees(), (std::vector<std::string> {"Call the plumber NEEDS-ACTION", "牛乳を買う NEEDS-ACTION"}));

    DeviceAdds("dentist@device", "Dentist");
    dlg->Commands().OnRedisplay();
    WaitFor(sync, 2);
    EXPECT_EQ(ShownTexts(), (std::vector<QString> {"牛乳を買う", "Call the plumber", "Dentist"}));

    // A tick saves at once; "CLOSE" saves, and the last sync carries it up.
    Check(0)->click();
    dlg->OnCloseButton();
    EXPECT_TRUE(sync.FinishAfterClose(10000));
    EXPECT_EQ(DeviceSees(), (std::vector<std::string> {"Call the plumber NEEDS-ACTION", "Dentist NEEDS-ACTION",
                                                        "牛乳を買う COMPLETED"}));
}

TEST_F(WindowSyncTest, ARowBeingTypedIntoIsLeftAloneAndMergedAfterItsSave)
{
    StartWith({u"未牛乳を買う"});
    WindowSync sync(*dlg, tmp.Root(), clock, prompts, exchange);
    sync.SyncSoon();
    WaitFor(sync, 1);

    Text(1)->setFocus();
    Type(Text(1), QStringLiteral("パンも"));
    DeviceAdds("call@device", "Call the plumber");
    sync.SyncSoon();
    WaitFor(sync, 2);
    // Nothing was written under the typing: the row still holds it, unsaved.
    EXPECT_EQ(Text(1)->text(), QStringLiteral("パンも"));
    EXPECT_EQ(ShownTexts(), (std::vector<QString> {"牛乳を買う", "パンも"}));

    // Once the row is saved, the next sync brings the server's task beside it.
    dlg->List().FinishEdit();
    sync.SyncSoon();
    WaitFor(sync, 3);
    EXPECT_EQ(ShownTexts(), (std::vector<QString> {"牛乳を買う", "パンも", "Call the plumber"}));
    EXPECT_EQ(DeviceSees(), (std::vector<std::string> {"Call the plumber NEEDS-ACTION", "パンも NEEDS-ACTION",
                                                        "牛乳を買う NEEDS-ACTION"}));
    EXPECT_TRUE(sync.FinishAfterClose(10000));
}

TEST_F(WindowSyncTest, EveryTenMinutesASyncRunsButNeverWhileARowIsBeingTypedInto)
{
    StartWith({u"未牛乳を買う"});
    WindowSync sync(*dlg, tmp.Root(), clock, prompts, exchange);
    sync.Begin();
    WaitFor(sync, 1);
    ASSERT_TRUE(sync.Period().isActive());
    EXPECT_EQ(sync.Period().interval(), 10 * 60 * 1000);
    // Ten minutes made a tenth of a second: the ticks alone bring the
    // server's task in.
    sync.Period().setInterval(100);
    DeviceAdds("call@device", "Call the plumber");
    WaitFor(sync, 2);
    EXPECT_EQ(ShownTexts(), (std::vector<QString> {"牛乳を買う", "Call the plumber"}));

    // Typing into a row: the ticks go by without a sync. The typing goes on
    // within the two seconds after which the row would save itself.
    Text(2)->setFocus();
    Type(Text(2), QStringLiteral("パン"));
    for (int i = 0; i < 100 && sync.Running(); ++i) QTest::qWait(50);
    ASSERT_FALSE(sync.Running());
    const int completed = sync.Completed();
    DeviceAdds("dentist@device", "Dentist");
    QTest::qWait(600);
    Type(Text(2), QStringLiteral("も"));
    QTest::qWait(600);
    EXPECT_EQ(sync.Completed(), completed) << "a sync ran under the typing";
    EXPECT_EQ(Text(2)->text(), QStringLiteral("パンも"));

    // The row saved, the next tick syncs again.
    dlg->List().FinishEdit();
    WaitFor(sync, completed + 1);
    EXPECT_EQ(ShownTexts(), (std::vector<QString> {"牛乳を買う", "Call the plumber", "パンも", "Dentist"}));
    EXPECT_TRUE(sync.FinishAfterClose(10000));
}

TEST_F(WindowSyncTest, TheLastSyncAfterCloseIsAbandonedWithinTenSecondsWhenTheServerHangs)
{
    // A server that takes connections and never answers: a socket that
    // listens and accepts nothing (the kernel completes the handshake).
    const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(listener, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(listener, 16), 0);
    ASSERT_EQ(::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length), 0);
    sync::SyncAccount account;
    account.url = "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/alice/tasks/";
    account.user = "alice";
    account.passwordFrom = sync::PasswordSource::Command;
    account.passwordCommand = std::string("echo ") + kRadicalePassword;
    std::string error;
    ASSERT_TRUE(sync::WriteAccount(sync::AccountFilePath(sync::AccountKey(tmp.Dir())), account, &error)) << error;

    StartWith({u"未牛乳を買う"});
    {
        WindowSync sync(*dlg, tmp.Root(), clock, prompts, exchange);
        sync.SyncSoon();
        // The sync has reached the server, which keeps it waiting.
        pollfd connected {listener, POLLIN, 0};
        ASSERT_EQ(::poll(&connected, 1, 30000), 1) << "no sync came";
        dlg->OnCloseButton();
        QElapsedTimer took;
        took.start();
        EXPECT_FALSE(sync.FinishAfterClose(WindowSync::kCloseLimitMs)) << "a sync that hangs cannot have finished";
        EXPECT_LE(took.elapsed(), WindowSync::kCloseLimitMs + 1000);
        // What the user saw last is in the file all the same.
        EXPECT_NE(tmp.Read(kTodayFile).find(EncodeCp932(u"牛乳を買う")), std::string::npos);
        // The connections refused from here on: the abandoned sync ends (the
        // program would have ended without it).
        ::close(listener);
        for (int i = 0; i < 600 && sync.Running(); ++i) QTest::qWait(50);
        EXPECT_FALSE(sync.Running());
        QTest::qWait(50);
    }
}

// A first sync of many tasks says how far it has come where the window says
// the sync's state, while the window goes on answering, and the note goes
// when the sync is done.
TEST_F(WindowSyncTest, AFirstSyncOfManyTasksShowsItsProgressQuietly)
{
    for (int day = 14; day < 24; ++day) {
        std::string bytes;
        for (int n = 0; n < 10; ++n) bytes += "202612" + std::to_string(day) + EncodeCp932(u"未") + "task " + std::to_string(n) + "\n";
        tmp.Write("TODO/todov202612" + std::to_string(day) + ".txt", bytes);
    }
    StartWith({u"未牛乳を買う"});
    WindowSync sync(*dlg, tmp.Root(), clock, prompts, exchange);
    const auto* status = qobject_cast<QLabel*>(Widget(ctl::kStatus));
    std::set<QString> notes;
    sync.SyncSoon();
    for (int i = 0; i < 2000 && sync.Completed() < 1; ++i) {
        QTest::qWait(10);
        if (!status->text().isEmpty()) notes.insert(status->text());
    }
    WaitFor(sync, 1);
    EXPECT_FALSE(notes.empty()) << "no progress was shown";
    for (const QString& note : notes) EXPECT_TRUE(note.startsWith(QStringLiteral("同期中 "))) << note.toStdString();
    EXPECT_EQ(status->text(), QString());
    EXPECT_EQ(prompts.asked.size(), 0u) << "no box for a sync under way";
    EXPECT_TRUE(sync.FinishAfterClose(10000));
}

TEST_F(WindowSyncTest, AFailureIsSaidOnceQuietlyAndASuccessClearsIt)
{
    StartWith({u"未牛乳を買う"});
    // A wrong password: the server refuses every sync.
    const std::string given = "Wr0ng-Pw-0417";
    sync::SyncAccount account;
    account.url = device.url;
    account.user = "alice";
    account.passwordFrom = sync::PasswordSource::Command;
    account.passwordCommand = "echo " + given;
    std::string error;
    ASSERT_TRUE(sync::WriteAccount(sync::AccountFilePath(sync::AccountKey(tmp.Dir())), account, &error)) << error;
    WindowSync sync(*dlg, tmp.Root(), clock, prompts, exchange);
    for (int round = 1; round <= 2; ++round) {
        sync.SyncSoon();
        for (int i = 0; i < 400 && sync.Completed() < round; ++i) QTest::qWait(50);
        ASSERT_EQ(sync.Completed(), round);
        EXPECT_FALSE(sync.LastOk());
    }
    const auto* status = qobject_cast<QLabel*>(Widget(ctl::kStatus));
    EXPECT_EQ(status->text(), QStringLiteral("同期できません"));
    EXPECT_EQ(prompts.asked.size(), 0u) << "no box for a failed sync";
    // The reason names the refusal, and never the password that was given.
    const std::string reason = status->toolTip().toStdString();
    // The window speaks Japanese: "（401）" with its full-width brackets.
    EXPECT_NE(reason.find("（401）"), std::string::npos) << reason;
    EXPECT_NE(reason.find("alice"), std::string::npos) << reason;
    for (const std::string& shown : {reason, status->text().toStdString(), sync.LastError().toStdString()})
        EXPECT_EQ(shown.find(given), std::string::npos) << shown;

    account.passwordCommand = std::string("echo ") + kRadicalePassword;
    ASSERT_TRUE(sync::WriteAccount(sync::AccountFilePath(sync::AccountKey(tmp.Dir())), account, &error)) << error;
    sync.SyncSoon();
    WaitFor(sync, 3);
    EXPECT_EQ(status->text(), QString());
    EXPECT_EQ(DeviceSees(), (std::vector<std::string> {"牛乳を買う NEEDS-ACTION"}));
    EXPECT_TRUE(sync.FinishAfterClose(10000));
}

TEST_F(WindowSyncTest, AFailuresReasonAndTheLastGoodSyncAreReachedByKeyboardAndReaderInJapanese)
{
    StartWith({u"未牛乳を買う"});
    auto account = [&](const std::string& url) {
        sync::SyncAccount a;
        a.url = url;
        a.user = "alice";
        a.passwordFrom = sync::PasswordSource::Command;
        a.passwordCommand = std::string("echo ") + kRadicalePassword;
        std::string error;
        ASSERT_TRUE(sync::WriteAccount(sync::AccountFilePath(sync::AccountKey(tmp.Dir())), a, &error)) << error;
    };
    // Nothing listens on port 1: the connection is refused.
    const std::string refused = "http://127.0.0.1:1/alice/tasks/";
    account(refused);
    WindowSync sync(*dlg, tmp.Root(), clock, prompts, exchange);
    auto failOnce = [&] {
        const int before = sync.Completed();
        sync.SyncSoon();
        for (int i = 0; i < 400 && sync.Completed() == before; ++i) QTest::qWait(50);
        ASSERT_GT(sync.Completed(), before);
        EXPECT_FALSE(sync.LastOk());
    };
    auto* status = qobject_cast<QLabel*>(Widget(ctl::kStatus));
    EXPECT_EQ(status->focusPolicy(), Qt::NoFocus) << "nothing to tell yet";
    failOnce();
    EXPECT_EQ(status->text(), QStringLiteral("同期できません"));
    // Tab reaches the note; a screen reader hears the whole of it.
    EXPECT_TRUE(status->focusPolicy() & Qt::TabFocus);
    QAccessibleInterface* reader = QAccessible::queryAccessibleInterface(status);
    const QString heard = reader->text(QAccessible::Name) + "\n" + reader->text(QAccessible::Description);
    EXPECT_TRUE(heard.contains(QStringLiteral("接続を拒否"))) << heard.toStdString();
    EXPECT_FALSE(heard.contains("refused")) << "no English under the window's Japanese: " << heard.toStdString();
    EXPECT_TRUE(heard.contains(QStringLiteral("まだ一度も同期できていません"))) << heard.toStdString();
    // Enter on it shows the same in a box.
    status->setFocus();
    QTest::keyClick(status, Qt::Key_Return);
    ASSERT_EQ(prompts.asked.size(), 1u);
    EXPECT_EQ(prompts.asked[0].text, reader->text(QAccessible::Description));

    // A sync that goes through clears the note; the next failure says when
    // the last one went through.
    QWidget* redisplay = Widget(ctl::kRedisplay);
    QAccessibleInterface* redisplayReader = QAccessible::queryAccessibleInterface(redisplay);
    EXPECT_FALSE(redisplayReader->text(QAccessible::Description).contains(QStringLiteral("同期できた")))
        << "no sync has gone through yet";
    account(device.url);
    sync.SyncSoon();
    WaitFor(sync, 2);
    EXPECT_EQ(status->text(), QString());
    EXPECT_EQ(status->focusPolicy(), Qt::NoFocus);
    // With no note up, "再表示", which Tab reaches, tells when the sync went
    // through, to a reader and in its tooltip beside its key.
    EXPECT_TRUE(redisplay->focusPolicy() & Qt::TabFocus);
    for (const QString& said : {redisplayReader->text(QAccessible::Description), redisplay->toolTip()})
        EXPECT_TRUE(said.contains(QStringLiteral("最後に同期できたのは"))) << said.toStdString();
    EXPECT_TRUE(redisplay->toolTip().contains("F5")) << redisplay->toolTip().toStdString();
    account(refused);
    failOnce();
    EXPECT_TRUE(reader->text(QAccessible::Description).contains(QStringLiteral("最後に同期できたのは")))
        << reader->text(QAccessible::Description).toStdString();
    EXPECT_TRUE(redisplayReader->text(QAccessible::Description).contains(QStringLiteral("最後に同期できたのは")));
    EXPECT_TRUE(sync.FinishAfterClose(10000));
}


// An exchange that says a secret store answered for every sync given a
// password, and keeps what it is handed, for the offer to keep it.
class StoreThatAnswers final : public WindowExchange {
public:
    LoadedExchange real;
    std::vector<std::string> kept;
    bool HasSyncAccount(const DataRoot& root, std::string* error) override { return real.HasSyncAccount(root, error); }
    void Sync(const DataRoot& root, const Clock& clock, const std::string& password, WindowSyncHost& host,
              WindowSyncOutcome& outcome) override
    {
        real.Sync(root, clock, password, host, outcome);
        if (!password.empty()) outcome.storeAnswers = true;
    }
    bool KeepPassword(const DataRoot&, const std::string& password, std::string*) override
    {
        kept.push_back(password);
        return true;
    }
    bool ReadAccount(const DataRoot& root, WindowAccountForm& form) override { return real.ReadAccount(root, form); }
    void CheckAccount(const WindowAccountForm& form, WindowAccountCheck& check) override { real.CheckAccount(form, check); }
    bool SaveAccount(const DataRoot& root, const WindowAccountForm& form, std::string* notes, std::string* error) override
    {
        return real.SaveAccount(root, form, notes, error);
    }
    bool ForgetAccount(const DataRoot& root, std::string* error) override { return real.ForgetAccount(root, error); }
    bool ReadyToImport(std::string* reason) override { return real.ReadyToImport(reason); }
    void Import(const DataRoot& root, const Clock& clock, const std::string& file, bool dryRun,
                WindowImportOutcome& outcome) override
    {
        real.Import(root, clock, file, dryRun, outcome);
    }
};

// With no secret store on the desktop: the account that `--setup` left
// asking each time, and one whose store has gone, both get their password
// from a box in the window, once a session.
class WindowPasswordTest : public WindowSyncTest, public ::testing::WithParamInterface<sync::PasswordSource> {
protected:
    TempRoot runtime;
    // No session bus to find a store on.
    ScopedEnv noBus {{"DBUS_SESSION_BUS_ADDRESS", std::nullopt}, {"XDG_RUNTIME_DIR", runtime.Dir()}};
    int boxes = 0;
    bool echoHidden = true;

    void UseAccountWithout(sync::PasswordSource source)
    {
        sync::SyncAccount account;
        account.url = device.url;
        account.user = "alice";
        account.passwordFrom = source;
        std::string error;
        ASSERT_TRUE(sync::WriteAccount(sync::AccountFilePath(sync::AccountKey(tmp.Dir())), account, &error)) << error;
    }

    // The user's part in the box: types `password` and presses OK, or
    // cancels when it is empty.
    void BoxAnswers(const std::string& password)
    {
        prompts.onDialog = [this, password](QDialog& box) {
            EXPECT_EQ(box.objectName(), QStringLiteral("SyncPasswordBox"));
            ++boxes;
            auto* field = box.findChild<QLineEdit*>(QStringLiteral("password"));
            EXPECT_NE(field, nullptr);
            if (!field) return int(QDialog::Rejected);
            echoHidden = echoHidden && field->echoMode() == QLineEdit::Password;
            EXPECT_TRUE(box.findChild<QLabel*>()->text().contains("alice"));
            if (password.empty()) return int(QDialog::Rejected);
            field->setText(QString::fromStdString(password));
            return int(QDialog::Accepted);
        };
    }

    static void WaitForEnd(WindowSync& sync, int completed)
    {
        for (int i = 0; i < 400 && sync.Completed() < completed; ++i) QTest::qWait(50);
        ASSERT_GE(sync.Completed(), completed) << "the sync did not end";
    }
};

TEST_P(WindowPasswordTest, TheBoxAsksOnceAndTheSessionsSyncsThenWork)
{
    UseAccountWithout(GetParam());
    DeviceAdds("call@device", "Call the plumber");
    StartWith({u"未牛乳を買う"});
    BoxAnswers(kRadicalePassword);
    WindowSync sync(*dlg, tmp.Root(), clock, prompts, exchange);
    ASSERT_TRUE(sync.Enabled());
    sync.Begin();
    WaitFor(sync, 1);
    EXPECT_EQ(boxes, 1);
    EXPECT_TRUE(echoHidden) << "the password was shown as it was typed";
    EXPECT_EQ(ShownTexts(), (std::vector<QString> {"牛乳を買う", "Call the plumber"}));
    EXPECT_EQ(DeviceSees(), (std::vector<std::string> {"Call the plumber NEEDS-ACTION", "牛乳を買う NEEDS-ACTION"}));

    // The ten-minute syncs, made quick, and "再表示" all use the password
    // kept for the session: no second box.
    sync.Period().setInterval(100);
    DeviceAdds("dentist@device", "Dentist");
    WaitFor(sync, 3);
    dlg->Commands().OnRedisplay();
    sync.SyncSoon();
    WaitFor(sync, 4);
    EXPECT_EQ(boxes, 1);
    EXPECT_EQ(ShownTexts(), (std::vector<QString> {"牛乳を買う", "Call the plumber", "Dentist"}));
    // No store answered: nothing was offered.
    EXPECT_EQ(prompts.asked.size(), 0u);
    // The password was written nowhere: not in the account file nor the sync's state.
    for (const std::string& folder : {home.Path("config"), home.Path("state"), tmp.Dir()})
        EXPECT_EQ(AllBytesUnder(folder).find(kRadicalePassword), std::string::npos) << "the password in the clear under " << folder;
    EXPECT_TRUE(sync.FinishAfterClose(10000));
}

TEST_P(WindowPasswordTest, ACancelledBoxIsNotAskedAgainAndTheLineSaysWhy)
{
    UseAccountWithout(GetParam());
    StartWith({u"未牛乳を買う"});
    BoxAnswers("");
    WindowSync sync(*dlg, tmp.Root(), clock, prompts, exchange);
    sync.Begin();
    WaitForEnd(sync, 1);
    EXPECT_FALSE(sync.LastOk());
    EXPECT_TRUE(sync.PasswordDeclined());
    // No sync of its own every ten minutes after that.
    EXPECT_FALSE(sync.Period().isActive());
    const auto* status = qobject_cast<QLabel*>(Widget(ctl::kStatus));
    EXPECT_EQ(status->text(), QStringLiteral("同期できません"));
    EXPECT_TRUE(status->toolTip().contains(QStringLiteral("パスワードの入力が取り消された"))) << status->toolTip().toStdString();
    // A sync asked for does run, and asks nothing.
    sync.SyncSoon();
    WaitForEnd(sync, 2);
    EXPECT_EQ(boxes, 1);
    EXPECT_FALSE(sync.LastOk());
    EXPECT_TRUE(sync.FinishAfterClose(10000));
}

TEST_P(WindowPasswordTest, AWrongPasswordsReasonIsShownNeverThePasswordAndOnlyTheUserAsksAgain)
{
    UseAccountWithout(GetParam());
    StartWith({u"未牛乳を買う"});
    const std::string given = "Wr0ng-Pw-0417";
    BoxAnswers(given);
    WindowSync sync(*dlg, tmp.Root(), clock, prompts, exchange);
    sync.Begin();
    WaitForEnd(sync, 1);
    EXPECT_FALSE(sync.LastOk());
    EXPECT_EQ(boxes, 1);
    // No refused login every ten minutes: a server could lock the account.
    EXPECT_FALSE(sync.Period().isActive());
    auto* status = qobject_cast<QLabel*>(Widget(ctl::kStatus));
    QAccessibleInterface* reader = QAccessible::queryAccessibleInterface(status);
    const QString heard = reader->text(QAccessible::Name) + "\n" + reader->text(QAccessible::Description);
    EXPECT_TRUE(heard.contains(QStringLiteral("（401）"))) << heard.toStdString();
    EXPECT_TRUE(heard.contains(QStringLiteral("「再表示」でもう一度尋ねます"))) << heard.toStdString();
    for (const QString& shown : {heard, status->toolTip(), status->text(), sync.LastError()})
        EXPECT_FALSE(shown.contains(QString::fromStdString(given))) << shown.toStdString();

    // "再表示" asks once more; the right password then syncs, and the
    // ten-minute syncs come back.
    BoxAnswers(kRadicalePassword);
    dlg->SetAfterRedisplay([&sync] { sync.SyncSoon(); });
    dlg->Commands().OnRedisplay();
    WaitFor(sync, 2);
    EXPECT_EQ(boxes, 2) << "asked once more, and only once";
    EXPECT_TRUE(sync.Period().isActive());
    EXPECT_EQ(status->text(), QString());
    EXPECT_TRUE(sync.FinishAfterClose(10000));
}

INSTANTIATE_TEST_SUITE_P(NoStore, WindowPasswordTest,
                         ::testing::Values(sync::PasswordSource::Ask, sync::PasswordSource::Store),
                         [](const auto& info) { return info.param == sync::PasswordSource::Ask ? "AskedEachTime" : "StoreGone"; });

// Once a sync has gone through with the password from the box, a store that
// answers is offered it, once; it is handed the password itself.
TEST_F(WindowSyncTest, APasswordThatWorkedIsOfferedToTheStoreOnce)
{
    TempRoot runtime;
    ScopedEnv noBus {{"DBUS_SESSION_BUS_ADDRESS", std::nullopt}, {"XDG_RUNTIME_DIR", runtime.Dir()}};
    sync::SyncAccount account;
    account.url = device.url;
    account.user = "alice";
    account.passwordFrom = sync::PasswordSource::Ask;
    std::string error;
    ASSERT_TRUE(sync::WriteAccount(sync::AccountFilePath(sync::AccountKey(tmp.Dir())), account, &error)) << error;
    StartWith({u"未牛乳を買う"});
    prompts.onDialog = [](QDialog& box) {
        box.findChild<QLineEdit*>(QStringLiteral("password"))->setText(kRadicalePassword);
        return int(QDialog::Accepted);
    };
    StoreThatAnswers store;
    WindowSync sync(*dlg, tmp.Root(), clock, prompts, store);
    sync.SyncSoon();
    WaitFor(sync, 1);
    sync.SyncSoon();
    WaitFor(sync, 2);
    ASSERT_EQ(prompts.asked.size(), 1u) << "offered more than once";
    EXPECT_EQ(prompts.asked[0].buttons, PromptButtons::YesNo);
    EXPECT_EQ(store.kept, (std::vector<std::string> {kRadicalePassword}));
    EXPECT_TRUE(sync.FinishAfterClose(10000));
}

// A real secret store on a session bus of this test's own: the password
// given in the box goes into it on the user's word, the account takes it
// from there, and the next session asks nothing.
TEST_F(WindowSyncTest, APasswordKeptFromTheBoxServesTheNextSessionFromARealStore)
{
    TempRoot bus;
    const std::string address = "unix:path=" + bus.Path("bus");
    const pid_t daemon = Spawn({"/usr/bin/dbus-daemon", "--session", "--nofork", "--nopidfile", "--address=" + address},
                               bus.Path("daemon.out"), bus.Path("daemon.err"));
    ASSERT_GT(daemon, 0);
    for (int i = 0; i < 200 && ::access(bus.Path("bus").c_str(), F_OK) != 0; ++i) QTest::qWait(25);
    ScopedEnv onBus {{"DBUS_SESSION_BUS_ADDRESS", address}, {"XDG_RUNTIME_DIR", bus.Dir()},
                     {"XDG_DATA_HOME", home.Path("data")}};
    const pid_t keyring = Spawn({"/bin/sh", "-c",
                                 "printf keyring-password | exec gnome-keyring-daemon --foreground --unlock --components=secrets"},
                                bus.Path("keyring.out"), bus.Path("keyring.err"));
    ASSERT_GT(keyring, 0);
    // The store is there once its name has an owner.
    bool owned = false;
    for (int i = 0; i < 100 && !owned; ++i) {
        const Outcome asked = RunCaptured({"/usr/bin/dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.DBus", "/",
                                           "org.freedesktop.DBus.NameHasOwner", "string:org.freedesktop.secrets"},
                                          bus.Dir());
        owned = asked.out.find("boolean true") != std::string::npos;
        if (!owned) QTest::qWait(100);
    }
    ASSERT_TRUE(owned) << "gnome-keyring-daemon did not start";

    const std::string file = sync::AccountFilePath(sync::AccountKey(tmp.Dir()));
    sync::SyncAccount account;
    account.url = device.url;
    account.user = "alice";
    account.passwordFrom = sync::PasswordSource::Ask;
    std::string error;
    ASSERT_TRUE(sync::WriteAccount(file, account, &error)) << error;
    StartWith({u"未牛乳を買う"});
    int boxes = 0;
    prompts.onDialog = [&boxes](QDialog& box) {
        ++boxes;
        box.findChild<QLineEdit*>(QStringLiteral("password"))->setText(kRadicalePassword);
        return int(QDialog::Accepted);
    };
    {
        WindowSync sync(*dlg, tmp.Root(), clock, prompts, exchange);
        sync.SyncSoon();
        WaitFor(sync, 1);
        EXPECT_EQ(boxes, 1);
        // "はい" to the offer.
        ASSERT_EQ(prompts.asked.size(), 1u);
        EXPECT_EQ(prompts.asked[0].buttons, PromptButtons::YesNo);
        EXPECT_TRUE(sync.FinishAfterClose(10000));
    }
    const Outcome kept = RunCaptured({"/usr/bin/secret-tool", "lookup", "account", sync::AccountKey(tmp.Dir())}, bus.Dir());
    EXPECT_EQ(kept.out, kRadicalePassword);
    bool missing = false;
    const auto after = sync::ReadAccount(file, &missing, &error);
    ASSERT_TRUE(after) << error;
    EXPECT_EQ(after->passwordFrom, sync::PasswordSource::Store);
    EXPECT_EQ(AllBytesUnder(home.Path("config")).find(kRadicalePassword), std::string::npos);

    // The next session: the store gives it, no box, no offer.
    DeviceAdds("call@device", "Call the plumber");
    {
        WindowSync sync(*dlg, tmp.Root(), clock, prompts, exchange);
        sync.SyncSoon();
        WaitFor(sync, 1);
        EXPECT_EQ(boxes, 1);
        EXPECT_EQ(prompts.asked.size(), 1u);
        EXPECT_TRUE(sync.FinishAfterClose(10000));
    }
    EXPECT_EQ(ShownTexts(), (std::vector<QString> {"牛乳を買う", "Call the plumber"}));
    for (const pid_t pid : {keyring, daemon}) {
        ::kill(pid, SIGTERM);
        mirelan::test::WaitFor(pid, std::chrono::seconds(10));
    }
}

// "同期の設定", played as a user would, against Radicale, with no secret
// store on the desktop.
class SyncSetupTest : public WindowSyncTest {
protected:
    TempRoot runtime;
    ScopedEnv noBus {{"DBUS_SESSION_BUS_ADDRESS", std::nullopt}, {"XDG_RUNTIME_DIR", runtime.Dir()}};
    std::string file;

    void SetUp() override
    {
        WindowSyncTest::SetUp();
        file = sync::AccountFilePath(sync::AccountKey(tmp.Dir()));
    }

    static void Settle(CSyncDlg& setup)
    {
        for (int i = 0; i < 1200 && setup.Busy(); ++i) QTest::qWait(25);
        ASSERT_FALSE(setup.Busy()) << "the server's answer never came";
    }

    // Types the form and presses "接続を確かめて保存".
    static void SaveWith(CSyncDlg& setup, const std::string& url, const std::string& password)
    {
        setup.Address()->setText(QString::fromStdString(url));
        setup.User()->setText("alice");
        setup.Password()->setText(QString::fromStdString(password));
        QTest::mouseClick(setup.SaveButton(), Qt::LeftButton);
        Settle(setup);
    }
};

TEST_F(SyncSetupTest, TheListsAtACalendarHomeAreFoundOneIsChosenTriedKeptAndSynced)
{
    std::string error;
    ASSERT_TRUE(sync::RemoveTree(file, &error)) << error;
    StartWith({u"未牛乳を買う"});
    WindowSync sync(*dlg, tmp.Root(), clock, prompts, exchange);
    ASSERT_FALSE(sync.Enabled());
    bool windowAnswered = false;
    prompts.onDialog = [&](QDialog& box) {
        auto* setup = qobject_cast<CSyncDlg*>(&box);
        EXPECT_NE(setup, nullptr) << box.objectName().toStdString();
        if (!setup) return int(QDialog::Rejected);
        EXPECT_FALSE(setup->ForgetButton()->isEnabled()) << "no account to forget yet";
        EXPECT_EQ(setup->Password()->echoMode(), QLineEdit::Password);
        setup->Address()->setText(QString::fromStdString(server.Url("/alice/")));
        setup->User()->setText("alice");
        setup->Password()->setText(kRadicalePassword);
        QTest::mouseClick(setup->FindButton(), Qt::LeftButton);
        // The click is back before the server has answered, and the window
        // goes on with its events meanwhile.
        EXPECT_TRUE(setup->Busy());
        QTimer::singleShot(0, [&windowAnswered] { windowAnswered = true; });
        Settle(*setup);
        EXPECT_TRUE(windowAnswered);
        const int found = setup->Lists()->findData(QString::fromStdString(server.Url("/alice/tasks/")));
        EXPECT_GE(found, 0) << setup->State()->text().toStdString();
        setup->Lists()->setCurrentIndex(found);
        // The dialog as the README shows it, its Japanese in a font that has it.
        EXPECT_TRUE(QFontMetrics(setup->font()).inFont(QChar(u'同')));
        setup->show();
        QApplication::processEvents();
        if (const QByteArray dir = qgetenv("MIRELAN_PICTURE_DIR"); !dir.isEmpty())
            setup->grab().save(QDir(QString::fromLocal8Bit(dir)).filePath("sync-dialog.png"), "PNG");
        QTest::mouseClick(setup->SaveButton(), Qt::LeftButton);
        Settle(*setup);
        EXPECT_TRUE(setup->State()->text().contains(QStringLiteral("保存しました"))) << setup->State()->text().toStdString();
        EXPECT_FALSE(setup->State()->text().contains(kRadicalePassword));
        return int(QDialog::Accepted);
    };
    sync.OpenSetup(dlg.get());
    ASSERT_TRUE(sync.Enabled());
    WaitFor(sync, 1);
    EXPECT_EQ(DeviceSees(), (std::vector<std::string> {"牛乳を買う NEEDS-ACTION"}));
    // The terminal's account file: the list chosen, and, with no store to
    // keep the password, one that asks for it (this session has it).
    bool missing = false;
    const auto account = sync::ReadAccount(file, &missing, &error);
    ASSERT_TRUE(account) << error;
    EXPECT_EQ(account->url, server.Url("/alice/tasks/"));
    EXPECT_EQ(account->user, "alice");
    EXPECT_EQ(account->passwordFrom, sync::PasswordSource::Ask);
    EXPECT_EQ(AllBytesUnder(home.Path("config")).find(kRadicalePassword), std::string::npos);
    EXPECT_EQ(prompts.asked.size(), 0u) << "the password was asked again";
    // The terminal reads the same account: its history is changed in it.
    TempRoot logs;
    const Outcome terminal = RunCaptured({MIRELAN_BINARY, "--root", tmp.Dir(), "sync", "--history", "30"}, logs.Dir(),
                                         {"LANG=C.UTF-8"});
    EXPECT_EQ(terminal.status, 0) << terminal.err;
    const auto changed = sync::ReadAccount(file, &missing, &error);
    ASSERT_TRUE(changed) << error;
    EXPECT_EQ(changed->history, 30);
    EXPECT_TRUE(sync.FinishAfterClose(10000));
}

// What the connection's trial refuses keeps nothing: the reason is said in
// the dialog, never the password, and the account stays as it was.
TEST_F(SyncSetupTest, ATrialThatFailsSaysWhyAndKeepsNothing)
{
    struct Case {
        const char* what;
        std::string url, password;
        QString reason;
    } cases[] = {
        {"a wrong password", server.Url("/alice/tasks/"), "Wr0ng-Pw-0417", QStringLiteral("（401）")},
        {"a server that is down", "http://127.0.0.1:1/alice/tasks/", kRadicalePassword, QStringLiteral("接続を拒否")},
        // A password typed into the address would be kept in the account
        // file in the clear: refused without repeating the address.
        {"a password in the address", "http://alice:" + std::string(kRadicalePassword) + "@127.0.0.1:1/alice/tasks/",
         kRadicalePassword, QStringLiteral("パスワード")},
    };
    std::string error;
    ASSERT_TRUE(sync::RemoveTree(file, &error)) << error;
    StartWith({u"未牛乳を買う"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CSyncDlg setup(tmp.Root(), exchange, prompts, dlg.get());
        SaveWith(setup, c.url, c.password);
        const QString said = setup.State()->text();
        EXPECT_TRUE(said.contains(c.reason)) << said.toStdString();
        EXPECT_TRUE(setup.State()->accessibleName().contains(c.reason));
        EXPECT_FALSE(said.contains(QString::fromStdString(c.password))) << said.toStdString();
        EXPECT_FALSE(setup.Changed());
        EXPECT_FALSE(QFile::exists(QString::fromStdString(file))) << "an account was kept";
    }
}

// The keyboard alone: typed from the first field on, Tab to "探す", Enter
// on the list found to try and keep it.
TEST_F(SyncSetupTest, TheKeyboardAloneSetsItUp)
{
    std::string error;
    ASSERT_TRUE(sync::RemoveTree(file, &error)) << error;
    StartWith({u"未牛乳を買う"});
    CSyncDlg setup(tmp.Root(), exchange, prompts, nullptr);
    setup.show();
    setup.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&setup));
    QTest::keyClicks(QApplication::focusWidget(), QString::fromStdString(server.Url("/alice/")));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTest::keyClicks(QApplication::focusWidget(), "alice");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTest::keyClicks(QApplication::focusWidget(), kRadicalePassword);
    EXPECT_EQ(setup.Address()->text().toStdString(), server.Url("/alice/"));
    EXPECT_EQ(setup.Password()->text().toStdString(), kRadicalePassword);
    // Past the list, still empty, to "探す", and Space.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), setup.FindButton()) << QApplication::focusWidget()->objectName().toStdString();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    EXPECT_TRUE(setup.Busy());
    Settle(setup);
    ASSERT_GT(setup.Lists()->count(), 0) << setup.State()->text().toStdString();
    // The answer leaves the focus on the list found.
    EXPECT_EQ(QApplication::focusWidget(), setup.Lists());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    Settle(setup);
    EXPECT_TRUE(setup.Changed()) << setup.State()->text().toStdString();
    bool missing = false;
    const auto account = sync::ReadAccount(file, &missing, &error);
    ASSERT_TRUE(account) << error;
    EXPECT_EQ(account->url, server.Url("/alice/tasks/"));
}

TEST_F(SyncSetupTest, SettingsOpensItAndTheAccountIsForgottenWithItsState)
{
    StartWith({u"未牛乳を買う"});
    WindowSync sync(*dlg, tmp.Root(), clock, prompts, exchange);
    ASSERT_TRUE(sync.Enabled());
    sync.SyncSoon();
    WaitFor(sync, 1);
    const std::string state = sync::StateDirPath(sync::AccountKey(tmp.Dir()));
    ASSERT_TRUE(QFileInfo::exists(QString::fromStdString(state)));
    dlg->Commands().SetSyncSetup([&sync](QWidget* parent) { sync.OpenSetup(parent); });
    QString shownAddress;
    prompts.onDialog = [&](QDialog& box) {
        if (box.objectName() == "CSettingsDlg") {
            auto* button = box.findChild<QPushButton*>(QStringLiteral("syncSetup"));
            EXPECT_NE(button, nullptr);
            if (button) QTest::mouseClick(button, Qt::LeftButton);
            return int(QDialog::Rejected);
        }
        auto* setup = qobject_cast<CSyncDlg*>(&box);
        EXPECT_NE(setup, nullptr);
        if (!setup) return int(QDialog::Rejected);
        shownAddress = setup->Address()->text();
        EXPECT_TRUE(setup->ForgetButton()->isEnabled());
        // "はい" to the question.
        QTest::mouseClick(setup->ForgetButton(), Qt::LeftButton);
        Settle(*setup);
        EXPECT_FALSE(setup->ForgetButton()->isEnabled());
        EXPECT_TRUE(setup->Changed());
        return int(QDialog::Rejected);
    };
    dlg->Commands().OnSettings();
    EXPECT_EQ(shownAddress.toStdString(), device.url);
    ASSERT_EQ(prompts.asked.size(), 1u);
    EXPECT_EQ(prompts.asked[0].buttons, PromptButtons::YesNo);
    EXPECT_FALSE(QFile::exists(QString::fromStdString(file)));
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(state)));
    EXPECT_FALSE(sync.Enabled());
    EXPECT_FALSE(sync.Period().isActive());
    // Every task file as it was.
    EXPECT_NE(tmp.Read(kTodayFile).find(EncodeCp932(u"牛乳を買う")), std::string::npos);
}

}  // namespace
TEST_F(WindowSyncTest, TheTerminalsSyncAsksTheWindowToSyncNowAndPrintsItsLine)
{
    TempRoot runtime, logs;
    ::chmod(runtime.Dir().c_str(), 0700);
    ScopedEnv named {{"XDG_RUNTIME_DIR", runtime.Dir()}};
    DeviceAdds("phone@device", "From the phone");
    StartWith({u"未牛乳を買う"});
    WindowSync sync(*dlg, tmp.Root(), clock, prompts, exchange);
    ASSERT_TRUE(sync.Enabled());
    CommandServer commands(*dlg, tmp.Root(), CommandServer::FromExchangeLibrary(tmp.Root(), clock));
    commands.SetSync(&sync);
    std::string error;
    ASSERT_TRUE(commands.Open(&error)) << error;
    // No sync of its own has run: the terminal's is the first.
    const pid_t pid = Spawn({MIRELAN_BINARY, "--root", tmp.Dir(), "sync"}, logs.Path("out"), logs.Path("err"), {"LANG=C.UTF-8"});
    std::optional<int> status;
    for (int i = 0; i < 2000 && !(status = EndedWithin(pid, std::chrono::milliseconds(5))); ++i) QTest::qWait(5);
    ASSERT_TRUE(status) << "the command did not end";
    EXPECT_EQ(*status, 0) << logs.Read("err");
    EXPECT_EQ(logs.Read("out"), "sent 1, received 1, conflicts kept 0\n");
    EXPECT_EQ(sync.Completed(), 1);
    EXPECT_EQ(ShownTexts(), (std::vector<QString> {"牛乳を買う", "From the phone"}));
    EXPECT_EQ(DeviceSees(), (std::vector<std::string> {"From the phone NEEDS-ACTION", "牛乳を買う NEEDS-ACTION"}));
}

}  // namespace mirelan::test
