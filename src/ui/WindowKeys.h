#pragma once

class QWidget;

namespace mirelan {

struct MonthPane;
class RepeatActions;
class ShownList;
class TaskRows;
class WindowCommands;
class WindowControls;
class WindowMoves;

// The main window from the keyboard: the command keys (each presses its
// control, so the key runs exactly what a click runs), the row keys, and the
// Tab order.
class WindowKeys {
public:
    WindowKeys(QWidget& window, WindowControls& controls, TaskRows& rows, MonthPane& month, ShownList& list,
               WindowMoves& moves, WindowCommands& commands, RepeatActions& repeats);

    // The keys bound, their tooltips given, and the Tab order set.
    void Connect();
    // Up (-1) and Down (+1) from a row: the row above or below becomes
    // current, in the same column; at the ends of the page the page turns.
    void MoveRow(int step);
    // Ctrl+B: the other side shown.
    void OnOtherSide();

private:
    void SetTabOrder();

    QWidget& m_window;
    WindowControls& m_controls;
    TaskRows& m_rows;
    MonthPane& m_month;
    ShownList& m_list;
    WindowMoves& m_moves;
    WindowCommands& m_commands;
    RepeatActions& m_repeats;
};

}  // namespace mirelan
