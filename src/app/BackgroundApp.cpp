#include "app/BackgroundApp.h"

#include <QApplication>
#include <QCursor>
#include <QLineEdit>
#include <QProcess>
#include <QSystemTrayIcon>

#include <cstdio>

#include "app/QuickAddBox.h"
#include "cli/DateArg.h"
#include "cli/EditCommands.h"
#include "cli/OneChange.h"
#include "cli/TaskBook.h"
#include "desktop/DesktopReminders.h"
#include "language/TerminalLanguage.h"
#include "platform/Clock.h"
#include "platform/FolderKey.h"
#include "platform/LockFile.h"
#include "platform/qt/Prompts.h"
#include "storage/ChangeJournal.h"
#include "storage/TaskFile.h"
#include "storage/TextFiles.h"
#include "ui/CSettingsDlg.h"
#include "ui/Resources.h"

namespace mirelan {

namespace {

constexpr char kLockFileName[] = "lockfile.txt";

const QString kWindowHoldsLock = QStringLiteral("Mirelan のウィンドウが開いているため、ここでは変更できません。"
                                                "ウィンドウで操作してください。何も変更していません。");

}  // namespace

BackgroundApp::BackgroundApp(const DataRoot& root, Clock& clock, Prompts& prompts, QString program)
    : m_root(root), m_clock(clock), m_prompts(prompts), m_program(std::move(program)), m_tray(root, ProgramIcon())
{
    m_tray.SetToday([this] { return m_clock.Today(); });
    connect(&m_tray, &desktop::TrayRoom::ShowRequested, this, &BackgroundApp::OpenWindow);
    connect(&m_tray, &desktop::TrayRoom::AddRequested, this, &BackgroundApp::QuickAdd);
    connect(&m_tray, &desktop::TrayRoom::TickRequested, this,
            [this](const Date& day, const QString& text) { Tick(day, text); });
    connect(&m_tray, &desktop::TrayRoom::SettingsRequested, this, &BackgroundApp::OpenSettings);
    connect(&m_tray, &desktop::TrayRoom::QuitRequested, qApp, &QCoreApplication::quit);
}

BackgroundApp::~BackgroundApp() { delete m_quickAdd; }

void BackgroundApp::Start()
{
    m_tray.Start();
    m_reminders = new desktop::DesktopReminders(m_root, this);
    m_reminders->SetInBackground(true);
    // A window open on the folder has reminders of its own: while it holds
    // the lock, these keep count of the minutes but show nothing.
    const auto lockPath = m_root.Resolve(kLockFileName);
    const std::string path = lockPath ? *lockPath : m_root.Dir() + "/" + kLockFileName;
    m_reminders->SetStandDown([path] { return LockHeldByAnotherProcess(path); });
    connect(m_reminders, &desktop::DesktopReminders::OpenTodayRequested, this, &BackgroundApp::OpenWindow);
    m_reminders->Start();
}

void BackgroundApp::OpenWindow()
{
    // A window of its own process, as the launcher starts it: a window already
    // open on the folder is brought to the front by that start instead.
    if (!QProcess::startDetached(m_program, {QStringLiteral("--root"), QString::fromStdString(m_root.Dir())}))
        m_tray.Say(QStringLiteral("ウィンドウを開けませんでした: %1").arg(m_program));
}

void BackgroundApp::QuickAdd()
{
    if (!m_quickAdd) {
        m_quickAdd = new QuickAddBox(m_root, m_clock);
        m_quickAdd->setAttribute(Qt::WA_DeleteOnClose);
        m_quickAdd->PlaceAt(QCursor::pos());
    }
    m_quickAdd->show();
    m_quickAdd->raise();
    m_quickAdd->activateWindow();
    m_quickAdd->Edit()->setFocus();
}

void BackgroundApp::Say(const QString& text, QString* said)
{
    if (said) *said = text;
    m_tray.Say(text);
}

bool BackgroundApp::Tick(const Date& day, const QString& text, QString* said)
{
    // The number the terminal gives the task: its place in the file.
    TextFiles files(m_root);
    RawRecordList raw;
    std::string unreadable;
    ReadRawRecords(files, MakeDayFileName(day), raw, &unreadable);
    const TaskList list = cli::FileOrderList(raw);
    int slot = 0;
    for (int i = 0; i < TaskList::kSlots && slot == 0; ++i)
        if (list.Slot(i).IsOpen() && QString::fromStdU16String(list.Slot(i).text) == text) slot = i + 1;
    if (!unreadable.empty() || slot == 0) {
        Say(QStringLiteral("「%1」は今日のリストにもうありません。何も変更していません。").arg(text), said);
        m_tray.Refresh();
        return false;
    }
    cli::CommandRequest request;
    request.command = "done";
    request.operands = {cli::FormatIsoDate(day), std::to_string(slot)};
    request.expectedText = text.toStdString();
    const cli::Environment env {m_root, m_clock, true};
    const cli::CommandResult result = cli::RunAsOneChange(request, env, cli::RunDone);
    if (result.status == cli::kExitLocked) {
        Say(kWindowHoldsLock, said);
        return false;
    }
    if (result.status != cli::kExitOk) {
        QString reason = QString::fromStdString(result.err).trimmed();
        if (reason.startsWith(QStringLiteral("mirelan: "))) reason = reason.mid(9);
        Say(QStringLiteral("消し込めませんでした: %1").arg(reason), said);
        return false;
    }
    // The folder's watcher reads the list again; at once here all the same,
    // so that the menu never offers the ticked task again.
    m_tray.Refresh();
    return true;
}

void BackgroundApp::OpenSettings()
{
    // The settings file is the data folder's: written under its lock, held
    // while the dialog is open, as the window holds it.
    LockFile lock;
    bool heldElsewhere = false;
    std::string error;
    const auto path = m_root.Resolve(kLockFileName);
    if (!path || !lock.Open(*path, &heldElsewhere, &error)) {
        if (heldElsewhere)
            m_tray.Say(kWindowHoldsLock);
        else
            m_tray.Say(QStringLiteral("設定を開けませんでした: %1").arg(QString::fromStdString(error)));
        return;
    }
    CSettingsDlg settings(m_root, m_clock, m_prompts);
    ChangeScope change(m_root, "settings");
    m_prompts.RunDialog(settings);
    change.Finish();
}

int RunBackground(const DataRoot& root, Clock& clock)
{
    // One per data folder: a second would show every reminder again.
    const std::string runtime = XdgBaseDir("XDG_RUNTIME_DIR", ".cache");
    std::string error;
    MakeDirectories(runtime, &error);
    LockFile once;
    bool heldElsewhere = false;
    if (!once.Open(runtime + "/mirelan-background-" + FolderKey(root.Dir()) + ".lock", &heldElsewhere, &error)) {
        if (heldElsewhere) {
            std::fputs(("mirelan: " + Tr("Terminal", "already running in the background for this data folder") + "\n").c_str(),
                       stderr);
            return 0;
        }
        std::fprintf(stderr, "mirelan: %s\n", error.c_str());
        return 1;
    }
    QApplication::setQuitOnLastWindowClosed(false);
    if (!QSystemTrayIcon::isSystemTrayAvailable())
        std::fputs(("mirelan: " + Tr("Terminal", "the desktop shows no tray yet; the icon appears when it does") + "\n").c_str(),
                   stderr);
    QtPrompts prompts;
    BackgroundApp background(root, clock, prompts, QCoreApplication::applicationFilePath());
    background.Start();
    return QApplication::exec();
}

}  // namespace mirelan
