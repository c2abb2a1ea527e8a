#include "ui/CTaskDlg.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>

#include <cerrno>

#include "calendar/HolidayFile.h"
#include "platform/Clock.h"
#include "platform/DataRoot.h"
#include "platform/File.h"
#include "platform/qt/Prompts.h"
#include "storage/ChangeJournal.h"
#include "storage/TaskFile.h"
#include "ui/CalendarGrid.h"
#include "ui/ControlIds.h"
#include "ui/FileBoxes.h"
#include "ui/FramePainter.h"
#include "ui/Resources.h"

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
      m_text(root),
      m_seams {*this, root, m_text, clock, prompts},
      m_controls(*this, m_colors, m_rows, m_month),
      m_status(m_seams, m_controls),
      m_calendar(m_seams, m_controls, m_month),
      m_repeats(m_seams, m_calendar),
      m_list(m_seams, m_controls, m_rows, m_calendar, m_repeats, m_status),
      m_dayWatch(clock, m_list, m_calendar, m_controls),
      m_moves(m_seams, m_rows, m_list, m_calendar),
      m_find(m_seams, m_rows, m_list, m_calendar),
      m_undo(m_seams, m_rows, m_list, m_calendar, m_status),
      m_commands(m_seams, m_rows, m_list, m_calendar),
      m_repeatActions(m_seams, m_rows, m_list, m_calendar, m_repeats, m_status),
      m_keys(*this, m_controls, m_rows, m_month, m_list, m_moves, m_commands, m_repeatActions),
      m_start(m_seams, m_list, m_calendar, m_commands)
{
    setFont(WindowFont());
    setFixedSize(kWindowWidth, kWindowHeight);
    setAutoFillBackground(true);
    setPalette(m_colors.Window());
    m_controls.Create(&m_list);
    ConnectControls();
    m_list.ConnectEdits();
    m_undo.WatchRowEdits(m_controls);
    m_keys.Connect();
    m_repeatActions.ConnectRowMenus(m_controls);
}

CTaskDlg::~CTaskDlg() = default;

