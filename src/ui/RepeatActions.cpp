/*
 * Takes the repeating-task command from a row's menu through to the files. The menu entry makes
 * its row current and calls OnRepeat, which reads the rules file, matches the row to a rule, runs
 * the dialog and hands the answer to one of three edit functions. The row's slot and the rule's
 * index are taken before the dialog and used after it. Only when the edit succeeds are the list,
 * the calendar's marks and the status line brought up to date.
 */
#include "ui/RepeatActions.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QMenu>

#include <memory>

#include "platform/Clock.h"
#include "platform/qt/Prompts.h"
#include "storage/ChangeJournal.h"
#include "tasks/RepeatEdits.h"
#include "tasks/Repeats.h"
#include "ui/CRepeatDlg.h"
#include "ui/CalendarPane.h"
#include "ui/ControlIds.h"
#include "ui/RepeatTasks.h"
#include "ui/ShownList.h"
#include "ui/StatusLine.h"
#include "ui/TaskRows.h"
#include "ui/WindowClosing.h"
#include "ui/WindowControls.h"

namespace mirelan {

namespace {

QString Q(const std::u16string& s)
{
    return QString::fromStdU16String(s);
}

QString PatternText(const RepeatRule& rule)
{
    QString text = Q(FormatRepeatPatternJa(rule.pattern));
    // A rule without a shift shows its pattern alone, with no empty brackets after it.
    if (rule.shift != RepeatShift::None)
        text += QStringLiteral("（%1）").arg(QString::fromUtf16(FormatRepeatShiftJa(rule.shift)));
    return text;
}

}  // namespace

RepeatActions::RepeatActions(const WindowSeams& seams, TaskRows& rows, ShownList& list, CalendarPane& calendar,
                             RepeatTasks& repeats, StatusLine& status)
    : m_seams(seams), m_rows(rows), m_list(list), m_calendar(calendar), m_repeats(repeats), m_status(status)
{
}

void RepeatActions::ConnectRowMenus(const WindowControls& controls)
{
    for (int r = 0; r < ctl::kRows; ++r) {
        const auto i = static_cast<size_t>(r);
        // Both edits of a row open the same menu, so the command acts on the row whichever of the
        // two was clicked.
        for (int id : {ctl::kRowText[i], ctl::kRowRemark[i]}) {
            auto* edit = qobject_cast<QLineEdit*>(controls.Control(id));
            if (!edit) continue;
            edit->setContextMenuPolicy(Qt::CustomContextMenu);
            connect(edit, &QWidget::customContextMenuRequested, this, [this, r, edit](const QPoint& at) {
                // exec returns once the menu is closed, and the pointer then deletes it; the
                // queued call holds only `this` and the row, so it outlives the menu.
                std::unique_ptr<QMenu> menu(RowMenu(r, edit));
                menu->exec(edit->mapToGlobal(at));
            });
        }
    }
}

QMenu* RepeatActions::RowMenu(int row, QLineEdit* edit)
{
    QMenu* menu = edit->createStandardContextMenu();
    menu->addSeparator();
    QAction* repeat = menu->addAction(QString::fromUtf16(kMenuText));
    repeat->setObjectName(QStringLiteral("repeat"));
    repeat->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_R));
    // The same blank test as in OnRepeat, which has to repeat it because the text is read again
    // there.
    repeat->setEnabled(!m_rows.m_rowText[static_cast<size_t>(row)]->text().trimmed().isEmpty());
    // Queued: the menu is gone before the dialog opens over the window.
    connect(repeat, &QAction::triggered, this, [this, row] {
        QMetaObject::invokeMethod(
            this,
            [this, row] {
                // OnRepeat takes no row and works on the current one, so the clicked row must
                // become current first.
                m_list.OnRowFocus(row);
                OnRepeat();
            },
            Qt::QueuedConnection);
    });
    return menu;
}

