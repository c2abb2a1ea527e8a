// The program's own start-up (CTaskApp) in a process of its own, with a fixed
// date, with text typed into the rows and the shown day's holiday flag
// toggled once the window runs, so that a test can end it the way a desktop
// session does and look at what was saved.
//
//   mirelan_session_probe ROOT YYYYMMDD TASK REMARK [ask]
//
// Prints "ready" on standard output when the edits are in the rows. With
// "ask", the window then asks whether to delete row 0 and prints "asking"
// while that box is open.

#include <QApplication>

#include <cstdio>
#include <string>

#include "app/CTaskApp.h"
#include "platform/DataRoot.h"
#include "platform/qt/Prompts.h"
#include "support/FakeClock.h"
#include "ui/CTaskDlg.h"

#include <QLineEdit>
#include <QTimer>

int main(int argc, char* argv[])
{
    using namespace mirelan;
    if (argc != 5 && argc != 6) {
        std::fputs("usage: mirelan_session_probe ROOT YYYYMMDD TASK REMARK [ask]\n", stderr);
        return 2;
    }
    const std::string date = argv[2];
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    QApplication::setStyle(QStringLiteral("Fusion"));

    DataRoot root(argv[1]);
    test::FakeClock clock(Date {std::stoi(date.substr(0, 4)), std::stoi(date.substr(4, 2)), std::stoi(date.substr(6, 2))});
    QtPrompts prompts;
    CTaskApp taskApp(root, clock, prompts);
    const QString task = QString::fromUtf8(argv[3]);
    const QString remark = QString::fromUtf8(argv[4]);
    const bool ask = argc == 6 && std::string(argv[5]) == "ask";
    taskApp.SetStartedHook([&](CTaskDlg& dlg) {
        dlg.Rows().m_rowText[0]->setText(task);
        dlg.Rows().m_rowRemark[0]->setText(remark);
        dlg.OnToggleHoliday();
        std::puts("ready");
        std::fflush(stdout);
        if (!ask) return;
        QTimer::singleShot(0, &dlg, [&dlg] {
            // Runs inside the box's own event loop.
            QTimer::singleShot(0, [] {
                std::puts("asking");
                std::fflush(stdout);
            });
            dlg.OnCancel();
        });
    });
    return taskApp.InitInstance();
}
