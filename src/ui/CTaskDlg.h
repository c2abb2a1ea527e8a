#pragma once

#include <QDialog>
#include <QFont>
#include <QIcon>
#include <QTimer>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "calendar/Holidays.h"
#include "calendar/Repeat.h"
#include "platform/DataRoot.h"
#include "platform/LockFile.h"
#include "storage/BookSearch.h"
#include "storage/TextFiles.h"
#include "tasks/TaskMoves.h"
#include "ui/ConflictNoticeBoxes.h"
#include "ui/MonthPane.h"
#include "ui/MoveDateGrid.h"
#include "ui/TaskRows.h"
#include "ui/WindowColors.h"
#include "ui/WindowMover.h"
#include "values/Date.h"
#include "values/TaskList.h"
#include "values/TaskRecord.h"

class QKeyEvent;
class QLabel;
class QPushButton;
class QRadioButton;

namespace mirelan {

class Clock;
class Prompts;
class RepeatActions;
struct RepeatOutcome;

// 1 while the main window is ending: Enter and Esc then end it at once instead
// of acting on the rows. Set by "CLOSE" and by a lock held elsewhere.
extern std::uint8_t g_closing;

// The main window. It owns every piece of state of the running program: the
// shown date and calendar position, the shown file and its records, the task
// list, the rows and the calendar pane, the fonts and colours, and the lock.
class StartListing;
class StartWork;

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

    // The start's read of the data folder, begun before the window was made
    // (it must outlive the window's start); without one the start reads the
    // folder itself.
    void UseStartListing(StartListing& listing) { m_startListing = &listing; }
    // What the start leaves until the window is on screen (ui/StartWork.h):
    // whether it is done, all of it at once, and what to do once it is done.
    bool StartWorkDone() const;
    void FinishStartWork();
    void SetAfterStartWork(std::function<void()> then) { m_afterStartWork = std::move(then); }

    // Where the window opens: the top-left corner unless the start-up gives a
    // place (the one it was closed at, or the centre of the screen).
    void SetStartPlace(const QPoint& topLeft) { m_startPlace = topLeft; }

    // A control of the window by its number, or nullptr.
    QWidget* Control(int id) const;

    // Commands.
    void OnOK();
    void OnCancel();
    void OnCloseButton();
    void OnTaskTick(int row);
    void OnRowFocus(int row);
    void OnScrollDown();
    void OnScrollUp();
    // Saving as you go (CTaskDlgSaving.cpp). A row's edit is finished by
    // Enter, by leaving the row, or by a pause in typing; each finished edit
    // and each tick reaches the file without reloading the list.
    void OnRowEdited();
    void OnEditPause();
    void FinishEdit();
    // Compares the clock's date with the day the window last knew as today:
    // run on a timer and when the window becomes active, so that a suspend
    // over midnight is noticed too.
    void OnDayWatch();
    static constexpr int kEditPauseMs = 2000;
    static constexpr int kDayWatchMs = 30000;
    const QTimer& EditPauseTimer() const { return m_editPause; }
    const QTimer& DayWatchTimer() const { return m_dayWatch; }
    // The window's own syncs (CTaskDlgSync.cpp): whether a list may be written
    // by a sync now (nobody typing, no box open), the shown list read again
    // after a sync wrote its file, and the quiet note of a failed sync.
    bool SyncMayWriteNow() const;
    void ShowListWrittenBySync(const std::string& path);
    void SetSyncNote(const QString& note, const QString& detail);
    // A terminal command carried out by the window (CTaskDlgOutside.cpp):
    // whether one may run now (no box open, nothing being composed), and
    // `change` run after the typing of a row is saved, then the shown list
    // and calendar read again with the row, focus and caret kept. False, with
    // the reason and `change` not run, when the typing cannot be saved.
    bool OutsideChangeMayRunNow() const;
    bool TakeOutsideChange(const std::function<void()>& change, std::string* error);
    // The note's whole text in a box: the reason and the last sync that
    // went through.
    void ShowSyncDetail();
    // The status line above the rows: its text and its tooltip.
    void ShowStatus(const QString& text, const QString& tip);
    void SetAfterRedisplay(std::function<void()> then) { m_afterRedisplay = std::move(then); }
    // The command buttons and the secondary dialogs (CTaskDlgCommands.cpp).
    void OnToday();
    void OnVersion();
    void OnHelp();
    void OnRedisplay();
    void OnSettings();
    void OnThemes();
    // Ctrl+F: the find dialog, then the chosen task's day with its row
    // current (CTaskDlgFind.cpp).
    void OnFind();
    void ShowFoundTask(const BookTask& task);
    // Sides and moves (CTaskDlgMoves.cpp).
    void OnShowSideA();
    void OnShowSideB();
    void OnCarryForward();
    void OnMoveToOtherSide();
    // "明日へ" by way of the destination dialog, whatever keys are held: the
    // right-click on the button and its key.
    void OnCarryForwardToChosenDay();

