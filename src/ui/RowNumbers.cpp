#include "ui/RowNumbers.h"

#include <QPaintEvent>
#include <QPainter>
#include <QRegion>
#include <QStyle>

namespace mirelan {

QRect RowNumbers::NumberRect(int row) { return {0, 18 * row, 18, 13}; }

RowNumbers::RowNumbers(WindowColors& colors, QWidget* parent) : QWidget(parent), m_colors(colors)
{
    setGeometry(kLeft, kTop, 18, NumberRect(kRows - 1).bottom() + 1);
    // The row frames run between the numbers: they stay the window's.
    QRegion own;
    for (int r = 0; r < kRows; ++r) own += NumberRect(r);
    setMask(own);
    // The rows' own names carry the number for screen readers.
    setAccessibleName(QStringLiteral("行番号"));
}

void RowNumbers::SetText(int row, const QString& text)
{
    QString& kept = m_text[static_cast<size_t>(row)];
    if (kept == text) return;
    kept = text;
    update(NumberRect(row));
}

void RowNumbers::SetRepeats(int row, bool repeats)
{
    bool& kept = m_repeats[static_cast<size_t>(row)];
    if (kept == repeats) return;
    kept = repeats;
    update(NumberRect(row));
}

void RowNumbers::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    const QPalette& palette = m_colors.Static();
    for (int r = 0; r < kRows; ++r) {
        const QRect rect = NumberRect(r);
        if (!rect.intersects(event->rect())) continue;
        // As the labels did: their background, then the number at the right.
        painter.fillRect(rect, palette.brush(QPalette::Window));
        style()->drawItemText(&painter, rect, Qt::AlignRight | Qt::AlignVCenter | Qt::TextForceLeftToRight, palette,
                              true, m_text[static_cast<size_t>(r)], QPalette::WindowText);
        if (m_repeats[static_cast<size_t>(r)]) {
            // Two digits leave the rect's left quarter free: a dot there, in
            // the text's colour, marks the row without moving anything.
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(Qt::NoPen);
            painter.setBrush(palette.brush(QPalette::WindowText));
            painter.drawEllipse(QRectF(rect.left() + 0.5, rect.center().y() - 1.5, 3.5, 3.5));
            painter.setBrush(Qt::NoBrush);
        }
    }
}

}  // namespace mirelan
