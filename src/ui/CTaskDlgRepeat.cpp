// Repeating tasks in the window: their occurrences written at start-up and
// when a day's list is loaded, and the mark on the rows that are one.

#include <QString>
#include <QStringList>

#include <QLineEdit>
#include <QRadioButton>

#include <algorithm>

#include "calendar/HolidayFile.h"
#include "calendar/HolidayStore.h"
#include "calendar/Repeat.h"
#include "platform/Clock.h"
#include "platform/File.h"
#include "platform/qt/Prompts.h"
#include "tasks/Repeats.h"
#include "ui/CTaskDlg.h"
#include "ui/RepeatActions.h"

namespace mirelan {

namespace {

QString Q(const std::u16string& s) { return QString::fromStdU16String(s); }

QString Day(const Date& d) { return QStringLiteral("%1/%2/%3").arg(d.year).arg(d.month).arg(d.day); }

}  // namespace

HolidayCalendar CTaskDlg::RepeatCalendar()
{
    // The calendar's year as the window holds it, toggles not yet saved
    // included; other years as the file has them.
    if (!FileExists(m_root, kHolidayFileName)) return HolidayCalendar(LawHolidays);
    return HolidayCalendar([this](int year) {
        if (m_calYear != 0 && year == m_calYear) return m_holidayFlags;
        return ReadHolidayYear(m_root, year);
    });
}

void CTaskDlg::WriteRepeatOccurrences(std::optional<Date> day)
{
    // No rules file, no work: looked for once, at start-up (`day` none).
    // A missing name is looked for in every spelling: through the folder's
    // kept listing (the start's own read), not through a read of its own.
    if (!day) {
        const DataRoot::ListingScope listings(m_root);
        m_repeatsPresent = FileExists(m_root, kRepeatFileName);
    }
    if (!m_repeatsPresent) return;
    HolidayCalendar calendar = RepeatCalendar();
    // A week of new lists in a folder of years of them would hold up the
    // frame; what the frame shows goes first.
    TellRepeatOutcome(WriteDueOccurrences(m_root, m_clock.Today(), day, calendar, 0));
    m_repeatActions->QueueWeek();
}

void CTaskDlg::WriteRestOfRepeatWeek()
{
    // Never the shown list's file: today's was written before the first
    // frame, and any other day shown since had its own written as its list
    // was read.
    if (!m_repeatsPresent || g_closing == 1) return;
    HolidayCalendar calendar = RepeatCalendar();
    const RepeatOutcome outcome = WriteDueOccurrences(m_root, m_clock.Today(), std::nullopt, calendar);
    TellRepeatOutcome(outcome);
    if (outcome.written > 0) MarkDayFileCells();
}

void CTaskDlg::TellRepeatOutcome(const RepeatOutcome& outcome)
{
    QStringList lines;
    // A damaged rule or an unreadable rules file is said once a run.
    if (!m_repeatProblemsTold) {
        lines << RepeatFileProblems(outcome.path, outcome.damage, outcome.notPlainFile, outcome.error);
        m_repeatProblemsTold = !lines.isEmpty();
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
    if (!lines.isEmpty()) m_prompts.Message(this, {lines.join(u'\n'), ApplicationName(), PromptButtons::Ok, PromptIcon::None});
}

void CTaskDlg::MarkRepeatRows()
{
    std::array<bool, TaskRows::kSlots> marked {};
    RepeatBook book;
    if (m_repeatsPresent && m_radioSideA->isChecked() && LoadRepeatBook(m_root, book, nullptr)) {
        HolidayCalendar calendar = RepeatCalendar();
        for (int i = 0; i < TaskList::kSlots; ++i) {
            const TaskEntry& slot = m_taskList.Slot(i);
            if (!slot.IsTask()) continue;
            for (const RepeatEntry& e : book.entries)
                if (IsOccurrenceOf(e, m_displayedDate, slot.text, slot.remark, calendar)) marked[static_cast<size_t>(i)] = true;
        }
    }
    m_rows.SetRepeatSlots(marked);
}

void CTaskDlg::ShowRow(int slot)
{
    slot = std::clamp(slot, 1, TaskList::kSlots);
    const int first = (slot - 1) / TaskRows::kRows * TaskRows::kRows + 1;
    if (first != 1) m_rows.ShowPage(first, m_taskList);
    const int row = slot - first;
    m_rows.SetCurrentRow(row);
    m_lastFocusRow = row;
    m_rows.m_rowText[static_cast<size_t>(row)]->setFocus(Qt::OtherFocusReason);
}

}  // namespace mirelan
