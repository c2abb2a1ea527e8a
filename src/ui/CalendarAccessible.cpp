// What a screen reader is told of the painted calendar: the grid is a table
// whose children are the seven weekday headings and the days of the month,
// each with its full date, weekday and marks as its name and the selected and
// focused states a label could not have.

#include "ui/CalendarAccessible.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPointer>
#include <QWindow>

#include <map>

#include "ui/CalendarGrid.h"

namespace mirelan {

namespace {

// Stands for a position in the grid's child list, not for a date: children 0 to 6 are the headings
// and child 7 is the first day shown. Each answer is looked up in the grid when asked, so after
// the month turns the same object speaks for the new month's day.
class DayInterface : public QAccessibleInterface {
public:
    DayInterface(CalendarGrid* grid, int child) : m_grid(grid), m_child(child) {}

    // A 31-day month has 38 children and a 30-day month 37, so child 37 turns invalid when the
    // shorter month is shown and valid again with a longer one.
    bool isValid() const override { return m_grid && m_child < m_grid->AccessibleChildCount(); }
    // A day has no QObject behind it, so Qt cannot drop this interface along with one;
    // GridInterface's destructor does that.
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return m_grid ? m_grid->window()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(m_grid.data()); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* focusChild() const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    void setText(QAccessible::Text, const QString&) override {}

    bool IsHeading() const { return m_child < CalendarGrid::kColumns; }
    int Cell() const { return m_grid ? m_grid->CellOfAccessibleChild(m_child) : -1; }

    QString text(QAccessible::Text t) const override
    {
        if (!isValid() || t != QAccessible::Name) return {};
        return IsHeading() ? CalendarGrid::HeadingAccessibleName(m_child) : m_grid->CellAccessibleName(Cell());
    }

    QRect rect() const override
    {
        if (!isValid()) return {};
        // The grid's rectangles are in its own coordinates, while accessibility asks for screen
        // positions.
        const QRect own = IsHeading() ? CalendarGrid::HeadingRect(m_child) : CalendarGrid::CellRect(Cell());
        return {m_grid->mapToGlobal(own.topLeft()), own.size()};
    }

    QAccessible::Role role() const override { return IsHeading() ? QAccessible::ColumnHeader : QAccessible::Cell; }

    QAccessible::State state() const override
    {
        QAccessible::State s;
        if (!isValid()) {
            s.invalid = true;
            return s;
        }
        s.invisible = !m_grid->isVisible();
        if (IsHeading()) return s;
        const int cell = Cell();
        s.focusable = true;
        s.selectable = true;
        // Selection and keyboard focus are separate: the arrow keys move the cursor cell alone, so
        // one day can be selected while another is focused.
        s.selected = cell == m_grid->SelectedCell();
        s.focused = m_grid->hasFocus() && cell == m_grid->CursorCell();
        return s;
    }

private:
    QPointer<CalendarGrid> m_grid;
    int m_child;
};

// Makes the day and heading interfaces when they are first asked for and keeps their ids by child
// index, so repeated questions get the same object.
class GridInterface : public QAccessibleWidget {
public:
    explicit GridInterface(CalendarGrid* grid) : QAccessibleWidget(grid, QAccessible::Table) {}

    ~GridInterface() override
    {
        for (const auto& [child, id] : m_children) QAccessible::deleteAccessibleInterface(id);
    }

    // The cast holds because MakeInterface builds this class only for a CalendarGrid.
    CalendarGrid* Grid() const { return static_cast<CalendarGrid*>(widget()); }

    int childCount() const override { return Grid()->AccessibleChildCount(); }

    QAccessibleInterface* child(int index) const override
    {
        // Checked against the month now shown, so an entry left in the map by a longer month is
        // not handed out.
        if (index < 0 || index >= childCount()) return nullptr;
        auto it = m_children.find(index);
        if (it == m_children.end()) {
            // Kept for the grid's life: the bridge to the screen reader refers
            // to a child by the id it was registered with.
            auto* day = new DayInterface(Grid(), index);
            // Registering gives the object to Qt's accessibility cache; the map keeps only the id,
            // and the destructor deletes through it.
            it = m_children.emplace(index, QAccessible::registerAccessibleInterface(day)).first;
        }
        return QAccessible::accessibleInterface(it->second);
    }

    int indexOfChild(const QAccessibleInterface* child) const override
    {
        // Looks only at children already made; one that was never asked for has no interface to
        // compare and gives -1.
        for (const auto& [index, id] : m_children)
            if (QAccessible::accessibleInterface(id) == child) return index;
        return -1;
    }

    QAccessibleInterface* childAt(int x, int y) const override
    {
        const QPoint at = Grid()->mapFromGlobal(QPoint(x, y));
        for (int c = 0; c < CalendarGrid::kColumns; ++c)
            if (CalendarGrid::HeadingRect(c).contains(at)) return child(c);
        // Point (45, 20) in the grid lies in cell 2; if the month starts there, that is child 7. A
        // gap or an empty cell gives -1, which child() turns into null.
        return child(Grid()->AccessibleChildOfCell(CalendarGrid::CellAt(at)));
    }

    QAccessibleInterface* focusChild() const override
    {
        if (!Grid()->hasFocus()) return nullptr;
        // The focus itself stays on the grid widget; the day under the keyboard cursor is reported
        // as its focused child.
        return child(Grid()->AccessibleChildOfCell(Grid()->CursorCell()));
    }

    QString text(QAccessible::Text t) const override
    {
        // Until the grid has a year, the base class answers with the plain name set on the widget.
        if (t == QAccessible::Name && Grid()->Year() != 0)
            return QStringLiteral("カレンダー %1年%2月").arg(Grid()->Year()).arg(Grid()->Month());
        return QAccessibleWidget::text(t);
    }

private:
    mutable std::map<int, QAccessible::Id> m_children;
};

QAccessibleInterface* MakeInterface(const QString&, QObject* object)
{
    // The cast decides, not the class name passed in; for other objects null leaves the choice to
    // Qt's other factories.
    if (auto* grid = qobject_cast<CalendarGrid*>(object)) return new GridInterface(grid);
    return nullptr;
}

}  // namespace

void InstallCalendarAccessibility()
{
    // The initialiser of a local static runs on the first call only, so each further grid can call
    // this without installing the factory again.
    static const bool installed = [] {
        QAccessible::installFactory(MakeInterface);
        return true;
    }();
    (void)installed;
}

}  // namespace mirelan