    // Keys (CTaskDlgKeys.cpp). Each command key presses its control, so the
    // key runs exactly what a click runs.
    void OnPrevDay();
    void OnNextDay();
    void OnOtherSide();
    // Up (-1) and Down (+1) from a row: the row above or below becomes
    // current, in the same column; at the ends of the page the page turns.
    void MoveRow(int step);
    // Taking back and putting back the last change, whichever copy of the
    // program made it (CTaskDlgUndo.cpp); the shown list and calendar reload.
    void OnUndo();
    void OnRedo();

    // The calendar pane (CTaskDlgCalendar.cpp).
    void OnToggleHoliday();
    void OnPrevMonth();
    void OnNextMonth();
    // A click on day cell 0..41.
    void OnDayCell(int cell);
    // The calendar's arrow keys past the month's ends: the month turns as
    // "←" or "→" turn it, and the keys go on from `day` of the new month.
    void OnCalendarMonthStep(int step, int day);
    // Shows the month with `day` selected: a full build for another month, a
    // refresh of what changed when the month is already shown.
    void BuildMonthGrid(int year, int month, int day);
    void MarkDayFileCells();
    // Writes the holiday file anew, atomically; silent when it cannot.
    void GenerateHolidayFile();
    // The year's flags from the holiday file; all clear when it has no line.
    void LoadHolidayYear(int year);
    // Puts the year's flags back into the holiday file. False, after showing
    // the reason, when the file could not be replaced; the command ends then.
    // A side file that cannot be written is said only with `sayEveryFailure`.
    bool SaveHolidayYear(int year, bool sayEveryFailure = false);
    // The same write without a box: false with the file and the reason;
    // `renameFailed` marks the one failure SaveHolidayYear shows.
    bool WriteHolidayYear(int year, std::string& error, bool& renameFailed);
    bool IsHoliday(int day) const;

    // Repeating tasks: the occurrences due for the coming week (and on `day`,
    // a later day being shown) written into their lists, and the rows that
    // are one marked. Today's and the shown day's are written at once, the
    // rest of the week once the list is drawn (WriteRestOfRepeatWeek, which
    // never touches the shown list: its day is written already), with the
    // calendar's marks then.
    void WriteRepeatOccurrences(std::optional<Date> day);
    void WriteRestOfRepeatWeek();
    void MarkRepeatRows();
    HolidayCalendar RepeatCalendar();
    // What writing occurrences has to tell the user (a full day, a missed
    // one, a file that cannot be written), in one box.
    void TellRepeatOutcome(const RepeatOutcome& outcome);
    // The rules file is there now: the window made it.
    void NoteRepeatsPresent() { m_repeatsPresent = true; }
    // "繰り返し…" on the current row (RepeatActions).
    RepeatActions& Repeats() { return *m_repeatActions; }
    // The page holding slot n (1-based), its row current with the focus.
    void ShowRow(int slot);