void RepeatActions::OnRepeat()
{
    // The menu's call arrives through the event loop, by which time closing may have begun.
    if (g_closing == 1) return;
    // Comes before the row and its text are read, so that both are taken as the finished edit
    // leaves them.
    m_list.FinishEdit();
    TaskRows& rows = m_rows;
    const int row = rows.CurrentRow();
    // Tested before the cast below, which would turn a negative row into a huge index.
    if (row < 0) {
        QApplication::beep();
        return;
    }
    const auto r = static_cast<size_t>(row);
    const QString text = rows.m_rowText[r]->text();
    if (text.trimmed().isEmpty()) {
        QApplication::beep();
        return;
    }
    const int slot = rows.RowSlotNumber(row);
    // Side B's list belongs to no day: a row there is never taken for an occurrence, and a new
    // rule from it starts today.
    const bool dated = !m_list.SideB();
    const Date today = m_seams.clock.Today();
    const Date shown = m_calendar.ShownDay();

    RepeatBook book;
    std::string error;
    // Without a readable book no rule can be matched, so the reason is told and the dialog stays
    // shut.
    if (!LoadRepeatBook(m_seams.root, book, &error)) {
        m_seams.Message( {RepeatFileProblems(book.path, {}, book.notPlainFile, error).join(u'\n'),
                                      ApplicationName(), PromptButtons::Ok, PromptIcon::Exclamation});
        return;
    }
    HolidayCalendar calendar = m_repeats.Calendar();
    RepeatRule rule;
    // Text and remark are filled in first because the search below needs both.
    rule.text = text.toStdU16String();
    rule.remark = rows.m_rowRemark[r]->text().toStdU16String();
    const std::optional<size_t> found = RuleOfOccurrence(book, shown, rule.text, rule.remark, calendar);
    const bool existing = dated && found.has_value();
    const size_t at = existing ? *found : 0;
    // A found rule replaces the draft whole; a new one still needs its first day. With today the
    // 10th, a list of the 17th gives the 17th, and one of the 3rd gives the 10th.
    if (existing) {
        rule = book.entries[at].rule;
    } else {
        // A task of a later day repeats from that day, so "every two weeks"
        // counts from where the user put it; any other from today.
        rule.first = dated && DateBefore(today, shown) ? shown : today;
    }

    CRepeatDlg dialog(rule, existing, today, calendar, m_seams.prompts, &m_seams.window);
    const int result = m_seams.prompts.RunDialog(dialog);
    // Any other result leaves before anything is written.
    if (result != CRepeatDlg::kOk && result != CRepeatDlg::kEnd) return;

    RepeatEditOutcome outcome;
    QString said;
    if (result == CRepeatDlg::kEnd && existing) {
        const std::vector<Date> future = OpenFutureOccurrences(m_seams.root, book.entries[at], today, calendar);
        // Stays false when there is nothing to ask about, so the rule then ends without a
        // question.
        bool removeFuture = false;
        if (!future.empty()) {
            const QString ask = QStringLiteral("「%1」の繰り返しを終了します。\n"
                                               "明日以降のリストにある未完了の「%1」（%2件）も削除しますか？\n"
                                               "今日までのリストはそのままです。")
                                    .arg(text)
                                    .arg(future.size());
            // Yes comes back as PromptAnswer::Ok; any other answer still ends the rule but keeps
            // its future occurrences.
            removeFuture = m_seams.Message( {ask, QStringLiteral("繰り返しの終了"), PromptButtons::YesNo,
                                                         PromptIcon::Question}) == PromptAnswer::Ok;
        }
        outcome = EndRepeatRule(m_seams.root, at, rule, removeFuture, today, calendar);
        // Tells the number really removed, not the number the question named.
        said = outcome.removed > 0 ? QStringLiteral("繰り返しを終了しました：「%1」（明日以降の%2件を削除）")
                                         .arg(text)
                                         .arg(outcome.removed)
                                   : QStringLiteral("繰り返しを終了しました：「%1」").arg(text);
    } else if (result == CRepeatDlg::kOk && existing) {
        outcome = ChangeRepeatRule(m_seams.root, at, rule, dialog.Rule(), today, calendar);
        said = QStringLiteral("繰り返しを変更しました：%1「%2」").arg(PatternText(dialog.Rule()), text);
    } else if (result == CRepeatDlg::kOk) {
        outcome = AddRepeatRule(m_seams.root, dialog.Rule(), today, calendar);
        said = QStringLiteral("繰り返しにしました：%1「%2」").arg(PatternText(dialog.Rule()), text);
    } else {
        // Reached when the dialog answers kEnd for a task that has no rule: there is nothing to
        // end.
        return;
    }
    if (!outcome.Ok()) {
        m_seams.Message(
                          {QStringLiteral("繰り返しを変更できませんでした。何も変更していません。\n") +
                               RepeatFileProblems(outcome.path, {}, outcome.notPlainFile, outcome.error).join(u'\n'),
                           ApplicationName(), PromptButtons::Ok, PromptIcon::Exclamation});
        return;
    }
    // Without this, the first rule ever made would go unnoticed until the file is looked for
    // again: RepeatTasks skips its writing and marking while it believes there is no rules file.
    m_repeats.NotePresent();
    QStringList problems;
    for (const std::string& p : outcome.problems)
        problems << QString::fromStdString(p);
    // The rule itself is already changed here, so lists that could not be cleaned are told and the
    // refresh still runs.
    if (!problems.isEmpty())
        m_seams.Message( {QStringLiteral("次のリストから削除できませんでした。\n") + problems.join(u'\n'),
                                      ApplicationName(), PromptButtons::Ok, PromptIcon::Exclamation});
    // The occurrences written or taken out show in the list and the marks.
    m_repeats.TellOutcome(outcome.written);
    // The edit may have rewritten the shown day's file, so it is read again before the rows are
    // built from it.
    m_list.LoadTaskFile();
    m_list.BuildTaskList();
    m_calendar.MarkDayFileCells();
    m_list.ShowRow(slot);
    m_status.Show(said, said);
}

// The kinds must match the journal's strings exactly; any other gives none, which tells the caller
// that the change is not one of these.
std::optional<QString> RepeatActions::DescribeChange(const JournalEntry& entry)
{
    const QString task = QString::fromStdString(entry.detail);
    if (entry.kind == "repeat-add") return QStringLiteral("「%1」の繰り返しの設定").arg(task);
    if (entry.kind == "repeat-change") return QStringLiteral("「%1」の繰り返しの変更").arg(task);
    if (entry.kind == "repeat-end") return QStringLiteral("「%1」の繰り返しの終了").arg(task);
    return std::nullopt;
}

}  // namespace mirelan
