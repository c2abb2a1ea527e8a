#pragma once

#include <QWidget>

#include <functional>
#include <optional>

#include "values/Date.h"

namespace mirelan {

// What the destination dialog's days show besides their number: a holiday
// in red, a day that has a file underlined, as the main calendar does.
struct DayMarks {
    std::function<bool(const Date&)> holiday;
    std::function<bool(const Date&)> hasFile;
};

// The destination dialog's grid: six columns, the weeks of a month, by seven
// rows, Sunday to Saturday. It shows the month of the chosen day with that
// day highlighted; a click or an arrow key chooses another (Up and Down a
// day, Left and Right a week) and says so through the callback, which
// decides whether the choice stands by calling Choose back.
class MoveDateGrid : public QWidget {
public:
    static constexpr int kColumns = 6;
    static constexpr int kRows = 7;

    MoveDateGrid(QWidget* parent, std::function<void(const Date&)> picked);

    // Shows the day's month with the day highlighted; with none, the month
    // stays and nothing is highlighted.
    void Choose(std::optional<Date> day);
    std::optional<Date> Chosen() const { return m_chosen; }
    // The month shown: {year, month, 1}.
    Date ShownMonth() const { return {m_year, m_month, 1}; }
    void SetMarks(DayMarks marks);

    // Places the grid with its first cell's top-left corner at `origin` of
    // the parent, in pixels at 96 DPI times `scale`.
    void Place(QPoint origin, double scale);

    // The day a cell shows, if any, and where the cell is drawn.
    std::optional<Date> DayOfCell(int column, int row) const;
    QRect CellRect(int column, int row) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    std::function<void(const Date&)> m_picked;
    DayMarks m_marks;
    int m_year = 0;
    int m_month = 0;
    std::optional<Date> m_chosen;
    double m_scale = 1.0;
};

}  // namespace mirelan
