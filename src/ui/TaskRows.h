#pragma once

#include <array>
#include <cstdint>

#include "ui/WindowColors.h"

class QCheckBox;
class QFont;
class QLabel;
class QLineEdit;

namespace mirelan {

class RowNumbers;
class TaskList;

// The ten task rows: each a slot-number label, a done box, a task edit and a
// remark edit. The rows are a view of ten consecutive slots; the number
// painted at the left holds the 1-based number of the slot its row shows, and
// that number is the only record of the page.
class TaskRows {
public:
    static constexpr int kRows = 10;

    struct Fonts {
        const QFont* openTask = nullptr;
        const QFont* doneTask = nullptr;
    };

    explicit TaskRows(WindowColors& colors) : m_colors(colors) {}

    RowNumbers* m_rowLabel = nullptr;
    std::array<QCheckBox*, kRows> m_rowCheck {};
    std::array<QLineEdit*, kRows> m_rowText {};
    std::array<QLineEdit*, kRows> m_rowRemark {};
    QLabel* m_moreAbove = nullptr;
    QLabel* m_moreBelow = nullptr;

    void SetFonts(Fonts fonts) { m_fonts = fonts; }

    // Which of the 30 slots hold an occurrence of a repeating task: their
    // rows carry the mark, and the task's name says so to a screen reader.
    static constexpr int kSlots = 30;
    void SetRepeatSlots(const std::array<bool, kSlots>& marked) { m_repeatSlots = marked; }

    // Slot n (1-based) in row r: number, box, font by the box, text, remark.
    void RenderRow(int r, int n, const TaskList& list);
    // Slots f .. f+9 in the rows, then the markers.
    void ShowPage(int firstSlot, const TaskList& list);
    void UpdateMarkers(int firstSlot, const TaskList& list);

    // The slot number row r shows, read back from its label; 0 when the label
    // holds no number.
    int RowSlotNumber(int r) const;

    // Every row into its slot, empty rows too (an emptied row empties its
    // slot). This is what a save does first.
    void WriteBackAll(TaskList& list) const;
    // Rows with a task text into their slots; empty rows leave their slot as is.
    void WriteBackVisibleTasks(TaskList& list) const;

    // Task font by the row's box: done-task font when ticked.
    void ApplyTaskFont(int r);

    // Makes row r the only current row, yellow; a former current row turns
    // white. Both rows' edits are set again, which cuts them to the limits.
    void SetCurrentRow(int r);
    // No current row; every row white.
    void ClearCurrentRows();
    // The lowest current row, or -1.
    int CurrentRow() const;

    ColorRef RowColor(int r) const { return m_rowColor[static_cast<size_t>(r)]; }

private:
    void WriteBackRows(TaskList& list, bool skipEmptyText) const;
    void SetRowColor(int r, ColorRef color);
    void ResetRowText(int r);

    WindowColors& m_colors;
    Fonts m_fonts;
    std::array<bool, kSlots> m_repeatSlots {};
    std::array<std::uint8_t, kRows> m_rowCurrent {};
    std::array<ColorRef, kRows> m_rowColor {kWhite, kWhite, kWhite, kWhite, kWhite,
                                            kWhite, kWhite, kWhite, kWhite, kWhite};
};

}  // namespace mirelan
