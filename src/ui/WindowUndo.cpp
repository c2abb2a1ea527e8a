// Taking back and putting back changes from the window: the same journal the
// terminal's undo and redo use, so Ctrl+Z takes back the last change whether
// the window or a command made it.

#include "ui/WindowUndo.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>

#include <strings.h>

#include <algorithm>

#include "platform/qt/Prompts.h"
#include "storage/ChangeJournal.h"
#include "storage/ChangeSummary.h"
#include "storage/Retention.h"
#include "storage/TaskFile.h"
#include "ui/CalendarPane.h"
#include "ui/ControlIds.h"
#include "ui/FileBoxes.h"
#include "ui/RepeatActions.h"
#include "ui/ShownList.h"
#include "ui/StatusLine.h"
#include "ui/TaskRows.h"
#include "ui/WindowClosing.h"
#include "ui/WindowControls.h"

namespace mirelan {

namespace {

bool SameName(const std::string& a, std::string_view b)
{
    return a.size() == b.size() && strncasecmp(a.c_str(), b.data(), b.size()) == 0;
}

// "12月14日のリスト", "Ｂ面" or the file's own name.
QString ListName(const std::string& programName)
{
    if (SameName(programName, kSideBFileName)) return QStringLiteral("Ｂ面");
    const std::string bare = programName.substr(programName.rfind('\\') + 1);
    if (const QString day = DayOfDayFile(bare); !day.isEmpty()) return day;
    return QStringLiteral("「%1」").arg(QString::fromStdString(bare));
}

// What a change did, in the words of the window.
QString DescribeChangeForWindow(const JournalEntry& entry)
{
    const std::string& kind = entry.kind;
    if (kind == "holiday") return QStringLiteral("%1年の休日の設定").arg(QString::fromStdString(entry.detail));
    if (kind == "theme") return QStringLiteral("テーマの変更");
    if (kind == "settings") return QStringLiteral("保存日数の設定");
    if (auto repeat = RepeatActions::DescribeChange(entry)) return *repeat;
    const ChangeSummary s = SummarizeChange(entry);
    if (kind == "sync" || s.list.empty()) return kind == "sync" ? QStringLiteral("同期による変更") : QStringLiteral("変更");
    QString task = QStringLiteral("「%1」").arg(QString::fromStdU16String(s.task));
    if (s.tasks > 1) task += QStringLiteral("ほか%1件").arg(s.tasks - 1);
    const QString list = ListName(s.list);
    if (!s.to.empty()) return QStringLiteral("%1の%2を%3へ移動").arg(list, task, ListName(s.to));
    if (s.added) return QStringLiteral("%1に%2を追加").arg(list, task);
    if (s.removed) return QStringLiteral("%1の%2を削除").arg(list, task);
    if (s.marksOnly) return QStringLiteral("%1の%2を%3").arg(list, task, s.doneAfter ? QStringLiteral("完了") : QStringLiteral("未完了に変更"));
    return QStringLiteral("%1の%2を変更").arg(list, task);
}

}  // namespace

WindowUndo::WindowUndo(const WindowSeams& seams, TaskRows& rows, ShownList& list, CalendarPane& calendar,
                       StatusLine& status)
    : m_seams(seams), m_rows(rows), m_list(list), m_calendar(calendar), m_status(status)
{
}

void WindowUndo::WatchRowEdits(const WindowControls& controls)
{
    for (int r = 0; r < ctl::kRows; ++r) {
        const auto i = static_cast<size_t>(r);
        for (int id : {ctl::kRowText[i], ctl::kRowRemark[i]}) controls.At(id)->installEventFilter(this);
    }
}

bool WindowUndo::eventFilter(QObject* watched, QEvent* event)
{
    // Typing not yet saved is the row edit's own to undo; otherwise the keys
    // take back the last saved change.
    return event->type() == QEvent::KeyPress && m_list.RowOfEdit(watched) >= 0 && !m_list.EditPending() &&
           UndoKey(static_cast<QKeyEvent*>(event));
}

bool WindowUndo::UndoKey(const QKeyEvent* event)
{
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    if (event->key() == Qt::Key_Z && mods == Qt::ControlModifier) {
        OnUndo();
        return true;
    }
    if ((event->key() == Qt::Key_Z && mods == (Qt::ControlModifier | Qt::ShiftModifier)) ||
        (event->key() == Qt::Key_Y && mods == Qt::ControlModifier)) {
        OnRedo();
        return true;
    }
    return false;
}

void WindowUndo::OnUndo() { TakeBack(true); }

void WindowUndo::OnRedo() { TakeBack(false); }

void WindowUndo::TakeBack(bool undo)
{
    if (g_closing == 1) return;
    // Typing not yet saved, and holiday toggles not yet saved, become a change
    // of their own first: the key takes back what the user did last.
    m_list.FinishEdit();
    const Date at = m_calendar.Position();
    if (!m_calendar.SaveHolidayYear(at.year)) return;
    const UndoOutcome outcome = undo ? UndoLastChange(m_seams.root) : RedoNextChange(m_seams.root);
    switch (outcome.status) {
    case UndoOutcome::Status::Nothing: QApplication::beep(); return;
    case UndoOutcome::Status::Refused:
        if (!outcome.file.empty() && outcome.error.empty()) {
            m_seams.Message({(undo ? QStringLiteral("元に戻せません。") : QStringLiteral("やり直せません。")) +
                                         QStringLiteral("\n次のファイルがその後に変更されています。何も変更しませんでした。\n") +
                                         QString::fromStdString(outcome.file),
                                     QStringLiteral("Mirelan"), PromptButtons::Ok, PromptIcon::Exclamation});
            return;
        }
        [[fallthrough]];
    case UndoOutcome::Status::Failed:
        m_seams.Message({(undo ? QStringLiteral("元に戻せません。\n") : QStringLiteral("やり直せません。\n")) +
                                     QString::fromStdString(outcome.error.empty() ? outcome.file : outcome.error),
                                 QStringLiteral("Mirelan"), PromptButtons::Ok, PromptIcon::Exclamation});
        return;
    case UndoOutcome::Status::Done: break;
    }
    // Whatever the change touched is shown again as the files now hold it,
    // and a list it changed is brought up when another one was shown: a
    // change taken back out of sight would look as if nothing happened.
    int row = std::max(0, m_rows.CurrentRow());
    bool touchesShown = false;
    for (const JournalFile& f : outcome.entry.files) touchesShown = touchesShown || SameName(f.name, m_list.TaskFilePath());
    const ChangeSummary summary = SummarizeChange(outcome.entry);
    // Taken back, a moved task is in the list it left; put back, where it went.
    const std::string& changed = !undo && !summary.to.empty() ? summary.to : summary.list;
    m_calendar.LoadHolidayYear(at.year);
    // A rule's creation taken back or put back can take the rules file away
    // or bring it.
    emit FilesPutBack();
    if (!touchesShown && !changed.empty()) {
        row = 0;
        if (SameName(changed, kSideBFileName)) {
            m_list.ShowSideControls(true);
            m_calendar.BuildMonthGrid(at.year, at.month, at.day);
        } else if (auto date = DayFileDate(changed.substr(changed.rfind('\\') + 1))) {
            const Date day {std::stoi(date->substr(0, 4)), std::stoi(date->substr(4, 2)), std::stoi(date->substr(6, 2))};
            m_list.ShowSideControls(false);
            if (day.year != at.year) m_calendar.LoadHolidayYear(day.year);
            m_calendar.SetShownDay(day);
            m_calendar.BuildMonthGrid(day.year, day.month, day.day);
        }
    } else {
        m_calendar.BuildMonthGrid(at.year, at.month, at.day);
    }
    m_list.LoadTaskFile();
    m_list.BuildTaskList();
    m_rows.SetCurrentRow(row);
    m_rows.m_rowText[static_cast<size_t>(row)]->setFocus(Qt::OtherFocusReason);
    // Said where the eye and a screen reader find it: the status line, until
    // the next list is read.
    const QString said = (undo ? QStringLiteral("元に戻しました：") : QStringLiteral("やり直しました：")) +
                         DescribeChangeForWindow(outcome.entry);
    m_status.Show(said, said);
}

}  // namespace mirelan
