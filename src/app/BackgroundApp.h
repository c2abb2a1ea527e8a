#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <string>

#include "desktop/TrayRoom.h"
#include "platform/DataRoot.h"

namespace mirelan {

class Clock;
class Prompts;
class QuickAddBox;

namespace desktop {
class DesktopReminders;
}

// `mirelan --background`: no window, the tray's icon and the reminders for one
// data folder. It holds the folder's lock only while the user has it write
// (a tick from the menu, the settings), as a terminal command does; while a
// window holds it, that window speaks for the folder and the reminders here
// stand down.
class BackgroundApp final : public QObject {
    Q_OBJECT

public:
    BackgroundApp(const DataRoot& root, Clock& clock, Prompts& prompts, QString program);
    ~BackgroundApp() override;

    void Start();
    desktop::TrayRoom& Tray() { return m_tray; }

    // What the menu's entries do; the tests call them as a click would.
    void OpenWindow();
    void QuickAdd();
    // Ticks today's first open task with `text`; false with what was said
    // when it could not (the window holds the lock, the task is gone).
    bool Tick(const Date& day, const QString& text, QString* said = nullptr);
    void OpenSettings();

private:
    void Say(const QString& text, QString* said);

    const DataRoot& m_root;
    Clock& m_clock;
    Prompts& m_prompts;
    QString m_program;
    desktop::TrayRoom m_tray;
    desktop::DesktopReminders* m_reminders = nullptr;
    QPointer<QuickAddBox> m_quickAdd;
};

// Runs it in this process's QApplication until 終了; the exit status. A second
// one on the same data folder ends at once (0), saying so.
int RunBackground(const DataRoot& root, Clock& clock);

}  // namespace mirelan
