#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QTimer>

#include <atomic>
#include <functional>
#include <vector>
#include <memory>
#include <string>

class QThread;
class QWidget;

namespace mirelan {

class CTaskDlg;
class Clock;
class DataRoot;
class Prompts;
class WindowExchange;
struct WindowSyncOutcome;

// The window's own syncs with the account set up for its data folder: after
// start-up, after "再表示", every ten minutes and after "CLOSE". The server is
// talked to on a worker thread, by the exchange library, which is loaded when
// the first sync is due; the files are read and written on the window's
// thread, through the same save as every command, and never while a row is
// being typed into or a command's box is open (the list is then left to the
// next sync, which loses nothing). Without an account it does nothing at all,
// and loads nothing.
class WindowSync : public QObject {
    Q_OBJECT

public:
    WindowSync(CTaskDlg& dlg, const DataRoot& root, const Clock& clock, Prompts& prompts, WindowExchange& exchange);
    ~WindowSync() override;

    bool Enabled() const { return m_enabled; }
    bool Running() const { return m_thread != nullptr; }

    // "同期の設定" over `parent`; a kept or removed account takes effect
    // once it is closed: the window syncs with the new one at once.
    void OpenSetup(QWidget* parent);
    // The account was set up or removed: syncs with it from now on, with
    // `password` (given in the dialog) for this session when not empty.
    void AccountChanged(const std::string& password);

    // Arms the first sync (once the first frame is up) and the ten-minute one.
    void Begin();
    // A sync now, or right after the one under way.
    void SyncSoon();
    // The same, and `then` with the outcome of that sync (one begun after
    // this call) once it has ended.
    using Then = std::function<void(const WindowSyncOutcome&)>;
    void SyncSoon(Then then);
    // After "CLOSE": one last sync, finished or abandoned within `limitMs`.
    // False when it had to be abandoned: the thread is still talking to the
    // server, and the caller must end the process without waiting for it.
    bool FinishAfterClose(int limitMs);

    // Whether the user was asked for the password this session, and whether
    // the box was cancelled (no more asking, no more syncs of its own).
    bool AskedForPassword() const { return m_asked; }
    bool PasswordDeclined() const { return m_declined; }

    // The ten-minute timer, for tests that shorten it.
    QTimer& Period() { return m_period; }

    // The last sync's outcome, for tests.
    bool LastOk() const { return m_lastOk; }
    int Completed() const { return m_completed; }
    const QString& LastError() const { return m_lastError; }
    // What the window says of a failed sync: the reason and when the last
    // sync went through (none since the start when invalid).
    static QString FailureDetail(const QString& reason, const QDateTime& lastSuccess);
    // When the last sync went through, as a sentence.
    static QString LastSuccessText(const QDateTime& lastSuccess);
    // On the window's thread, while a sync runs: where the sync's state is
    // said, how far it has come, for a sync that moves kProgressFrom items
    // or more (a first sync); cleared when it ends.
    void ShowProgress(int moved, int total);
    static constexpr int kProgressFrom = 50;

    static constexpr int kPeriodMs = 10 * 60 * 1000;
    // What the last sync after "CLOSE" is given before it is abandoned.
    static constexpr int kCloseLimitMs = 10 * 1000;
    static constexpr int kBusyRetryMs = 30 * 1000;
    static constexpr int kFirstSyncDelayMs = 500;

signals:
    void Finished();

private:
    void Start();
    void OnTick();
    void Done(bool ok, const QString& error);
    // After a sync that had no password: the box, once a session. True when
    // the user gave one and the sync is to run again with it.
    bool AskPassword(const WindowSyncOutcome& outcome);
    // After a sync that went through with the password from the box: the
    // offer to keep it in the secret store that answered, once a session.
    void OfferToKeepPassword();
    void ForgetPassword();

    CTaskDlg& m_dlg;
    const DataRoot& m_root;
    const Clock& m_clock;
    Prompts& m_prompts;
    WindowExchange& m_exchange;
    bool m_enabled = false;
    QThread* m_thread = nullptr;
    bool m_again = false;
    // Waiting for the next sync to begin, and for the one under way.
    std::vector<Then> m_nextWaiters;
    bool m_closing = false;  // after "CLOSE": no more syncs once the last is done
    bool m_saidFailure = false;
    bool m_showsProgress = false;
    bool m_lastOk = false;
    int m_completed = 0;
    QString m_lastError;
    QDateTime m_lastSuccess;
    // The password the user gave in the box, for this session only: never
    // written anywhere unless the user has it kept in the secret store.
    std::string m_password;
    bool m_asked = false;
    bool m_declined = false;
    bool m_offered = false;
    // The server refused the password from the box: it is forgotten, no sync
    // of its own tries again, and the next sync the user asks for asks anew.
    bool m_refused = false;
    QTimer m_period;
};

}  // namespace mirelan
