#include "ui/WindowSync.h"

#include <QApplication>
#include <QEventLoop>
#include <QThread>

#include <cstdio>
#include <optional>

#include "platform/Clock.h"
#include "platform/DataRoot.h"
#include "sync/CalDavStore.h"
#include "sync/FolderLocalSide.h"
#include "sync/Sync.h"
#include "sync/SyncAccount.h"
#include "sync/SyncPassword.h"
#include "sync/SyncState.h"
#include "sync/TaskForm.h"
#include "ui/CTaskDlg.h"

namespace mirelan {

namespace {

// The data folder's lists as the sync sees them, each call carried out on
// the window's thread while the worker waits. A list is written only when
// nobody is typing into a row and no command has a box open: otherwise the
// window's own save is about to write it, and the sync leaves it for next time.
class WindowLocalSide final : public sync::LocalSide {
public:
    WindowLocalSide(QObject& context, CTaskDlg& dlg, const DataRoot& root) : m_context(context), m_dlg(dlg), m_folder(root) {}

    bool Stamps(std::map<std::string, sync::ListStamp>& stamps, std::string* error) override
    {
        bool ok = false;
        OnWindowThread([&] { ok = m_folder.Stamps(stamps, error); });
        return ok;
    }

    bool Read(const std::string& list, std::vector<TaskEntry>& tasks, sync::ListStamp& stamp, std::string* error) override
    {
        bool ok = false;
        OnWindowThread([&] { ok = m_folder.Read(list, tasks, stamp, error); });
        return ok;
    }

    WriteResult Write(const std::string& list, const std::vector<TaskEntry>& tasks, const sync::ListStamp& expected,
                      sync::ListStamp& after, std::string* error) override
    {
        WriteResult result = WriteResult::ChangedMeanwhile;
        OnWindowThread([&] {
            if (!m_dlg.SyncMayWriteNow()) return;
            result = m_folder.Write(list, tasks, expected, after, error);
            if (result == WriteResult::Written) m_dlg.ShowListWrittenBySync(sync::ListFileName(list));
        });
        return result;
    }

    std::optional<Date> RetentionCutOff(const Date& today) override
    {
        std::optional<Date> cutOff;
        OnWindowThread([&] { cutOff = m_folder.RetentionCutOff(today); });
        return cutOff;
    }

private:
    template <typename F>
    void OnWindowThread(F&& work)
    {
        if (QThread::currentThread() == m_context.thread()) {
            work();
            return;
        }
        QMetaObject::invokeMethod(&m_context, std::forward<F>(work), Qt::BlockingQueuedConnection);
    }

    QObject& m_context;
    CTaskDlg& m_dlg;
    sync::FolderLocalSide m_folder;
};

}  // namespace

WindowSync::WindowSync(CTaskDlg& dlg, const DataRoot& root, const Clock& clock, Prompts& prompts)
    : m_dlg(dlg), m_root(root), m_clock(clock), m_prompts(prompts)
{
    bool missing = false;
    std::string error;
    const auto account = sync::ReadAccount(sync::AccountFilePath(sync::AccountKey(m_root.Dir())), &missing, &error);
    m_enabled = account.has_value();
    if (!account && !missing) std::fprintf(stderr, "mirelan: %s\n", error.c_str());
    m_period.setInterval(kPeriodMs);
    connect(&m_period, &QTimer::timeout, this, &WindowSync::OnTick);
}

WindowSync::~WindowSync()
{
    // Only a finished thread may go; FinishAfterClose has waited for it, or
    // the process ends without running this.
    if (m_thread) m_thread->wait();
}

void WindowSync::Begin()
{
    if (!m_enabled) return;
    // Well after the first frame: a timer of the event loop the window is shown in.
    QTimer::singleShot(kFirstSyncDelayMs, this, &WindowSync::Start);
    m_period.start();
}

void WindowSync::SyncSoon()
{
    if (m_enabled) Start();
}

void WindowSync::OnTick()
{
    if (m_closing) return;
    // Not while a row is being typed into: look again shortly.
    if (!m_dlg.SyncMayWriteNow()) {
        QTimer::singleShot(kBusyRetryMs, this, &WindowSync::OnTick);
        return;
    }
    Start();
}

void WindowSync::Start()
{
    if (!m_enabled) return;
    if (m_thread) {
        // The one under way may have read a list before this change: one more.
        m_again = true;
        return;
    }
    struct Outcome {
        bool ok = false;
        std::string error;
    };
    auto outcome = std::make_shared<Outcome>();
    const std::string rootDir = m_root.Dir();
    m_thread = QThread::create([this, outcome, rootDir] {
        const std::string key = sync::AccountKey(rootDir);
        bool missing = false;
        std::string error;
        const auto account = sync::ReadAccount(sync::AccountFilePath(key), &missing, &error);
        if (!account) {
            outcome->error = missing ? "the sync account was removed" : error;
            return;
        }
        // No terminal here: an account that asks each time cannot sync from the window.
        const auto password = sync::AccountPassword(*account, key, std::string(), &error);
        if (!password) {
            outcome->error = account->url + ": " + error;
            return;
        }
        sync::CalDavStore store({account->url, account->user, *password, account->caFile});
        WindowLocalSide local(*this, m_dlg, m_root);
        const sync::SyncReport report = sync::RunSync(store, local, sync::StateDirPath(key), m_clock);
        outcome->ok = report.ok;
        outcome->error = report.error;
    });
    connect(m_thread, &QThread::finished, this, [this, outcome] {
        m_thread->deleteLater();
        m_thread = nullptr;
        Done(outcome->ok, QString::fromStdString(outcome->error));
        if (m_again) {
            m_again = false;
            Start();
            return;
        }
        emit Finished();
    });
    m_thread->start();
}

void WindowSync::Done(bool ok, const QString& error)
{
    ++m_completed;
    m_lastOk = ok;
    m_lastError = error;
    if (ok) {
        if (m_saidFailure) m_dlg.SetSyncNote(QString(), QString());
        m_saidFailure = false;
    } else if (!m_saidFailure) {
        // Once, quietly: a note in the window and a line on standard error,
        // not a box every ten minutes.
        m_saidFailure = true;
        std::fprintf(stderr, "mirelan: sync: %s\n", error.toLocal8Bit().constData());
        if (!m_closing) m_dlg.SetSyncNote(QStringLiteral("同期できません"), error);
    }
}

bool WindowSync::FinishAfterClose(int limitMs)
{
    if (!m_enabled) return true;
    m_closing = true;
    m_period.stop();
    // The save of "CLOSE" is in the files now: a sync under way may have read
    // them before it, so one more follows it.
    Start();
    if (!m_thread) return true;
    // An event loop, not a wait: the sync's reads and writes of the files are
    // carried out here, on this thread.
    QEventLoop loop;
    QTimer limit;
    limit.setSingleShot(true);
    connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    connect(this, &WindowSync::Finished, &loop, &QEventLoop::quit);
    limit.start(limitMs);
    loop.exec();
    return m_thread == nullptr;
}

}  // namespace mirelan
