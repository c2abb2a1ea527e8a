#include "ui/WindowSync.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QEventLoop>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QThread>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <optional>

#include "platform/Clock.h"
#include "platform/DataRoot.h"
#include "platform/qt/Prompts.h"
#include "ui/CSyncDlg.h"
#include "ui/CTaskDlg.h"
#include "ui/WindowExchange.h"

namespace mirelan {

namespace {

// The window's side of a sync run by the exchange library: the files are
// touched only on the window's thread, and never under a row being typed into.
class WindowHost final : public WindowSyncHost {
public:
    WindowHost(WindowSync& context, CTaskDlg& dlg) : m_context(context), m_dlg(dlg) {}

    void OnWindowThread(const std::function<void()>& work) override
    {
        if (QThread::currentThread() == m_context.thread()) {
            work();
            return;
        }
        QMetaObject::invokeMethod(&m_context, work, Qt::BlockingQueuedConnection);
    }

    bool MayWriteNow() override { return m_dlg.SyncMayWriteNow(); }
    void Written(const std::string& fileName) override { m_dlg.ShowListWrittenBySync(fileName); }
    void Progress(int moved, int total) override
    {
        WindowSync* sync = &m_context;
        QMetaObject::invokeMethod(sync, [sync, moved, total] { sync->ShowProgress(moved, total); }, Qt::QueuedConnection);
    }

private:
    WindowSync& m_context;
    CTaskDlg& m_dlg;
};

// The box that asks for the account's password: its text is never shown,
// and it gives the password only on OK with something typed.
std::optional<std::string> PasswordBox(QWidget* parent, Prompts& prompts, const WindowSyncOutcome& outcome)
{
    QDialog box(parent);
    box.setObjectName(QStringLiteral("SyncPasswordBox"));
    box.setWindowTitle(QStringLiteral("同期のパスワード"));
    auto* layout = new QVBoxLayout(&box);
    auto* text = new QLabel(QStringLiteral("%1 のパスワードを入れてください。\n(%2)\n"
                                           "この起動中だけ覚えておき、どこにも書きません。")
                                .arg(QString::fromStdString(outcome.user), QString::fromStdString(outcome.url)),
                            &box);
    text->setWordWrap(true);
    auto* field = new QLineEdit(&box);
    field->setObjectName(QStringLiteral("password"));
    field->setEchoMode(QLineEdit::Password);
    field->setAccessibleName(QStringLiteral("パスワード"));
    text->setBuddy(field);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &box);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("キャンセル"));
    QObject::connect(buttons, &QDialogButtonBox::accepted, &box, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &box, &QDialog::reject);
    layout->addWidget(text);
    layout->addWidget(field);
    layout->addWidget(buttons);
    field->setFocus();
    const bool given = prompts.RunDialog(box) == QDialog::Accepted && !field->text().isEmpty();
    std::optional<std::string> password;
    if (given) password = field->text().toStdString();
    field->clear();
    return password;
}

}  // namespace

WindowSync::WindowSync(CTaskDlg& dlg, const DataRoot& root, const Clock& clock, Prompts& prompts,
                       WindowExchange& exchange)
    : m_dlg(dlg), m_root(root), m_clock(clock), m_prompts(prompts), m_exchange(exchange)
{
    std::string error;
    m_enabled = m_exchange.HasSyncAccount(m_root, &error);
    if (!error.empty()) std::fprintf(stderr, "mirelan: %s\n", error.c_str());
    m_period.setInterval(kPeriodMs);
    connect(&m_period, &QTimer::timeout, this, &WindowSync::OnTick);
}

WindowSync::~WindowSync()
{
    // Only a finished thread may go; FinishAfterClose has waited for it, or
    // the process ends without running this.
    if (m_thread) m_thread->wait();
    ForgetPassword();
}

void WindowSync::ForgetPassword()
{
    std::fill(m_password.begin(), m_password.end(), '\0');
    m_password.clear();
}

void WindowSync::OpenSetup(QWidget* parent)
{
    CSyncDlg setup(m_root, m_exchange, m_prompts, parent);
    m_prompts.RunDialog(setup);
    // Closed while the server was still being asked, the dialog says nothing
    // changed; the account file tells whether one came or went all the same.
    std::string error;
    if (setup.Changed() || m_exchange.HasSyncAccount(m_root, &error) != m_enabled) AccountChanged(setup.GivenPassword());
}

void WindowSync::AccountChanged(const std::string& password)
{
    std::string error;
    m_enabled = m_exchange.HasSyncAccount(m_root, &error);
    ForgetPassword();
    m_password = password;
    // A new account is asked for anew; what was said of the old one goes.
    m_asked = m_declined = m_offered = false;
    m_saidFailure = false;
    m_lastSuccess = QDateTime();
    m_dlg.SetSyncNote(QString(), QString());
    m_dlg.SetLastSync(QString());
    if (!m_enabled) {
        m_period.stop();
        return;
    }
    m_period.start();
    Start();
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
    if (!m_enabled) return;
    // Asked for by the user ("再表示"): after a refused password, the box once more.
    if (m_refused) m_asked = m_refused = false;
    Start();
}

