/*
 * Lets the user set up, check and remove the account for a CalDAV task list. Each button handler
 * reads the widgets, runs its request on a worker through OffThread, and gets the answer back on
 * the dialog's thread, where it updates the fields and the state line. Finding and saving both
 * begin with the same server check in Ask; saving starts a second worker only when the check names
 * a task list. Buttons are disabled while a worker runs. Results travel in shared objects, so a
 * worker never touches the dialog itself.
 */
#include "ui/CSyncDlg.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QThread>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

#include "platform/DataRoot.h"
#include "platform/qt/Prompts.h"
#include "ui/DialogUnits.h"

namespace mirelan {

namespace {

QString Q(const std::string& text) { return QString::fromStdString(text); }

// A note of the terminal's ("mirelan: ...") as the dialog says it.
QString Tidy(std::string text)
{
    while (!text.empty() && text.back() == '\n') text.pop_back();
    // rfind with position 0 tests only the start of the text, and 9 is the length of the prefix:
    // "mirelan: no store\n" becomes "no store". A prefix further in stays.
    if (text.rfind("mirelan: ", 0) == 0) text.erase(0, 9);
    return Q(text);
}

}  // namespace

CSyncDlg::CSyncDlg(const DataRoot& root, WindowExchange& exchange, Prompts& prompts, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint | Qt::WindowCloseButtonHint),
      m_root(root),
      m_exchange(exchange),
      m_prompts(prompts)
{
    setObjectName(QStringLiteral("CSyncDlg"));
    setWindowTitle(QStringLiteral("同期の設定"));
    // Set before the fields are built, because the address field's width below is worked out from
    // font().
    setFont(DialogFont());

    auto* layout = new QVBoxLayout(this);
    auto* intro = new QLabel(QStringLiteral("CalDAV サーバーのタスクリストと同期します。\n"
                                            "カレンダーのホームの住所を入れて「探す」を押すと、そこにあるタスクリストから選べます。"),
                             this);
    intro->setWordWrap(true);
    layout->addWidget(intro);

    auto* form = new QFormLayout;
    m_address = new QLineEdit(this);
    m_address->setObjectName(QStringLiteral("address"));
    m_address->setPlaceholderText(QStringLiteral("https://dav.example.org/user/"));
    // The width is given in dialog units, so it follows the dialog's font rather than a fixed
    // pixel count.
    m_address->setMinimumWidth(DialogUnits(font()).ToPixels(0, 0, 170, 0).width());
    m_user = new QLineEdit(this);
    m_user->setObjectName(QStringLiteral("user"));
    m_password = new QLineEdit(this);
    m_password->setObjectName(QStringLiteral("password"));
    // Never shown as it is typed, and never put in the clipboard from here.
    m_password->setEchoMode(QLineEdit::Password);
    auto* findRow = new QHBoxLayout;
    m_lists = new QComboBox(this);
    m_lists->setObjectName(QStringLiteral("lists"));
    m_find = new QPushButton(QStringLiteral("探す(&F)"), this);
    m_find->setObjectName(QStringLiteral("find"));
    // Push buttons in a QDialog are auto-default, so a focused one would take Enter. This is
    // switched off here and on the other side buttons, which leaves Enter in a field to the save
    // button.
    m_find->setAutoDefault(false);
    findRow->addWidget(m_lists, 1);
    findRow->addWidget(m_find);
    form->addRow(QStringLiteral("サーバーの住所(&A)"), m_address);
    form->addRow(QStringLiteral("ユーザー(&U)"), m_user);
    form->addRow(QStringLiteral("パスワード(&P)"), m_password);
    // A row of a layout gets no buddy of its own: the label is given one.
    auto* listsLabel = new QLabel(QStringLiteral("タスクリスト(&L)"), this);
    listsLabel->setBuddy(m_lists);
    form->addRow(listsLabel, findRow);
    layout->addLayout(form);
    m_lists->setAccessibleName(QStringLiteral("タスクリスト"));

    m_state = new QLabel(this);
    m_state->setObjectName(QStringLiteral("state"));
    m_state->setWordWrap(true);
    // Tab reaches what the dialog last said; a screen reader reads it whole.
    m_state->setFocusPolicy(Qt::StrongFocus);
    m_state->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // Room for three lines is kept from the start, so going from a one-line message to one with a
    // reason below it need not move the layout.
    m_state->setMinimumHeight(m_state->fontMetrics().lineSpacing() * 3);
    layout->addWidget(m_state);

    auto* buttons = new QDialogButtonBox(this);
    m_save = buttons->addButton(QStringLiteral("接続を確かめて保存(&S)"), QDialogButtonBox::ActionRole);
    m_save->setObjectName(QStringLiteral("save"));
    m_save->setDefault(true);
    m_forget = buttons->addButton(QStringLiteral("アカウントを削除(&D)"), QDialogButtonBox::DestructiveRole);
    m_forget->setObjectName(QStringLiteral("forget"));
    m_forget->setAutoDefault(false);
    QPushButton* close = buttons->addButton(QStringLiteral("閉じる"), QDialogButtonBox::RejectRole);
    close->setObjectName(QStringLiteral("close"));
    close->setAutoDefault(false);
    layout->addWidget(buttons);
    // The action and destructive roles raise neither accepted nor rejected on the button box, so
    // these buttons are connected one by one. Only the close button arrives through rejected.
    connect(m_find, &QPushButton::clicked, this, &CSyncDlg::OnFind);
    connect(m_save, &QPushButton::clicked, this, &CSyncDlg::OnSave);
    connect(m_forget, &QPushButton::clicked, this, &CSyncDlg::OnForget);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    WindowAccountForm current;
    // Only the address and user are filled in from the stored account. The password field stays
    // empty, and a later check sends whatever is typed there.
    if (m_exchange.ReadAccount(m_root, current)) {
        m_address->setText(Q(current.url));
        m_user->setText(Q(current.user));
        Say(QStringLiteral("%1 と同期しています。").arg(Q(current.url)));
    } else {
        m_forget->setEnabled(false);
        Say(QStringLiteral("同期のアカウントはまだありません。"));
    }
}

CSyncDlg::~CSyncDlg()
{
    // Overwrites the characters before the string gives up its memory. GivenPassword returns a
    // reference to this member, so a caller must take its copy while the dialog still exists.
    std::fill(m_given.begin(), m_given.end(), '\0');
}

WindowAccountForm CSyncDlg::Form(const std::string& url) const
{
    // The address is a parameter because callers pass different ones: the typed address, the
    // chosen list, or the one the check reported. The user name is trimmed, but the password is
    // not, since spaces may belong to it.
    return {url, m_user->text().trimmed().toStdString(), m_password->text().toStdString()};
}

void CSyncDlg::Say(const QString& text)
{
    m_state->setText(text);
    m_state->setAccessibleName(text);
}

void CSyncDlg::SetBusy(bool busy)
{
    m_busy = busy;
    for (QWidget* w : {static_cast<QWidget*>(m_find), static_cast<QWidget*>(m_save), static_cast<QWidget*>(m_forget)})
        w->setEnabled(!busy);
    // The loop has just enabled all three buttons, so the forget button is set again from what is
    // stored: on after a successful save, off once the account is gone.
    if (!busy) {
        WindowAccountForm current;
        m_forget->setEnabled(m_exchange.ReadAccount(m_root, current));
    }
    if (busy) Say(QStringLiteral("サーバーに問い合わせています…"));
}

void CSyncDlg::OffThread(std::function<void()> work, std::function<void()> then)
{
    SetBusy(true);
    // `work` runs outside the GUI thread and must not touch any widget; it should capture only
    // pointers and shared objects that outlive it.
    QThread* worker = QThread::create(std::move(work));
    // The worker ends by itself; a dialog closed meanwhile takes nothing of its answer.
    connect(worker, &QThread::finished, worker, &QObject::deleteLater);
    // Naming the dialog as context queues this call to the dialog's thread and drops the
    // connection when the dialog is destroyed.
    connect(worker, &QThread::finished, this, [this, then = std::move(then)] {
        // Must come before then(): the callback may start another worker, as OnSave's does, and
        // clearing the busy state afterwards would enable the buttons while that one runs. It also
        // lets the callback's message replace the waiting text.
        SetBusy(false);
        then();
    });
    worker->start();
}

void CSyncDlg::Ask(const WindowAccountForm& form, std::function<void(const WindowAccountCheck&)> then)
{
    auto check = std::make_shared<WindowAccountCheck>();
    // The worker gets its own copy, because the caller's form is a temporary that is gone by the
    // time the thread reads it.
    auto asked = std::make_shared<WindowAccountForm>(form);
    // Captured as a pointer instead of through `this`, so the worker can go on after the dialog is
    // destroyed. The exchange itself has to outlive the worker.
    WindowExchange* exchange = &m_exchange;
    OffThread(
        [exchange, asked, check] {
            exchange->CheckAccount(*asked, *check);
            // Overwrites only the worker's copy; the password field keeps its text, which OnSave
            // reads again for the form to be stored.
            std::fill(asked->password.begin(), asked->password.end(), '\0');
        },
        [check, then = std::move(then)] { then(*check); });
}

void CSyncDlg::ShowLists(const WindowAccountCheck& check)
{
    m_lists->clear();
    // The address asked about is itself a task list, so it becomes an entry of its own, with the
    // URL as both text and data.
    if (check.kind == WindowAccountCheck::Kind::Tasks) m_lists->addItem(Q(check.url), Q(check.url));
    // The URL is kept as item data, which is what OnSave reads; the text is only for show. A list
    // named "Work" at U reads "Work (U)", and an unnamed one just U. Passing both to one arg()
    // call keeps a "%2" inside a name from being replaced.
    for (const auto& [url, name] : check.lists)
        m_lists->addItem(name.empty() ? Q(url) : QStringLiteral("%1 (%2)").arg(Q(name), Q(url)), Q(url));
}

void CSyncDlg::OnFind()
{
    const std::string address = m_address->text().trimmed().toStdString();
    if (address.empty()) {
        Say(QStringLiteral("サーバーの住所を入れてください。"));
        m_address->setFocus();
        return;
    }
    Ask(Form(address), [this](const WindowAccountCheck& check) {
        switch (check.kind) {
        // Returns before ShowLists and the focus change, so entries from an earlier search stay in
        // the box.
        case WindowAccountCheck::Kind::Failed:
            Say(QStringLiteral("タスクリストが見つかりませんでした。\n理由: %1").arg(Q(check.error)));
            return;
        case WindowAccountCheck::Kind::Tasks:
            ShowLists(check);
            Say(QStringLiteral("この住所がタスクリストです。"));
            break;
        case WindowAccountCheck::Kind::Choices:
            ShowLists(check);
            Say(QStringLiteral("タスクリストが%1個見つかりました。同期するものを選んでください。").arg(check.lists.size()));
            break;
        }
        m_lists->setFocus();
    });
}

void CSyncDlg::OnSave()
{
    // Once the box has entries, the chosen one decides and the address field is not read; the
    // field counts only while the box is empty.
    const std::string url =
        m_lists->count() > 0 ? m_lists->currentData().toString().toStdString() : m_address->text().trimmed().toStdString();
    if (url.empty()) {
        Say(QStringLiteral("サーバーの住所を入れてください。"));
        m_address->setFocus();
        return;
    }
    Ask(Form(url), [this](const WindowAccountCheck& check) {
        if (check.kind == WindowAccountCheck::Kind::Failed) {
            Say(QStringLiteral("接続できませんでした。保存していません。\n理由: %1").arg(Q(check.error)));
            return;
        }
        // A calendar home was given instead of a list. Nothing is stored; the box is filled, so
        // the next press of save takes the chosen entry and checks that address.
        if (check.kind == WindowAccountCheck::Kind::Choices) {
            ShowLists(check);
            Say(QStringLiteral("この住所はタスクリストではありません。同期するものを選んで、もう一度保存してください。"));
            m_lists->setFocus();
            return;
        }
        // What was tried is what is kept; the secret store may take its time
        // (a locked one asks to be unlocked), so off this thread as well.
        struct Kept {
            WindowAccountForm form;
            bool ok = false;
            std::string notes, error;
        };
        // Shared by the worker, which fills in the result, and the callback, which reads it after
        // this function has returned.
        auto kept = std::make_shared<Kept>();
        kept->form = Form(check.url);
        WindowExchange* exchange = &m_exchange;
        const DataRoot* root = &m_root;
        OffThread([exchange, root, kept] { kept->ok = exchange->SaveAccount(*root, kept->form, &kept->notes, &kept->error); },
                  [this, kept] {
                      if (!kept->ok) {
                          Say(QStringLiteral("保存できませんでした。\n理由: %1").arg(Q(kept->error)));
                          return;
                      }
                      m_changed = true;
                      // The old password is overwritten before the assignment, which may move to
                      // new memory and leave the old characters behind. The shared copy is wiped
                      // only after it has been copied from.
                      std::fill(m_given.begin(), m_given.end(), '\0');
                      m_given = kept->form.password;
                      std::fill(kept->form.password.begin(), kept->form.password.end(), '\0');
                      m_address->setText(Q(kept->form.url));
                      QString said = QStringLiteral("保存しました。%1 と同期します。").arg(Q(kept->form.url));
                      // A save can succeed and still bring notes. They are added to the success
                      // message, with Tidy removing the terminal prefix.
                      if (!kept->notes.empty())
                          said += QStringLiteral("\n%1\nこの起動中は入れたパスワードを使い、次の起動からは同期の初めに尋ねます。")
                                      .arg(Tidy(kept->notes));
                      Say(said);
                  });
    });
}

void CSyncDlg::OnForget()
{
    const PromptAnswer sure = m_prompts.Message(
        this, {QStringLiteral("同期のアカウントを削除しますか？\nパスワードと同期の記録も消えます。タスクのファイルはそのまま残ります。"),
               QStringLiteral("同期の設定"), PromptButtons::YesNo, PromptIcon::Question});
    // Consent comes back as Ok from this yes/no box too; any other answer leaves the account
    // alone.
    if (sure != PromptAnswer::Ok) return;
    auto error = std::make_shared<std::string>();
    auto gone = std::make_shared<bool>(false);
    WindowExchange* exchange = &m_exchange;
    const DataRoot* root = &m_root;
    OffThread([exchange, root, error, gone] { *gone = exchange->ForgetAccount(*root, error.get()); },
              [this, error, gone] {
                  if (!*gone) {
                      Say(QStringLiteral("削除できませんでした。\n理由: %1").arg(Q(*error)));
                      return;
                  }
                  m_changed = true;
                  std::fill(m_given.begin(), m_given.end(), '\0');
                  m_given.clear();
                  // With the box empty, the next save reads the address field again. The address
                  // and user stay filled in, so the account can be set up anew by typing the
                  // password.
                  m_lists->clear();
                  m_password->clear();
                  Say(QStringLiteral("同期のアカウントを削除しました。"));
              });
}

}  // namespace mirelan
