/*
 * Converts dialog units to pixels from font metrics, then places, sizes and centres dialogs with
 * the result. The order matters: controls need their geometry before the dialog is fitted around
 * them, and the dialog needs its size before it is centred.
 */
#include "ui/DialogUnits.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include "ui/Resources.h"

namespace mirelan {

namespace {

// a * b / c rounded to the nearest whole pixel.
int Scale(int a, int b, int c) { return (2 * a * b + c) / (2 * c); }

}  // namespace

QFont DialogFont()
{
    QFont font = WindowFont();
    font.setPointSize(9);
    return font;
}

DialogUnits::DialogUnits(const QFont& font)
{
    const QFontMetrics metrics(font);
    // The average width of the 52 Latin letters, rounded: proportional fonts
    // give narrow and wide letters their due share.
    const int letters = metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    // Dividing by 26 gives twice the average, and adding 1 before halving rounds it: 390 pixels
    // give 15, then 8. The minimum of 1 keeps units from collapsing to nothing.
    m_baseWidth = std::max(1, (letters / 26 + 1) / 2);
    m_baseHeight = std::max(1, metrics.height());
}

QRect DialogUnits::ToPixels(int x, int y, int width, int height) const
{
    // Halves round up for non-negative input: 7 units across at base width 6 are 10.5, so 11
    // pixels.
    return QRect(Scale(x, m_baseWidth, 4), Scale(y, m_baseHeight, 8), Scale(width, m_baseWidth, 4),
                 Scale(height, m_baseHeight, 8));
}

void PlaceText(QWidget* text, const QRect& rect)
{
    text->setGeometry(QRect(rect.topLeft(), rect.size().expandedTo(text->sizeHint())));
}

void FitDialog(QWidget* dialog, const DialogUnits& du, int widthUnits, int heightUnits)
{
    QSize size = du.ToPixels(widthUnits, heightUnits);
    const QSize margin = du.ToPixels(3, 3);
    for (const QObject* child : dialog->children()) {
        // Child windows are skipped because their geometry is not in this dialog's coordinates.
        if (const auto* w = qobject_cast<const QWidget*>(child); w && !w->isWindow()) {
            // QRect's right and bottom are the last pixels inside, hence the + 1.
            size = size.expandedTo(QSize(w->geometry().right() + 1 + margin.width(),
                                         w->geometry().bottom() + 1 + margin.height()));
        }
    }
    dialog->setFixedSize(size);
}

void CentreOverOwner(QWidget* dialog)
{
    QRect area;
    if (QWidget* owner = dialog->parentWidget()) {
        area = owner->window()->frameGeometry();
    } else if (QScreen* screen = QGuiApplication::primaryScreen()) {
        area = screen->availableGeometry();
    }
    // With neither an owner nor a screen the area stays invalid and the dialog is not moved.
    if (area.isValid()) dialog->move(area.center() - dialog->rect().center());
}

}  // namespace mirelan
