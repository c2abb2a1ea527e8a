// The main window from the keyboard: the command keys, the row keys and the
// Tab order.

#include "ui/WindowKeys.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>

#include <array>
#include <functional>
#include <vector>

#include "ui/CalendarGrid.h"
#include "ui/ControlIds.h"
#include "ui/MonthPane.h"
#include "ui/RepeatActions.h"
#include "ui/ShownList.h"
#include "ui/TaskRows.h"
#include "ui/WindowCommands.h"
#include "ui/WindowControls.h"
#include "ui/WindowMoves.h"
#include "values/TaskList.h"

namespace mirelan {

namespace {

// What a key does, said in the tooltip of the control it presses.
struct CommandKey {
    int id;  // the control whose tooltip names the key; 0 for none
    const char16_t* tip;
    std::vector<QKeySequence> keys;
};

QString KeyText(const QKeySequence& key) { return key.toString(QKeySequence::NativeText); }

// Everything the keys need from the rows' widgets and the buttons, in one
// place: row keys on the row widgets, Enter on a focused button, and the
// command keys let through a row edit that would otherwise keep some of them
// (Ctrl+Home is the line edit's own "to the start").
class KeyFilter : public QObject {
public:
    KeyFilter(QWidget& window, const WindowControls& controls, WindowKeys& keys, ShownList& list)
        : QObject(&window), m_keys(keys), m_list(list)
    {
        // Kept here rather than asked of the controls on every event: events
        // still arrive while the window is being destroyed.
        for (int r = 0; r < ctl::kRows; ++r) {
            const auto i = static_cast<size_t>(r);
            m_rowWidgets[i] = {controls.Control(ctl::kRowCheck[i]), controls.Control(ctl::kRowText[i]),
                               controls.Control(ctl::kRowRemark[i])};
        }
    }

    void Add(QShortcut* shortcut) { m_shortcuts.push_back(shortcut); }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const int row = RowOf(watched);
        switch (event->type()) {
        case QEvent::ShortcutOverride: {
            auto* key = static_cast<QKeyEvent*>(event);
            if (row >= 0 && IsCommandKey(*key)) {
                key->ignore();
                return true;
            }
            break;
        }
        case QEvent::KeyPress: {
            auto* key = static_cast<QKeyEvent*>(event);
            const bool plain = (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
            if (row >= 0 && plain && (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down)) {
                m_keys.MoveRow(key->key() == Qt::Key_Up ? -1 : 1);
                return true;
            }
            break;
        }
        case QEvent::FocusIn: {
            // A row's box reached by Tab makes its row current, as its edits
            // do, so that Ctrl+Enter and the moves act on it. A click on a box
            // ticks it and leaves the current row where it is.
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            if (row >= 0 && qobject_cast<QCheckBox*>(watched) &&
                (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason))
                m_list.OnRowFocus(row);
            break;
        }
        default: break;
        }
        return false;
    }

private:
    int RowOf(QObject* watched) const
    {
        for (int r = 0; r < ctl::kRows; ++r)
            for (const QObject* w : m_rowWidgets[static_cast<size_t>(r)])
                if (watched == w) return r;
        return -1;
    }

    bool IsCommandKey(const QKeyEvent& key) const
    {
        const QKeySequence pressed(key.keyCombination());
        const QKeySequence withoutKeypad(
            QKeyCombination(key.modifiers() & ~Qt::KeypadModifier, static_cast<Qt::Key>(key.key())));
        for (const QShortcut* shortcut : m_shortcuts)
            for (const QKeySequence& bound : shortcut->keys())
                if (bound == pressed || bound == withoutKeypad) return true;
        return false;
    }

