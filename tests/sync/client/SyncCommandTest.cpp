// `mirelan sync`, its set-up and its forgetting, run in this process against
// a scripted collection on 127.0.0.1: the files it leaves, its statuses, and
// the password kept out of everything it writes.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "FilesUnder.h"
#include "ScriptedServer.h"
#include "cli/SyncCommand.h"
#include "cli/Terminal.h"
#include "platform/LockFile.h"
#include "support/FakeClock.h"
#include "support/ScopedEnv.h"
#include "support/TempRoot.h"
#include "sync/SyncAccount.h"

namespace mirelan::cli {
namespace {

namespace fs = std::filesystem;
using test::AllBytesUnder;
using test::EtagResponse;
using test::MultiStatus;
using test::ScriptedReply;
using test::ScriptedServer;
using test::SeenRequest;

constexpr char kPassword[] = "s3cret-Pw";

class SyncCommand : public ::testing::Test {
protected:
    test::TempRoot home;  // XDG folders; the data folder is `data`
    test::TempRoot data;
    test::ScopedEnv env {{"XDG_CONFIG_HOME", home.Path("config")},
                         {"XDG_STATE_HOME", home.Path("state")},
                         // No session bus: no secret store is looked for.
                         {"DBUS_SESSION_BUS_ADDRESS", std::nullopt},
                         {"XDG_RUNTIME_DIR", std::nullopt}};
    test::FakeClock clock {Date {2026, 12, 14}};
    std::string passwordScript = home.Path("pw.sh");

    // A collection at /alice/tasks/, kept in memory, that wants alice's
    // password; /alice/ is her home, holding it. Two to-dos are there first.
    std::map<std::string, std::pair<std::string, std::string>> items {
        {"/alice/tasks/a.ics", {"\"1\"", Todo("a", "Bread")}},
        {"/alice/tasks/b.ics", {"\"2\"", Todo("b", "Eggs")}},
    };
    int etags = 2;
    // When set: the collection has moved here, and its old place says so.
    std::string movedTo;
    ScriptedServer server {[this](const SeenRequest& r) { return Serve(r); }};

    static std::string Todo(const std::string& uid, const std::string& summary)
    {
        return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//EN\r\nBEGIN:VTODO\r\nUID:" + uid +
               "\r\nDTSTAMP:20261214T000000Z\r\nDUE;VALUE=DATE:20261214\r\nSUMMARY:" + summary +
               "\r\nEND:VTODO\r\nEND:VCALENDAR\r\n";
    }

    ScriptedReply Serve(const SeenRequest& r)
    {
        const std::string auth = r.headers.count("authorization") ? r.headers.at("authorization") : "";
        if (auth != "Basic " + QByteArray("alice:s3cret-Pw").toBase64().toStdString())
            return {401, {{"WWW-Authenticate", "Basic realm=\"tasks\""}}, "who?"};
        if (!movedTo.empty() && r.target.rfind("/alice/tasks/", 0) == 0)
            return {301, {{"Location", movedTo + r.target.substr(13)}}, {}};
        const std::string calendar = "<D:resourcetype><D:collection/><C:calendar/></D:resourcetype>";
        auto collection = [](const std::string& href, const std::string& props) {
            return "<D:response><D:href>" + href + "</D:href><D:propstat><D:prop>" + props +
                   "</D:prop><D:status>HTTP/1.1 200 OK</D:status></D:propstat></D:response>";
        };
        if (r.method == "PROPFIND" && r.target == "/alice/") {
            std::string body = collection("/alice/", "<D:resourcetype><D:collection/></D:resourcetype>");
            if (r.headers.at("depth") != "0") body += collection("/alice/tasks/", calendar + "<D:displayname>Tasks</D:displayname>");
            return {207, {}, MultiStatus(body)};
        }
        if (r.method == "PROPFIND") return {207, {}, MultiStatus(collection(r.target, calendar))};
        if (r.method == "PUT") {
            items[r.target] = {"\"" + std::to_string(++etags) + "\"", r.body};
            return {201, {{"ETag", items[r.target].first}}, {}};
        }
        if (r.method == "DELETE") {
            items.erase(r.target);
            return {204, {}, {}};
        }
        // Every REPORT answers with every item: the engine tells what changed by the ETags.
        const bool multiget = r.body.find("calendar-multiget") != std::string::npos;
        std::string body;
        for (const auto& [href, item] : items) body += EtagResponse(href, item.first, multiget ? item.second : "");
        return {207, {}, MultiStatus(body, multiget ? "" : "tok-" + std::to_string(etags))};
    }

