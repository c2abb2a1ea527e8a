#pragma once

#include <QFont>
#include <QString>
#include <QWidget>

#include <array>
#include <cstdint>

#include "ui/WindowColors.h"
#include "values/Date.h"

namespace mirelan {

// The calendar's weekday headings and its 42 day cells, painted by one widget
// in one paint event: 49 labels cost the window's first frame more than all
// its other controls together. Each cell keeps what a label kept (its text,
// its colour, its font), and only the cells' own rectangles belong to the
// widget, so a press between two cells still reaches the window beneath.
//
// The widget knows nothing of files or holidays: the window tells it what each
// cell shows, and hears of clicks, of Enter on a day and of arrow keys that
// leave the month.
class CalendarGrid : public QWidget {
    Q_OBJECT

public:
    static constexpr int kCells = 42;
    static constexpr int kColumns = 7;
    // Cell and heading rectangles, in the grid's own pixels.
    static QRect HeadingRect(int column);
    static QRect CellRect(int cell);
    // The grid's place in the window.
    static constexpr int kLeft = 484;
    static constexpr int kTop = 39;

    explicit CalendarGrid(WindowColors& colors, QWidget* parent = nullptr);

    // The month the cells show and what marks each day; the accessible names
    // are made from these.
    void SetMonth(int year, int month) { m_year = year, m_month = month; }
    int Year() const { return m_year; }
    int Month() const { return m_month; }

    const QString& CellText(int cell) const { return m_text[Index(cell)]; }
    void SetCellText(int cell, const QString& text);
    ColorRef CellColor(int cell) const { return m_color[Index(cell)]; }
    void SetCellColor(int cell, ColorRef color);
    // The selected-day font, or the normal one.
    bool CellSelectedFont(int cell) const { return m_selectedFont[Index(cell)] != 0; }
    void SetCellSelectedFont(int cell, bool selected);
    const QFont& CellFont(int cell) const { return CellSelectedFont(cell) ? m_fontSelected : m_fontNormal; }
    void SetFonts(const QFont& normal, const QFont& selected);

    // What only the accessible names carry; painting does not change.
    void SetCellHasDayFile(int cell, bool has) { m_hasDayFile[Index(cell)] = has ? 1 : 0; }
    bool CellHasDayFile(int cell) const { return m_hasDayFile[Index(cell)] != 0; }
    // The cell of the displayed date, -1 when the month does not hold it.
    void SetSelectedCell(int cell) { m_selectedCell = cell; }
    int SelectedCell() const { return m_selectedCell; }
    // The cell of today, framed; -1 when the month does not hold today.
    void SetTodayCell(int cell);
    int TodayCell() const { return m_todayCell; }

    // The cell the arrow keys move, shown by a dotted frame while the grid has
    // the focus; Enter shows its day.
    int CursorCell() const { return m_cursorCell; }
    void SetCursorCell(int cell);

    // The cell under a point of the grid, or -1.
    static int CellAt(const QPoint& at);
    // The cell of day d of the shown month, or -1.
    int CellOfDay(int day) const;

    // Names of a cell and a heading for screen readers.
    QString CellAccessibleName(int cell) const;
    static QString HeadingAccessibleName(int column);
    void SetTodayDate(const Date& today) { m_today = today; }
    // The accessible children: the seven headings, then the month's days.
    int AccessibleChildCount() const;
    int AccessibleChildOfCell(int cell) const;
    int CellOfAccessibleChild(int child) const;

signals:
    // A click on a cell with a day, or Enter on the cursor's day.
    void DayChosen(int cell);
    // An arrow key moved past the first or the last day: the window turns the
    // month by `step` and puts the cursor on `day` of the new month.
    void MonthStepWanted(int step, int day);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    static size_t Index(int cell) { return static_cast<size_t>(cell); }
    void PaintText(QPainter& painter, const QRect& rect, const QString& text, ColorRef color, const QFont& font);
    void TellCellChanged(int cell);
    void TellCursor();

    WindowColors& m_colors;
    QFont m_fontNormal;
    QFont m_fontSelected;
    std::array<QString, kCells> m_text;
    std::array<ColorRef, kCells> m_color {};
    std::array<std::uint8_t, kCells> m_selectedFont {};
    std::array<std::uint8_t, kCells> m_hasDayFile {};
    int m_year = 0;
    int m_month = 0;
    int m_selectedCell = -1;
    int m_todayCell = -1;
    int m_cursorCell = -1;
    int m_pressCell = -1;
    Date m_today;
};

}  // namespace mirelan
