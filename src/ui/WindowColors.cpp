#include "ui/WindowColors.h"

namespace mirelan {

QColor ToQColor(ColorRef c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

ColorRef WindowColors::Shown(ColorRef standard) const
{
    if (m_scheme == ColorScheme::Standard) return standard;
    switch (standard) {
    case kBlue: return 0x00800000;  // navy: white on it reaches 16:1
    case kRed: return 0x005050FF;   // a red light enough for navy (5:1), still plainly red
    case kGrey: return 0x00606060;  // a button that cannot be pressed, on white
    default: return standard;
    }
}

QPalette WindowColors::Make(ColorRef background, ColorRef text) const
{
    QPalette p;
    const QColor bg = ShownQ(background);
    const QColor fg = ShownQ(text);
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        p.setColor(group, QPalette::Window, bg);
        p.setColor(group, QPalette::WindowText, fg);
        p.setColor(group, QPalette::Base, bg);
        p.setColor(group, QPalette::Text, fg);
        p.setColor(group, QPalette::Button, bg);
        p.setColor(group, QPalette::ButtonText, fg);
    }
    // A button that cannot be pressed ("明日へ" on Side B) must look it.
    p.setColor(QPalette::Disabled, QPalette::ButtonText, ShownQ(kGrey));
    return p;
}

WindowColors::WindowColors(ColorScheme scheme)
    : m_scheme(scheme),
      m_window(Make(kPaleBlue, kBlack)),
      m_static(Make(kBlue, kWhite)),
      m_button(Make(kWhite, kBlack)),
      m_sunday(Make(kBlue, kRed))
{
    // The box of a check or radio button stays white with a black mark, as
    // the small indicator is drawn from the base colours.
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        m_static.setColor(group, QPalette::Base, ToQColor(kWhite));
        m_static.setColor(group, QPalette::Text, ToQColor(kBlack));
    }
}

const QPalette& WindowColors::Edit(ColorRef background)
{
    auto it = m_edits.find(background);
    if (it == m_edits.end()) it = m_edits.emplace(background, Make(background, kBlack)).first;
    return it->second;
}

}  // namespace mirelan
