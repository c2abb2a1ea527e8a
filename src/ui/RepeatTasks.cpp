// Repeating tasks in the window: their occurrences written at start-up and
// when a day's list is loaded, and the mark on the rows that are one.

#include "ui/RepeatTasks.h"

#include <QEvent>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include "calendar/HolidayFile.h"
#include "calendar/HolidayStore.h"
#include "calendar/Repeat.h"
#include "platform/Clock.h"
#include "platform/DataRoot.h"
#include "platform/File.h"
#include "platform/qt/Prompts.h"
#include "tasks/Repeats.h"
#include "ui/CalendarPane.h"
#include "ui/WindowClosing.h"

namespace mirelan {

namespace {

QString Q(const std::u16string& s) { return QString::fromStdU16String(s); }

QString Day(const Date& d) { return QStringLiteral("%1/%2/%3").arg(d.year).arg(d.month).arg(d.day); }

}  // namespace

QStringList RepeatFileProblems(const std::string& path, const std::vector<RepeatDamage>& damage, bool notPlainFile,
                               const std::string& error)
{
    QStringList lines;
    const QString file = QString::fromStdString(path);
    for (const RepeatDamage& d : damage)
        lines << QStringLiteral(
                     "繰り返しのタスクのファイル「%1」の %2 行目は読めないため、書き換えずに残しています：%3")
                     .arg(file)
                     .arg(d.line)
                     .arg(Q(d.text));
    if (notPlainFile)
        lines << QStringLiteral("繰り返しのタスクのファイル「%1」が通常のファイルではない（リンクかフォルダー）ため、"
                                "繰り返しのタスクには手を付けません。")
                     .arg(file);
    else if (!error.empty())
        lines << QStringLiteral("繰り返しのタスクのファイルを使えません。\n") + QString::fromStdString(error);
    return lines;
}

RepeatTasks::RepeatTasks(const WindowSeams& seams, CalendarPane& calendar)
    : m_seams(seams), m_calendar(calendar)
{
}

HolidayCalendar RepeatTasks::Calendar() const
{
    // The calendar's year as the window holds it, toggles not yet saved
    // included; other years as the file has them.
    if (!FileExists(m_seams.root, kHolidayFileName)) return HolidayCalendar(LawHolidays);
    return HolidayCalendar([this](int year) {
        const int shownYear = m_calendar.Position().year;
        if (shownYear != 0 && year == shownYear) return m_calendar.Holidays();
        return ReadHolidayYear(m_seams.root, year);
    });
}

void RepeatTasks::WriteOccurrences(std::optional<Date> day)
{
    // No rules file, no work: looked for once, at start-up (`day` none).
    // A missing name is looked for in every spelling: through the folder's
    // kept listing (the start's own read), not through a read of its own.
    if (!day) {
        const DataRoot::ListingScope listings(m_seams.root);
        m_present = FileExists(m_seams.root, kRepeatFileName);
    }
    if (!m_present) return;
    HolidayCalendar calendar = Calendar();
    // A week of new lists in a folder of years of them would hold up the
    // frame; what the frame shows goes first.
    TellOutcome(WriteDueOccurrences(m_seams.root, m_seams.clock.Today(), day, calendar, 0));
    QueueWeek();
}

void RepeatTasks::LookAgain() { m_present = FileExists(m_seams.root, kRepeatFileName); }

void RepeatTasks::WriteRestOfWeek()
{
    if (!m_present || g_closing == 1) return;
    HolidayCalendar calendar = Calendar();
    const RepeatOutcome outcome = WriteDueOccurrences(m_seams.root, m_seams.clock.Today(), std::nullopt, calendar);
    TellOutcome(outcome);
    if (outcome.written > 0) m_calendar.MarkDayFileCells();
}

void RepeatTasks::QueueWeek()
{
    if (m_weekQueued) return;
    m_weekQueued = true;
    if (m_framed) {
        QTimer::singleShot(0, this, &RepeatTasks::RunWeek);
        return;
    }
    m_seams.window.installEventFilter(this);
    QTimer::singleShot(1000, this, &RepeatTasks::RunWeek);
}

bool RepeatTasks::eventFilter(QObject* watched, QEvent* event)
{
    // The paint of the frame is still running; the frame is on the screen
    // once control is back in the event loop.
    if (watched == &m_seams.window && event->type() == QEvent::Paint && !m_framed) {
        m_framed = true;
        m_seams.window.removeEventFilter(this);
        QTimer::singleShot(0, this, &RepeatTasks::RunWeek);
    }
    return false;
}

void RepeatTasks::RunWeek()
{
    m_framed = true;
    if (!m_weekQueued) return;
    m_weekQueued = false;
    m_seams.window.removeEventFilter(this);
    WriteRestOfWeek();
}

void RepeatTasks::TellOutcome(const RepeatOutcome& outcome)
{
    QStringList lines;
    // A damaged rule or an unreadable rules file is said once a run.
    if (!m_problemsTold) {
        lines << RepeatFileProblems(outcome.path, outcome.damage, outcome.notPlainFile, outcome.error);
        m_problemsTold = !lines.isEmpty();
    }
    for (const RepeatNotice& n : outcome.notices) {
        switch (n.kind) {
        case RepeatNotice::Kind::DayFull:
            lines << QStringLiteral("%1 のリストがいっぱい（30 件）のため、繰り返しのタスク「%2」を書き込みませんでした。")
                         .arg(Day(n.day), Q(n.text));
            break;
        case RepeatNotice::Kind::MissedWritten: break;  // its remark names its day
        case RepeatNotice::Kind::MissedNoDate:
            lines << QStringLiteral("起動しなかった %1 の繰り返しのタスク「%2」を今日のリストに書き込みました（備考に日付を入れる余地がありません）。")
                         .arg(Day(n.missed), Q(n.text));
            break;
        case RepeatNotice::Kind::MissedDayFull:
            lines << QStringLiteral("起動しなかった %1 の繰り返しのタスク「%2」は、今日のリストがいっぱいのため書き込めませんでした。")
                         .arg(Day(n.missed), Q(n.text));
            break;
        case RepeatNotice::Kind::WriteFailed:
            lines << QStringLiteral("繰り返しのタスク「%1」を %2 のリストに書き込めませんでした。\n%3")
                         .arg(Q(n.text), Day(n.day), QString::fromStdString(n.error));
            break;
        }
    }
    if (!lines.isEmpty()) m_seams.Message({lines.join(u'\n'), ApplicationName(), PromptButtons::Ok, PromptIcon::None});
}

std::array<bool, TaskList::kSlots> RepeatTasks::MarkedSlots(const TaskList& list, const Date& day, bool sideA) const
{
    std::array<bool, TaskList::kSlots> marked {};
    RepeatBook book;
    if (m_present && sideA && LoadRepeatBook(m_seams.root, book, nullptr)) {
        HolidayCalendar calendar = Calendar();
        for (int i = 0; i < TaskList::kSlots; ++i) {
            const TaskEntry& slot = list.Slot(i);
            if (!slot.IsTask()) continue;
            for (const RepeatEntry& e : book.entries)
                if (IsOccurrenceOf(e, day, slot.text, slot.remark, calendar)) marked[static_cast<size_t>(i)] = true;
        }
    }
    return marked;
}

}  // namespace mirelan
