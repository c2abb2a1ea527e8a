// `mirelan sync` as the user runs it: the built program against a real
// Radicale on 127.0.0.1, with the password from a command or from nowhere.
#include <gtest/gtest.h>

#include <QDate>

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "FilesUnder.h"
#include "RadicaleServer.h"
#include "sync/SyncAccount.h"
#include "support/Spawn.h"
#include "support/TempRoot.h"
#include "sync/CalDavStore.h"

namespace mirelan::sync {
namespace {

namespace fs = std::filesystem;
using test::AllBytesUnder;

class SyncProgram : public ::testing::Test {
protected:
    test::RadicaleServer server;
    test::TempRoot home;
    test::TempRoot data;
    std::string logs = home.Path("logs");

    void SetUp() override
    {
        ASSERT_TRUE(server.Started());
        fs::create_directories(logs);
        home.Write("pw.sh", std::string("#!/bin/sh\necho ") + test::kRadicalePassword + "\n");
        fs::permissions(home.Path("pw.sh"), fs::perms::owner_all);
    }

    // `wrapper`: a command the program runs under (strace).
    test::Outcome Mirelan(std::vector<std::string> args, bool withoutTerminal = false,
                          const std::vector<std::string>& wrapper = {})
    {
        args.insert(args.begin(), {MIRELAN_BINARY, "--root", data.Dir()});
        // setsid: no controlling terminal to ask a password on.
        if (withoutTerminal) args.insert(args.begin(), {"/usr/bin/setsid", "-w"});
        args.insert(args.begin(), wrapper.begin(), wrapper.end());
        std::vector<std::string> env {"XDG_CONFIG_HOME=" + home.Path("config"), "XDG_STATE_HOME=" + home.Path("state"),
                                      "DBUS_SESSION_BUS_ADDRESS=", "XDG_RUNTIME_DIR=", "LANG=C.UTF-8", "LC_ALL=",
                                      "LC_MESSAGES="};
        // The leak check cannot run under a tracer, and would fail the run.
        if (!wrapper.empty()) env.push_back("ASAN_OPTIONS=detect_leaks=0");
        return test::RunCaptured(args, logs, env, std::chrono::seconds(60));
    }
};

TEST_F(SyncProgram, SetupSyncsBothWaysAndTheNextSyncHasNothingToDo)
{
    // The other device put a to-do for today on the server.
    const std::string today = QDate::currentDate().toString(QStringLiteral("yyyyMMdd")).toStdString();
    CalDavAccount account;
    account.url = server.Url("/alice/tasks/");
    account.user = "alice";
    account.password = test::kRadicalePassword;
    CalDavStore phone(account);
    ASSERT_EQ(phone.Put(phone.HrefFor("phone-1"),
                        "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//phone//EN\r\nBEGIN:VTODO\r\nUID:phone-1\r\n"
                        "DTSTAMP:20261214T000000Z\r\nDUE;VALUE=DATE:" + today + "\r\nSUMMARY:Bread\r\nEND:VTODO\r\n"
                        "END:VCALENDAR\r\n", "")
                  .status,
              WriteStatus::Done);
    ASSERT_EQ(Mirelan({"add", "Milk"}).status, 0);

    const test::Outcome setup = Mirelan({"sync", "--setup", server.Url("/alice/tasks/"), "--user", "alice",
                                         "--password-command", home.Path("pw.sh")});
    ASSERT_EQ(setup.status, 0) << setup.err;
    EXPECT_EQ(setup.out, "sync set up with " + server.Url("/alice/tasks/") + "\nsent 1, received 1, conflicts kept 0\n");
    const test::Outcome list = Mirelan({"list"});
    EXPECT_NE(list.out.find("Milk"), std::string::npos) << list.out;
    EXPECT_NE(list.out.find("Bread"), std::string::npos) << list.out;
    std::string error;
    auto listing = phone.List("", &error);
    ASSERT_TRUE(listing) << error;
    EXPECT_EQ(listing->changed.size(), 2u);

    const test::Outcome again = Mirelan({"sync"});
    EXPECT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(again.out, "sent 0, received 0, conflicts kept 0\n");

    // With nothing changed on either side a sync opens no list of the data
    // folder (their sizes and times say they are as they were) and leaves its
    // state file as it is. A list written in the same tick of the file clock
    // as the sync's look at it is read once more: past that tick, nothing is.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const std::string statePath = home.Path("state/mirelan/sync/" + AccountKey(data.Dir()) + "/state");
    struct stat before {};
    ASSERT_EQ(::stat(statePath.c_str(), &before), 0) << statePath;
    const std::string trace = home.Path("logs/opened");
    const test::Outcome quiet = Mirelan({"sync"}, false, {"/usr/bin/strace", "-f", "-qq", "-e", "trace=open,openat,openat2",
                                                          "-o", trace});
    EXPECT_EQ(quiet.status, 0) << quiet.err;
    EXPECT_EQ(quiet.out, "sent 0, received 0, conflicts kept 0\n");
    const std::string opened = home.Read("logs/opened");
    ASSERT_NE(opened.find("openat("), std::string::npos) << "strace saw nothing: " << opened;
    for (size_t start = 0, end; (end = opened.find('\n', start)) != std::string::npos; start = end + 1) {
        const std::string line = opened.substr(start, end - start);
        if (line.find("/TODO/todo") != std::string::npos && line.find("O_DIRECTORY") == std::string::npos)
            ADD_FAILURE() << "a sync with nothing to do opened a list: " << line;
    }
    struct stat after {};
    ASSERT_EQ(::stat(statePath.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino) << "the state file was written again";
    EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
    EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
    for (const std::string& text : {setup.out, setup.err, again.out, again.err, AllBytesUnder(home.Path("config")),
                                    AllBytesUnder(home.Path("state")), AllBytesUnder(data.Dir())})
        EXPECT_EQ(text.find(test::kRadicalePassword), std::string::npos) << text;
}

TEST_F(SyncProgram, NoPasswordToBeHadEndsAtOnceWithNothingKept)
{
    // No command, no secret store, no terminal: said, not waited on.
    const test::Outcome setup = Mirelan({"sync", "--setup", server.Url("/alice/tasks/"), "--user", "alice"}, true);
    EXPECT_EQ(setup.status, 1);
    EXPECT_EQ(setup.err, "mirelan: no terminal to ask for the password on\n");
    EXPECT_FALSE(fs::exists(home.Path("config/mirelan/sync")) && !fs::is_empty(home.Path("config/mirelan/sync")));

    home.Write("wrong.sh", "#!/bin/sh\necho wrong-password\n");
    fs::permissions(home.Path("wrong.sh"), fs::perms::owner_all);
    const test::Outcome refused =
        Mirelan({"sync", "--setup", server.Url("/alice/tasks/"), "--user", "alice", "--password-command", home.Path("wrong.sh")});
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.err, "mirelan: " + server.Url("/alice/tasks/") + ": the server refused the login of alice (401)\n");
    EXPECT_EQ(refused.err.find("wrong-password"), std::string::npos);

    const test::Outcome bad = Mirelan({"sync", "--user", "alice"});
    EXPECT_EQ(bad.status, 2);
    EXPECT_NE(bad.err.find("go with --setup"), std::string::npos) << bad.err;
}

}  // namespace
}  // namespace mirelan::sync
