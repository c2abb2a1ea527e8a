#pragma once

#include <array>
#include <cstdint>

#include "ui/WindowColors.h"

class QPainter;

namespace mirelan {

// Rectangles as left, top, right, bottom with right and bottom exclusive:
// the outline runs along the outermost pixels, a wide outline is centred on
// it, and the inside is filled with the brush.
void DrawBox(QPainter& painter, int left, int top, int right, int bottom, int penWidth, ColorRef pen,
             ColorRef brush);

// A horizontal line from x1 up to, not including, x2, centred on y.
void DrawHLine(QPainter& painter, int x1, int x2, int y, int penWidth, ColorRef pen);

// What the main window draws under its controls: the bar between the page
// buttons, the green boxes, the ten row frames and the underlines of the
// calendar cells (black where the day has a day file).
// Drawn in the colours of the scheme in use.
void PaintMainWindow(QPainter& painter, const std::array<std::uint8_t, 42>& cellHasDayFile,
                     const WindowColors& colors);

}  // namespace mirelan
