#include "app/WindowMain.h"

#include <QApplication>
#include <QCursor>
#include <QLineEdit>

#include <cstdio>
#include <optional>
#include <string>

#include "app/BackgroundApp.h"
#include "app/CTaskApp.h"
#include "app/QuickAddBox.h"
#include "language/TerminalLanguage.h"
#include "platform/Clock.h"
#include "platform/DataRoot.h"
#include "platform/qt/Prompts.h"
#include "storage/StartListing.h"
#include "ui/DesktopSettings.h"

int mirelan_window_main(char* argv0, const char* rootOption, const char* screenshot, void* startListing, int mode)
{
    const bool quickAdd = mode == 1;
    const bool background = mode == 2;
    using namespace mirelan;
    // This library has its own copy of the terminal's texts: choose their
    // language here too.
    UseTerminalLanguage();
    const std::string rootDir = ChooseDataRootDir(rootOption);
    std::string error;
    if (!MakeDirectories(rootDir, &error)) {
        const std::string message = "mirelan: " + Fill(Tr("Terminal", "cannot create the data folder %1"), {error}) + "\n";
        std::fputs(message.c_str(), stderr);
        return 1;
    }

    // The data folder is read on a thread of its own while Qt sets up the
    // window: ten years of day files then cost the first frame nothing. The
    // program begins that read before it loads this library, when it can.
    DataRoot root(rootDir);
    std::optional<StartListing> ownListing;
    StartListing* listing = static_cast<StartListing*>(startListing);
    if (!listing && !quickAdd && !background) listing = &ownListing.emplace(rootDir);

    // The size setting is Qt's own scaling, which it takes only at its start.
    ApplyScaleSetting(DesktopSettings());
    int qtArgc = 1;
    char* qtArgv[] = {argv0, nullptr};
    QApplication app(qtArgc, qtArgv);
    QApplication::setStyle(QStringLiteral("Fusion"));
    // The same id names the launcher entry, so the desktop puts the window
    // under the launcher's icon.
    QGuiApplication::setDesktopFileName(QStringLiteral(MIRELAN_APP_ID));

    SystemClock clock;
    if (background) return RunBackground(root, clock);
    if (quickAdd) {
        // A box of its own: no window, no lock until the task is written.
        QuickAddBox box(root, clock);
        box.PlaceAt(QCursor::pos());
        box.show();
        box.activateWindow();
        box.Edit()->setFocus();
        QObject::connect(&box, &QObject::destroyed, &app, &QApplication::quit);
        return app.exec();
    }
    QtPrompts prompts;
    CTaskApp taskApp(root, clock, prompts);
    taskApp.UseStartListing(*listing);
    const int status = taskApp.InitInstance(screenshot);
    // The window is gone and its lists saved: the next start's cache.
    listing->CacheAtEnd();
    return status;
}
