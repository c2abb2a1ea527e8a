#include "cli/SyncCommand.h"

#include <QCoreApplication>
#include <QFile>
#include <QUrl>

#include <unistd.h>

#include <chrono>
#include <memory>
#include <optional>

#include "cli/CopyMerge.h"
#include "language/TerminalLanguage.h"
#include "storage/TextFiles.h"
#include "sync/CalDavStore.h"
#include "sync/FolderLocalSide.h"
#include "sync/Sync.h"
#include "sync/SyncAccount.h"
#include "sync/SyncPassword.h"

namespace mirelan::cli {

namespace {

using sync::PasswordSource;
using sync::SyncAccount;

// Qt Network needs an application object; only this command makes one, so
// the other commands start without it. It ends with the command, before the
// program's exit tears down what it relies on.
std::unique_ptr<QCoreApplication> CoreApplicationIfNone()
{
    // QCoreApplication keeps referring to argc and argv for its whole life, so they are static:
    // plain locals would be gone once this function returned.
    static int argc = 1;
    static char name[] = "mirelan";
    static char* argv[] = {name, nullptr};
    // When an application object exists already, the caller gets null and owns nothing, and the
    // existing object stays with its owner. Qt allows only one at a time.
    if (QCoreApplication::instance()) return nullptr;
    return std::make_unique<QCoreApplication>(argc, argv);
}

// Fill replaces %1 and %2 by position in the list, so a translation can put them in another order.
std::string PasswordPrompt(const SyncAccount& account)
{
    return Fill(Tr("Terminal", "Password for %1 at %2: "), {account.user, account.url});
}

std::string ReportLine(const sync::SyncReport& report)
{
    std::string out = Fill(Tr("Terminal", "sent %1, received %2, conflicts kept %3"),
                           {std::to_string(report.sent), std::to_string(report.received), std::to_string(report.conflicts)}) +
                      "\n";
    return out;
}

// The one line a sync on a terminal keeps up to date: how many items have
// gone and come of how many, and once that says anything, the time left.
// Redrawn at most every tenth of a second (a terminal that draws every one
// of thousands of items slows the sync), and taken away at the end, so that
// what the command prints after it stands alone.
class ProgressLine {
public:
    explicit ProgressLine(int fd) : m_fd(fd), m_started(Clock::now()) {}
    ~ProgressLine()
    {
        if (m_shown) Put("\r\033[K");
    }

