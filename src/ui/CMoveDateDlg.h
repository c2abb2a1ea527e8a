#pragma once

#include <QDialog>

#include <optional>

#include "calendar/TaskDateRange.h"
#include "ui/MoveDateGrid.h"
#include "values/Date.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QToolButton;

namespace mirelan {

class Prompts;

// Asks for the day a task is carried to: a date text "YYYY/MM/DD" with a spin
// that steps it a day at a time, a drop-down of the next 14 days, and the
// month of the chosen day as a grid of weeks to pick from. It opens
// on the day after the calendar position, so OK on an untouched dialog carries
// the task where the button alone would. OK keeps the dialog open, with a box
// saying why, while the text is no real date of 1000 to 9999.
class CMoveDateDlg : public QDialog {
    Q_OBJECT

public:
    static constexpr int kOk = 1;
    static constexpr int kCancel = 2;
    static constexpr int kDateText = 1111;
    static constexpr int kSpin = 1126;
    static constexpr int kList = 1127;
    static constexpr int kListLabel = 1128;
    static constexpr int kGrid = 1129;
    static constexpr int kMonthHeading = 1130;
    static constexpr int kListDays = 14;
    // The days a task can be carried to: the same as the plain carry's.
    static constexpr int kFirstYear = kFirstTaskYear;
    static constexpr int kLastYear = kLastTaskYear;

    // `from` is the calendar position; boxes go through `prompts`.
    CMoveDateDlg(const Date& from, Prompts& prompts, QWidget* parent = nullptr);

    // The date OK accepted.
    Date Destination() const { return m_destination; }

    // A control by its number, or nullptr.
    QWidget* Control(int id) const;
    MoveDateGrid* Grid() const { return m_grid; }
    // Holidays and days with a file, for the grid to show.
    void SetDayMarks(DayMarks marks);

    // "2026/12/14"; and the date such a text names, if it names a real one.
    static QString DateText(const Date& date);
    static std::optional<Date> ParseDateText(const QString& text);
    // "12/14 (月)".
    static QString ListText(const Date& date);

    void OnOK();
    // One day later (+1) or earlier (-1) than the date text.
    void OnSpin(int days);
    void OnListPick(int index);

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    Prompts& m_prompts;
    Date m_start;
    Date m_destination;
    QLineEdit* m_dateText = nullptr;
    QComboBox* m_list = nullptr;
    QWidget* m_spin = nullptr;
    MoveDateGrid* m_grid = nullptr;
    QLabel* m_monthHeading = nullptr;
};

}  // namespace mirelan
