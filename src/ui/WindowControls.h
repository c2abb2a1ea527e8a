#pragma once

#include <QFont>

#include <map>

class QLabel;
class QObject;
class QPushButton;
class QRadioButton;
class QWidget;

namespace mirelan {

struct MonthPane;
class TaskRows;
class WindowColors;

// The four fonts of the window, all made from the row edit's own font.
struct WindowFonts {
    QFont normal;
    QFont openTask;
    QFont doneTask;
    QFont selectedDay;
};

// The main window's controls as its template makes them: each created with
// its number and text, placed by the layout, and found by that number.
class WindowControls {
public:
    WindowControls(QWidget& window, WindowColors& colors, TaskRows& rows, MonthPane& month);

    // Every control created and hidden, except the two markers, until the
    // layout places it. The row edits' events go to `rowEditFilter`.
    void Create(QObject* rowEditFilter);
    // The rows and the calendar pane given their widgets (at start-up).
    void Bind();
    // Every control placed and shown, and the fonts made.
    void Layout();

    // A control by its number, or nullptr.
    QWidget* Control(int id) const;
    // A control that exists by its number.
    QWidget* At(int id) const { return m_controls.at(id); }
    QPushButton* Button(int id) const;

    // The controls the parts speak to by name.
    QLabel* Title() const;
    QLabel* Status() const;
    QRadioButton* SideA() const;
    QRadioButton* SideB() const;
    QPushButton* HolidayButton() const;

    const WindowFonts& Fonts() const { return m_fonts; }

private:
    void Place(int id, int x, int y, int width, int height);
    void MakeFonts();

    QWidget& m_window;
    WindowColors& m_colors;
    TaskRows& m_rows;
    MonthPane& m_month;
    std::map<int, QWidget*> m_controls;
    WindowFonts m_fonts;
};

}  // namespace mirelan