void CTaskDlg::ConnectControls()
{
    auto button = [this](int id) { return m_controls.Button(id); };
    auto run = [this, button](int id, auto command) { connect(button(id), &QPushButton::clicked, this, command); };
    connect(button(ctl::kScrollDown), &QPushButton::clicked, &m_list, &ShownList::OnScrollDown);
    connect(button(ctl::kScrollUp), &QPushButton::clicked, &m_list, &ShownList::OnScrollUp);
    run(ctl::kToday, [this] { m_commands.OnToday(); });
    run(ctl::kVersion, [this] { m_commands.OnVersion(); });
    run(ctl::kHelp, [this] { m_commands.OnHelp(); });
    run(ctl::kRedisplay, [this] { m_commands.OnRedisplay(); });
    connect(button(ctl::kClose), &QPushButton::clicked, this, &CTaskDlg::OnCloseButton);
    run(ctl::kSettings, [this] { m_commands.OnSettings(); });
    run(ctl::kThemes, [this] { m_commands.OnThemes(); });
    run(ctl::kCarryForward, [this] { m_moves.OnCarryForward(); });
    run(ctl::kMoveOtherSide, [this] { m_moves.OnMoveToOtherSide(); });
    connect(button(ctl::kHoliday), &QPushButton::clicked, &m_calendar, &CalendarPane::OnToggleHoliday);
    connect(button(ctl::kPrevMonth), &QPushButton::clicked, &m_calendar, &CalendarPane::OnPrevMonth);
    connect(button(ctl::kNextMonth), &QPushButton::clicked, &m_calendar, &CalendarPane::OnNextMonth);
    // A frameless window has no minimise button of its own: the keyboard's way,
    // with the key the common desktops give minimising (a window manager that
    // binds it minimises the window itself before the key gets here).
    connect(new QShortcut(QKeySequence(Qt::ALT | Qt::Key_F9), this), &QShortcut::activated, this, &QWidget::showMinimized);
    connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_F), this), &QShortcut::activated, this, [this] { m_find.OnFind(); });
    auto radio = [this](int id) { return static_cast<QRadioButton*>(m_controls.At(id)); };
    connect(radio(ctl::kSideA), &QRadioButton::clicked, this, [this] { m_moves.OnShowSideA(); });
    connect(radio(ctl::kSideB), &QRadioButton::clicked, this, [this] { m_moves.OnShowSideB(); });
    for (int r = 0; r < ctl::kRows; ++r) {
        auto* check = static_cast<QCheckBox*>(m_controls.At(ctl::kRowCheck[static_cast<size_t>(r)]));
        connect(check, &QCheckBox::clicked, this, [this, r] { m_list.OnTaskTick(r); });
    }
    connect(m_month.m_cells, &CalendarGrid::DayChosen, this, [this](int cell) { m_commands.OnDayCell(cell); });
    connect(m_month.m_cells, &CalendarGrid::MonthStepWanted, &m_calendar, &CalendarPane::OnCalendarMonthStep);
    // After a command of the pane, and when the sync's note leaves the focus,
    // typing goes back to the rows.
    connect(&m_calendar, &CalendarPane::CommandDone, &m_list, &ShownList::FocusTitle);
    connect(&m_status, &StatusLine::FocusGiven, &m_list, &ShownList::FocusTitle);
    connect(&m_dayWatch, &DayWatch::TodayWanted, this, [this] { m_commands.OnToday(); });
    connect(&m_undo, &WindowUndo::FilesPutBack, &m_repeats, &RepeatTasks::LookAgain);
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
    if (!FileExists(m_root, kHolidayFileName)) m_calendar.GenerateHolidayFile();
    // The start's one read of the data folder, and what it leaves until the
    // first frame, set going.
    m_start.Begin();
    m_controls.Bind();
    m_status.Bind();
    m_controls.Layout();
    m_controls.SideA()->setChecked(true);
    m_controls.SideB()->setChecked(false);
    m_controls.Title()->setText(QStringLiteral("今日のタスク"));
    m_list.ClearTaskList();
    const Date today = m_clock.Today();
    m_calendar.SetShownDay(today);
    m_calendar.ForgetPosition();
    m_calendar.LoadHolidayYear(today.year);
    m_start.ListingReady();
    // Today's before the grid and its list; the rest of the week once the
    // window is drawn.
    m_repeats.WriteOccurrences(std::nullopt);
    m_calendar.BuildMonthGrid(today.year, today.month, today.day);
    m_list.LoadTaskFile();
    m_list.BuildTaskList();
    m_rows.SetCurrentRow(0);
    m_dayWatch.Start(today);
    show();
    // From the first frame on: the boxes of the start come at its end.
    m_start.AfterFirstFrame();
    return true;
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

// ---- Enter, Esc and "CLOSE" ---------------------------------------------

void CTaskDlg::OnOK()
{
    if (g_closing == 1) {
        QDialog::accept();
        return;
    }
    m_list.FinishEdit();
    const int row = m_rows.CurrentRow();
    if (row < 0) return;
    if (row < TaskRows::kRows - 1) {
        m_rows.SetCurrentRow(row + 1);
        m_rows.m_rowText[static_cast<size_t>(row + 1)]->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (m_rows.RowSlotNumber(row) >= TaskList::kSlots) return;
    m_list.OnScrollDown();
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
    if (m_list.TakeOut(row)) m_rows.SetCurrentRow(row);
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
    const bool saved = m_list.SaveTaskFile() && m_calendar.SaveHolidayYear(m_calendar.Position().year, true);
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
    const bool holidaysSaved = m_calendar.WriteHolidayYear(m_calendar.Position().year, holidayError, renameFailed);
    const bool listSaved = m_list.WriteShownList(listError);
    error = holidayError;
    if (!listSaved) error += (error.empty() ? "" : "\n") + listError;
    return holidaysSaved && listSaved;
}

// ---- events --------------------------------------------------------------

void CTaskDlg::keyPressEvent(QKeyEvent* event)
{
    if (m_undo.UndoKey(event)) return;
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

void CTaskDlg::changeEvent(QEvent* event)
{
    // Waking from a suspend makes the window active again long before the
    // next tick of the day watch.
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) m_dayWatch.Soon();
    QDialog::changeEvent(event);
}

}  // namespace mirelan
