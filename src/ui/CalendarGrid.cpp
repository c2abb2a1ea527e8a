#include "ui/CalendarGrid.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QRegion>
#include <QStyle>

#include "calendar/DateMath.h"
#include "ui/CalendarAccessible.h"

namespace mirelan {

namespace {

constexpr const char16_t* kWeekdays[7] = {u"日", u"月", u"火", u"水", u"木", u"金", u"土"};
constexpr const char16_t* kWeekdayNames[7] = {u"日曜日", u"月曜日", u"火曜日", u"水曜日",
                                              u"木曜日", u"金曜日", u"土曜日"};

// Where the cells sat as labels: 18 × 14 on a pitch of 20 × 16, under a row
// of 18 × 15 headings.
constexpr int kCellWidth = 18;
constexpr int kCellHeight = 14;
constexpr int kHeadingHeight = 15;
constexpr int kFirstCellTop = 16;

}  // namespace

QRect CalendarGrid::HeadingRect(int column) { return {20 * column, 0, kCellWidth, kHeadingHeight}; }

QRect CalendarGrid::CellRect(int cell)
{
    return {20 * (cell % kColumns), kFirstCellTop + 16 * (cell / kColumns), kCellWidth, kCellHeight};
}

int CalendarGrid::CellAt(const QPoint& at)
{
    for (int cell = 0; cell < kCells; ++cell)
        if (CellRect(cell).contains(at)) return cell;
    return -1;
}

CalendarGrid::CalendarGrid(WindowColors& colors, QWidget* parent) : QWidget(parent), m_colors(colors)
{
    m_color.fill(kWhite);
    setGeometry(kLeft, kTop, CellRect(kCells - 1).right() + 1, CellRect(kCells - 1).bottom() + 1);
    // Only the cells and headings are the grid's: the window paints the
    // day-file underlines in the gaps, and a press there moves the window.
    QRegion own;
    for (int c = 0; c < kColumns; ++c) own += HeadingRect(c);
    for (int cell = 0; cell < kCells; ++cell) own += CellRect(cell);
    setMask(own);
    // Clicks leave the focus where typing goes; Tab reaches the grid.
    setFocusPolicy(Qt::TabFocus);
    InstallCalendarAccessibility();
    setAccessibleName(QStringLiteral("カレンダー"));
    // Qt may have made this widget's interface while its
    // QWidget part was being built, when it could not yet be known as the
    // grid: drop that plain one so that the next question makes the table.
    const QAccessible::Id early = QAccessible::uniqueId(QAccessible::queryAccessibleInterface(this));
    if (QAccessible::accessibleInterface(early)->role() != QAccessible::Table) {
        QAccessible::deleteAccessibleInterface(early);
        QAccessibleEvent made(this, QAccessible::ObjectCreated);
        QAccessible::updateAccessibility(&made);
    }
}

void CalendarGrid::SetFonts(const QFont& normal, const QFont& selected)
{
    m_fontNormal = normal;
    m_fontSelected = selected;
    update();
}

void CalendarGrid::SetCellText(int cell, const QString& text)
{
    if (m_text[Index(cell)] == text) return;
    m_text[Index(cell)] = text;
    update(CellRect(cell));
}

void CalendarGrid::SetCellColor(int cell, ColorRef color)
{
    m_color[Index(cell)] = color;
    update(CellRect(cell));
}

void CalendarGrid::SetCellSelectedFont(int cell, bool selected)
{
    m_selectedFont[Index(cell)] = selected ? 1 : 0;
    update(CellRect(cell));
}

void CalendarGrid::SetTodayCell(int cell)
{
    if (m_todayCell >= 0) update(CellRect(m_todayCell));
    m_todayCell = cell;
    if (cell >= 0) update(CellRect(cell));
}

void CalendarGrid::SetCursorCell(int cell)
{
    if (m_cursorCell >= 0) update(CellRect(m_cursorCell));
    m_cursorCell = cell;
    if (cell >= 0) update(CellRect(cell));
    if (hasFocus()) TellCursor();
}

int CalendarGrid::CellOfDay(int day) const
{
    const QString text = QString::number(day);
    for (int cell = 0; cell < kCells; ++cell)
        if (m_text[Index(cell)] == text) return cell;
    return -1;
}

// ---- painting --------------------------------------------------------------

void CalendarGrid::PaintText(QPainter& painter, const QRect& rect, const QString& text, ColorRef color,
                             const QFont& font)
{
    // What each label did: its own background, then its text centred in the
    // colour its palette gave.
    painter.fillRect(rect, m_colors.ShownQ(kBlue));
    if (text.isEmpty()) return;
    QPalette palette = m_colors.Static();
    palette.setColor(QPalette::WindowText, m_colors.ShownQ(color));
    painter.setFont(font);
    style()->drawItemText(&painter, rect, Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextForceLeftToRight, palette,
                          true, text, QPalette::WindowText);
}

void CalendarGrid::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    const QRect dirty = event->rect();
    for (int c = 0; c < kColumns; ++c) {
        const QRect r = HeadingRect(c);
        if (r.intersects(dirty))
            PaintText(painter, r, QString::fromUtf16(kWeekdays[c]), c == 0 ? kRed : kWhite, font());
    }
    for (int cell = 0; cell < kCells; ++cell) {
        const QRect r = CellRect(cell);
        if (!r.intersects(dirty)) continue;
        PaintText(painter, r, m_text[Index(cell)], m_color[Index(cell)], CellFont(cell));
    }
    // Today keeps its frame whichever day is selected; the keyboard's cell
    // has a frame inside it while the grid has the focus.
    if (m_todayCell >= 0 && !m_text[Index(m_todayCell)].isEmpty()) {
        painter.setPen(m_colors.ShownQ(kYellow));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(CellRect(m_todayCell).adjusted(0, 0, -1, -1));
    }
    if (hasFocus() && m_cursorCell >= 0) {
        painter.setPen(QPen(m_colors.ShownQ(kWhite), 1, Qt::DotLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(CellRect(m_cursorCell).adjusted(1, 1, -2, -2));
    }
}

// ---- input -----------------------------------------------------------------

void CalendarGrid::mousePressEvent(QMouseEvent* event)
{
    // As with the labels, the press only marks where the click began; the
    // release chooses, whatever button it was.
    m_pressCell = CellAt(event->position().toPoint());
    event->accept();
}

void CalendarGrid::mouseReleaseEvent(QMouseEvent* event)
{
    const int cell = m_pressCell >= 0 ? m_pressCell : CellAt(event->position().toPoint());
    m_pressCell = -1;
    if (cell >= 0) emit DayChosen(cell);
}

void CalendarGrid::keyPressEvent(QKeyEvent* event)
{
    int step = 0;
    switch (event->key()) {
    case Qt::Key_Left: step = -1; break;
    case Qt::Key_Right: step = 1; break;
    case Qt::Key_Up: step = -7; break;
    case Qt::Key_Down: step = 7; break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (event->modifiers() & ~Qt::KeypadModifier) break;
        if (m_cursorCell >= 0 && !m_text[Index(m_cursorCell)].isEmpty()) emit DayChosen(m_cursorCell);
        return;
    default: break;
    }
    if (step == 0 || (event->modifiers() & ~Qt::KeypadModifier) || m_cursorCell < 0) {
        QWidget::keyPressEvent(event);
        return;
    }
    const int day = m_text[Index(m_cursorCell)].toInt() + step;
    const int days = DaysInMonth(m_year, m_month);
    if (day >= 1 && day <= days) {
        SetCursorCell(CellOfDay(day));
        return;
    }
    // Past the month's ends the month turns, as on any desk calendar.
    if (day < 1) {
        const int previous = m_month == 1 ? DaysInMonth(m_year - 1, 12) : DaysInMonth(m_year, m_month - 1);
        emit MonthStepWanted(-1, previous + day);
    } else {
        emit MonthStepWanted(1, day - days);
    }
}

void CalendarGrid::focusInEvent(QFocusEvent* event)
{
    if (m_cursorCell < 0 || m_text[Index(m_cursorCell)].isEmpty())
        m_cursorCell = m_selectedCell >= 0 && !m_text[Index(m_selectedCell)].isEmpty() ? m_selectedCell : CellOfDay(1);
    update();
    QWidget::focusInEvent(event);
    TellCursor();
}

void CalendarGrid::focusOutEvent(QFocusEvent* event)
{
    update();
    QWidget::focusOutEvent(event);
}

// ---- screen readers --------------------------------------------------------

QString CalendarGrid::HeadingAccessibleName(int column) { return QString::fromUtf16(kWeekdayNames[column]); }

QString CalendarGrid::CellAccessibleName(int cell) const
{
    const QString& text = m_text[Index(cell)];
    if (text.isEmpty()) return {};
    const int day = text.toInt();
    QString name = QStringLiteral("%1年%2月%3日 ").arg(m_year).arg(m_month).arg(day) +
                   HeadingAccessibleName(cell % kColumns);
    if (m_color[Index(cell)] == kRed) name += QStringLiteral(" 休日");
    if (m_today == Date {m_year, m_month, day}) name += QStringLiteral(" 今日");
    if (m_hasDayFile[Index(cell)]) name += QStringLiteral(" 予定あり");
    return name;
}

void CalendarGrid::TellCursor()
{
    if (!QAccessible::isActive() || m_cursorCell < 0) return;
    QAccessibleEvent focus(this, QAccessible::Focus);
    focus.setChild(AccessibleChildOfCell(m_cursorCell));
    QAccessible::updateAccessibility(&focus);
}

int CalendarGrid::AccessibleChildOfCell(int cell) const
{
    // The seven headings come first, then the days of the month in order.
    if (cell < 0 || m_text[Index(cell)].isEmpty()) return -1;
    int child = kColumns;
    for (int c = 0; c < cell; ++c)
        if (!m_text[Index(c)].isEmpty()) ++child;
    return child;
}

int CalendarGrid::CellOfAccessibleChild(int child) const
{
    int seen = kColumns;
    for (int cell = 0; cell < kCells; ++cell) {
        if (m_text[Index(cell)].isEmpty()) continue;
        if (seen++ == child) return cell;
    }
    return -1;
}

int CalendarGrid::AccessibleChildCount() const
{
    int count = kColumns;
    for (const QString& t : m_text) count += t.isEmpty() ? 0 : 1;
    return count;
}

}  // namespace mirelan
