// Taking back and putting back changes from the window: the same journal the
// terminal's undo and redo use, so Ctrl+Z takes back the last change whether
// the window or a command made it.

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>

#include "platform/qt/Prompts.h"
#include "storage/ChangeJournal.h"
#include "ui/CTaskDlg.h"
#include "ui/FileBoxes.h"

namespace mirelan {

bool CTaskDlg::UndoKey(const QKeyEvent* event)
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

void CTaskDlg::OnUndo() { TakeBack(true); }

void CTaskDlg::OnRedo() { TakeBack(false); }

void CTaskDlg::TakeBack(bool undo)
{
    if (g_closing == 1) return;
    // Typing not yet saved, and holiday toggles not yet saved, become a change
    // of their own first: the key takes back what the user did last.
    FinishEdit();
    if (!SaveHolidayYear(m_calYear)) return;
    const UndoOutcome outcome = undo ? UndoLastChange(m_root) : RedoNextChange(m_root);
    switch (outcome.status) {
    case UndoOutcome::Status::Nothing: QApplication::beep(); return;
    case UndoOutcome::Status::Refused:
        if (!outcome.file.empty() && outcome.error.empty()) {
            m_prompts.Message(this, {(undo ? QStringLiteral("元に戻せません。") : QStringLiteral("やり直せません。")) +
                                         QStringLiteral("\n次のファイルがその後に変更されています。何も変更しませんでした。\n") +
                                         QString::fromStdString(outcome.file),
                                     QStringLiteral("Mirelan"), PromptButtons::Ok, PromptIcon::Exclamation});
            return;
        }
        [[fallthrough]];
    case UndoOutcome::Status::Failed:
        m_prompts.Message(this, {(undo ? QStringLiteral("元に戻せません。\n") : QStringLiteral("やり直せません。\n")) +
                                     QString::fromStdString(outcome.error.empty() ? outcome.file : outcome.error),
                                 QStringLiteral("Mirelan"), PromptButtons::Ok, PromptIcon::Exclamation});
        return;
    case UndoOutcome::Status::Done: break;
    }
    // Whatever the change touched is shown again as the files now hold it.
    const int row = std::max(0, m_rows.CurrentRow());
    LoadTaskFile();
    BuildTaskList();
    LoadHolidayYear(m_calYear);
    BuildMonthGrid(m_calYear, m_calMonth, m_calDay);
    m_rows.SetCurrentRow(row);
    m_rows.m_rowText[static_cast<size_t>(row)]->setFocus(Qt::OtherFocusReason);
}

}  // namespace mirelan
