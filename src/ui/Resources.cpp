#include "ui/Resources.h"

#include <QImageReader>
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

namespace {

// Reads one of our own pictures with the reader for its known format. Left
// to guess the format, Qt loads and asks every image plugin installed first,
// which is most of the cost of the window's pictures at start-up.
QPixmap Picture(const QString& path, const char* format)
{
    QImageReader reader(path, format);
    reader.setAutoDetectImageFormat(false);
    return QPixmap::fromImage(reader.read());
}

}  // namespace

QPixmap MarkerBitmap(MarkerDirection direction)
{
    RegisterResources();
    return Picture(direction == MarkerDirection::Up ? QStringLiteral(":/res/marker-up.xpm")
                                                    : QStringLiteral(":/res/marker-down.xpm"),
                   "xpm");
}

QIcon ProgramIcon()
{
    RegisterResources();
    QIcon icon;
    icon.addPixmap(Picture(QStringLiteral(":/res/mirelan-32.xpm"), "xpm"));
    icon.addPixmap(Picture(QStringLiteral(":/res/mirelan-16.xpm"), "xpm"));
    // Drawn from the same design for screens with more pixels per point.
    for (int size : {48, 64, 128}) icon.addPixmap(Picture(QStringLiteral(":/res/mirelan-%1.png").arg(size), "png"));
    return icon;
}

}  // namespace mirelan
