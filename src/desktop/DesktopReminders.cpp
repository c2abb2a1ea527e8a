#include "desktop/DesktopReminders.h"

#include <QFileSystemWatcher>

#include <algorithm>

#include "calendar/DateMath.h"
#include "calendar/HolidayStore.h"
#include "desktop/DayList.h"
#include "desktop/HolidayName.h"
#include "desktop/Notifier.h"
#include "desktop/ReminderSettings.h"
#include "platform/FolderKey.h"
#include "storage/TaskFile.h"

namespace mirelan::desktop {

namespace {

// How many open tasks today's notice lists before "ほかN件".
constexpr int kNoticeTasks = 5;
// The longest sleep: after it the clock is read again, so a computer that
// slept through a reminder shows it within this long of waking.
constexpr int kLongestSleepMs = 10 * 60 * 1000;

const QString kDailyTag = QStringLiteral("daily");
const QString kTaskTagPrefix = QStringLiteral("task:");

Date DateOf(const QDate& d) { return Date {d.year(), d.month(), d.day()}; }

QString Text(const std::u16string& text) { return QString::fromStdU16String(text); }

int MinuteOf(const QTime& t) { return t.hour() * 60 + t.minute(); }

std::optional<TaskList> ListOf(const DataRoot& root, const QDate& day) { return ReadDayList(root, DateOf(day)); }

}  // namespace

DesktopReminders::DesktopReminders(const DataRoot& root, QObject* parent)
    : QObject(parent), m_root(root), m_now([] { return QDateTime::currentDateTime(); })
{
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &DesktopReminders::Wake);
}

void DesktopReminders::WatchSettings()
{
    if (m_settingsWatcher) return;
    // The settings are replaced whole, so their folder is what changes; the
    // window's "設定" and `mirelan remind` then take effect at once.
    const std::string path = ReminderSettingsPath();
    const std::string dir = path.substr(0, path.rfind('/'));
    std::string error;
    MakeDirectories(dir, &error);
    m_settingsWatcher = new QFileSystemWatcher(this);
    m_settingsWatcher->addPath(QString::fromStdString(dir));
    connect(m_settingsWatcher, &QFileSystemWatcher::directoryChanged, this, [this] {
        const ReminderSettings settings = ReadReminderSettings();
        if (settings.on != m_on || settings.leadMinutes != m_lead || settings.dailyAt != m_dailyAt) Start();
    });
}

DesktopReminders::~DesktopReminders() = default;

void DesktopReminders::Start()
{
    WatchSettings();
    const ReminderSettings settings = ReadReminderSettings();
    m_lead = settings.leadMinutes;
    m_dailyAt = settings.dailyAt;
    if (!settings.on) {
        Stop();
        return;
    }
    if (!m_on) {
        m_on = true;
        m_notifier = new Notifier(this);
        connect(m_notifier, &Notifier::ActionInvoked, this, &DesktopReminders::OnAction);
        // Reminders for times already past when they start are not shown:
        // the user has seen the list that morning.
        const QDateTime now = m_now();
        m_day = now.date();
        m_doneUpTo = MinuteOf(now.time()) - 1;
        m_watcher = new QFileSystemWatcher(this);
        const QString dataDir = QString::fromStdString(m_root.Dir()) + QStringLiteral("/") +
                                QString::fromLatin1(kDataDirName.data(), static_cast<int>(kDataDirName.size()));
        m_watcher->addPath(dataDir);
        connect(m_watcher, &QFileSystemWatcher::directoryChanged, this, &DesktopReminders::Reread);
    }
    ShowDailyNotice();
    Reread();
}

void DesktopReminders::Stop()
{
    m_on = false;
    m_timer.stop();
    m_plan.clear();
    delete m_notifier;
    m_notifier = nullptr;
    delete m_watcher;
    m_watcher = nullptr;
}

