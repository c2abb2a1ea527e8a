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

    // Bound at start-up; null before.
    QLabel* Title() const { return m_title; }
    QLabel* Status() const { return m_status; }
    QRadioButton* SideA() const { return m_sideA; }
    QRadioButton* SideB() const { return m_sideB; }
    QPushButton* HolidayButton() const { return m_holiday; }

    const WindowFonts& Fonts() const { return m_fonts; }

private:
    void Place(int id, int x, int y, int width, int height);
    void MakeFonts();

    QWidget& m_window;
    WindowColors& m_colors;
    TaskRows& m_rows;
    MonthPane& m_month;
    std::map<int, QWidget*> m_controls;
    QLabel* m_title = nullptr;
    QLabel* m_status = nullptr;
    QRadioButton* m_sideA = nullptr;
    QRadioButton* m_sideB = nullptr;
    QPushButton* m_holiday = nullptr;
    WindowFonts m_fonts;
};

}  // namespace mirelan
