// The two sides of the task book and the commands that move the current task
// out of the shown list: to the other side, or on to another day.

#include <QCheckBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <memory>

#include "calendar/DateMath.h"
#include "calendar/HolidayStore.h"
#include "calendar/TaskDateRange.h"
#include "platform/File.h"
#include "platform/qt/Prompts.h"
#include "storage/ChangeJournal.h"
#include "storage/TaskFile.h"
#include "ui/CMoveDateDlg.h"
#include "ui/CTaskDlg.h"
#include "ui/ControlIds.h"
#include "ui/FileBoxes.h"

namespace mirelan {

namespace {

QString SendToDayText(const Date& date)
{
    return QStringLiteral("この項目を\n%1年%2月%3日に送ります。").arg(date.year).arg(date.month).arg(date.day);
}

}  // namespace

// ---- sides ----------------------------------------------------------------

void CTaskDlg::ShowSideControls(bool sideB)
{
    m_radioSideA->setChecked(!sideB);
    m_radioSideB->setChecked(sideB);
    static_cast<QPushButton*>(m_controls.at(ctl::kMoveOtherSide))
        ->setText(sideB ? QStringLiteral("Ａ面へ") : QStringLiteral("Ｂ面へ"));
    m_controls.at(ctl::kCarryForward)->setEnabled(!sideB);
}

void CTaskDlg::OnShowSideA() { SwitchSide(false); }

void CTaskDlg::OnShowSideB() { SwitchSide(true); }

void CTaskDlg::SwitchSide(bool sideB)
{
    // The radio has changed already, but the list still belongs to the file it
    // was loaded from, and the save writes it there.
    if (!SaveTaskFile()) {
        // It did not reach that file: stay with it, and let the radios say so.
        ShowSideControls(m_taskFilePath == kSideBFileName);
        FocusTitle();
        return;
    }
    ShowSideControls(sideB);
    LoadTaskFile();
    BuildTaskList();
    // The row last typed into, but never past the other side's first empty
    // row: typing there would leave a gap above the new task.
    for (int r = 0; r < m_lastFocusRow; ++r) {
        if (m_rows.m_rowText[static_cast<size_t>(r)]->text().isEmpty()) {
            m_lastFocusRow = r;
            break;
        }
    }
    FocusTitle();
}

// ---- the rules of a move ----------------------------------------------------

int CTaskDlg::CountTaskLines(std::string_view path) { return mirelan::CountTaskLines(m_text, path); }

bool CTaskDlg::AppendTaskLine(std::u16string_view line, std::string_view path, TargetBackup* before)
{
    std::string error;
    if (AppendRecordLine(m_root, path, line, before, &error)) {
        MarkDayFileOf(path);
        return true;
    }
    m_prompts.Message(this, SaveFailedBox(error));
    return false;
}

std::optional<CTaskDlg::MovingTask> CTaskDlg::CurrentTask() const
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

bool CTaskDlg::MoveTaskTo(const MovingTask& task, std::string_view target, std::u16string_view dateField)
{
    // The copy into the target and the save without the task are one change.
    ChangeScope change(m_root, "move");
    TargetBackup before;
    if (!AppendTaskLine(MakeRecordLine(dateField, task.done, task.text, task.remark), target, &before)) return false;
    if (TakeOut(task.row)) return true;

    // The shown list could not be saved without the task, so the task is still
    // in its file: give the row its text back and take the copy out of the
    // target again, so that the task stays in exactly one place.
    m_rows.m_rowText[static_cast<size_t>(task.row)]->setText(task.shownText);
    m_rows.WriteBackAll(m_taskList);
    std::string error;
    if (!RestoreTarget(m_root, target, before, &error)) m_prompts.Message(this, SaveFailedBox(error));
    MarkDayFileOf(target);
    return false;
}

DayMarks CTaskDlg::DestinationDayMarks()
{
    // The shown year's flags as they stand, toggles not yet written included;
    // any other year as the calendar would show it, read once and written
    // nowhere.
    auto years = std::make_shared<std::map<int, HolidayFlags>>();
    (*years)[m_calYear] = m_holidayFlags;
    const DataRoot& root = m_root;
    DayMarks marks;
    marks.holiday = [years, &root](const Date& day) {
        auto it = years->find(day.year);
        if (it == years->end()) it = years->emplace(day.year, ReadHolidayYear(root, day.year)).first;
        return it->second.Get(day.month, day.day);
    };
    marks.hasFile = [&root](const Date& day) { return FileExists(root, MakeDayFileName(day)); };
    return marks;
}

bool CTaskDlg::Confirm(const QString& text)
{
    const MessageRequest ask {text, QStringLiteral("Mirelan"), PromptButtons::OkCancel, PromptIcon::Question};
    return m_prompts.Message(this, ask) == PromptAnswer::Ok;
}

void CTaskDlg::Refuse(const QString& text)
{
    m_prompts.Message(this, {text, QStringLiteral("Mirelan"), PromptButtons::Ok, PromptIcon::None});
}

// ---- commands ---------------------------------------------------------------

void CTaskDlg::OnMoveToOtherSide()
{
    const std::optional<MovingTask> task = CurrentTask();
    if (!task) return;

    if (m_radioSideA->isChecked()) {
        if (Confirm(QStringLiteral("この項目をＢ面に送ります。"))) {
            const std::string_view target = kSideBFileName;
            if (SideTargetFull(m_text, target)) {
                Refuse(QStringLiteral("Ｂの予定件数が３０あります。\n追加できません。"));
            } else if (MoveTaskTo(*task, target, kSideBDateField)) {
                m_rows.WriteBackVisibleTasks(m_taskList);
                CheckAllDone();
            }
        }
    } else {
        // Back to the day Side A showed last, which need not be today.
        const Date day = m_displayedDate;
        if (Confirm(SendToDayText(day))) {
            const std::string target = MakeDayFileName(day);
            if (SideTargetFull(m_text, target)) {
                Refuse(QStringLiteral("この日の予定件数が３０あります。\n追加できません。"));
            } else {
                // No congratulation here: the undated list is not a day's work.
                MoveTaskTo(*task, target, DateField(day.year, day.month, day.day));
            }
        }
    }
    FocusTitle();
}

void CTaskDlg::OnCarryForward()
{
    const Qt::KeyboardModifiers held = m_modifiers ? m_modifiers() : QGuiApplication::queryKeyboardModifiers();
    CarryForward(held.testFlag(Qt::AltModifier));
}

void CTaskDlg::OnCarryForwardToChosenDay() { CarryForward(true); }

void CTaskDlg::CarryForward(bool askDestination)
{
    // The button is disabled on Side B; a held Alt must not get round that.
    if (!m_radioSideA->isChecked()) return;

    const Date from {m_calYear, m_calMonth, m_calDay};
    const Date nextDay = NextDay(from);
    Date destination = nextDay;
    if (askDestination) {
        CMoveDateDlg ask(from, m_prompts, this);
        ask.SetDayMarks(DestinationDayMarks());
        const int result = m_prompts.RunDialog(ask);
        FocusTitle();
        if (result != QDialog::Accepted) return;
        destination = ask.Destination();
    }
    if (!IsTaskDate(destination)) {
        // Past 9999-12-31 the task would go to a file no load ever finds.
        Refuse(QStringLiteral("%1年%2月%3日には送れません。\n送り先は%4年から%5年までの日付です。")
                   .arg(destination.year).arg(destination.month).arg(destination.day)
                   .arg(kFirstTaskYear).arg(kLastTaskYear));
        FocusTitle();
        return;
    }

    const std::optional<MovingTask> task = CurrentTask();
    if (!task) return;
    if (Confirm(SendToDayText(destination))) {
        const std::string target = MakeDayFileName(destination);
        const std::u16string dateField = DateField(destination.year, destination.month, destination.day);
        if (target == m_taskFilePath) {
            // The save that takes the task out would write this very file
            // without it, and the task would be gone.
            Refuse(QStringLiteral("この項目はすでにこの日の予定です。"));
        } else if (CarryTargetFull(m_text, target, dateField)) {
            Refuse(destination == nextDay ? QStringLiteral("明日の予定件数が３０あります。\n追加できません。")
                                          : QStringLiteral("この日の予定件数が３０あります。\n追加できません。"));
        } else if (MoveTaskTo(*task, target, dateField)) {
            m_rows.WriteBackVisibleTasks(m_taskList);
            CheckAllDone();
        }
    }
    FocusTitle();
}

}  // namespace mirelan
