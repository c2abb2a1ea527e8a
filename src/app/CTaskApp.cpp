#include "app/CTaskApp.h"

#include <QApplication>
#include <QPixmap>

#include <cstdio>

#include "app/FirstFrameProbe.h"
#include "app/SessionEnd.h"
#include "platform/File.h"
#include "storage/TaskFile.h"
#include "storage/TextFiles.h"
#include "ui/CTaskDlg.h"
#include "ui/DesktopSettings.h"
#include "ui/FrontDoor.h"

namespace mirelan {

namespace {

constexpr char kSettingsFile[] = "todo\\todoini.txt";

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
    CTaskDlg dlg(m_root, m_clock, m_prompts);
    if (!screenshotFile.empty()) {
        dlg.OnInitDialog();
        if (g_closing == 1) return 0;  // another copy runs
        QApplication::processEvents();
        if (dlg.grab().save(QString::fromStdString(screenshotFile), "PNG")) return 0;
        std::fprintf(stderr, "mirelan: cannot write the picture %s\n", screenshotFile.c_str());
        return 1;
    }

    // Watched from before the lock is taken, so that a program that holds the
    // lock always saves when the session ends; a signal that comes earlier
    // waits in the pipe until the window runs.
    SessionEnd sessionEnd;
    std::string error;
    if (!sessionEnd.Install(&error)) std::fprintf(stderr, "mirelan: %s\n", error.c_str());
    DesktopSettings desktop;
    dlg.SetStartPlace(ChooseWindowPlace(desktop.WindowPlace(), dlg.size()));
    dlg.OnInitDialog();
    const QString door = FrontDoorName(m_root.Dir());
    if (g_closing == 1) {  // another copy runs: it has nothing to save and ends at once
        // ...after asking that copy's window to the front, which is what the
        // user who started it again is looking for.
        KnockFrontDoor(door);
        dlg.exec();
        return 0;
    }
    FrontDoor frontDoor(&dlg, door);
    QString doorError;
    if (!frontDoor.Open(&doorError))
        std::fprintf(stderr, "mirelan: a second start cannot bring this window to the front: %s\n", doorError.toLocal8Bit().constData());

    int status = 0;
    QObject::connect(&sessionEnd, &SessionEnd::EndRequested, &dlg, [&dlg, &status] {
        std::string reason;
        if (!dlg.SaveForSessionEnd(reason)) {
            std::fprintf(stderr, "mirelan: %s\n", reason.c_str());
            status = 1;
        }
        // Every event loop ends, a message box's included, so that an open
        // box cannot keep the program from going.
        QCoreApplication::exit(status);
    });
    if (m_started) m_started(dlg);
    // The start-up benchmark's stop watch; inert unless asked for.
    ArmFirstFrameProbe(&dlg);
    dlg.exec();
    desktop.SetWindowPlace(dlg.pos());
    return status;
}

}  // namespace mirelan
