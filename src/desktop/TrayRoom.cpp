#include "desktop/TrayRoom.h"

#include <QAction>
#include <QDateTime>
#include <QFileSystemWatcher>
#include <QMenu>
#include <QSystemTrayIcon>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "desktop/DayList.h"
#include "storage/TaskFile.h"

namespace mirelan::desktop {

namespace {

// A task in the menu is cut to this many characters, so that a long one does
// not make the menu as wide as the screen.
constexpr int kMenuTextChars = 40;
// The day is looked at again at least this often, so that a clock changed by
// the user or a computer woken from sleep moves to the right day soon.
constexpr qint64 kLongestSleepMs = 60LL * 60 * 1000;
// How long the folder's changes are let settle before the list is read.
constexpr int kSettleMs = 200;

Date SystemToday()
{
    const QDate d = QDate::currentDate();
    return Date {d.year(), d.month(), d.day()};
}

QString MenuText(const std::u16string& text)
{
    QString shown = QString::fromStdU16String(text);
    if (shown.size() > kMenuTextChars) shown = shown.left(kMenuTextChars - 1) + QStringLiteral("…");
    // "&" would be taken for a keyboard accelerator.
    shown.replace(QLatin1Char('&'), QStringLiteral("&&"));
    return shown;
}

// What the icon shows, on standard error where MIRELAN_TRAY_TRACE asks for
// it: a tooltip or a balloon cannot be read from outside the process, and the
// tests watch the icon from there.
void Trace(const char* what, const QString& text)
{
    if (!std::getenv("MIRELAN_TRAY_TRACE")) return;
    std::fprintf(stderr, "%s %s\n", what, text.toUtf8().constData());
    std::fflush(stderr);
}

}  // namespace

TrayRoom::TrayRoom(const DataRoot& root, const QIcon& icon, QObject* parent)
    : QObject(parent), m_root(root), m_today(SystemToday)
{
    m_icon = new QSystemTrayIcon(icon, this);
    m_menu = new QMenu();
    m_menu->setObjectName(QStringLiteral("TrayMenu"));
    m_icon->setContextMenu(m_menu);
    connect(m_menu, &QMenu::aboutToHide, this, [this] {
        if (!m_menuStale) return;
        // After the triggered entry has been handled.
        QTimer::singleShot(0, this, [this] {
            if (m_menuStale && !m_menu->isVisible()) BuildMenu();
        });
    });
    // A click on the icon itself is what most trays take for "open it"; a
    // double click's first click has done that already.
    connect(m_icon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger) emit ShowRequested();
    });
    m_refreshSoon.setSingleShot(true);
    m_refreshSoon.setInterval(kSettleMs);
    connect(&m_refreshSoon, &QTimer::timeout, this, &TrayRoom::Refresh);
    m_dayTurn.setSingleShot(true);
    connect(&m_dayTurn, &QTimer::timeout, this, [this] {
        if (m_today() != m_shownDay) Refresh();
        ScheduleDayTurn();
    });
}

TrayRoom::~TrayRoom() { delete m_menu; }

void TrayRoom::Start()
{
    // The lists are replaced whole, so it is their folder that changes; made
    // as the window makes it when this is the folder's first use.
    EnsureDataDirectory(m_root);
    const std::string dataDir = m_root.Dir() + "/" + std::string(kDataDirName);
    m_watcher = new QFileSystemWatcher(this);
    m_watcher->addPath(QString::fromStdString(dataDir));
    // A save is several changes of the folder, and the window's start may
    // delete many old days at once: read once they have settled.
    connect(m_watcher, &QFileSystemWatcher::directoryChanged, this, [this] {
        if (!m_refreshSoon.isActive()) m_refreshSoon.start();
    });
    Refresh();
    m_icon->show();
    ScheduleDayTurn();
}

void TrayRoom::ScheduleDayTurn()
{
    const QDateTime now = QDateTime::currentDateTime();
    const QDateTime midnight(now.date().addDays(1), QTime(0, 0));
    // A second past midnight, so the new day is certainly there when it wakes.
    const qint64 wait = std::clamp<qint64>(now.msecsTo(midnight) + 1000, 60 * 1000, kLongestSleepMs);
    m_dayTurn.start(static_cast<int>(wait));
}

QString TrayRoom::ToolTip() const { return m_icon->toolTip(); }

void TrayRoom::Say(const QString& text)
{
    m_icon->showMessage(QStringLiteral("Mirelan"), text);
    Trace("tray-message", text);
}

void TrayRoom::Refresh()
{
    m_shownDay = m_today();
    m_list = ReadDayList(m_root, m_shownDay);
    int open = 0;
    if (m_list)
        for (int i = 0; i < TaskList::kSlots; ++i) open += m_list->Slot(i).IsOpen() ? 1 : 0;
    // Built anew from the event loop: this may run inside an entry's own
    // handler (a tick), whose action the rebuild deletes.
    m_menuStale = true;
    QTimer::singleShot(0, this, [this] {
        if (m_menuStale && !m_menu->isVisible()) BuildMenu();
    });

    const QString tip = m_list ? QStringLiteral("Mirelan: 今日のタスク %1件").arg(open)
                               : QStringLiteral("Mirelan: 今日のリストを読めません");
    if (tip == m_icon->toolTip()) return;
    m_icon->setToolTip(tip);
    Trace("tray-tooltip", tip);
}

void TrayRoom::BuildMenu()
{
    m_menuStale = false;
    int open = 0;
    m_menu->clear();
    QAction* show = m_menu->addAction(QStringLiteral("表示"));
    show->setObjectName(QStringLiteral("show"));
    connect(show, &QAction::triggered, this, &TrayRoom::ShowRequested);
    QAction* add = m_menu->addAction(QStringLiteral("追加…"));
    add->setObjectName(QStringLiteral("add"));
    connect(add, &QAction::triggered, this, &TrayRoom::AddRequested);
    m_menu->addSeparator();
    if (m_list) {
        for (int i = 0; i < TaskList::kSlots; ++i) {
            const TaskEntry& entry = m_list->Slot(i);
            if (!entry.IsOpen()) continue;
            ++open;
            QAction* task = m_menu->addAction(MenuText(entry.text));
            task->setObjectName(QStringLiteral("task"));
            task->setCheckable(true);
            const QString text = QString::fromStdU16String(entry.text);
            const Date day = m_shownDay;
            connect(task, &QAction::triggered, this, [this, day, text] { emit TickRequested(day, text); });
        }
    }
    if (open == 0) {
        QAction* none = m_menu->addAction(m_list ? QStringLiteral("今日のタスクはありません")
                                                 : QStringLiteral("今日のリストを読めません"));
        none->setEnabled(false);
    }
    m_menu->addSeparator();
    QAction* settings = m_menu->addAction(QStringLiteral("設定"));
    settings->setObjectName(QStringLiteral("settings"));
    connect(settings, &QAction::triggered, this, &TrayRoom::SettingsRequested);
    QAction* quit = m_menu->addAction(QStringLiteral("終了"));
    quit->setObjectName(QStringLiteral("quit"));
    connect(quit, &QAction::triggered, this, &TrayRoom::QuitRequested);
}

}  // namespace mirelan::desktop