    WindowKeys& m_keys;
    ShownList& m_list;
    std::array<std::array<const QObject*, 3>, ctl::kRows> m_rowWidgets {};
    std::vector<QShortcut*> m_shortcuts;
};

}  // namespace

WindowKeys::WindowKeys(QWidget& window, WindowControls& controls, TaskRows& rows, MonthPane& month, ShownList& list,
                       WindowMoves& moves, WindowCommands& commands, RepeatActions& repeats)
    : m_window(window),
      m_controls(controls),
      m_rows(rows),
      m_month(month),
      m_list(list),
      m_moves(moves),
      m_commands(commands),
      m_repeats(repeats)
{
}

void WindowKeys::Connect()
{
    auto press = [this](int id) {
        return [this, id] {
            if (auto* button = qobject_cast<QAbstractButton*>(m_controls.At(id))) button->click();
        };
    };
    const std::pair<CommandKey, std::function<void()>> commands[] = {
        {{0, nullptr, {QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)}},
         [this] {
             const int row = m_rows.CurrentRow();
             if (row >= 0) m_rows.m_rowCheck[static_cast<size_t>(row)]->click();
         }},
        {{ctl::kScrollUp, u"前のページ", {QKeySequence(Qt::Key_PageUp)}}, press(ctl::kScrollUp)},
        {{ctl::kScrollDown, u"次のページ", {QKeySequence(Qt::Key_PageDown)}}, press(ctl::kScrollDown)},
        {{0, nullptr, {QKeySequence(Qt::ALT | Qt::Key_Left)}}, [this] { m_commands.OnPrevDay(); }},
        {{0, nullptr, {QKeySequence(Qt::ALT | Qt::Key_Right)}}, [this] { m_commands.OnNextDay(); }},
        {{ctl::kPrevMonth, u"前の月", {QKeySequence(Qt::ALT | Qt::Key_Up)}}, press(ctl::kPrevMonth)},
        {{ctl::kNextMonth, u"次の月", {QKeySequence(Qt::ALT | Qt::Key_Down)}}, press(ctl::kNextMonth)},
        {{ctl::kToday, u"今日のタスクを表示", {QKeySequence(Qt::CTRL | Qt::Key_Home)}}, press(ctl::kToday)},
        {{ctl::kRedisplay, u"保存して読み直す", {QKeySequence(Qt::Key_F5)}}, press(ctl::kRedisplay)},
        {{0, nullptr, {QKeySequence(Qt::CTRL | Qt::Key_B)}}, [this] { OnOtherSide(); }},
        {{ctl::kMoveOtherSide, u"現在の行のタスクをもう一方の面へ送る", {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_B)}},
         press(ctl::kMoveOtherSide)},
        {{ctl::kCarryForward, u"現在の行のタスクを翌日へ送る", {QKeySequence(Qt::CTRL | Qt::Key_M)}},
         press(ctl::kCarryForward)},
        {{0, nullptr, {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_M)}}, [this] {
             if (m_controls.At(ctl::kCarryForward)->isEnabled()) m_moves.OnCarryForwardToChosenDay();
         }},
        {{0, nullptr, {QKeySequence(Qt::CTRL | Qt::Key_R)}}, [this] { m_repeats.OnRepeat(); }},
        {{ctl::kHelp, u"ヘルプを開く", {QKeySequence(Qt::Key_F1)}}, press(ctl::kHelp)},
        {{ctl::kClose, u"保存して終了", {QKeySequence(Qt::CTRL | Qt::Key_Q)}}, press(ctl::kClose)},
        {{ctl::kSettings, u"設定", {QKeySequence(Qt::CTRL | Qt::Key_Comma)}}, press(ctl::kSettings)},
    };
    auto* filter = new KeyFilter(m_window, m_controls, *this, m_list);
    for (const auto& [key, run] : commands) {
        auto* shortcut = new QShortcut(&m_window);
        shortcut->setKeys(QList<QKeySequence>(key.keys.begin(), key.keys.end()));
        // A row's edit is finished first, as a click on the control would
        // finish it by taking the focus from the row.
        QObject::connect(shortcut, &QShortcut::activated, &m_window, [this, run] {
            m_list.FinishEdit();
            run();
        });
        filter->Add(shortcut);
        if (key.id != 0)
            m_controls.At(key.id)->setToolTip(QStringLiteral("%1 (%2)").arg(QString::fromUtf16(key.tip), KeyText(key.keys[0])));
    }

    // The tooltips of the controls whose keys act through another control.
    const QString tick = KeyText(QKeySequence(Qt::CTRL | Qt::Key_Return));
    const QString otherSide = KeyText(QKeySequence(Qt::CTRL | Qt::Key_B));
    m_controls.At(ctl::kCarryForward)
        ->setToolTip(m_controls.At(ctl::kCarryForward)->toolTip() +
                     QStringLiteral("\n日付を選んで送る: 右クリック、Alt+クリック (%1)")
                         .arg(KeyText(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_M))));
    m_controls.At(ctl::kSideA)->setToolTip(QStringLiteral("Ａ面: 日付のあるタスク (%1 でＡ面とＢ面を切り替え)").arg(otherSide));
    m_controls.At(ctl::kSideB)->setToolTip(QStringLiteral("Ｂ面: 実行日未定のタスク (%1 でＡ面とＢ面を切り替え)").arg(otherSide));

    // The destination dialog from the right button too: a window manager that
    // takes Alt+click for itself never passes that click on.
    QWidget* carry = m_controls.At(ctl::kCarryForward);
    carry->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(carry, &QWidget::customContextMenuRequested, &m_window, [this] { m_moves.OnCarryForwardToChosenDay(); });

    for (int r = 0; r < ctl::kRows; ++r) {
        const auto i = static_cast<size_t>(r);
        QWidget* check = m_controls.At(ctl::kRowCheck[i]);
        check->setToolTip(QStringLiteral("%1行目 完了 (%2、Space)").arg(r + 1).arg(tick));
        for (int id : {ctl::kRowCheck[i], ctl::kRowText[i], ctl::kRowRemark[i]}) m_controls.At(id)->installEventFilter(filter);
    }
    SetTabOrder();
}

