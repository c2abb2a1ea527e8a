#include "ui/WindowColors.h"

namespace mirelan {

namespace {

QPalette Make(ColorRef background, ColorRef text)
{
    QPalette p;
    const QColor bg = ToQColor(background);
    const QColor fg = ToQColor(text);
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        p.setColor(group, QPalette::Window, bg);
        p.setColor(group, QPalette::WindowText, fg);
        p.setColor(group, QPalette::Base, bg);
        p.setColor(group, QPalette::Text, fg);
        p.setColor(group, QPalette::Button, bg);
        p.setColor(group, QPalette::ButtonText, fg);
    }
    // A button that cannot be pressed ("明日へ" on Side B) must look it.
    p.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(128, 128, 128));
    return p;
}

}  // namespace

QColor ToQColor(ColorRef c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

WindowColors::WindowColors()
    : m_window(Make(kPaleBlue, kBlack)),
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
