// The two sides of the task book and the commands that move the current task
// out of the shown list: to the other side, or on to another day.

#include "ui/WindowMoves.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "calendar/DateMath.h"
#include "calendar/TaskDateRange.h"
#include "platform/File.h"
#include "platform/qt/Prompts.h"
#include "storage/ChangeJournal.h"
#include "storage/TaskFile.h"
#include "ui/CMoveDateDlg.h"
#include "ui/CalendarPane.h"
#include "ui/FileBoxes.h"
#include "ui/ShownList.h"
#include "ui/TaskRows.h"

namespace mirelan {

namespace {

QString SendToDayText(const Date& date)
{
    return QStringLiteral("この項目を\n%1年%2月%3日に送ります。").arg(date.year).arg(date.month).arg(date.day);
}

}  // namespace

WindowMoves::WindowMoves(const WindowSeams& seams, TaskRows& rows, ShownList& list, CalendarPane& calendar)
    : m_seams(seams), m_rows(rows), m_list(list), m_calendar(calendar)
{
}

// ---- sides ----------------------------------------------------------------

void WindowMoves::OnShowSideA() { SwitchSide(false); }

void WindowMoves::OnShowSideB() { SwitchSide(true); }

void WindowMoves::SwitchSide(bool sideB)
{
    // The radio has changed already, but the list still belongs to the file it
    // was loaded from, and the save writes it there.
    if (!m_list.SaveTaskFile()) {
        // It did not reach that file: stay with it, and let the radios say so.
        m_list.ShowSideControls(m_list.TaskFilePath() == kSideBFileName);
        m_list.FocusTitle();
        return;
    }
    m_list.ShowSideControls(sideB);
    m_list.LoadTaskFile();
    m_list.BuildTaskList();
    // The row last typed into, but never past the other side's first empty
    // row: typing there would leave a gap above the new task.
    for (int r = 0; r < m_list.LastFocusRow(); ++r) {
        if (m_rows.m_rowText[static_cast<size_t>(r)]->text().isEmpty()) {
            m_list.SetLastFocusRow(r);
            break;
        }
    }
    m_list.FocusTitle();
}

// ---- the rules of a move ----------------------------------------------------

bool WindowMoves::AppendTaskLine(std::u16string_view line, std::string_view path, TargetBackup* before)
{
    std::string error;
    if (AppendRecordLine(m_seams.root, path, line, before, &error)) {
        m_calendar.MarkDayFileOf(path);
        return true;
    }
    m_seams.Message(SaveFailedBox(error));
    return false;
}

std::optional<WindowMoves::MovingTask> WindowMoves::CurrentTask() const
{
    const int row = m_rows.CurrentRow();
    if (row < 0) return std::nullopt;
    const auto r = static_cast<size_t>(row);
    MovingTask task;
    task.row = row;
    task.shownText = m_rows.m_rowText[r]->text();
    task.text = CutText(task.shownText.toStdU16String(), kMaxTaskChars);
    if (task.text.empty()) return std::nullopt;
    task.done = m_rows.m_rowCheck[r]->isChecked();
    task.remark = CutText(m_rows.m_rowRemark[r]->text().toStdU16String(), kMaxRemarkChars);
    return task;
}

bool WindowMoves::MoveTaskTo(const MovingTask& task, std::string_view target, std::u16string_view dateField)
{
    // The copy into the target and the save without the task are one change.
    ChangeScope change(m_seams.root, "move");
    TargetBackup before;
    if (!AppendTaskLine(MakeRecordLine(dateField, task.done, task.text, task.remark), target, &before)) return false;
    if (m_list.TakeOut(task.row)) return true;

    // The shown list could not be saved without the task, so the task is still
    // in its file: give the row its text back and take the copy out of the
    // target again, so that the task stays in exactly one place.
    m_rows.m_rowText[static_cast<size_t>(task.row)]->setText(task.shownText);
    m_rows.WriteBackAll(m_list.Tasks());
    std::string error;
    if (!RestoreTarget(m_seams.root, target, before, &error)) m_seams.Message(SaveFailedBox(error));
    m_calendar.MarkDayFileOf(target);
    return false;
}

bool WindowMoves::Confirm(const QString& text)
{
    const MessageRequest ask {text, QStringLiteral("Mirelan"), PromptButtons::OkCancel, PromptIcon::Question};
    return m_seams.Message(ask) == PromptAnswer::Ok;
}

void WindowMoves::Refuse(const QString& text)
{
    m_seams.Message({text, QStringLiteral("Mirelan"), PromptButtons::Ok, PromptIcon::None});
}

// ---- commands ---------------------------------------------------------------

void WindowMoves::OnMoveToOtherSide()
{
    const std::optional<MovingTask> task = CurrentTask();
    if (!task) return;

    if (!m_list.SideB()) {
        if (Confirm(QStringLiteral("この項目をＢ面に送ります。"))) {
            const std::string_view target = kSideBFileName;
            if (SideTargetFull(m_seams.text, target)) {
                Refuse(QStringLiteral("Ｂの予定件数が３０あります。\n追加できません。"));
            } else if (MoveTaskTo(*task, target, kSideBDateField)) {
                m_rows.WriteBackVisibleTasks(m_list.Tasks());
                m_list.CheckAllDone();
            }
        }
    } else {
        // Back to the day Side A showed last, which need not be today.
        const Date day = m_calendar.ShownDay();
        if (Confirm(SendToDayText(day))) {
            const std::string target = MakeDayFileName(day);
            if (SideTargetFull(m_seams.text, target)) {
                Refuse(QStringLiteral("この日の予定件数が３０あります。\n追加できません。"));
            } else {
                // No congratulation here: the undated list is not a day's work.
                MoveTaskTo(*task, target, DateField(day.year, day.month, day.day));
            }
        }
    }
    m_list.FocusTitle();
}

void WindowMoves::OnCarryForward()
{
    const Qt::KeyboardModifiers held = m_modifiers ? m_modifiers() : QGuiApplication::queryKeyboardModifiers();
    CarryForward(held.testFlag(Qt::AltModifier));
}

void WindowMoves::OnCarryForwardToChosenDay() { CarryForward(true); }

void WindowMoves::CarryForward(bool askDestination)
{
    // The button is disabled on Side B; a held Alt must not get round that.
    if (m_list.SideB()) return;

    const Date from = m_calendar.Position();
    const Date nextDay = NextDay(from);
    Date destination = nextDay;
    if (askDestination) {
        CMoveDateDlg ask(from, m_seams.prompts, &m_seams.window);
        ask.SetDayMarks(m_calendar.DestinationDayMarks());
        const int result = m_seams.prompts.RunDialog(ask);
        m_list.FocusTitle();
        if (result != QDialog::Accepted) return;
        destination = ask.Destination();
    }
    if (!IsTaskDate(destination)) {
        // Past 9999-12-31 the task would go to a file no load ever finds.
        Refuse(QStringLiteral("%1年%2月%3日には送れません。\n送り先は%4年から%5年までの日付です。")
                   .arg(destination.year).arg(destination.month).arg(destination.day)
                   .arg(kFirstTaskYear).arg(kLastTaskYear));
        m_list.FocusTitle();
        return;
    }

    const std::optional<MovingTask> task = CurrentTask();
    if (!task) return;
    if (Confirm(SendToDayText(destination))) {
        const std::string target = MakeDayFileName(destination);
        const std::u16string dateField = DateField(destination.year, destination.month, destination.day);
        if (target == m_list.TaskFilePath()) {
            // The save that takes the task out would write this very file
            // without it, and the task would be gone.
            Refuse(QStringLiteral("この項目はすでにこの日の予定です。"));
        } else if (CarryTargetFull(m_seams.text, target, dateField)) {
            Refuse(destination == nextDay ? QStringLiteral("明日の予定件数が３０あります。\n追加できません。")
                                          : QStringLiteral("この日の予定件数が３０あります。\n追加できません。"));
        } else if (MoveTaskTo(*task, target, dateField)) {
            m_rows.WriteBackVisibleTasks(m_list.Tasks());
            m_list.CheckAllDone();
        }
    }
    m_list.FocusTitle();
}

}  // namespace mirelan