    // The shown list: load, build, save.
    void LoadTaskFile();
    void BuildTaskList();
    bool SaveTaskFile();
    // What "CLOSE" writes, for the end of the desktop session: no box, the
    // window is ending afterwards. False with the file and the reason.
    bool SaveForSessionEnd(std::string& error);
    void ClearTaskList() { m_taskList.Clear(); }
    void CheckAllDone();
    // Empties row r, saves, loads the same file again and rebuilds the list.
    // False when the save failed; the command then ends.
    bool TakeOut(int row);

    // Task records of the file (a mark in the ninth place), up to 30.
    int CountTaskLines(std::string_view path);
    // Adds the record line to the end of the file, creating it when missing;
    // on failure a box names the file and the reason and nothing changed.
    bool AppendTaskLine(std::u16string_view line, std::string_view path, TargetBackup* before = nullptr);

    // Where the Alt key of a carry forward is read: the keyboard's modifiers
    // at this moment. Tests hold keys through it.
    using ModifierSource = std::function<Qt::KeyboardModifiers()>;
    void SetModifierSource(ModifierSource source) { m_modifiers = std::move(source); }

    // Read access for the commands of other features and for tests.
    const TaskList& Tasks() const { return m_taskList; }
    const RawRecordList& RawRecords() const { return m_rawRecords; }
    TaskRows& Rows() { return m_rows; }
    MonthPane& Month() { return m_month; }
    WindowMover& Mover() { return m_mover; }
    const std::string& TaskFilePath() const { return m_taskFilePath; }
    const QFont& FontNormal() const { return m_fontNormal; }
    const QFont& FontOpenTask() const { return m_fontOpenTask; }
    const QFont& FontDoneTask() const { return m_fontDoneTask; }
    const QFont& FontSelectedDay() const { return m_fontSelectedDay; }
    const Date& DisplayedDate() const { return m_displayedDate; }
    Date CalendarPosition() const { return {m_calYear, m_calMonth, m_calDay}; }
    HolidayFlags& Holidays() { return m_holidayFlags; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    // Window construction and layout (CTaskDlgLayout.cpp).
    void CreateControls();
    void ConnectControls();
    void ConnectSaveAsYouGo();
    void ConnectKeys();
    void SetTabOrder();
    void CarryForward(bool askDestination);
    // The destination dialog's holidays and day-file marks.
    DayMarks DestinationDayMarks();
    // A day click on `day`, after bringing its month to the calendar.
    void ShowDayByKey(const Date& day);
    void BindControls();
    void PlaceControl(int id, int x, int y, int width, int height);
    void LayoutControls();
    void MakeFonts();

    // The side controls as the side shows: radios, button 1049's text and
    // whether "明日へ" can be pressed.
    void ShowSideControls(bool sideB);
    void SwitchSide(bool sideB);
    // The task of the current row as a move takes it; none when no row is
    // current or its text is empty.
    struct MovingTask {
        int row = -1;
        bool done = false;
        std::u16string text;
        std::u16string remark;
        QString shownText;
    };
    std::optional<MovingTask> CurrentTask() const;
    // Appends the task's record line to the target, then takes it out of the
    // shown list. False, with everything as before and a box shown, when either
    // step fails.
    bool MoveTaskTo(const MovingTask& task, std::string_view target, std::u16string_view dateField);
    bool Confirm(const QString& text);
    void Refuse(const QString& text);

    bool OpenLockFile();
    // "CLOSE"'s save: true when the window may end (saved, or the user chose
    // to end without saving); g_closing is then set.
    bool SaveBeforeEnd();
    // The start's work after the first frame, set going.
    void BeginStartWork();
    // Says, once per number, how many old day files the retention sweep kept
    // for their open tasks.
    void TellKeptOpenDays(int keptOpen);
    // The focus to row 0's task edit, as after a reload.
    void FocusFirstRow();
    // Copies the rows back and writes the shown list; no box.
    bool WriteShownList(std::string& error);
    // After a command: the focus to where typing goes, the current row's
    // task edit. With no current row, the row that last had the focus (else
    // row 0) becomes current, so the yellow row and the typing agree.
    void FocusTitle();
    // Calendar helpers (CTaskDlgCalendar.cpp).
    void SetHolidayButtonText(bool holiday);
    void SetCellColor(int cell, ColorRef color);
    void SetCellFont(int cell, bool selectedDay);
    void CopyShownMonthFlags(int month);
    // Today's frame on the calendar, moved when the date has changed.
    void ShowTodayFrame();
    // The holiday button by the flag of the day it toggles.
    void ShowHolidayButtonForDisplayedDay();
    // The day-file mark of the shown month's day whose file is `path`, probed
    // again after that file was written, created or deleted.
    void MarkDayFileOf(std::string_view path);
    // A save of the shown list with no reload; a failure is shown once until
    // a save succeeds again.
    void SaveAsYouGo();
    int RowOfEdit(const QObject* edit) const;
    // Ctrl+Z, Ctrl+Shift+Z and Ctrl+Y; false for every other key.
    bool UndoKey(const QKeyEvent* event);
    // Keys, clicks and the focus on the status line; true when taken.
    bool StatusLineEvent(QEvent* event);
    void TakeBack(bool undo);

    const DataRoot& m_root;
    Clock& m_clock;
    Prompts& m_prompts;

    std::map<int, QWidget*> m_controls;
    QIcon m_hIcon;
    WindowColors m_colors;
    TaskRows m_rows;
    MonthPane m_month;
    WindowMover m_mover {*this};
    QLabel* m_titleLabel = nullptr;
    QLabel* m_statusLabel = nullptr;
    QRadioButton* m_radioSideA = nullptr;
    QRadioButton* m_radioSideB = nullptr;
    QPushButton* m_holidayButton = nullptr;

    TextFiles m_text;
    RawRecordList m_rawRecords;
    std::string m_taskFilePath;
    // Set when the shown file is there but could not be read: its tasks are
    // unknown, so the save must neither replace nor delete it.
    std::string m_taskFileUnreadable;
    TaskList m_taskList;
    ConflictNoticeTeller m_conflictNotices;

    QFont m_fontOpenTask;
    QFont m_fontDoneTask;
    QFont m_fontSelectedDay;
    QFont m_fontNormal;

    ModifierSource m_modifiers;
    std::function<void()> m_afterRedisplay;
    QString m_syncNote;
    QString m_syncDetail;
    QPoint m_startPlace;
    LockFile m_lockFile;
    StartListing* m_startListing = nullptr;
    std::unique_ptr<StartListing> m_ownListing;
    StartWork* m_startWork = nullptr;  // a child of the window
    std::function<void()> m_afterStartWork;
    Date m_displayedDate;
    int m_calYear = 0;
    int m_calMonth = 0;
    int m_calDay = 0;
    HolidayFlags m_holidayFlags;
    // Whether the data folder has a rules file, looked at once at start-up:
    // while the window holds the lock, only the window itself can add one,
    // so a day click need not look again.
    bool m_repeatsPresent = false;
    bool m_repeatProblemsTold = false;
    RepeatActions* m_repeatActions = nullptr;  // a child of the window
    // The flags of a year line that could not be read to its end, as far as
    // they were read. While none is toggled, that line is left as it stands:
    // written back, it would lose every day after the damage.
    std::optional<HolidayFlags> m_damagedLineFlags;

    QTimer m_editPause;
    QTimer m_dayWatch;
    // A row edit was typed into and not yet saved.
    bool m_editPending = false;
    // A row edit holds text an input method is still composing.
    bool m_composing = false;
    // The date the window takes as today, and whether the move to a new
    // today's list waits for an edit to finish.
    Date m_knownToday;
    bool m_daySwitchWaiting = false;
    std::string m_lastSaveAsYouGoError;
    // The row that last had the focus; where typing returns after a command
    // that left no row current.
    int m_lastFocusRow = 0;
};

}  // namespace mirelan
