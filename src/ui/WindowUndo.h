#pragma once

#include <QObject>

class QKeyEvent;
class QWidget;

namespace mirelan {

class CalendarPane;
class DataRoot;
class Prompts;
class ShownList;
class StatusLine;
class TaskRows;
class WindowControls;

// Taking back and putting back the last change, whichever copy of the program
// made it, through the same journal as the terminal's undo and redo; the
// shown list and calendar reload, and the status line says what changed.
class WindowUndo : public QObject {
    Q_OBJECT

public:
    WindowUndo(QWidget& window, const DataRoot& root, Prompts& prompts, WindowControls& controls, TaskRows& rows,
               ShownList& list, CalendarPane& calendar, StatusLine& status);

    // The keys watched in the row edits too (once the controls are made).
    void WatchRowEdits();
    // Ctrl+Z, Ctrl+Shift+Z and Ctrl+Y; false for every other key.
    bool UndoKey(const QKeyEvent* event);
    void OnUndo();
    void OnRedo();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void TakeBack(bool undo);

    QWidget& m_window;
    const DataRoot& m_root;
    Prompts& m_prompts;
    WindowControls& m_controls;
    TaskRows& m_rows;
    ShownList& m_list;
    CalendarPane& m_calendar;
    StatusLine& m_status;
};

}  // namespace mirelan
