#pragma once

#include <QString>
#include <QWidget>

#include <array>

#include "ui/WindowColors.h"

namespace mirelan {

// The ten slot numbers at the left of the rows, painted by one widget where
// ten labels each took a paint event of their own. Each number is still the
// text it was: the page is read back from it.
class RowNumbers : public QWidget {
public:
    static constexpr int kRows = 10;
    static constexpr int kLeft = 12;
    static constexpr int kTop = 34;
    // Row r's number, in the widget's own pixels.
    static QRect NumberRect(int row);

    explicit RowNumbers(WindowColors& colors, QWidget* parent = nullptr);

    const QString& Text(int row) const { return m_text[static_cast<size_t>(row)]; }
    void SetText(int row, const QString& text);
    // A small mark left of the number: the row's task is a repeating task's
    // occurrence. The number keeps its place.
    bool Repeats(int row) const { return m_repeats[static_cast<size_t>(row)]; }
    void SetRepeats(int row, bool repeats);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    WindowColors& m_colors;
    std::array<QString, kRows> m_text;
    std::array<bool, kRows> m_repeats {};
};

}  // namespace mirelan
