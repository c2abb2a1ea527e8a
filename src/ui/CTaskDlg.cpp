#include "ui/CTaskDlg.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QRadioButton>

#include <cerrno>

#include "calendar/HolidayFile.h"
#include "platform/Clock.h"
#include "platform/File.h"
#include "platform/qt/Prompts.h"
#include "storage/ChangeJournal.h"
#include "storage/ConflictCopies.h"
#include "storage/StartListing.h"
#include "storage/TaskFile.h"
#include "ui/CDoneDlg.h"
#include "ui/ControlIds.h"
#include "ui/FileBoxes.h"
#include "ui/FramePainter.h"
#include "ui/RepeatActions.h"
#include "ui/Resources.h"
#include "ui/StartWork.h"

namespace mirelan {

std::uint8_t g_closing = 0;

namespace {

constexpr char kLockFileName[] = "lockfile.txt";
constexpr int kWindowWidth = 640;
constexpr int kWindowHeight = 216;

}  // namespace

CTaskDlg::CTaskDlg(const DataRoot& root, Clock& clock, Prompts& prompts, QWidget* parent, ColorScheme colors)
    : QDialog(parent, Qt::Window | Qt::FramelessWindowHint),
      m_root(root),
      m_clock(clock),
      m_prompts(prompts),
      m_hIcon(ProgramIcon()),
      m_colors(colors),
      m_rows(m_colors),
      m_text(root)
{
    setFont(WindowFont());
    setFixedSize(kWindowWidth, kWindowHeight);
    setAutoFillBackground(true);
    setPalette(m_colors.Window());
    CreateControls();
    ConnectControls();
    ConnectSaveAsYouGo();
    ConnectKeys();
    m_repeatActions = new RepeatActions(*this, m_root, m_clock, m_prompts);
}

CTaskDlg::~CTaskDlg() = default;

QWidget* CTaskDlg::Control(int id) const
{
    auto it = m_controls.find(id);
    return it == m_controls.end() ? nullptr : it->second;
}

bool CTaskDlg::OnInitDialog()
{
    setWindowIcon(m_hIcon);
    move(m_startPlace);
    show();
    repaint();
    g_closing = 0;
    EnsureDataDirectory(m_root);
    setWindowTitle(QStringLiteral("Mirelan"));
    m_month.m_cellTextColor.fill(kWhite);

    if (!OpenLockFile()) {
        // Another copy runs (or the lock file cannot be opened, which has been
        // said): end as soon as the event loop runs, having loaded and saved
        // nothing.
        g_closing = 1;
        QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
        return true;
    }
    // Only now: a copy that holds the lock may be replacing this very file.
    if (!FileExists(m_root, kHolidayFileName)) GenerateHolidayFile();
    // The folder read once for the start (ahead, on a thread of its own):
    // the month's marks and the shown list's copies come from it, and so
    // does what is left for after the first frame (temporary files a killed
    // run left, the other lists' copies and the days the retention period
    // lets go). Waited for only where it is first needed, below.
    if (!m_startListing) {
        m_ownListing = std::make_unique<StartListing>(m_root.Dir());
        m_startListing = m_ownListing.get();
    }
    BeginStartWork();
    BindControls();
    LayoutControls();
    m_radioSideA->setChecked(true);
    m_radioSideB->setChecked(false);
    m_titleLabel->setText(QStringLiteral("今日のタスク"));
    ClearTaskList();
    m_displayedDate = m_clock.Today();
    m_calYear = m_calMonth = m_calDay = 0;
    LoadHolidayYear(m_displayedDate.year);
    m_startListing->Ready(m_root);
    // Today's before the grid and its list; the rest of the week once the
    // window is drawn.
    WriteRepeatOccurrences(std::nullopt);
    BuildMonthGrid(m_displayedDate.year, m_displayedDate.month, m_displayedDate.day);
    LoadTaskFile();
    BuildTaskList();
    m_rows.SetCurrentRow(0);
    m_knownToday = m_displayedDate;
    m_dayWatch.start();
    show();
    // From the first frame on: the boxes of the start come at its end.
    m_startWork->Begin();
    return true;
}

void CTaskDlg::BeginStartWork()
{
    StartWork::Window hooks;
    hooks.ending = [] { return g_closing == 1; };
    hooks.mayWork = [this] {
        // A box or dialog open means a command under way: its files are its own.
        const QWidget* modal = QApplication::activeModalWidget();
        return m_prompts.OpenCount() == 0 && (!modal || modal == this);
    };
    hooks.tellKeptOpen = [this](int keptOpen) { TellKeptOpenDays(keptOpen); };
    hooks.tellConflicts = [this](const std::vector<ConflictNotice>& notices) {
        m_conflictNotices.Tell(m_prompts, this, notices);
    };
    hooks.dayFilesGone = [this] { MarkDayFileCells(); };
    m_startWork = new StartWork(*this, m_text, m_clock.Today(), *m_startListing, std::move(hooks));
    connect(m_startWork, &StartWork::Done, this, [this] {
        if (m_afterStartWork) m_afterStartWork();
    });
}

bool CTaskDlg::StartWorkDone() const { return m_startWork && m_startWork->Finished(); }

void CTaskDlg::FinishStartWork()
{
    if (m_startWork) m_startWork->RunToEnd();
}

bool CTaskDlg::OpenLockFile()
{
    auto path = m_root.Resolve(kLockFileName);
    bool heldElsewhere = false;
    std::string error;
    if (path && m_lockFile.Open(*path, &heldElsewhere, &error)) return true;
    const int reason = path ? errno : EINVAL;
    // The other copy's window is the one the user sees: this one just goes.
    if (heldElsewhere) return false;
    // Anything else (a folder or a file this user may not open in its place)
    // would otherwise look exactly like a second copy and end without a word.
    m_prompts.Message(this, LockFailedBox(path ? error : DescribeFileError(std::string(kLockFileName), reason)));
    return false;
}

// ---- the shown list ------------------------------------------------------

void CTaskDlg::LoadTaskFile()
{
    m_rawRecords.Clear();
    // Shown while the file is read: repainted now, without handling input.
    ShowStatus(QStringLiteral("読み込み中"), m_syncDetail);
    m_statusLabel->repaint();
    const std::string previous = m_taskFilePath;
    m_taskFilePath = m_radioSideA->isChecked() ? MakeDayFileName(m_displayedDate) : std::string(kSideBFileName);
    // A later day's occurrence is written when its list is first shown.
    if (m_radioSideA->isChecked()) WriteRepeatOccurrences(m_displayedDate);
    // A copy may have arrived from the sync tool while the window was open.
    const std::vector<ConflictNotice> notices = MergeConflictCopies(m_text, m_taskFilePath);
    ReadRawRecords(m_text, m_taskFilePath, m_rawRecords, &m_taskFileUnreadable);
    ShowStatus(m_syncNote, m_syncDetail);
    // A list loaded while the start's work runs is that work's no more.
    if (m_startWork) m_startWork->Opened(m_taskFilePath);
    // The start's own load: its boxes wait for the window to be drawn, for
    // them to stand over it rather than over nothing.
    if (m_startWork && m_startWork->HoldsNotices())
        m_startWork->Hold(notices);
    else
        m_conflictNotices.Tell(m_prompts, this, notices);
    if (!m_taskFileUnreadable.empty()) {
        m_prompts.Message(this, UnreadableOnLoadBox(m_taskFileUnreadable));
        return;
    }
    // Told when the list is opened, not again when a save of it reloads it.
    const size_t hidden = TasksInBytes(m_rawRecords.rest).size();
    if (hidden > 0 && m_taskFilePath != previous) m_prompts.Message(this, HiddenTasksBox(static_cast<int>(hidden)));
}

void CTaskDlg::BuildTaskList()
{
    m_taskList.Build(m_rawRecords);
    MarkRepeatRows();
    m_rows.ClearCurrentRows();
    m_rows.ShowPage(1, m_taskList);
    const bool sideB = !m_radioSideA->isChecked();
    // The day whose list this is, which the calendar need not be showing.
    const Date& day = m_displayedDate;
    m_titleLabel->setText(QString::fromStdU16String(TaskListTitle(sideB, m_clock.Today(), day.year, day.month, day.day)));
    ShowHolidayButtonForDisplayedDay();
}

bool CTaskDlg::WriteShownList(std::string& error)
{
    m_rows.WriteBackAll(m_taskList);
    // A file that could not be read may hold tasks that were never shown:
    // neither replace nor delete it.
    if (!m_taskFileUnreadable.empty()) {
        error = UnreadableOnSaveDescription(m_taskFileUnreadable);
        return false;
    }
    // A save on its own is the typed text's; a command around it names itself.
    ChangeScope change(m_root, "edit");
    if (!WriteTaskFile(m_text, m_taskFilePath, m_taskList, &error)) return false;
    // What was typed is in the file now: no pause in typing needs to save it.
    m_editPending = false;
    m_editPause.stop();
    MarkDayFileOf(m_taskFilePath);
    return true;
}

bool CTaskDlg::SaveTaskFile()
{
    std::string error;
    if (WriteShownList(error)) return true;
    m_prompts.Message(this, SaveFailedBox(error));
    return false;
}

void CTaskDlg::CheckAllDone()
{
    if (m_taskList.AnyOpen()) return;
    // Another day's list, finished, is named: "today" would be untrue.
    const bool otherDay = m_radioSideA->isChecked() && !(m_displayedDate == m_clock.Today());
    CDoneDlg done(this, otherDay ? std::optional<Date>(m_displayedDate) : std::nullopt);
    m_prompts.RunDialog(done);
}

bool CTaskDlg::TakeOut(int row)
{
    m_rows.m_rowText[static_cast<size_t>(row)]->setText(QString());
    if (!SaveTaskFile()) return false;
    LoadTaskFile();
    BuildTaskList();
    return true;
}

// ---- commands ------------------------------------------------------------

void CTaskDlg::OnTaskTick(int row)
{
    m_rows.ApplyTaskFont(row);
    m_rows.WriteBackVisibleTasks(m_taskList);
    // The tick is in the file before the congratulation asks for anything.
    // A tick on a row without a task changes nothing a file holds.
    if (!m_rows.m_rowText[static_cast<size_t>(row)]->text().isEmpty()) {
        ChangeScope change(m_root, "tick");
        SaveAsYouGo();
    }
    CheckAllDone();
}

void CTaskDlg::OnRowFocus(int row)
{
    if (row != m_rows.CurrentRow()) FinishEdit();
    m_rows.SetCurrentRow(row);
    m_lastFocusRow = row;
}

void CTaskDlg::OnScrollDown()
{
    m_rows.WriteBackAll(m_taskList);
    const int first = NextPageStart(m_rows.RowSlotNumber(0));
    m_rows.ClearCurrentRows();
    m_rows.ShowPage(first, m_taskList);
    FocusTitle();
}

void CTaskDlg::OnScrollUp()
{
    m_rows.WriteBackAll(m_taskList);
    // The current row stays where it is, now showing another slot.
    m_rows.ShowPage(PrevPageStart(m_rows.RowSlotNumber(0)), m_taskList);
    FocusTitle();
}

void CTaskDlg::OnOK()
{
    if (g_closing == 1) {
        QDialog::accept();
        return;
    }
    FinishEdit();
    const int row = m_rows.CurrentRow();
    if (row < 0) return;
    if (row < TaskRows::kRows - 1) {
        m_rows.SetCurrentRow(row + 1);
        m_rows.m_rowText[static_cast<size_t>(row + 1)]->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (m_rows.RowSlotNumber(row) >= TaskList::kSlots) return;
    OnScrollDown();
    m_rows.SetCurrentRow(0);
    m_rows.m_rowText[0]->setFocus(Qt::OtherFocusReason);
}

void CTaskDlg::OnCancel()
{
    if (g_closing == 1) {
        QDialog::reject();
        return;
    }
    const int row = m_rows.CurrentRow();
    if (row < 0) return;
    const QString text = m_rows.m_rowText[static_cast<size_t>(row)]->text();
    // A row without a task has nothing to delete, and a box that offers to
    // delete nothing only teaches the user to press Enter on it.
    if (text.isEmpty()) return;
    const MessageRequest ask {QStringLiteral("このタスクを削除します。\n") + text, QStringLiteral("Mirelan"),
                              PromptButtons::OkCancel, PromptIcon::Exclamation};
    if (m_prompts.Message(this, ask) != PromptAnswer::Ok) return;
    ChangeScope change(m_root, "remove");
    if (TakeOut(row)) m_rows.SetCurrentRow(row);
}

void CTaskDlg::OnCloseButton()
{
    // The list is saved before the holiday flags, so that an end without
    // saving, chosen after the list's save failed, leaves every file as it
    // was. A failed write of either asks whether to end without saving: OK
    // ends at once, Cancel keeps everything as typed so that CLOSE can be
    // tried again once the cause is mended. No file that cannot be written
    // can keep the program from ending, and nothing else ends it unsaved.
    if (!SaveBeforeEnd()) return;
    close();
}

bool CTaskDlg::SaveBeforeEnd()
{
    // Here every failed holiday write is said, the side file's too: after the
    // end nothing else would write the year's toggles.
    const bool saved = SaveTaskFile() && SaveHolidayYear(m_calYear, true);
    if (!saved && m_prompts.Message(this, EndWithoutSavingQuestion()) != PromptAnswer::Ok) return false;
    g_closing = 1;
    return true;
}

bool CTaskDlg::SaveForSessionEnd(std::string& error)
{
    // From here on Enter and Esc end the window without touching a list.
    g_closing = 1;
    // Unlike "CLOSE", a failed holiday write does not stop the list from
    // being saved: the program ends either way, and should lose no more
    // than it must.
    std::string holidayError, listError;
    bool renameFailed = false;
    const bool holidaysSaved = WriteHolidayYear(m_calYear, holidayError, renameFailed);
    const bool listSaved = WriteShownList(listError);
    error = holidayError;
    if (!listSaved) error += (error.empty() ? "" : "\n") + listError;
    return holidaysSaved && listSaved;
}

// ---- events --------------------------------------------------------------

void CTaskDlg::keyPressEvent(QKeyEvent* event)
{
    if (UndoKey(event)) return;
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: OnOK(); return;
    case Qt::Key_Escape: OnCancel(); return;
    default: QDialog::keyPressEvent(event);
    }
}

void CTaskDlg::closeEvent(QCloseEvent* event)
{
    // A close request from the desktop (Alt+F4, the taskbar, a drawn close
    // button) means what "CLOSE" means: save, then end. The event itself
    // ends the window; a close() from inside it would be ignored by Qt.
    if (g_closing == 1 || SaveBeforeEnd()) {
        QDialog::closeEvent(event);
        return;
    }
    event->ignore();
}

void CTaskDlg::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    PaintMainWindow(painter, m_month.m_cellHasDayFile, m_colors);
}

