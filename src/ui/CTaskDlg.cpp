#include "ui/CTaskDlg.h"

#include <QCheckBox>
#include <QCloseEvent>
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
#include "storage/TaskFile.h"
#include "ui/CDoneDlg.h"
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

CTaskDlg::CTaskDlg(const DataRoot& root, Clock& clock, Prompts& prompts, QWidget* parent)
    : QDialog(parent, Qt::Window | Qt::FramelessWindowHint),
      m_root(root),
      m_clock(clock),
      m_prompts(prompts),
      m_hIcon(ProgramIcon()),
      m_rows(m_colors),
      m_text(root)
{
    setFont(WindowFont());
    setFixedSize(kWindowWidth, kWindowHeight);
    setAutoFillBackground(true);
    setPalette(m_colors.Window());
    CreateControls();
    ConnectControls();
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
    move(0, 0);
    show();
    repaint();
    g_closing = 0;
    EnsureDataDirectory(m_root);
    if (!FileExists(m_root, kHolidayFileName)) GenerateHolidayFile();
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
    // With the lock held no other copy can be mid-save, so a temporary file in
    // the data folder can only be one that a killed run left behind.
    RemoveStaleTemporaryFiles(m_root, kDataDirName);

    ApplyRetention();
    BindControls();
    LayoutControls();
    m_radioSideA->setChecked(true);
    m_radioSideB->setChecked(false);
    m_titleLabel->setText(QStringLiteral("今日のタスク"));
    ClearTaskList();
    m_displayedDate = m_clock.Today();
    m_calYear = m_calMonth = m_calDay = 0;
    LoadHolidayYear(m_displayedDate.year);
    BuildMonthGrid(m_displayedDate.year, m_displayedDate.month, m_displayedDate.day);
    LoadTaskFile();
    BuildTaskList();
    m_rows.SetCurrentRow(0);
    show();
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

void CTaskDlg::FocusTitle() { m_titleLabel->setFocus(Qt::OtherFocusReason); }

// ---- the shown list ------------------------------------------------------

void CTaskDlg::LoadTaskFile()
{
    m_rawRecords.Clear();
    // Shown while the file is read: repainted now, without handling input.
    m_statusLabel->setText(QStringLiteral("読み込み中"));
    m_statusLabel->repaint();
    const std::string previous = m_taskFilePath;
    m_taskFilePath = m_radioSideA->isChecked() ? MakeDayFileName(m_displayedDate) : std::string(kSideBFileName);
    ReadRawRecords(m_text, m_taskFilePath, m_rawRecords, &m_taskFileUnreadable);
    m_statusLabel->setText(QString());
    if (!m_taskFileUnreadable.empty()) {
        m_prompts.Message(this, UnreadableOnLoadBox(m_taskFileUnreadable));
        return;
    }
    // Told when the list is opened, not again when a save of it reloads it.
    const size_t hidden = TaskList::TasksInBytes(m_rawRecords.rest).size();
    if (hidden > 0 && m_taskFilePath != previous) m_prompts.Message(this, HiddenTasksBox(static_cast<int>(hidden)));
}

void CTaskDlg::BuildTaskList()
{
    m_taskList.Build(m_rawRecords);
    m_rows.ClearCurrentRows();
    m_rows.ShowPage(1, m_taskList);
    const bool sideB = !m_radioSideA->isChecked();
    m_titleLabel->setText(
        QString::fromStdU16String(TaskListTitle(sideB, m_clock.Today(), m_calYear, m_calMonth, m_calDay)));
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
    return WriteTaskFile(m_text, m_taskFilePath, m_taskList, &error);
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
    CDoneDlg done(this);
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
    CheckAllDone();
}

void CTaskDlg::OnRowFocus(int row) { m_rows.SetCurrentRow(row); }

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
    const MessageRequest ask {QStringLiteral("このタスクを削除します。\n") + text, QStringLiteral("Mirelan"),
                              PromptButtons::OkCancel, PromptIcon::Exclamation};
    if (m_prompts.Message(this, ask) != PromptAnswer::Ok) return;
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
    const bool saved = SaveTaskFile() && SaveHolidayYear(m_calYear);
    if (!saved && m_prompts.Message(this, EndWithoutSavingQuestion()) != PromptAnswer::Ok) return;
    g_closing = 1;
    close();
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
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: OnOK(); return;
    case Qt::Key_Escape: OnCancel(); return;
    default: QDialog::keyPressEvent(event);
    }
}

void CTaskDlg::closeEvent(QCloseEvent* event)
{
    // A close request from the desktop is the cancel command: it ends the
    // window only while the window is ending anyway.
    if (g_closing == 1) {
        QDialog::closeEvent(event);
        return;
    }
    event->ignore();
    OnCancel();
}

void CTaskDlg::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    PaintMainWindow(painter, m_month.m_cellHasDayFile);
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
    if (event->type() == QEvent::MouseButtonRelease) {
        for (int i = 0; i < MonthPane::kCells; ++i) {
            if (watched == m_controls.at(ctl::kCell[static_cast<size_t>(i)])) {
                OnDayCell(i);
                return true;
            }
        }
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
