/*
 * Draws one month as a grid of day cells and turns clicks and arrow keys into dates. Input doesn't
 * move the highlight itself: the date goes to m_picked, and the shown month and chosen day change
 * only through Choose. Painting and hit testing both go through CellRect and DayOfCell, so a click
 * lands on the day drawn there. Until Choose is first given a day the month is 0, which leaves the
 * cells blank and the arrow keys without effect.
 */
#include "ui/MoveDateGrid.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

#include "calendar/DateMath.h"
#include "calendar/MonthGrid.h"
#include "ui/WindowColors.h"

namespace mirelan {

namespace {

// The cells as the dialog was first drawn at 96 DPI: 18 by 15 pixels, 19
// apart across and 17 down.
constexpr int kCellWidth = 18;
constexpr int kCellHeight = 15;
constexpr int kPitchX = 19;
constexpr int kPitchY = 17;

int Scaled(double scale, int pixels) { return static_cast<int>(std::lround(pixels * scale)); }

}  // namespace

MoveDateGrid::MoveDateGrid(QWidget* parent, std::function<void(const Date&)> picked)
    : QWidget(parent), m_picked(std::move(picked))
{
    // Without a focus policy the widget would get no key presses; this one takes focus by Tab and
    // by click.
    setFocusPolicy(Qt::StrongFocus);
}

void MoveDateGrid::Place(QPoint origin, double scale)
{
    // Set first, since CellRect reads it. At scale 1 the last cell starts at 95, 102, and the
    // widget becomes 114 by 119.
    m_scale = scale;
    const QRect last = CellRect(kColumns - 1, kRows - 1);
    // One more pixel row below for the file mark under the last row.
    setGeometry(origin.x(), origin.y(), last.right() + 2, last.bottom() + Scaled(scale, 2) + 1);
}

void MoveDateGrid::Choose(std::optional<Date> day)
{
    m_chosen = day;
    if (day) {
        m_year = day->year;
        m_month = day->month;
    }
    update();
}

void MoveDateGrid::SetMarks(DayMarks marks)
{
    m_marks = std::move(marks);
    update();
}

std::optional<Date> MoveDateGrid::DayOfCell(int column, int row) const
{
    if (m_month == 0 || column < 0 || column >= kColumns || row < 0 || row >= kRows) return std::nullopt;
    // Cell k of the main calendar's order, read down the columns.
    const int day = LayOutMonth(m_year, m_month).DayOfCell(column * kRows + row);
    if (day == 0) return std::nullopt;
    return Date {m_year, m_month, day};
}

QRect MoveDateGrid::CellRect(int column, int row) const
{
    // The whole offset is scaled, not the pitch, so rounding doesn't add up: at 1.5 column 5
    // starts at 143, not 5 * 29 = 145.
    const int left = Scaled(m_scale, kPitchX * column);
    const int top = Scaled(m_scale, kPitchY * row);
    return QRect(left, top, Scaled(m_scale, kCellWidth), Scaled(m_scale, kCellHeight));
}

void MoveDateGrid::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QColor blue = ToQColor(kBlue);
    const int underline = std::max(1, Scaled(m_scale, 1));
    for (int c = 0; c < kColumns; ++c) {
        for (int r = 0; r < kRows; ++r) {
            const QRect cell = CellRect(c, r);
            const std::optional<Date> day = DayOfCell(c, r);
            const bool chosen = day && m_chosen && *day == *m_chosen;
            painter.setPen(blue);
            painter.setBrush(chosen ? ToQColor(kYellow) : blue);
            // A one-pixel outline reaches one pixel past the rectangle's size, hence the shrink.
            painter.drawRect(cell.adjusted(0, 0, -1, -1));
            if (!day) continue;
            const bool holiday = m_marks.holiday && m_marks.holiday(*day);
            // Red wins over the highlight's black, so a chosen holiday stays red.
            painter.setPen(ToQColor(holiday ? kRed : chosen ? kBlack : kWhite));
            painter.drawText(cell, Qt::AlignCenter, QString::number(day->day));
            if (chosen && hasFocus()) {
                painter.setPen(QPen(ToQColor(kBlack), underline, Qt::DotLine));
                painter.setBrush(Qt::NoBrush);
                painter.drawRect(cell.adjusted(0, 0, -1, -1));
            }
            // Painted below the cell, in the gap the row pitch leaves (17 - 15 = 2 pixels at scale
            // 1).
            if (m_marks.hasFile && m_marks.hasFile(*day))
                painter.fillRect(cell.left(), cell.bottom() + 1, cell.width(), underline, ToQColor(kBlack));
        }
    }
}

void MoveDateGrid::mousePressEvent(QMouseEvent* event)
{
    for (int c = 0; c < kColumns; ++c) {
        for (int r = 0; r < kRows; ++r) {
            if (!CellRect(c, r).contains(event->position().toPoint())) continue;
            if (const std::optional<Date> day = DayOfCell(c, r)) m_picked(*day);
            return;
        }
    }
}

void MoveDateGrid::keyPressEvent(QKeyEvent* event)
{
    // Rows are weekdays and columns weeks: Up and Down step a day, Left and
    // Right a week, across the ends of the month too.
    int days = 0;
    switch (event->key()) {
    case Qt::Key_Up: days = -1; break;
    case Qt::Key_Down: days = 1; break;
    case Qt::Key_Left: days = -7; break;
    case Qt::Key_Right: days = 7; break;
    default: QWidget::keyPressEvent(event); return;
    }
    if (m_month == 0) return;
    // With no day chosen, stepping starts from the 1st: Right picks the 8th.
    Date day = m_chosen.value_or(Date {m_year, m_month, 1});
    for (int i = 0; i < std::abs(days); ++i) day = days > 0 ? NextDay(day) : PreviousDay(day);
    m_picked(day);
}

}  // namespace mirelan
