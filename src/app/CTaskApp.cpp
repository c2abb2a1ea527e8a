#include "app/CTaskApp.h"

#include <QApplication>
#include <QPixmap>
#include <QTimer>

#include <cstdio>
#include <cstdlib>

#include "app/CommandServer.h"
#include "app/FirstFrameProbe.h"
#include "app/LoadedExchange.h"
#include "app/SessionEnd.h"
#include "desktop/DesktopReminders.h"
#include "platform/File.h"
#include "platform/qt/Prompts.h"
#include "storage/StartListing.h"
#include "storage/TaskFile.h"
#include "storage/TextFiles.h"
#include "ui/CTaskDlg.h"
#include "ui/DesktopSettings.h"
#include "ui/FrontDoor.h"
#include "ui/ImportDrop.h"
#include "ui/WindowSync.h"

namespace mirelan {

namespace {

constexpr char kSettingsFile[] = "todo\\todoini.txt";
// The reminders start once the window is on the screen: their read of today's
// list and their first word with the desktop's bus cost the start nothing.
constexpr int kRemindersStartMs = 1000;

}  // namespace

void CTaskApp::FirstRunSetup(const DataRoot& root)
{
    if (FileExists(root, kSettingsFile)) return;
    EnsureDataDirectory(root);
    // Failures are silent: the settings reader falls back to its default.
    TextFiles(root).WriteTextFile(kSettingsFile, u"無期限保存", nullptr);
}

int CTaskApp::InitInstance(const std::string& screenshotFile)
{
    FirstRunSetup(m_root);
    CTaskDlg dlg(m_root, m_clock, m_prompts, nullptr, DesktopSettings().Colors());
    if (m_listing) dlg.Start().UseStartListing(*m_listing);
    if (!screenshotFile.empty()) {
        // Nobody can answer a box in this mode: each is answered at once and
        // said on standard error, and the status tells that one was shown.
        m_prompts.AnswerUnseen();
        dlg.OnInitDialog();
        // No event loop runs here to wait for: what the start leaves until the
        // first frame is done now, and its boxes are answered as the others.
        dlg.Start().FinishStartWork();
        const int status = m_prompts.UnseenCount() > 0 ? 1 : 0;
        if (g_closing == 1) return status;  // another copy runs
        QApplication::processEvents();
        if (dlg.grab().save(QString::fromStdString(screenshotFile), "PNG")) return status;
        std::fprintf(stderr, "mirelan: cannot write the picture %s\n", screenshotFile.c_str());
        return 1;
    }

    // Watched from before the lock is taken, so that a program that holds the
    // lock always saves when the session ends; a request that comes while the
    // window starts is kept until it runs.
    SessionEnd sessionEnd;
    std::string error;
    if (!sessionEnd.Install(&error)) std::fprintf(stderr, "mirelan: %s\n", error.c_str());
    int status = 0;
    QObject::connect(&sessionEnd, &SessionEnd::EndRequested, &dlg, [this, &dlg, &status] {
        // The request may come inside a box of a half-done command: the box
        // ends as its Cancel, and the save waits until the command is over.
        m_prompts.EndSession();
        EndSessionWhenIdle(dlg, status);
    });
    DesktopSettings desktop;
    dlg.SetStartPlace(ChooseWindowPlace(desktop.WindowPlace(), dlg.size()));
    dlg.OnInitDialog();
    const QString door = FrontDoorName(m_root.Dir());
    if (g_closing == 1) {  // another copy runs: it has nothing to save and ends at once
        // ...after asking that copy's window to the front, which is what the
        // user who started it again is looking for.
        KnockFrontDoor(door);
        dlg.exec();
        return status;
    }
    FrontDoor frontDoor(&dlg, door);
    QString doorError;
    if (!frontDoor.Open(&doorError))
        std::fprintf(stderr, "mirelan: a second start cannot bring this window to the front: %s\n", doorError.toLocal8Bit().constData());

    // A writing command from the terminal is handed to the window, which
    // carries it out under its lock.
    CommandServer commands(dlg, m_root, CommandServer::FromExchangeLibrary(m_root, m_clock));
    std::string commandsError;
    if (!commands.Open(&commandsError))
        std::fprintf(stderr, "mirelan: the terminal's commands cannot reach this window: %s\n", commandsError.c_str());

    // With a sync account the window syncs by itself; without one this does nothing.
    // Both reach the exchange library through this, which loads it when a
    // sync is first due or a file is first dropped.
    LoadedExchange exchange;
    WindowSync windowSync(dlg, m_root, m_clock, m_prompts, exchange);
    // A file dropped on the window is offered for import.
    new ImportDrop(dlg, m_root, m_clock, m_prompts, exchange);
    dlg.SetAfterRedisplay([&windowSync] { windowSync.SyncSoon(); });
    dlg.Commands().SetSyncSetup([&windowSync](QWidget* parent) { windowSync.OpenSetup(parent); });
    commands.SetSync(&windowSync);
    // Once the start's own work is done: it writes and deletes lists too.
    dlg.Start().SetAfterStartWork([&windowSync] { windowSync.Begin(); });

    // Today's notice and a task's reminders, while the user has them on; a
    // click on one brings this window up on today.
    desktop::DesktopReminders reminders(m_root);
    QObject::connect(&reminders, &desktop::DesktopReminders::OpenTodayRequested, &dlg, [&dlg, this] {
        BringToFront(&dlg);
        if (m_prompts.OpenCount() == 0) dlg.Commands().OnToday();
    });
    QTimer::singleShot(kRemindersStartMs, &reminders, [&reminders] { reminders.Start(); });

    if (m_started) m_started(dlg);
    // The start-up benchmark's stop watch; inert unless asked for.
    ArmFirstFrameProbe(&dlg, [this] {
        if (m_listing) m_listing->Settle();
    });
    dlg.exec();
    desktop.SetWindowPlace(dlg.pos());
    // The window is gone; the last sync gets ten seconds. One still talking to
    // the server then is abandoned as a kill would end it, which loses nothing:
    // the next sync catches up.
    if (!windowSync.FinishAfterClose(WindowSync::kCloseLimitMs)) {
        std::fflush(nullptr);
        std::_Exit(status);
    }
    return status;
}

void CTaskApp::EndSessionWhenIdle(CTaskDlg& dlg, int& status)
{
    QTimer::singleShot(0, &dlg, [this, &dlg, &status] {
        // A timer fires only in an event loop. With no box or dialog open that
        // is the window's own loop, between two commands; otherwise a command
        // is still unwinding (its boxes are ending), so look again shortly.
        if (m_prompts.OpenCount() > 0) {
            QTimer::singleShot(10, &dlg, [this, &dlg, &status] { EndSessionWhenIdle(dlg, status); });
            return;
        }
        // Already ending ("CLOSE" has saved, or another copy holds the lock):
        // there is nothing of this window's to save.
        if (g_closing != 1) {
            std::string reason;
            if (!dlg.SaveForSessionEnd(reason)) {
                std::fprintf(stderr, "mirelan: %s\n", reason.c_str());
                status = 1;
            }
        }
        QCoreApplication::exit(status);
    });
}

}  // namespace mirelan