    void SetUp() override
    {
        home.Write("pw.sh", std::string("#!/bin/sh\necho ") + kPassword + "\n");
        fs::permissions(passwordScript, fs::perms::owner_all);
        CommandRequest add;
        add.command = "add";
        add.operands = {"Milk"};
        ASSERT_EQ(RunCommand(add, Environment {data.Root(), clock, true}).status, kExitOk);
    }

    CommandResult Run(CommandRequest request)
    {
        request.command = "sync";
        const Environment environment {data.Root(), clock, true};
        return RunSyncCommand(request, environment);
    }

    CommandRequest SetupAt(const std::string& path, const std::string& command = {})
    {
        CommandRequest request;
        request.setup = server.Url(path);
        request.user = "alice";
        request.passwordCommand = command.empty() ? passwordScript : command;
        return request;
    }

    std::string Key() const { return sync::AccountKey(data.Dir()); }
    std::string AccountFile() const { return sync::AccountFilePath(Key()); }
    std::string StateDir() const { return sync::StateDirPath(Key()); }
};

TEST_F(SyncCommand, SetupKeepsTheAccountOwnerOnlyAndSyncs)
{
    const CommandResult result = Run(SetupAt("/alice/tasks/"));
    ASSERT_EQ(result.status, kExitOk) << result.err;
    EXPECT_NE(result.out.find("sync set up with " + server.Url("/alice/tasks/")), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("sent 1, received 2, conflicts kept 0"), std::string::npos) << result.out;
    EXPECT_EQ(items.size(), 3u);

    struct stat st {};
    ASSERT_EQ(::stat(AccountFile().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat(fs::path(AccountFile()).parent_path().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0077, 0u);
    EXPECT_TRUE(fs::exists(StateDir()));
    // Nothing of the account in the data folder.
    EXPECT_EQ(data.Snapshot().find("alice"), std::string::npos);

    // A second data folder on this computer has an account of its own.
    test::TempRoot other;
    EXPECT_NE(sync::AccountKey(other.Dir()), Key());
    EXPECT_EQ(sync::AccountKey(data.Dir() + "/TODO/.."), Key());

    const CommandResult again = Run({});
    EXPECT_EQ(again.status, kExitOk) << again.err;
    EXPECT_EQ(again.out, "sent 0, received 0, conflicts kept 0\n");
    for (const std::string& text : {result.out, result.err, again.out, again.err, AllBytesUnder(home.Path("config")),
                                    AllBytesUnder(home.Path("state")), data.Snapshot()})
        EXPECT_EQ(text.find(kPassword), std::string::npos) << text;
}

// The account keeps its history: 90 days from a set-up that names none,
// changed by --history alone without a sync; an account file from before
// the history was kept sends everything, and a history that is no number
// of days is a damaged account, said and not synced.
TEST_F(SyncCommand, TheAccountKeepsItsHistory)
{
    ASSERT_EQ(Run(SetupAt("/alice/tasks/")).status, kExitOk);
    auto history = [&] {
        bool missing = false;
        std::string error;
        const auto account = sync::ReadAccount(AccountFile(), &missing, &error);
        EXPECT_TRUE(account) << error;
        return account ? account->history : -100;
    };
    EXPECT_EQ(history(), sync::kDefaultHistoryDays);
    const size_t requests = server.Seen().size();
    CommandRequest change;
    change.history = "all";
    {
        // It changes the account alone: a window open on the folder is no obstacle.
        LockFile window;
        ASSERT_TRUE(window.Open(data.Path("lockfile.txt")));
        const std::string files = data.Snapshot();
        const CommandResult changed = Run(change);
        EXPECT_EQ(changed.status, kExitOk) << changed.err;
        EXPECT_EQ(data.Snapshot(), files);
    }
    EXPECT_EQ(history(), sync::kAllHistory);
    EXPECT_EQ(server.Seen().size(), requests) << "--history alone syncs nothing";

    auto rewrite = [&](const std::string& from, const std::string& to) {
        std::ifstream in(AccountFile());
        std::stringstream text;
        text << in.rdbuf();
        std::string body = text.str();
        const size_t at = body.find(from);
        ASSERT_NE(at, std::string::npos) << body;
        body.replace(at, from.size(), to);
        std::ofstream(AccountFile(), std::ios::trunc) << body;
    };
    rewrite("history=all\n", "");
    EXPECT_EQ(history(), sync::kAllHistory);
    std::ofstream(AccountFile(), std::ios::app) << "history=ninety\n";
    const CommandResult damaged = Run({});
    EXPECT_EQ(damaged.status, kExitRefused);
    EXPECT_NE(damaged.err.find("damaged account file"), std::string::npos) << damaged.err;
    EXPECT_EQ(server.Seen().size(), requests);
}

TEST_F(SyncCommand, FailuresLeaveNoAccountAndNameTheServer)
{
    struct Case {
        const char* what;
        CommandRequest request;
        int status;
        const char* says;
    };
    CommandRequest wrongPassword = SetupAt("/alice/tasks/", "echo wrong-" + std::string(kPassword));
    CommandRequest atHome = SetupAt("/alice/");
    CommandRequest plain = SetupAt("/alice/tasks/");
    plain.setup = "http://dav.example.org/alice/tasks/";
    CommandRequest noPassword = SetupAt("/alice/tasks/", "false");
    CommandRequest userOnly;
    userOnly.user = "alice";
    CommandRequest noCa = SetupAt("/alice/tasks/");
    noCa.ca = home.Path("missing.pem");
    CommandRequest both = SetupAt("/alice/tasks/");
    both.forget = true;
    const Case cases[] = {
        {"wrong password", wrongPassword, kExitRefused, "refused the login of alice (401)"},
        {"a home, not a collection", atHome, kExitUsage, "set up with one of these:\n  " },
        {"plain http elsewhere", plain, kExitUsage, "plain http"},
        {"password command fails", noPassword, kExitRefused, "the password command failed"},
        {"--user without --setup", userOnly, kExitUsage, "go with --setup"},
        {"--ca that cannot be read", noCa, kExitUsage, "cannot read the certificate file"},
        {"--setup with --forget", both, kExitUsage, "not both"},
        {"sync before any set-up", {}, kExitUsage, "mirelan sync --setup URL"},
    };
    for (const Case& c : cases) {
        const CommandResult result = Run(c.request);
        EXPECT_EQ(result.status, c.status) << c.what << ": " << result.err;
        EXPECT_NE(result.err.find(c.says), std::string::npos) << c.what << ": " << result.err;
        EXPECT_EQ(result.err.find(kPassword), std::string::npos) << c.what;
        EXPECT_FALSE(fs::exists(AccountFile())) << c.what;
        EXPECT_FALSE(fs::exists(StateDir())) << c.what;
    }
    const CommandResult listed = Run(atHome);
    EXPECT_NE(listed.err.find(server.Url("/alice/tasks/") + "  (Tasks)"), std::string::npos) << listed.err;
    const CommandResult refused = Run(wrongPassword);
    EXPECT_EQ(refused.err.rfind("mirelan: " + server.Url("/alice/tasks/") + ": ", 0), 0u) << refused.err;
}

TEST_F(SyncCommand, AServerGoneOrAWindowOpenAreSaidAndChangeNothing)
{
    ASSERT_EQ(Run(SetupAt("/alice/tasks/")).status, kExitOk);
    const std::string before = data.Snapshot() + AllBytesUnder(home.Dir());
    {
        LockFile window;
        ASSERT_TRUE(window.Open(data.Path("lockfile.txt")));
        const CommandResult locked = Run({});
        EXPECT_EQ(locked.status, kExitLocked);
        EXPECT_NE(locked.err.find("window is open"), std::string::npos) << locked.err;
    }
    server.Close();
    const std::string written = AllBytesUnder(home.Dir());
    const CommandResult down = Run({});
    EXPECT_EQ(down.status, kExitRefused);
    EXPECT_EQ(down.err.rfind("mirelan: " + server.Url("/alice/tasks/") + ": ", 0), 0u) << down.err;
    EXPECT_EQ(down.err.find('\n'), down.err.size() - 1) << down.err;
    EXPECT_EQ(written, AllBytesUnder(home.Dir()));
    EXPECT_EQ(before.substr(0, data.Snapshot().size()), data.Snapshot());
}

TEST_F(SyncCommand, ForgetRemovesAccountAndStateButNoTask)
{
    ASSERT_EQ(Run(SetupAt("/alice/tasks/")).status, kExitOk);
    const std::string tasks = data.Snapshot();
    CommandRequest forget;
    forget.forget = true;
    const CommandResult result = Run(forget);
    EXPECT_EQ(result.status, kExitOk) << result.err;
    EXPECT_NE(result.out.find("sync account removed"), std::string::npos) << result.out;
    EXPECT_FALSE(fs::exists(AccountFile()));
    EXPECT_FALSE(fs::exists(StateDir()));
    EXPECT_EQ(data.Snapshot(), tasks);
    // Forgetting twice is no mistake.
    const CommandResult twice = Run(forget);
    EXPECT_EQ(twice.status, kExitOk);
    EXPECT_NE(twice.out.find("no sync account was set up"), std::string::npos) << twice.out;
}

TEST_F(SyncCommand, SetupWithAnotherCollectionStartsFromNoState)
{
    // A state agreed with one collection, kept for another, would read as
    // every task deleted there.
    ASSERT_EQ(Run(SetupAt("/alice/tasks/")).status, kExitOk);
    const std::string marker = StateDir() + "/agreed-with-the-first";
    std::ofstream(marker) << "x";
    ASSERT_EQ(Run(SetupAt("/alice/tasks/")).status, kExitOk);
    EXPECT_TRUE(fs::exists(marker)) << "the same collection keeps its state";
    ASSERT_EQ(Run(SetupAt("/alice/tasks2/")).status, kExitOk);
    EXPECT_FALSE(fs::exists(marker));
}

// A collection that moves after set-up: the sync stops before it writes
// anything, says where it went and how to follow it, and says so again
// (not a state "kept for another collection") until the account is set up
// there; set up there, nothing is doubled.
TEST_F(SyncCommand, ACollectionThatMovedStopsTheSyncUntilSetUpAgain)
{
    ASSERT_EQ(Run(SetupAt("/alice/tasks/")).status, kExitOk);
    const std::string tasks = data.Snapshot();
    const std::string state = AllBytesUnder(home.Dir());
    movedTo = "/alice/moved/";
    std::map<std::string, std::pair<std::string, std::string>> moved;
    for (const auto& [href, item] : items) moved["/alice/moved/" + href.substr(13)] = item;
    items = moved;
    for (int attempt = 0; attempt < 2; ++attempt) {
        const size_t seen = server.Seen().size();
        const CommandResult result = Run({});
        EXPECT_EQ(result.status, kExitRefused) << result.out;
        EXPECT_NE(result.err.find(server.Url("/alice/moved/")), std::string::npos) << result.err;
        EXPECT_NE(result.err.find("--setup"), std::string::npos) << result.err;
        EXPECT_EQ(data.Snapshot(), tasks);
        EXPECT_EQ(AllBytesUnder(home.Dir()), state);
        for (size_t i = seen; i < server.Seen().size(); ++i)
            EXPECT_TRUE(server.Seen()[i].method == "PROPFIND" || server.Seen()[i].method == "REPORT") << server.Seen()[i].method;
    }
    const CommandResult again = Run(SetupAt("/alice/moved/"));
    ASSERT_EQ(again.status, kExitOk) << again.err;
    EXPECT_EQ(items.size(), 3u);
    const std::string day = data.Read("TODO/todov20261214.txt");
    for (const char* text : {"Milk", "Bread", "Eggs"}) {
        EXPECT_NE(day.find(text), std::string::npos) << text;
        EXPECT_EQ(day.find(text), day.rfind(text)) << text << " doubled";
    }
    EXPECT_EQ(Run({}).out, "sent 0, received 0, conflicts kept 0\n");
}

// A sync's writes are no change of the user's: an undo after a sync must
// never take back the tasks it brought, which the next sync would then delete
// on the server. An undo of the user's own change that a sync already sent
// goes up as a change of its own.
TEST_F(SyncCommand, UndoNeverTakesBackWhatASyncBrought)
{
    const Environment environment {data.Root(), clock, true};
    auto command = [&](CommandRequest request, const std::string& name) {
        request.command = name;
        return RunCommand(request, environment);
    };
    const CommandResult setup = command(SetupAt("/alice/tasks/"), "sync");
    ASSERT_EQ(setup.status, kExitOk) << setup.err;
    ASSERT_EQ(items.size(), 3u);
    const std::string synced = data.Snapshot();
    ASSERT_NE(data.Read("TODO/todov20261214.txt").find("Bread"), std::string::npos);

    // The newest change of the user's is "add Milk", whose file the sync has
    // rewritten since: refused, and the file stays.
    const CommandResult undo = command({}, "undo");
    EXPECT_NE(undo.status, kExitOk) << undo.out;
    EXPECT_EQ(data.Snapshot(), synced);
    CommandRequest listing;
    listing.list = true;
    const CommandResult listed = command(listing, "undo");
    // Listed, as what cannot be taken back.
    const size_t synchronised = listed.out.find("synchronised: ");
    ASSERT_NE(synchronised, std::string::npos) << listed.out;
    EXPECT_NE(listed.out.substr(synchronised, listed.out.find('\n', synchronised) - synchronised).find("[cannot be taken back]"),
              std::string::npos)
        << listed.out;
    ASSERT_EQ(command({}, "sync").status, kExitOk);
    EXPECT_TRUE(items.count("/alice/tasks/a.ics") && items.count("/alice/tasks/b.ics")) << "another device's to-do was deleted";

    // The user removes Bread, the sync deletes it there, the user takes the
    // removal back: Bread goes up again as a new item, nothing else goes.
    CommandRequest remove;
    remove.operands = {"2"};
    const CommandResult removed = command(remove, "remove");
    ASSERT_EQ(removed.status, kExitOk) << removed.err;
    ASSERT_EQ(data.Read("TODO/todov20261214.txt").find("Bread"), std::string::npos);
    ASSERT_EQ(command({}, "sync").status, kExitOk);
    ASSERT_FALSE(items.count("/alice/tasks/a.ics"));
    const CommandResult undone = command({}, "undo");
    ASSERT_EQ(undone.status, kExitOk) << undone.err;
    const size_t deletesBefore = std::count_if(server.Seen().begin(), server.Seen().end(),
                                               [](const SeenRequest& r) { return r.method == "DELETE"; });
    ASSERT_EQ(command({}, "sync").status, kExitOk);
    const size_t deletesAfter = std::count_if(server.Seen().begin(), server.Seen().end(),
                                              [](const SeenRequest& r) { return r.method == "DELETE"; });
    EXPECT_EQ(deletesAfter, deletesBefore);
    ASSERT_EQ(items.size(), 3u);
    int breads = 0;
    for (const auto& [href, item] : items) breads += item.second.find("SUMMARY:Bread") != std::string::npos;
    EXPECT_EQ(breads, 1);
    EXPECT_TRUE(items.count("/alice/tasks/b.ics"));
}

}  // namespace
}  // namespace mirelan::cli