void WindowSync::SyncSoon(Then then)
{
    m_nextWaiters.push_back(std::move(then));
    Start();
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
    auto outcome = std::make_shared<WindowSyncOutcome>();
    auto waiters = std::make_shared<std::vector<Then>>(std::move(m_nextWaiters));
    m_nextWaiters.clear();
    m_thread = QThread::create([this, outcome, password = m_password]() mutable {
        // The sync's code is loaded here, on the worker, when the first sync
        // is due: the window does not wait for it either.
        WindowHost host(*this, m_dlg);
        m_exchange.Sync(m_root, m_clock, password, host, *outcome);
        std::fill(password.begin(), password.end(), '\0');
    });
    connect(m_thread, &QThread::finished, this, [this, outcome, waiters] {
        m_thread->deleteLater();
        m_thread = nullptr;
        if (!outcome->ok && outcome->needsPassword && AskPassword(*outcome)) {
            // The same sync again with the password given: those waiting for
            // this one wait for that one.
            m_nextWaiters.insert(m_nextWaiters.begin(), waiters->begin(), waiters->end());
            Start();
            return;
        }
        if (outcome->ok && outcome->storeAnswers) OfferToKeepPassword();
        QString error = QString::fromStdString(outcome->error);
        if (!outcome->ok && outcome->loginRefused && !m_password.empty()) {
            // Every ten minutes a login the server has refused could have the
            // account locked: the password is known wrong, so it goes.
            ForgetPassword();
            m_refused = true;
            m_period.stop();
            error += QStringLiteral("\n入れたパスワードではログインできませんでした。「再表示」でもう一度尋ねます。");
        }
        if (!outcome->ok && outcome->needsPassword && m_declined)
            error += QStringLiteral("\nパスワードの入力が取り消されたので、この起動中は自動では同期しません"
                                    "（「再表示」で同期できます）。");
        Done(outcome->ok, error);
        for (const Then& then : *waiters) then(*outcome);
        if (m_again) {
            m_again = false;
            Start();
            return;
        }
        emit Finished();
    });
    m_thread->start();
}

bool WindowSync::AskPassword(const WindowSyncOutcome& outcome)
{
    if (m_asked || m_closing) return false;
    // Not over a row being typed into or another box: the next sync asks.
    if (!m_dlg.SyncMayWriteNow()) return false;
    m_asked = true;
    std::optional<std::string> given = PasswordBox(&m_dlg, m_prompts, outcome);
    if (!given) {
        // Cancelled: asked no more this session, and no sync every ten
        // minutes that could only fail the same way.
        m_declined = true;
        m_period.stop();
        return false;
    }
    ForgetPassword();
    m_password = std::move(*given);
    if (!m_closing && !m_period.isActive()) m_period.start();
    std::fill(given->begin(), given->end(), '\0');
    return true;
}

void WindowSync::OfferToKeepPassword()
{
    if (m_offered || m_closing || m_password.empty() || !m_dlg.SyncMayWriteNow()) return;
    m_offered = true;
    const PromptAnswer answer = m_prompts.Message(
        &m_dlg, {QStringLiteral("同期できました。このパスワードをデスクトップの鍵の保管庫に入れて、"
                                "次からは尋ねないようにしますか？"),
                 QStringLiteral("Mirelan"), PromptButtons::YesNo, PromptIcon::Question});
    if (answer != PromptAnswer::Ok) return;
    std::string error;
    if (!m_exchange.KeepPassword(m_root, m_password, &error))
        m_prompts.Message(&m_dlg, {QStringLiteral("パスワードを鍵の保管庫に入れられませんでした。\n理由: %1")
                                       .arg(QString::fromStdString(error)),
                                   QStringLiteral("Mirelan"), PromptButtons::Ok, PromptIcon::Exclamation});
}

void WindowSync::ShowProgress(int moved, int total)
{
    // A sync of a few items is over before a note could be read; one that
    // ends (or fails) before this arrives has said so already.
    if (m_closing || !m_thread || total < kProgressFrom) return;
    m_showsProgress = true;
    m_dlg.SetSyncNote(QStringLiteral("同期中 %1/%2").arg(moved).arg(total),
                      QStringLiteral("サーバーと同期しています。%1件のうち%2件が済みました。").arg(total).arg(moved));
}

void WindowSync::Done(bool ok, const QString& error)
{
    ++m_completed;
    m_lastOk = ok;
    m_lastError = error;
    const bool showedProgress = m_showsProgress;
    m_showsProgress = false;
    if (ok) {
        m_lastSuccess = QDateTime::currentDateTime();
        m_dlg.SetLastSync(LastSuccessText(m_lastSuccess));
        if (m_saidFailure || showedProgress) m_dlg.SetSyncNote(QString(), QString());
        m_saidFailure = false;
        return;
    }
    // Quietly: a note in the window, kept up to date with the latest reason,
    // and one line on standard error, not a box every ten minutes.
    if (!m_saidFailure) std::fprintf(stderr, "mirelan: sync: %s\n", error.toLocal8Bit().constData());
    m_saidFailure = true;
    if (!m_closing) m_dlg.SetSyncNote(QStringLiteral("同期できません"), FailureDetail(error, m_lastSuccess));
}

QString WindowSync::LastSuccessText(const QDateTime& lastSuccess)
{
    return lastSuccess.isValid() ? QStringLiteral("最後に同期できたのは%1月%2日 %3時%4分です。")
                                       .arg(lastSuccess.date().month())
                                       .arg(lastSuccess.date().day())
                                       .arg(lastSuccess.time().hour())
                                       .arg(lastSuccess.time().minute(), 2, 10, QLatin1Char('0'))
                                 : QStringLiteral("起動してから、まだ一度も同期できていません。");
}

QString WindowSync::FailureDetail(const QString& reason, const QDateTime& lastSuccess)
{
    return QStringLiteral("同期できませんでした。\n理由: %1\n%2").arg(reason, LastSuccessText(lastSuccess));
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