void WindowKeys::SetTabOrder()
{
    // Rows first, left to right and downwards, then what acts on them: the
    // pages, the sides, the moves, the commands, and the calendar last.
    std::vector<int> order;
    for (int r = 0; r < ctl::kRows; ++r) {
        const auto i = static_cast<size_t>(r);
        order.insert(order.end(), {ctl::kRowCheck[i], ctl::kRowText[i], ctl::kRowRemark[i]});
    }
    // The status line takes the focus only while it has a sync's failure to tell.
    order.insert(order.end(), {ctl::kStatus, ctl::kScrollUp, ctl::kScrollDown, ctl::kSideA, ctl::kSideB, ctl::kCarryForward,
                               ctl::kMoveOtherSide, ctl::kToday, ctl::kRedisplay, ctl::kVersion, ctl::kSettings,
                               ctl::kHelp, ctl::kThemes, ctl::kHoliday, ctl::kClose, ctl::kPrevMonth, ctl::kNextMonth});
    QWidget* previous = nullptr;
    for (int id : order) {
        QWidget* w = m_controls.At(id);
        // Reached by Tab as well as by a click.
        if (w->focusPolicy() == Qt::ClickFocus) w->setFocusPolicy(Qt::StrongFocus);
        if (previous) QWidget::setTabOrder(previous, w);
        previous = w;
    }
    // The days themselves after the month buttons: the arrows move through them.
    if (m_month.m_cells) QWidget::setTabOrder(previous, m_month.m_cells);
}

void WindowKeys::MoveRow(int step)
{
    // From the row that has the focus (a clicked box need not be in the
    // current row), in its column: box, task or remark.
    const QWidget* focus = QApplication::focusWidget();
    int row = m_rows.CurrentRow() >= 0 ? m_rows.CurrentRow() : m_list.LastFocusRow();
    const std::array<int, ctl::kRows>* column = &ctl::kRowText;
    for (int r = 0; r < TaskRows::kRows; ++r) {
        const auto i = static_cast<size_t>(r);
        if (focus == m_rows.m_rowCheck[i]) column = &ctl::kRowCheck;
        else if (focus == m_rows.m_rowRemark[i]) column = &ctl::kRowRemark;
        else if (focus != m_rows.m_rowText[i]) continue;
        row = r;
        break;
    }
    int target = row + step;
    if (target >= TaskRows::kRows) {
        // Down from the last row shows the next slot at the top of the next
        // page, as Enter does; there is none after the last slot.
        if (m_rows.RowSlotNumber(row) >= TaskList::kSlots) return;
        m_list.OnScrollDown();
        target = 0;
    } else if (target < 0) {
        const int wanted = m_rows.RowSlotNumber(0) - 1;
        if (wanted < 1) return;
        m_list.OnScrollUp();
        target = wanted - m_rows.RowSlotNumber(0);
    }
    if (target < 0 || target >= TaskRows::kRows) return;
    m_list.OnRowFocus(target);
    m_controls.At((*column)[static_cast<size_t>(target)])->setFocus(Qt::OtherFocusReason);
}

void WindowKeys::OnOtherSide()
{
    // The radio of the side not shown, pressed: the same save and load.
    const int other = m_list.SideB() ? ctl::kSideA : ctl::kSideB;
    static_cast<QRadioButton*>(m_controls.At(other))->click();
}

}  // namespace mirelan
