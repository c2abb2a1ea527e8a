#pragma once

#include <QColor>
#include <QPalette>

#include <cstdint>
#include <map>

namespace mirelan {

// Colours are kept the way the rest of the program stores them: 0x00BBGGRR.
using ColorRef = std::uint32_t;

inline constexpr ColorRef kPaleBlue = 0x00FFC0C0;
inline constexpr ColorRef kBlue = 0x00FF0000;
inline constexpr ColorRef kGreen = 0x00008000;
inline constexpr ColorRef kBlack = 0x00000000;
inline constexpr ColorRef kWhite = 0x00FFFFFF;
inline constexpr ColorRef kYellow = 0x0000FFFF;
inline constexpr ColorRef kRed = 0x000000FF;
inline constexpr ColorRef kGrey = 0x00808080;

QColor ToQColor(ColorRef c);

// The window's two looks. The first is the program's own; the second keeps
// every place and every colour's role but darkens the blue and lightens the
// red and the grey, so that each text stands out from what lies under it
// (a contrast of at least 4.5:1).
enum class ColorScheme { Standard, Clear };

// The window's colour rules as palettes, each made once and handed to every
// control that wants it. The rest of the window keeps speaking of the colours
// by their standard names (a holiday is kRed); Shown() says what each of them
// looks like in the scheme in use.
class WindowColors {
public:
    explicit WindowColors(ColorScheme scheme = ColorScheme::Standard);

    ColorScheme Scheme() const { return m_scheme; }
    // The colour drawn for one of the standard ones above.
    ColorRef Shown(ColorRef standard) const;
    QColor ShownQ(ColorRef standard) const { return ToQColor(Shown(standard)); }

    const QPalette& Window() const { return m_window; }
    // Labels, check boxes, radio buttons and calendar cells: white on blue.
    const QPalette& Static() const { return m_static; }
    // Push buttons: black on white.
    const QPalette& Button() const { return m_button; }
    // The Sunday heading: red on blue.
    const QPalette& SundayHeading() const { return m_sunday; }
    // A row edit with the given background, black text.
    const QPalette& Edit(ColorRef background);

private:
    QPalette Make(ColorRef background, ColorRef text) const;

    ColorScheme m_scheme;
    QPalette m_window;
    QPalette m_static;
    QPalette m_button;
    QPalette m_sunday;
    std::map<ColorRef, QPalette> m_edits;
};

}  // namespace mirelan
