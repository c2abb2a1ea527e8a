#pragma once

#include <QDialog>
#include <QIcon>

#include <string>

#include "platform/LockFile.h"
#include "storage/TextFiles.h"
#include "ui/CalendarPane.h"
#include "ui/DayWatch.h"
#include "ui/MonthPane.h"
#include "ui/RepeatActions.h"
#include "ui/RepeatTasks.h"
#include "ui/ShownList.h"
#include "ui/StatusLine.h"
#include "ui/TaskRows.h"
#include "ui/WindowClosing.h"
#include "ui/WindowColors.h"
#include "ui/WindowCommands.h"
#include "ui/WindowControls.h"
#include "ui/WindowFind.h"
#include "ui/WindowKeys.h"
#include "ui/WindowMover.h"
#include "ui/WindowMoves.h"
#include "ui/WindowSeams.h"
#include "ui/WindowStart.h"
#include "ui/WindowUndo.h"

namespace mirelan {

// The main window. It holds the lock and the start-up sequence, and assembles
// the parts that each own one responsibility: the controls, the shown list and
// its rows, the calendar pane, the status line with the sync's note, the day
// watch, the repeating tasks and their dialog, the moves, find, undo, the
// commands, the keys and the start's work after its first frame. Each part is handed the others it uses when it is
// made.
class CTaskDlg : public QDialog {
    Q_OBJECT

public:
    // The window keeps references to all three; they must outlive it.
    CTaskDlg(const DataRoot& root, Clock& clock, Prompts& prompts, QWidget* parent = nullptr,
             ColorScheme colors = ColorScheme::Standard);
    ~CTaskDlg() override;

    // The start-up sequence. Returns true; when another copy holds the lock the
    // window ends itself as soon as its event loop runs, and nothing is loaded.
    bool OnInitDialog();

    // Where the window opens: the top-left corner unless the start-up gives a
    // place (the one it was closed at, or the centre of the screen).
    void SetStartPlace(const QPoint& topLeft) { m_startPlace = topLeft; }

    // A control of the window by its number, or nullptr.
    QWidget* Control(int id) const { return m_controls.Control(id); }

    // Enter (the next row), Esc (the current row's task deleted, asked first)
    // and "CLOSE" (save, then end); once the window is ending, Enter and Esc
    // end it.
    void OnOK();
    void OnCancel();
    void OnCloseButton();
    // What "CLOSE" writes, for the end of the desktop session: no box, the
    // window is ending afterwards. False with the file and the reason.
    bool SaveForSessionEnd(std::string& error);

    // What the window's own syncs ask of it: whether a list may be written
    // now, the shown list read again after a sync wrote a file, and the note
    // of a failed sync.
    bool SyncMayWriteNow() const { return m_list.SyncMayWriteNow(); }
    void ShowListWrittenBySync(const std::string& path) { m_list.ShowListWrittenBySync(path); }
    // A terminal command the window carries out (ShownList): whether one may
    // run now, once the start's own work is done, and `change` run over the
    // saved typing, with the shown list read again after it.
    bool OutsideChangeMayRunNow() const { return m_start.StartWorkDone() && m_list.OutsideChangeMayRunNow(); }
    bool TakeOutsideChange(const std::function<void()>& change, std::string* error)
    {
        return m_list.TakeOutsideChange(change, error);
    }
    void SetSyncNote(const QString& note, const QString& detail) { m_status.SetSyncNote(note, detail); }
    void SetLastSync(const QString& said) { m_status.SetLastSync(said); }
    void SetAfterRedisplay(std::function<void()> then) { m_commands.SetAfterRedisplay(std::move(then)); }

    // The parts, for the features that build on them and for tests.
    WindowControls& Controls() { return m_controls; }
    TaskRows& Rows() { return m_rows; }
    MonthPane& Month() { return m_month; }
    WindowMover& Mover() { return m_mover; }
    ShownList& List() { return m_list; }
    CalendarPane& Calendar() { return m_calendar; }
    StatusLine& Status() { return m_status; }
    DayWatch& Days() { return m_dayWatch; }
    RepeatTasks& Occurrences() { return m_repeats; }
    RepeatActions& Repeats() { return m_repeatActions; }
    WindowMoves& Moves() { return m_moves; }
    WindowFind& Find() { return m_find; }
    WindowUndo& Undo() { return m_undo; }
    WindowCommands& Commands() { return m_commands; }
    WindowKeys& Keys() { return m_keys; }
    WindowStart& Start() { return m_start; }

    // What is shown.
    const TaskList& Tasks() const { return m_list.Tasks(); }
    const std::string& TaskFilePath() const { return m_list.TaskFilePath(); }
    const Date& DisplayedDate() const { return m_calendar.ShownDay(); }
    Date CalendarPosition() const { return m_calendar.Position(); }
    HolidayFlags& Holidays() { return m_calendar.Holidays(); }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    // The buttons, the calendar's cells and the parts' signals tied to the
    // commands they run.
    void ConnectControls();
    bool OpenLockFile();
    // "CLOSE"'s save: true when the window may end (saved, or the user chose
    // to end without saving); g_closing is then set.
    bool SaveBeforeEnd();

    const DataRoot& m_root;
    Clock& m_clock;
    Prompts& m_prompts;

    QIcon m_hIcon;
    WindowColors m_colors;
    TaskRows m_rows;
    MonthPane m_month;
    WindowMover m_mover {*this};
    TextFiles m_text;
    WindowSeams m_seams;
    WindowControls m_controls;
    StatusLine m_status;
    CalendarPane m_calendar;
    RepeatTasks m_repeats;
    ShownList m_list;
    DayWatch m_dayWatch;
    WindowMoves m_moves;
    WindowFind m_find;
    WindowUndo m_undo;
    WindowCommands m_commands;
    RepeatActions m_repeatActions;
    WindowKeys m_keys;
    WindowStart m_start;

    QPoint m_startPlace;
    LockFile m_lockFile;
};

}  // namespace mirelan
