// The exchange library's side of the window's syncs: the account, the
// password, the server and the sync itself, with the window's lists read and
// written on the window's thread.

#include "app/ExchangeSync.h"

#include <chrono>
#include <optional>

#include "cli/CommandResult.h"
#include "cli/SyncCommand.h"
#include "language/TerminalLanguage.h"
#include "platform/DataRoot.h"
#include "sync/CalDavStore.h"
#include "sync/FolderLocalSide.h"
#include "sync/Sync.h"
#include "sync/SyncAccount.h"
#include "sync/SyncPassword.h"
#include "sync/TaskForm.h"

namespace mirelan {

namespace {

// The data folder's lists as the sync sees them, each call carried out on
// the window's thread while the worker waits. A list is written only when
// the window says it may be: otherwise the window's own save is about to
// write it, and the sync leaves it for next time.
class WindowLocalSide final : public sync::LocalSide {
public:
    WindowLocalSide(WindowSyncHost& host, const DataRoot& root) : m_host(host), m_folder(root) {}

    bool Stamps(std::map<std::string, sync::ListStamp>& stamps, std::string* error) override
    {
        bool ok = false;
        m_host.OnWindowThread([&] { ok = m_folder.Stamps(stamps, error); });
        return ok;
    }

    bool Read(const std::string& list, std::vector<TaskEntry>& tasks, sync::ListStamp& stamp, std::string* error) override
    {
        bool ok = false;
        m_host.OnWindowThread([&] { ok = m_folder.Read(list, tasks, stamp, error); });
        return ok;
    }

    WriteResult Write(const std::string& list, const std::vector<TaskEntry>& tasks, const sync::ListStamp& expected,
                      sync::ListStamp& after, std::string* error) override
    {
        WriteResult result = WriteResult::ChangedMeanwhile;
        m_host.OnWindowThread([&] {
            if (!m_host.MayWriteNow()) return;
            result = m_folder.Write(list, tasks, expected, after, error);
            if (result == WriteResult::Written) m_host.Written(sync::ListFileName(list));
        });
        return result;
    }

    std::optional<Date> RetentionCutOff(const Date& today) override
    {
        std::optional<Date> cutOff;
        m_host.OnWindowThread([&] { cutOff = m_folder.RetentionCutOff(today); });
        return cutOff;
    }

    std::string OccurrenceOf(const sync::TaskForm& form) override
    {
        std::string id;
        m_host.OnWindowThread([&] { id = m_folder.OccurrenceOf(form); });
        return id;
    }

private:
    WindowSyncHost& m_host;
    sync::FolderLocalSide m_folder;
};

}  // namespace

}  // namespace mirelan

namespace mirelan {
namespace {

// Whether the secret store answers for this account without holding its
// password: it could keep the one the user gave.
bool StoreCouldKeep(const std::string& key)
{
    if (!sync::SecretStore::SessionBusKnown()) return false;
    std::string error;
    return !sync::SecretStore::Lookup(key, &error) && error.empty();
}

// The password to sync with: the one the user gave the window, where the
// account would have the store give it or the terminal ask; otherwise as the
// account's file says. Nullopt, with what the window may do about it in
// `outcome`, when there is none to be had.
std::optional<std::string> WindowPassword(const sync::SyncAccount& account, const std::string& key,
                                          const std::string& given, WindowSyncOutcome& outcome)
{
    const bool mayAsk = account.passwordFrom == sync::PasswordSource::Store || account.passwordFrom == sync::PasswordSource::Ask;
    if (mayAsk && !given.empty()) {
        outcome.storeAnswers = StoreCouldKeep(key);
        return given;
    }
    std::string error;
    std::optional<std::string> password;
    if (account.passwordFrom == sync::PasswordSource::Ask) {
        error = Tr("Terminal", "no password was given");
    } else {
        password = sync::AccountPassword(account, key, std::string(), &error);
    }
    if (!password) {
        outcome.needsPassword = mayAsk;
        outcome.user = account.user;
        outcome.url = account.url;
        outcome.error = account.url + ": " + error;
    }
    return password;
}

}  // namespace
}  // namespace mirelan

