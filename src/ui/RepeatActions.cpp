#include "ui/RepeatActions.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QTimer>

#include <memory>

#include "platform/Clock.h"
#include "platform/qt/Prompts.h"
#include "storage/ChangeJournal.h"
#include "tasks/RepeatEdits.h"
#include "tasks/Repeats.h"
#include "ui/CRepeatDlg.h"
#include "ui/CTaskDlg.h"
#include "ui/ControlIds.h"

namespace mirelan {

namespace {

QString Q(const std::u16string& s)
{
    return QString::fromStdU16String(s);
}

QString PatternText(const RepeatRule& rule)
{
    QString text = Q(FormatRepeatPatternJa(rule.pattern));
    if (rule.shift != RepeatShift::None)
        text += QStringLiteral("（%1）").arg(QString::fromUtf16(FormatRepeatShiftJa(rule.shift)));
    return text;
}

} // namespace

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

RepeatActions::RepeatActions(CTaskDlg& window, const DataRoot& root, Clock& clock, Prompts& prompts)
    : QObject(&window), m_window(window), m_root(root), m_clock(clock), m_prompts(prompts)
{
    for (int r = 0; r < ctl::kRows; ++r) {
        const auto i = static_cast<size_t>(r);
        for (int id : {ctl::kRowText[i], ctl::kRowRemark[i]}) {
            auto* edit = qobject_cast<QLineEdit*>(window.Control(id));
            if (!edit) continue;
            edit->setContextMenuPolicy(Qt::CustomContextMenu);
            connect(edit, &QWidget::customContextMenuRequested, this, [this, r, edit](const QPoint& at) {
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
    repeat->setEnabled(!m_window.Rows().m_rowText[static_cast<size_t>(row)]->text().trimmed().isEmpty());
    // Queued: the menu is gone before the dialog opens over the window.
    connect(repeat, &QAction::triggered, this, [this, row] {
        QMetaObject::invokeMethod(
            this,
            [this, row] {
                m_window.OnRowFocus(row);
                OnRepeat();
            },
            Qt::QueuedConnection);
    });
    return menu;
}

void RepeatActions::OnRepeat()
{
    if (g_closing == 1) return;
    m_window.FinishEdit();
    TaskRows& rows = m_window.Rows();
    const int row = rows.CurrentRow();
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
    const auto* sideA = qobject_cast<QRadioButton*>(m_window.Control(ctl::kSideA));
    const bool dated = sideA && sideA->isChecked();
    const Date today = m_clock.Today();
    const Date shown = m_window.DisplayedDate();

    RepeatBook book;
    std::string error;
    if (!LoadRepeatBook(m_root, book, &error)) {
        m_prompts.Message(&m_window, {RepeatFileProblems(book.path, {}, book.notPlainFile, error).join(u'\n'),
                                      ApplicationName(), PromptButtons::Ok, PromptIcon::Exclamation});
        return;
    }
    HolidayCalendar calendar = m_window.RepeatCalendar();
    RepeatRule rule;
    rule.text = text.toStdU16String();
    rule.remark = rows.m_rowRemark[r]->text().toStdU16String();
    const std::optional<size_t> found = RuleOfOccurrence(book, shown, rule.text, rule.remark, calendar);
    const bool existing = dated && found.has_value();
    const size_t at = existing ? *found : 0;
    if (existing) {
        rule = book.entries[at].rule;
    } else {
        // A task of a later day repeats from that day, so "every two weeks"
        // counts from where the user put it; any other from today.
        rule.first = dated && DateBefore(today, shown) ? shown : today;
    }

    CRepeatDlg dialog(rule, existing, today, calendar, m_prompts, &m_window);
    const int result = m_prompts.RunDialog(dialog);
    if (result != CRepeatDlg::kOk && result != CRepeatDlg::kEnd) return;

    RepeatEditOutcome outcome;
    QString said;
    if (result == CRepeatDlg::kEnd && existing) {
        const std::vector<Date> future = OpenFutureOccurrences(m_root, book.entries[at], today, calendar);
        bool removeFuture = false;
        if (!future.empty()) {
            const QString ask = QStringLiteral("「%1」の繰り返しを終了します。\n"
                                               "明日以降のリストにある未完了の「%1」（%2件）も削除しますか？\n"
                                               "今日までのリストはそのままです。")
                                    .arg(text)
                                    .arg(future.size());
            removeFuture = m_prompts.Message(&m_window, {ask, QStringLiteral("繰り返しの終了"), PromptButtons::YesNo,
                                                         PromptIcon::Question}) == PromptAnswer::Ok;
        }
        outcome = EndRepeatRule(m_root, at, rule, removeFuture, today, calendar);
        said = outcome.removed > 0 ? QStringLiteral("繰り返しを終了しました：「%1」（明日以降の%2件を削除）")
                                         .arg(text)
                                         .arg(outcome.removed)
                                   : QStringLiteral("繰り返しを終了しました：「%1」").arg(text);
    } else if (result == CRepeatDlg::kOk && existing) {
        outcome = ChangeRepeatRule(m_root, at, rule, dialog.Rule(), today, calendar);
        said = QStringLiteral("繰り返しを変更しました：%1「%2」").arg(PatternText(dialog.Rule()), text);
    } else if (result == CRepeatDlg::kOk) {
        outcome = AddRepeatRule(m_root, dialog.Rule(), today, calendar);
        said = QStringLiteral("繰り返しにしました：%1「%2」").arg(PatternText(dialog.Rule()), text);
    } else {
        return;
    }
    if (!outcome.Ok()) {
        m_prompts.Message(&m_window,
                          {QStringLiteral("繰り返しを変更できませんでした。何も変更していません。\n") +
                               RepeatFileProblems(outcome.path, {}, outcome.notPlainFile, outcome.error).join(u'\n'),
                           ApplicationName(), PromptButtons::Ok, PromptIcon::Exclamation});
        return;
    }
    m_window.NoteRepeatsPresent();
    QStringList problems;
    for (const std::string& p : outcome.problems)
        problems << QString::fromStdString(p);
    if (!problems.isEmpty())
        m_prompts.Message(&m_window, {QStringLiteral("次のリストから削除できませんでした。\n") + problems.join(u'\n'),
                                      ApplicationName(), PromptButtons::Ok, PromptIcon::Exclamation});
    // The occurrences written or taken out show in the list and the marks.
    m_window.TellRepeatOutcome(outcome.written);
    m_window.LoadTaskFile();
    m_window.BuildTaskList();
    m_window.MarkDayFileCells();
    m_window.ShowRow(slot);
    m_window.ShowStatus(said, said);
}

void RepeatActions::QueueWeek()
{
    if (m_weekQueued) return;
    m_weekQueued = true;
    if (m_framed) {
        QTimer::singleShot(0, this, &RepeatActions::RunWeek);
        return;
    }
    m_window.installEventFilter(this);
    QTimer::singleShot(1000, this, &RepeatActions::RunWeek);
}

bool RepeatActions::eventFilter(QObject* watched, QEvent* event)
{
    // The paint of the frame is still running; the frame is on the screen
    // once control is back in the event loop.
    if (watched == &m_window && event->type() == QEvent::Paint && !m_framed) {
        m_framed = true;
        m_window.removeEventFilter(this);
        QTimer::singleShot(0, this, &RepeatActions::RunWeek);
    }
    return false;
}

void RepeatActions::RunWeek()
{
    m_framed = true;
    if (!m_weekQueued) return;
    m_weekQueued = false;
    m_window.removeEventFilter(this);
    m_window.WriteRestOfRepeatWeek();
}

std::optional<QString> RepeatActions::DescribeChange(const JournalEntry& entry)
{
    const QString task = QString::fromStdString(entry.detail);
    if (entry.kind == "repeat-add") return QStringLiteral("「%1」の繰り返しの設定").arg(task);
    if (entry.kind == "repeat-change") return QStringLiteral("「%1」の繰り返しの変更").arg(task);
    if (entry.kind == "repeat-end") return QStringLiteral("「%1」の繰り返しの終了").arg(task);
    return std::nullopt;
}

} // namespace mirelan
