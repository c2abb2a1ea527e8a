#pragma once

#include <QFont>
#include <QString>

namespace mirelan {

// The window's font: IPA P Gothic at 10 points, or another Japanese sans.
// Header-only, so that the start-up benchmark's bare and floor windows draw
// in it without linking the window's code.
inline QFont WindowFont()
{
    QFont font;
    font.setFamilies({QStringLiteral("IPAPGothic"), QStringLiteral("IPA Pゴシック"), QStringLiteral("IPAexGothic"),
                      QStringLiteral("Noto Sans CJK JP"), QStringLiteral("VL PGothic"), QStringLiteral("TakaoPGothic"),
                      QStringLiteral("sans-serif")});
    font.setPointSize(10);
    return font;
}

}  // namespace mirelan