void mirelan_window_sync_run(const mirelan::DataRoot* root, const mirelan::Clock* clock, const std::string* given,
                             mirelan::WindowSyncHost* host, mirelan::WindowSyncOutcome* outcome)
{
    using namespace mirelan;
    // This library has its own copy of the terminal's texts, in which the
    // account's, the password's and the server's failures are said; the
    // window shows them among its own Japanese words.
    UseJapaneseTexts();
    const std::string key = sync::AccountKey(root->Dir());
    bool missing = false;
    std::string error;
    const auto account = sync::ReadAccount(sync::AccountFilePath(key), &missing, &error);
    if (!account) {
        outcome->error = missing ? Tr("Terminal", "the sync account was removed") : error;
        return;
    }
    const auto password = WindowPassword(*account, key, *given, *outcome);
    if (!password) return;
    sync::CalDavStore store({account->url, account->user, *password, account->caFile});
    WindowLocalSide local(*host, *root);
    sync::SyncOptions options;
    options.history = account->history;
    // A few times a second at most: the window has better things to draw.
    auto shown = std::chrono::steady_clock::time_point {};
    options.progress = [host, &shown](const sync::SyncProgress& p) {
        const auto now = std::chrono::steady_clock::now();
        const int moved = p.sent + p.received, total = p.toSend + p.toReceive;
        if (moved < total && now - shown < std::chrono::milliseconds(250)) return;
        shown = now;
        host->Progress(moved, total);
    };
    const sync::SyncReport report = sync::RunSync(store, local, sync::StateDirPath(key), *clock, options);
    outcome->ok = report.ok;
    outcome->error = report.error;
    outcome->loginRefused = !report.ok && store.LoginRefused();
    outcome->sent = report.sent;
    outcome->received = report.received;
    outcome->conflicts = report.conflicts;
    outcome->notes = report.notes;
}

bool mirelan_window_keep_password(const mirelan::DataRoot* root, const std::string* password, std::string* error)
{
    using namespace mirelan;
    UseJapaneseTexts();
    const std::string key = sync::AccountKey(root->Dir());
    const std::string path = sync::AccountFilePath(key);
    bool missing = false;
    auto account = sync::ReadAccount(path, &missing, error);
    if (!account) {
        if (missing) *error = Tr("Terminal", "the sync account was removed");
        return false;
    }
    // The same label as the set-up's, so both find and replace one entry.
    if (!sync::SecretStore::Save(key, "Mirelan sync: " + account->user + " at " + account->url, *password, error)) return false;
    if (account->passwordFrom == sync::PasswordSource::Store) return true;
    account->passwordFrom = sync::PasswordSource::Store;
    return sync::WriteAccount(path, *account, error);
}

void mirelan_window_account_check(const mirelan::WindowAccountForm* form, mirelan::WindowAccountCheck* check)
{
    using namespace mirelan;
    UseJapaneseTexts();
    std::string error;
    if (!sync::CheckServerUrl(form->url, &error)) {
        check->kind = WindowAccountCheck::Kind::Failed;
        check->error = error;
        return;
    }
    // The same discovery as `mirelan sync --setup`.
    sync::CalDavStore store({form->url, form->user, form->password, std::string()});
    std::vector<sync::TaskCollection> choices;
    switch (store.Discover(&choices, &error)) {
    case sync::CalDavStore::Kind::Failed:
        check->kind = WindowAccountCheck::Kind::Failed;
        check->error = error;
        return;
    case sync::CalDavStore::Kind::Choices:
        check->kind = WindowAccountCheck::Kind::Choices;
        for (const sync::TaskCollection& c : choices) check->lists.emplace_back(c.url, c.name);
        return;
    case sync::CalDavStore::Kind::Tasks:
        check->kind = WindowAccountCheck::Kind::Tasks;
        // Where the list really is, when the server sent us on to it.
        check->url = store.Describe();
        return;
    }
}

bool mirelan_window_account_save(const mirelan::DataRoot* root, const mirelan::WindowAccountForm* form, std::string* notes,
                                 std::string* error)
{
    using namespace mirelan;
    UseJapaneseTexts();
    const std::string key = sync::AccountKey(root->Dir());
    sync::SyncAccount account;
    account.url = form->url;
    account.user = form->user;
    account.passwordFrom = form->user.empty() ? sync::PasswordSource::None : sync::PasswordSource::Store;
    account.history = sync::kDefaultHistoryDays;
    // The same server and user again: what the terminal chose stays.
    bool missing = false;
    std::string ignored;
    if (const auto before = sync::ReadAccount(sync::AccountFilePath(key), &missing, &ignored);
        before && before->url == account.url && before->user == account.user) {
        account.history = before->history;
        account.caFile = before->caFile;
    }
    return cli::KeepAccount(key, account, form->password, notes, error);
}

bool mirelan_window_account_forget(const mirelan::DataRoot* root, std::string* error)
{
    using namespace mirelan;
    UseJapaneseTexts();
    const cli::CommandResult result = cli::ForgetAccount(sync::AccountKey(root->Dir()), root->Dir());
    if (result.status == cli::kExitOk) return true;
    *error = result.err;
    while (!error->empty() && error->back() == '\n') error->pop_back();
    return false;
}
