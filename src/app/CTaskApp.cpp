#include "app/CTaskApp.h"

#include <QApplication>
#include <QPixmap>

#include "app/FirstFrameProbe.h"
#include "platform/File.h"
#include "storage/TaskFile.h"
#include "storage/TextFiles.h"
#include "ui/CTaskDlg.h"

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

bool CTaskApp::InitInstance(const std::string& screenshotFile)
{
    FirstRunSetup(m_root);
    CTaskDlg dlg(m_root, m_clock, m_prompts);
    dlg.OnInitDialog();
    if (screenshotFile.empty()) {
        // The start-up benchmark's stop watch; inert unless asked for.
        ArmFirstFrameProbe(&dlg);
        dlg.exec();
        return true;
    }
    if (g_closing == 1) return true;  // another copy runs
    QApplication::processEvents();
    return dlg.grab().save(QString::fromStdString(screenshotFile), "PNG");
}

}  // namespace mirelan
