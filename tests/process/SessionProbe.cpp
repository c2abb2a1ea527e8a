// The program's own start-up (CTaskApp) in a process of its own, with a fixed
// date, with text typed into the rows and the shown day's holiday flag
// toggled once the window runs, so that a test can end it the way a desktop
// session does and look at what was saved.
//
//   mirelan_session_probe ROOT YYYYMMDD TASK REMARK [COMMAND]
//
// Prints "ready" on standard output when the edits are in the rows, and
// "asking" each time a real box or dialog is open and waiting. COMMAND then
// runs on the window, so that the session can end in the middle of it:
//   ask        the question whether to delete row 0
//   carry      "明日へ" for row 0 while the shown day's file cannot be
//              written (a folder takes its name until the test removes it):
//              the confirmation is answered OK here, the failure box waits
//   next-month "→" from December into the next year
//   move-date  "明日へ" with Alt held: the destination dialog
//   theme      the theme dialog
//   start      none: what waits is a box of the start-up itself

#include <QApplication>
#include <QLineEdit>
#include <QTimer>

#include <cstdio>
#include <filesystem>
#include <string>

#include "app/CTaskApp.h"
#include "platform/DataRoot.h"
#include "platform/qt/Prompts.h"
#include "support/FakeClock.h"
#include "ui/CTaskDlg.h"

namespace {

using namespace mirelan;

// The real boxes, announced once each is open; the first `answerOk` boxes
// are answered OK without being shown.
class ProbePrompts final : public Prompts {
public:
    int answerOk = 0;

    PromptAnswer Message(QWidget* parent, const MessageRequest& request) override
    {
        if (answerOk > 0) {
            --answerOk;
            return PromptAnswer::Ok;
        }
        Announce();
        return m_real.Message(parent, request);
    }
    int RunDialog(QDialog& dialog) override
    {
        Announce();
        return m_real.RunDialog(dialog);
    }
    bool OpenDocument(const QUrl& url) override { return m_real.OpenDocument(url); }
    void EndSession() override { m_real.EndSession(); }
    int OpenCount() const override { return m_real.OpenCount(); }

private:
    static void Announce()
    {
        // Runs inside the box's own event loop.
        QTimer::singleShot(0, [] {
            std::puts("asking");
            std::fflush(stdout);
        });
    }
    QtPrompts m_real;
};

}  // namespace

int main(int argc, char* argv[])
{
    if (argc != 5 && argc != 6) {
        std::fputs("usage: mirelan_session_probe ROOT YYYYMMDD TASK REMARK [COMMAND]\n", stderr);
        return 2;
    }
    const std::string date = argv[2];
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    QApplication::setStyle(QStringLiteral("Fusion"));

    DataRoot root(argv[1]);
    test::FakeClock clock(Date {std::stoi(date.substr(0, 4)), std::stoi(date.substr(4, 2)), std::stoi(date.substr(6, 2))});
    ProbePrompts prompts;
    CTaskApp taskApp(root, clock, prompts);
    const QString task = QString::fromUtf8(argv[3]);
    const QString remark = QString::fromUtf8(argv[4]);
    const std::string command = argc == 6 ? argv[5] : "";
    const std::string dayFile = std::string(argv[1]) + "/TODO/todov" + date + ".txt";
    taskApp.SetStartedHook([&](CTaskDlg& dlg) {
        dlg.Rows().m_rowText[0]->setText(task);
        dlg.Rows().m_rowRemark[0]->setText(remark);
        dlg.Calendar().OnToggleHoliday();
        const bool alt = command == "move-date";
        dlg.Moves().SetModifierSource([alt] { return alt ? Qt::KeyboardModifiers(Qt::AltModifier) : Qt::KeyboardModifiers(); });
        if (command == "carry") {
            std::filesystem::remove(dayFile);
            std::filesystem::create_directory(dayFile);
            prompts.answerOk = 1;
        }
        std::puts("ready");
        std::fflush(stdout);
        QTimer::singleShot(0, &dlg, [&dlg, command] {
            if (command == "ask") dlg.OnCancel();
            if (command == "carry" || command == "move-date") dlg.Moves().OnCarryForward();
            if (command == "next-month") dlg.Calendar().OnNextMonth();
            if (command == "theme") dlg.Commands().OnThemes();
        });
    });
    return taskApp.InitInstance();
}
