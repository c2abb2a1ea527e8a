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
    WindowUndo(const WindowSeams& seams, TaskRows& rows, ShownList& list, CalendarPane& calendar, StatusLine& status);

    // The keys watched in the row edits too (once the controls are made).
    void WatchRowEdits(const WindowControls& controls);
    // Ctrl+Z, Ctrl+Shift+Z and Ctrl+Y; false for every other key.
    bool UndoKey(const QKeyEvent* event);
    void OnUndo();
    void OnRedo();

signals:
    // The files hold what they held before (or after) the change again; what
    // the window knows of them (whether a rules file is there) is looked at
    // again before the list is shown.
    void FilesPutBack();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void TakeBack(bool undo);

    WindowSeams m_seams;
    TaskRows& m_rows;
    ShownList& m_list;
    CalendarPane& m_calendar;
    StatusLine& m_status;
};

}  // namespace mirelan