void DesktopReminders::ShowDailyNotice()
{
    if (!m_notifier || !m_notifier->HasBus() || StandingDown()) return;
    const QDateTime now = m_now();
    if (DailyAt() >= 0 && MinuteOf(now.time()) < DailyAt()) return;
    const QDate today = now.date();
    if (m_noticeAsked == today) return;
    const std::string key = FolderKey(m_root.Dir());
    const QString day = today.toString(Qt::ISODate);
    if (QString::fromStdString(ReadReminderSettings().dailyShown[key]) == day) return;
    const std::optional<TaskList> list = ListOf(m_root, today);
    if (!list) return;
    QStringList lines;
    int open = 0;
    for (int i = 0; i < TaskList::kSlots; ++i) {
        if (!list->Slot(i).IsOpen()) continue;
        if (++open <= kNoticeTasks) lines << Text(list->Slot(i).text);
    }
    const HolidayFlags holidays = ReadHolidayYear(m_root, today.year());
    // The calendar's flags mark every Sunday too; only a holiday of another
    // weekday is worth saying.
    const bool holiday = holidays.Get(today.month(), today.day()) && today.dayOfWeek() != Qt::Sunday;
    if (open == 0 && !holiday) return;
    if (open > kNoticeTasks) lines << QStringLiteral("ほか%1件").arg(open - kNoticeTasks);
    if (holiday) {
        // Named when the law names it; a day the user marked in the calendar
        // is a holiday all the same.
        const QString name = Text(HolidayName(DateOf(today)));
        lines.prepend(QStringLiteral("今日は%1です").arg(name.isEmpty() ? QStringLiteral("祝日") : name));
    }
    const QString summary = QStringLiteral("今日のタスク %1件").arg(open);
    m_noticeAsked = today;
    m_notifier->Show(summary, lines.join(QLatin1Char('\n')), {QStringLiteral("default"), QStringLiteral("表示")}, kDailyTag,
                     [key, day] {
                         // Kept once the service has it, so a start without
                         // one does not use up the day's notice.
                         ReminderSettings settings = ReadReminderSettings();
                         settings.dailyShown[key] = day.toStdString();
                         std::string error;
                         WriteReminderSettings(settings, &error);
                     });
}

std::vector<TimedTask> DesktopReminders::TodaysPlan(const QDate& day) const
{
    const std::optional<TaskList> list = ListOf(m_root, day);
    return list ? PlanReminders(*list, m_lead) : std::vector<TimedTask> {};
}

void DesktopReminders::Reread()
{
    if (!m_on) return;
    const QDateTime now = m_now();
    // A task written for a minute that has just begun is still reminded.
    if (now.date() == m_day) m_doneUpTo = std::max(m_doneUpTo, MinuteOf(now.time()) - 1);
    Wake();
}

void DesktopReminders::Wake()
{
    if (!m_on) return;
    const QDateTime now = m_now();
    if (now.date() != m_day) {
        // A new day: its reminders from its first minute, and its notice.
        m_day = now.date();
        m_doneUpTo = -1;
        ShowDailyNotice();
    }
    const int minute = MinuteOf(now.time());
    // The time set for today's notice has come (it shows once a day).
    if (DailyAt() >= 0 && m_doneUpTo < DailyAt() && minute >= DailyAt()) ShowDailyNotice();
    m_plan = TodaysPlan(m_day);
    const std::vector<TimedTask> due = RemindersDue(m_plan, m_doneUpTo, minute);
    if (!due.empty() && !StandingDown())
        for (const TimedTask& task : due) Remind(task.text);
    m_doneUpTo = std::max(m_doneUpTo, minute);
    Schedule();
}

void DesktopReminders::Schedule()
{
    const QDateTime now = m_now();
    QDateTime next = QDateTime(m_day.addDays(1), QTime(0, 0));
    if (const std::optional<int> at = NextReminderMinute(m_plan, m_doneUpTo))
        next = std::min(next, QDateTime(m_day, QTime(*at / 60, *at % 60)));
    if (DailyAt() > m_doneUpTo) next = std::min(next, QDateTime(m_day, QTime(DailyAt() / 60, DailyAt() % 60)));
    const qint64 wait = std::clamp<qint64>(now.msecsTo(next), 0, kLongestSleepMs);
    m_timer.start(static_cast<int>(wait));
}

void DesktopReminders::Remind(const std::u16string& text)
{
    if (!m_notifier) return;
    m_notifier->Show(Text(text), QString(),
                     {QStringLiteral("default"), QStringLiteral("表示"), QStringLiteral("snooze"), QStringLiteral("5分後")},
                     kTaskTagPrefix + Text(text));
}

void DesktopReminders::OnAction(const QString& tag, const QString& key)
{
    if (key == QLatin1String("default")) {
        emit OpenTodayRequested();
        return;
    }
    if (key != QLatin1String("snooze") || !tag.startsWith(kTaskTagPrefix)) return;
    const std::u16string text = tag.mid(kTaskTagPrefix.size()).toStdU16String();
    QTimer::singleShot(kSnoozeMinutes * 60 * 1000, Qt::PreciseTimer, this, [this, text] {
        // Again only while it is still open on today's list.
        if (!m_on || StandingDown()) return;
        const std::optional<TaskList> list = ListOf(m_root, m_now().date());
        if (!list) return;
        for (int i = 0; i < TaskList::kSlots; ++i)
            if (list->Slot(i).IsOpen() && list->Slot(i).text == text) {
                Remind(text);
                return;
            }
    });
}

}  // namespace mirelan::desktop
