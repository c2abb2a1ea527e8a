#pragma once

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <memory>
#include <string>
#include <vector>

#include "support/FakeClock.h"
#include "support/FakePrompts.h"
#include "support/TempRoot.h"
#include "ui/CTaskDlg.h"
#include "ui/ControlIds.h"

namespace mirelan {
class CalendarGrid;
class RowNumbers;
}

namespace mirelan::test {

// A painted day cell or row number, read the way its label was read.
struct CellView {
    const CalendarGrid* grid;
    int cell;
    QString text() const;
    QFont font() const;
    // The text colour the cell is painted in, as a label's palette held it.
    QPalette palette() const;
    const CellView* operator->() const { return this; }
};
struct RowNumberView {
    const RowNumbers* numbers;
    int row;
    QString text() const;
    const RowNumberView* operator->() const { return this; }
};

// The real main window over a temporary root, today 13 December 2026.
class TaskDlgTest : public ::testing::Test {
protected:
    static constexpr char kTodayFile[] = "TODO/todov20261213.txt";

    TempRoot tmp;
    FakeClock clock {Date {2026, 12, 13}};
    FakePrompts prompts;
    std::unique_ptr<CTaskDlg> dlg;

    void TearDown() override;

    // Writes today's day file as CP932 records "<date><mark><text>\t<remark>"
    // from lines like "未text\tremark", then starts the window.
    void StartWith(const std::vector<std::u16string>& records);
    void Start();

    RowNumberView Label(int r) const;
    CellView Cell(int i) const;
    // A click on calendar cell i where it is painted.
    void ClickCell(int i);
    QCheckBox* Check(int r) const;
    QLineEdit* Text(int r) const;
    QLineEdit* Remark(int r) const;
    QPushButton* Button(int id) const;
    QWidget* Widget(int id) const;

    // Row labels of the page, e.g. 1..10.
    std::vector<int> LabelNumbers() const;
    std::vector<QString> RowTexts() const;
    bool MarkerAbove() const;
    bool MarkerBelow() const;
    void Key(int key);
    // Types text into the widget as key presses carrying the characters, the
    // way an input method hands over Japanese text.
    static void Type(QWidget* target, const QString& text);
    std::string TodayFile() const { return tmp.Read(kTodayFile); }
};

// "20261213" + CP932 of the record, for comparing file bytes.
std::string DayRecord(const std::u16string& statusTextTabRemark);

}  // namespace mirelan::test
