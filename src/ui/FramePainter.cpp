#include "ui/FramePainter.h"

#include <QPainter>

namespace mirelan {

namespace {

// The first pixel a pen of this width covers for an outline at `at`.
int PenStart(int at, int width) { return at - width / 2; }

}  // namespace

void DrawBox(QPainter& painter, int left, int top, int right, int bottom, int penWidth, ColorRef pen,
             ColorRef brush)
{
    painter.fillRect(QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)), ToQColor(brush));
    const QColor color = ToQColor(pen);
    const int x0 = PenStart(left, penWidth);
    const int x1 = PenStart(right - 1, penWidth);
    const int y0 = PenStart(top, penWidth);
    const int y1 = PenStart(bottom - 1, penWidth);
    const int outerRight = x1 + penWidth;   // exclusive
    const int outerBottom = y1 + penWidth;  // exclusive
    painter.fillRect(x0, y0, outerRight - x0, penWidth, color);      // top
    painter.fillRect(x0, y1, outerRight - x0, penWidth, color);      // bottom
    painter.fillRect(x0, y0, penWidth, outerBottom - y0, color);     // left
    painter.fillRect(x1, y0, penWidth, outerBottom - y0, color);     // right
}

void DrawHLine(QPainter& painter, int x1, int x2, int y, int penWidth, ColorRef pen)
{
    painter.fillRect(x1, PenStart(y, penWidth), x2 - x1, penWidth, ToQColor(pen));
}

void PaintMainWindow(QPainter& painter, const std::array<std::uint8_t, 42>& cellHasDayFile,
                     const WindowColors& colors)
{
    const ColorRef fill = colors.Shown(kBlue);
    // The bar between "↑" and "↓".
    DrawBox(painter, 448, 55, 465, 184, 1, kBlack, fill);

    // Green boxes: the side choice, the move commands, and the three headings.
    DrawBox(painter, 475, 171, 628, 194, 3, kGreen, fill);
    DrawBox(painter, 475, 192, 628, 214, 3, kGreen, fill);
    DrawBox(painter, 33, 12, 48, 29, 3, kGreen, fill);
    DrawBox(painter, 50, 12, 350, 30, 3, kGreen, fill);
    DrawBox(painter, 352, 12, 444, 30, 3, kGreen, fill);

    // Row frames; neighbours share their common edge.
    for (int r = 0; r < 10; ++r) DrawBox(painter, 8, 30 + 18 * r, 445, 49 + 18 * r, 2, kBlack, fill);

    // Under each calendar cell: a thin black line when its day has a day file,
    // else a thick line of the background colour that also wipes out an old
    // black one.
    for (int i = 0; i < 42; ++i) {
        const int row = i / 7;
        const int column = i % 7;
        const int x1 = 484 + 20 * column;
        const int x2 = 502 + 20 * column;
        const int y = 69 + 16 * row;
        if (cellHasDayFile[static_cast<size_t>(i)] == 1)
            DrawHLine(painter, x1, x2, y, 1, kBlack);
        else
            DrawHLine(painter, x1, x2, y, 3, kPaleBlue);
    }
}

}  // namespace mirelan
