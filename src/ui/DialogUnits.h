#pragma once

#include <QFont>
#include <QRect>
#include <QSize>

class QWidget;

namespace mirelan {

// The font the secondary dialogs are laid out in: the window's Japanese font
// at 9 points.
QFont DialogFont();

// Secondary dialogs are laid out in dialog units: a quarter of the font's
// average character width across, an eighth of its height down. Every dialog
// converts through here, so they all scale the same way with the font.
class DialogUnits {
public:
    explicit DialogUnits(const QFont& font);

    int BaseWidth() const { return m_baseWidth; }
    int BaseHeight() const { return m_baseHeight; }

    QRect ToPixels(int x, int y, int width, int height) const;
    QSize ToPixels(int width, int height) const { return ToPixels(0, 0, width, height).size(); }

private:
    int m_baseWidth;
    int m_baseHeight;
};

// Texts are placed at their template rectangle, grown where this font needs
// more room than the template gave, so that no text is ever cut off.
void PlaceText(QWidget* text, const QRect& rect);
// The dialog's fixed size: the template's, grown to hold every control with
// the template's margin beside and below it.
void FitDialog(QWidget* dialog, const DialogUnits& du, int widthUnits, int heightUnits);

// Centres the dialog over the window that owns it, or the screen when it has
// none.
void CentreOverOwner(QWidget* dialog);

}  // namespace mirelan
