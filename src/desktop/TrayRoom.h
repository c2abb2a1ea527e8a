#pragma once

#include <QIcon>
#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>
#include <optional>

#include "platform/DataRoot.h"
#include "values/Date.h"
#include "values/TaskList.h"

class QFileSystemWatcher;
class QMenu;
class QSystemTrayIcon;

namespace mirelan::desktop {

// `mirelan --background`'s icon in the desktop's tray: today's open count in
// its tooltip and a menu (表示, 追加…, today's open tasks to tick, 設定, 終了).
// It reads today's list when it starts, when a file of the data folder changes
// and when the day turns, and at no other time; it never takes the folder's
// lock (what a menu entry asks for is the program's to do, through the
// signals).
class TrayRoom final : public QObject {
    Q_OBJECT

public:
    TrayRoom(const DataRoot& root, const QIcon& icon, QObject* parent = nullptr);
    ~TrayRoom() override;

    // What the clock says; tests set it.
    void SetToday(std::function<Date()> today) { m_today = std::move(today); }

    // Shows the icon and reads today's list.
    void Start();
    // Reads today's list again: the tooltip at once, the menu from the event
    // loop once it is closed.
    void Refresh();

    QString ToolTip() const;
    QMenu* Menu() const { return m_menu; }
    // Shown over the icon: a word that needs no answer.
    void Say(const QString& text);

signals:
    void ShowRequested();
    void AddRequested();
    // Task `text` of today's list, open when the menu was built, to tick.
    void TickRequested(const Date& day, const QString& text);
    void SettingsRequested();
    void QuitRequested();

private:
    void ScheduleDayTurn();
    void BuildMenu();

    DataRoot m_root;
    std::function<Date()> m_today;
    QSystemTrayIcon* m_icon = nullptr;
    QMenu* m_menu = nullptr;
    QFileSystemWatcher* m_watcher = nullptr;
    QTimer m_dayTurn;
    QTimer m_refreshSoon;
    Date m_shownDay {};
    std::optional<TaskList> m_list;
    // The menu is to be built anew: never under the user's pointer while it
    // is open, but once it closes.
    bool m_menuStale = false;
};

}  // namespace mirelan::desktop