    void Show(const sync::SyncProgress& p)
    {
        const auto now = Clock::now();
        const bool last = p.sent == p.toSend && p.received == p.toReceive;
        if (m_shown && !last && now - m_drawn < std::chrono::milliseconds(100)) return;
        m_drawn = now;
        const std::string sent = std::to_string(p.sent), toSend = std::to_string(p.toSend);
        const std::string received = std::to_string(p.received), toReceive = std::to_string(p.toReceive);
        // An estimate from the items moved so far, once a few seconds and a
        // twentieth of the work are behind it: earlier it only jumps about.
        const int done = p.sent + p.received, total = p.toSend + p.toReceive;
        const double spent = std::chrono::duration<double>(now - m_started).count();
        long long left = 0;
        if (!last && spent >= 2 && done * 20 >= total && done > 0)
            left = static_cast<long long>(spent * (total - done) / done + 0.5);
        const std::string line =
            left > 0 ? Fill(Tr("Terminal", "sync: sent %1 of %2, received %3 of %4, about %5 s left"),
                            {sent, toSend, received, toReceive, std::to_string(left)})
                     : Fill(Tr("Terminal", "sync: sent %1 of %2, received %3 of %4"), {sent, toSend, received, toReceive});
        Put("\r" + line + "\033[K");
        m_shown = true;
    }

private:
    using Clock = std::chrono::steady_clock;
    void Put(const std::string& text)
    {
        // A terminal that went away takes the line with it; the sync goes on.
        for (size_t at = 0; at < text.size();) {
            const ssize_t n = ::write(m_fd, text.data() + at, text.size() - at);
            if (n <= 0) return;
            at += static_cast<size_t>(n);
        }
    }
    int m_fd;
    Clock::time_point m_started, m_drawn {};
    bool m_shown = false;
};

CommandResult SyncOnce(const Environment& env, const SyncAccount& account, const std::string& password,
                       const std::string& stateDir, std::string out)
{
    // The sync reads the lists as they stand: conflict copies a file-sync
    // tool left go into them first, as for every other command.
    TextFiles files(env.root);
    env.Merges().MergeAll(files);
    sync::CalDavStore store({account.url, account.user, password, account.caFile});
    sync::FolderLocalSide local(env.root);
    sync::SyncOptions options;
    options.history = account.history;
    // Only for a person watching: output that goes to a file or a pipe gets
    // the summary alone.
    std::unique_ptr<ProgressLine> line;
    if (::isatty(STDOUT_FILENO)) {
        line = std::make_unique<ProgressLine>(STDOUT_FILENO);
        options.progress = [&line](const sync::SyncProgress& p) { line->Show(p); };
    }
    const sync::SyncReport report = sync::RunSync(store, local, stateDir, env.clock, options);
    line.reset();
    if (!report.ok) {
        CommandResult result = CommandResult::Refused(report.error);
        result.out = std::move(out);
        return result;
    }
    // What the user may need to act on (a full day, an item skipped) goes
    // where warnings go, the summary stays one line.
    std::string err;
    for (const std::string& note : report.notes) err += "mirelan: " + note + "\n";
    return {kExitOk, out + ReportLine(report), err};
}

CommandResult Setup(const CommandRequest& request, const Environment& env, const std::string& key)
{
    SyncAccount account;
    QUrl url(QString::fromStdString(*request.setup));
    account.user = request.user ? *request.user : url.userName().toStdString();
    url.setUserInfo(QString());
    account.url = url.toString(QUrl::FullyEncoded).toStdString();
    account.caFile = request.ca.value_or("");
    account.history = request.history ? *sync::ParseHistory(*request.history) : sync::kDefaultHistoryDays;

    std::string password;
    std::string error;
    if (!account.user.empty()) {
        if (request.passwordCommand) {
            account.passwordFrom = PasswordSource::Command;
            account.passwordCommand = *request.passwordCommand;
            auto got = sync::RunPasswordCommand(account.passwordCommand, &error);
            if (!got) return CommandResult::Refused(error);
            password = *got;
        } else {
            auto got = sync::AskPassword(PasswordPrompt(account), &error);
            if (!got) return CommandResult::Refused(error);
            password = *got;
        }
    }

    std::vector<sync::TaskCollection> choices;
    sync::CalDavStore store({account.url, account.user, password, account.caFile});
    switch (store.Discover(&choices, &error)) {
    case sync::CalDavStore::Kind::Failed: return CommandResult::Refused(error);
    case sync::CalDavStore::Kind::Choices: {
        std::string text = "mirelan: " +
                           Fill(Tr("Terminal", "%1 is not a task collection; set up with one of these:"), {account.url}) + "\n";
        for (const sync::TaskCollection& c : choices) text += "  " + c.url + (c.name.empty() ? "" : "  (" + c.name + ")") + "\n";
        return {kExitUsage, {}, text};
    }
    case sync::CalDavStore::Kind::Tasks: break;
    }
    // Where the collection really is, when the server sent us on to it.
    account.url = store.Describe();

    std::string notes;
    if (!KeepAccount(key, account, password, &notes, &error)) return CommandResult::Refused(error);
    std::string out = Fill(Tr("Terminal", "sync set up with %1"), {store.Describe()}) + "\n";
    CommandResult result = SyncOnce(env, account, password, sync::StateDirPath(key), out);
    result.err = notes + result.err;
    return result;
}

// The account's history changed, and nothing synced: the next sync reads
// every list again and sends what a longer history now reaches. It touches
// the account file alone, written whole at once, so it needs no lock of the
// data folder: the window may be open on it, and its next sync takes it.
CommandResult ChangeHistory(const Environment& env, int history)
{
    const std::string key = sync::AccountKey(env.root.Dir());
    bool missing = false;
    std::string error;
    std::optional<SyncAccount> account = sync::ReadAccount(sync::AccountFilePath(key), &missing, &error);
    if (missing)
        return CommandResult::Usage(
            Fill(Tr("Terminal", "no sync account for %1; set one up with mirelan sync --setup URL"), {env.root.Dir()}));
    if (!account) return CommandResult::Refused(error);
    account->history = history;
    if (!sync::WriteAccount(sync::AccountFilePath(key), *account, &error))
        return CommandResult::Refused(Fill(Tr("Terminal", "cannot save the sync account: %1"), {error}));
    const std::string out = history == sync::kAllHistory
                                ? Tr("Terminal", "the sync now sends every done task; the next sync sends those not yet on the server")
                                : Fill(Tr("Terminal", "the sync now sends the done tasks of the last %1 days; the next sync "
                                                      "sends those of them not yet on the server"),
                                       {std::to_string(history)});
    return {kExitOk, out + "\n", {}};
}

}  // namespace

bool KeepAccount(const std::string& key, SyncAccount& account, const std::string& password, std::string* notes,
                 std::string* error)
{
    if (!account.user.empty() && account.passwordFrom != PasswordSource::Command) {
        std::string why;
        if (sync::SecretStore::Save(key, "Mirelan sync: " + account.user + " at " + account.url, password, &why)) {
            account.passwordFrom = PasswordSource::Store;
        } else {
            account.passwordFrom = PasswordSource::Ask;
            *notes += "mirelan: " + Fill(Tr("Terminal", "the password is not kept (%1); each sync asks for it"), {why}) + "\n";
        }
    }

    // A state agreed with another collection would read as every task gone
    // from this one: a new server starts from no state.
    const std::string path = sync::AccountFilePath(key);
    bool missing = false;
    std::string ignored;
    const auto before = sync::ReadAccount(path, &missing, &ignored);
    if (!before || before->url != account.url || before->user != account.user) {
        if (!sync::RemoveTree(sync::StateDirPath(key), error)) {
            *error = Fill(Tr("Terminal", "cannot remove the old sync state: %1"), {*error});
            return false;
        }
    }
    if (!sync::WriteAccount(path, account, error)) {
        *error = Fill(Tr("Terminal", "cannot save the sync account: %1"), {*error});
        return false;
    }
    return true;
}

CommandResult ForgetAccount(const std::string& key, const std::string& rootDir)
{
    const std::string path = sync::AccountFilePath(key);
    bool missing = false;
    std::string error;
    const auto account = sync::ReadAccount(path, &missing, &error);
    std::string out;
    std::string err;
    if (account && account->passwordFrom == PasswordSource::Store && !sync::SecretStore::Clear(key, &error))
        err += "mirelan: " + error + "\n";
    const bool stateThere = QFile::exists(QString::fromStdString(sync::StateDirPath(key)));
    if (!sync::RemoveTree(sync::StateDirPath(key), &error) || !sync::RemoveTree(path, &error))
        return CommandResult::Refused(Fill(Tr("Terminal", "cannot remove the sync account: %1"), {error}));
    if (missing && !stateThere)
        out = Fill(Tr("Terminal", "no sync account was set up for %1"), {rootDir}) + "\n";
    else
        out = Fill(Tr("Terminal", "sync account removed for %1; no task was touched"), {rootDir}) + "\n";
    return {kExitOk, out, err};
}

CommandResult RunSyncCommand(const CommandRequest& request, const Environment& env)
{
    if (!request.operands.empty()) return CommandResult::Usage(Fill(Tr("Terminal", "unexpected operand: %1"), {request.operands.front()}));
    if (request.setup && request.forget) return CommandResult::Usage(Tr("Terminal", "give --setup or --forget, not both"));
    if (!request.setup && (request.user || request.passwordCommand || request.ca))
        return CommandResult::Usage(Tr("Terminal", "--user, --password-command and --ca go with --setup"));
    if (request.history && request.forget) return CommandResult::Usage(Tr("Terminal", "give --history or --forget, not both"));
    if (request.history && !sync::ParseHistory(*request.history))
        return CommandResult::Usage(Fill(Tr("Terminal", "--history takes a number of days from 0 to %1 or all, not %2"),
                                         {std::to_string(sync::kMaxHistoryDays), *request.history}));
    if (request.setup) {
        std::string error;
        if (!sync::CheckServerUrl(*request.setup, &error)) return CommandResult::Usage(error);
        if (request.passwordCommand && !request.user && QUrl(QString::fromStdString(*request.setup)).userName().isEmpty())
            return CommandResult::Usage(Tr("Terminal", "--password-command needs --user"));
        if (request.ca && !QFile(QString::fromStdString(*request.ca)).open(QIODevice::ReadOnly))
            return CommandResult::Usage(Fill(Tr("Terminal", "cannot read the certificate file %1"), {*request.ca}));
    }

    if (request.history && !request.setup) return ChangeHistory(env, *sync::ParseHistory(*request.history));

    WriteSession session;
    if (auto stop = session.Begin(env)) return *stop;
    const std::unique_ptr<QCoreApplication> app = CoreApplicationIfNone();
    const std::string key = sync::AccountKey(env.root.Dir());
    if (request.forget) return ForgetAccount(key, env.root.Dir());
    if (request.setup) return Setup(request, env, key);

    bool missing = false;
    std::string error;
    const auto account = sync::ReadAccount(sync::AccountFilePath(key), &missing, &error);
    if (missing)
        return CommandResult::Usage(
            Fill(Tr("Terminal", "no sync account for %1; set one up with mirelan sync --setup URL"), {env.root.Dir()}));
    if (!account) return CommandResult::Refused(error);
    std::string error2;
    if (!sync::CheckServerUrl(account->url, &error2)) return CommandResult::Refused(error2);
    const auto password = sync::AccountPassword(*account, key, PasswordPrompt(*account), &error);
    if (!password) return CommandResult::Refused(error);
    return SyncOnce(env, *account, *password, sync::StateDirPath(key), {});
}

}  // namespace mirelan::cli
