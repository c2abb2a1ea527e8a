#include "ui/Resources.h"

#include <QStringList>

// The pictures are compiled into the static ui library, whose resource
// registration the linker would otherwise drop: register it on first use.
static void RegisterResources()
{
    static const bool registered = [] {
        Q_INIT_RESOURCE(mirelan);
        return true;
    }();
    (void)registered;
}

namespace mirelan {

QPixmap MarkerBitmap(MarkerDirection direction)
{
    RegisterResources();
    return QPixmap(direction == MarkerDirection::Up ? QStringLiteral(":/res/marker-up.xpm")
                                                    : QStringLiteral(":/res/marker-down.xpm"));
}

QIcon ProgramIcon()
{
    RegisterResources();
    QIcon icon;
    icon.addFile(QStringLiteral(":/res/mirelan-32.xpm"), QSize(32, 32));
    icon.addFile(QStringLiteral(":/res/mirelan-16.xpm"), QSize(16, 16));
    // Drawn from the same design for screens with more pixels per point.
    for (int size : {48, 64, 128}) icon.addFile(QStringLiteral(":/res/mirelan-%1.png").arg(size), QSize(size, size));
    return icon;
}

QFont WindowFont()
{
    QFont font;
    font.setFamilies({QStringLiteral("IPAPGothic"), QStringLiteral("IPA Pゴシック"), QStringLiteral("IPAexGothic"),
                      QStringLiteral("Noto Sans CJK JP"), QStringLiteral("VL PGothic"), QStringLiteral("TakaoPGothic"),
                      QStringLiteral("sans-serif")});
    font.setPointSize(10);
    return font;
}

}  // namespace mirelan
