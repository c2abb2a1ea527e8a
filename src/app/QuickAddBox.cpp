/*
 * A small frameless box takes one typed line and turns it into an "add" request. Enter leads to
 * Submit, which splits off a leading date, rejects input that names no real day or holds no task,
 * and offers the request to a window open on the same folder before making the change itself.
 * Every refusal goes through Say and leaves the text in place; success clears the line and closes
 * the box.
 */
#include "app/QuickAddBox.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

#include "cli/DateArg.h"
#include "cli/EditCommands.h"
#include "cli/OneChange.h"
#include "cli/WindowHandOver.h"
#include "platform/Clock.h"
#include "platform/DataRoot.h"
#include "ui/DesktopSettings.h"
#include "ui/OneLineValidator.h"
#include "ui/WindowColors.h"
#include "ui/WindowFont.h"

namespace mirelan {

namespace {

// Wide enough for most of a task of the row's length in the window's font.
constexpr int kWidthChars = 32;

}  // namespace

// The data root and clock are kept as references, so both must outlive the box.
QuickAddBox::QuickAddBox(const DataRoot& root, const Clock& clock, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), m_root(root), m_clock(clock)
{
    setObjectName(QStringLiteral("QuickAddBox"));
    setWindowTitle(QStringLiteral("追加"));
    setFont(WindowFont());
    const WindowColors colors(DesktopSettings().Colors());
    setPalette(colors.Static());
    setAutoFillBackground(true);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->setSpacing(4);
    m_edit = new QLineEdit(this);
    m_edit->setObjectName(QStringLiteral("text"));
    m_edit->setPlaceholderText(QStringLiteral("明日 歯医者"));
    m_edit->setAccessibleName(QStringLiteral("追加するタスク"));
    m_edit->setMinimumWidth(m_edit->fontMetrics().horizontalAdvance(QChar(u'あ')) * kWidthChars);
    // As a row takes it: one line, in what the day file can hold.
    m_edit->setValidator(new OneLineValidator(m_edit));
    // With a validator set, Qt emits returnPressed only for text the validator accepts. The signal
    // drops Submit's result, so failures have to be shown by Submit itself.
    connect(m_edit, &QLineEdit::returnPressed, this, &QuickAddBox::Submit);
    layout->addWidget(m_edit);
    m_message = new QLabel(this);
    m_message->setObjectName(QStringLiteral("message"));
    m_message->setWordWrap(true);
    m_message->hide();
    layout->addWidget(m_message);
    m_edit->setFocus();
}

// Empty text hides the label; either way the box is resized to fit.
void QuickAddBox::Say(const QString& text)
{
    m_message->setText(text);
    m_message->setVisible(!text.isEmpty());
    adjustSize();
}

bool QuickAddBox::Submit()
{
    const QString typed = m_edit->text();
    // Read once per submit, so the date split and the fallback day below agree even around
    // midnight.
    const Date today = m_clock.Today();
    const cli::LeadingDate entry = cli::SplitLeadingDate(typed.toStdString(), today);
    if (entry.named && !entry.date) {
        Say(QStringLiteral("その日付はありません: %1").arg(typed.section(QLatin1Char(' '), 0, 0)));
        return false;
    }
    // Catches an empty line and also a date with nothing after it, such as "明日" alone.
    if (QString::fromStdString(entry.text).trimmed().isEmpty()) {
        Say(QStringLiteral("タスクを入力してください"));
        return false;
    }
    cli::CommandRequest request;
    request.command = "add";
    // Without a leading date the task goes to today. "明日 歯医者" typed on 2024-05-01 gives
    // "2024-05-02" and "歯医者".
    request.operands = {cli::FormatIsoDate(entry.date.value_or(today)), entry.text};
    // All of what follows the date is the task, even "-5 kg" or "1/2 カップ".
    request.operandsBeforeEnd = 1;
    const cli::Environment env {m_root, m_clock, true};
    // A window open on the folder holds its lock: the task is handed to it,
    // and shows there at once.
    const std::optional<cli::CommandResult> handed = cli::HandToWindow(request, m_root.Dir());
    // Any answer from the window is final, even a failure; running the command here as well could
    // add the task twice.
    const cli::CommandResult result = handed ? *handed : cli::RunAsOneChange(request, env, cli::RunAdd);
    // The same status has two meanings: here the window was reached but refused, below nothing was
    // handed over and the lock was held.
    if (handed && result.status == cli::kExitLocked) {
        Say(QStringLiteral("Mirelan のウィンドウが応答しないため追加できません（ボックスが開いているのかもしれません）。\n"
                           "入力はこのまま残ります。ウィンドウのボックスを閉じてから Enter を押してください。"));
        return false;
    }
    if (result.status == cli::kExitLocked) {
        Say(QStringLiteral("Mirelan のウィンドウが開いているため追加できません。\n"
                           "入力はこのまま残ります。ウィンドウを閉じてから Enter を押してください。"));
        return false;
    }
    if (result.status != cli::kExitOk) {
        QString reason = QString::fromStdString(result.err).trimmed();
        // The prefix is 9 characters long, counting the colon and space.
        if (reason.startsWith(QStringLiteral("mirelan: "))) reason = reason.mid(9);
        Say(QStringLiteral("追加できませんでした: %1").arg(reason));
        return false;
    }
    m_edit->clear();
    close();
    return true;
}

void QuickAddBox::PlaceAt(const QPoint& point)
{
    // The size must be settled first, since the limits below use width and height.
    adjustSize();
    QScreen* screen = QGuiApplication::screenAt(point);
    if (!screen) screen = QGuiApplication::primaryScreen();
    QPoint at = point;
    if (screen) {
        const QRect area = screen->availableGeometry();
        // The inner max keeps the upper limit from falling below the lower one, which std::clamp
        // requires, when the box is wider than the screen. With an area from 0 to 1919 and a width
        // of 300, x = 1900 becomes 1619.
        at.setX(std::clamp(at.x(), area.left(), std::max(area.left(), area.right() - width())));
        at.setY(std::clamp(at.y(), area.top(), std::max(area.top(), area.bottom() - height())));
    }
    move(at);
}

void QuickAddBox::keyPressEvent(QKeyEvent* event)
{
    // The line edit leaves Esc unhandled, so the key arrives here while the edit has the focus.
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

}  // namespace mirelan
