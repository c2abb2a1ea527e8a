#pragma once

#include <QObject>
#include <QTimer>

#include <functional>
#include <string>
#include <vector>

#include "storage/ConflictCopies.h"
#include "ui/ConflictNoticeBoxes.h"
#include "ui/WindowSeams.h"
#include "values/TaskList.h"
#include "values/TaskRecord.h"

namespace mirelan {

class StartWork;

// The shown list and its rows: which side and file it is, its load, build and
// save, and saving as you go. A desktop program runs for days and can be
// killed or lose power at any moment, so a row's edit is finished by Enter,
// by leaving the row, or by a pause in typing, and each finished edit and
// each tick reaches the file without reloading the list.
class ShownList : public QObject {
    Q_OBJECT

public:
    static constexpr int kEditPauseMs = 2000;

    ShownList(const WindowSeams& seams, WindowControls& controls, TaskRows& rows, CalendarPane& calendar,
              RepeatTasks& repeats, StatusLine& status);

    // The row edits' typing watched (once the controls are made).
    void ConnectEdits();

    // The shown list: load, build, save.
    void LoadTaskFile();
    void BuildTaskList();
    bool SaveTaskFile();
    // Copies the rows back and writes the shown list; no box.
    bool WriteShownList(std::string& error);
    void ClearTaskList() { m_taskList.Clear(); }
    void CheckAllDone();
    // Empties row r, saves, loads the same file again and rebuilds the list.
    // False when the save failed; the command then ends.
    bool TakeOut(int row);
    // The boxes of conflict copies found, each copy's once.
    void TellConflictNotices(const std::vector<ConflictNotice>& notices);
    // The start's work after the first frame, told of each list loaded; it
    // holds the notices of the loads before that frame.
    void SetStartWork(StartWork* work) { m_startWork = work; }

    // Whether a sync may write a list now: nobody typing, no box open.
    bool SyncMayWriteNow() const;
    // The shown list read again, quietly, after a sync wrote the file `path`.
    void ShowListWrittenBySync(const std::string& path);
    // A terminal command carried out by the window (ShownListOutside.cpp):
    // whether one may run now (no box open, nothing being composed), and
    // `change` run after the typing of a row is saved, then the shown list
    // and calendar read again with the focus, caret and current row kept on
    // the task typed into. False, with the reason and `change` not run, when
    // the typing cannot be saved.
    bool OutsideChangeMayRunNow() const;
    bool TakeOutsideChange(const std::function<void()>& change, std::string* error);

    bool SideB() const;
    // The side controls as the side shows: radios, button 1049's text and
    // whether "明日へ" can be pressed.
    void ShowSideControls(bool sideB);

    TaskList& Tasks() { return m_taskList; }
    const TaskList& Tasks() const { return m_taskList; }
    const RawRecordList& RawRecords() const { return m_rawRecords; }
    const std::string& TaskFilePath() const { return m_taskFilePath; }

    // The rows' commands: a tick, a row taking the focus, the pages.
    void OnTaskTick(int row);
    void OnRowFocus(int row);
    void OnScrollDown();
    void OnScrollUp();

    // Typing: an edit, the pause after it, the edit finished (saved).
    void OnRowEdited();
    void OnEditPause();
    void FinishEdit();
    // A save of the shown list with no reload; a failure is shown once until
    // a save succeeds again.
    void SaveAsYouGo();
    bool EditPending() const { return m_editPending; }
    // A row edit holds text an input method is still composing.
    bool Composing() const { return m_composing; }
    const QTimer& EditPauseTimer() const { return m_editPause; }
    // The row whose edit `edit` is, or -1.
    int RowOfEdit(const QObject* edit) const;

    // After a command: the focus to where typing goes, the current row's
    // task edit. With no current row, the row that last had the focus (else
    // row 0) becomes current, so the yellow row and the typing agree.
    void FocusTitle();
    // The focus to row 0's task edit, as after a reload.
    void FocusFirstRow();
    // The page holding slot n (1-based), its row current with the focus.
    void ShowRow(int slot);
    // The row that last had the focus; where typing returns after a command
    // that left no row current.
    int LastFocusRow() const { return m_lastFocusRow; }
    void SetLastFocusRow(int row) { m_lastFocusRow = row; }

signals:
    // An edit was finished and saved (or its save said to have failed).
    void EditFinished();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    WindowSeams m_seams;
    WindowControls& m_controls;
    TaskRows& m_rows;
    CalendarPane& m_calendar;
    RepeatTasks& m_repeats;
    StatusLine& m_status;

    RawRecordList m_rawRecords;
    std::string m_taskFilePath;
    // Set when the shown file is there but could not be read: its tasks are
    // unknown, so the save must neither replace nor delete it.
    std::string m_taskFileUnreadable;
    TaskList m_taskList;
    ConflictNoticeTeller m_conflictNotices;
    StartWork* m_startWork = nullptr;

    QTimer m_editPause;
    // A row edit was typed into and not yet saved.
    bool m_editPending = false;
    bool m_composing = false;
    std::string m_lastSaveAsYouGoError;
    int m_lastFocusRow = 0;
};

}  // namespace mirelan