void CTaskDlg::mousePressEvent(QMouseEvent* event)
{
    if (m_mover.Press(event)) return;
    QDialog::mousePressEvent(event);
}

void CTaskDlg::mouseMoveEvent(QMouseEvent* event)
{
    if (m_mover.Move(event)) return;
    QDialog::mouseMoveEvent(event);
}

void CTaskDlg::mouseReleaseEvent(QMouseEvent* event)
{
    m_mover.Release();
    QDialog::mouseReleaseEvent(event);
}

bool CTaskDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_statusLabel && StatusLineEvent(event)) return true;
    // Text being composed through an input method is in no edit's text yet:
    // nothing may read the list again under it, which would end it.
    if (event->type() == QEvent::InputMethod && RowOfEdit(watched) >= 0)
        m_composing = !static_cast<QInputMethodEvent*>(event)->preeditString().isEmpty();
    // Leaving the edit ends any composition in it.
    if (event->type() == QEvent::FocusOut && RowOfEdit(watched) >= 0) m_composing = false;
    // Typing not yet saved is the row edit's own to undo; otherwise the keys
    // take back the last saved change.
    if (event->type() == QEvent::KeyPress && RowOfEdit(watched) >= 0 && !m_editPending &&
        UndoKey(static_cast<QKeyEvent*>(event)))
        return true;
    if (event->type() == QEvent::FocusOut) {
        // Leaving the row for another control of this window finishes its
        // edit; moving between the row's two edits does not. A box or another
        // window taking the focus is left to the pause in typing.
        // "CLOSE" saves the rows itself and says a failure once, then asks
        // whether to end: a box from here would come up under the press and
        // take its release, and the click would be lost.
        const QWidget* next = QApplication::focusWidget();
        const int row = RowOfEdit(watched);
        if (row >= 0 && next && next->window() == this && RowOfEdit(next) != row && next != m_controls.at(ctl::kClose))
            FinishEdit();
    }
    if (event->type() == QEvent::FocusIn) {
        for (int r = 0; r < TaskRows::kRows; ++r) {
            const auto i = static_cast<size_t>(r);
            if (watched == m_controls.at(ctl::kRowText[i]) || watched == m_controls.at(ctl::kRowRemark[i])) {
                // Rows are bound during start-up; focus before that means nothing.
                if (m_rows.m_rowText[i]) OnRowFocus(r);
                break;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace mirelan
