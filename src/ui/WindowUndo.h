#pragma once

#include <QObject>
#include "ui/WindowSeams.h"

class QKeyEvent;

namespace mirelan {


// Taking back and putting back the last change, whichever copy of the program
// made it, through the same journal as the terminal's undo and redo; the
// shown list and calendar reload, and the status line says what changed.
class WindowUndo : public QObject {
    Q_OBJECT

public:
    WindowUndo(const WindowSeams& seams, WindowControls& controls, TaskRows& rows, ShownList& list,
               CalendarPane& calendar, StatusLine& status);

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

    WindowSeams m_seams;
    WindowControls& m_controls;
    TaskRows& m_rows;
    ShownList& m_list;
    CalendarPane& m_calendar;
    StatusLine& m_status;
};

}  // namespace mirelan
