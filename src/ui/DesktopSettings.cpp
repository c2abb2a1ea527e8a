/*
 * Keeps per-user desktop state in an INI file and turns it into a start-up scale and a window
 * position. Each getter and setter opens its own QSettings on the same path, so the class caches
 * no values. Readers replace missing or unusable place, scale and colour values with a fallback,
 * so callers need no checks of their own. The scale goes through an environment variable and must
 * be applied before the application object exists, while the position needs the screens and so
 * comes after it.
 */
#include "ui/DesktopSettings.h"

#include <QCryptographicHash>
#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QStandardPaths>

#include <algorithm>

namespace mirelan {

namespace {

const QString kPlaceKey = QStringLiteral("window/place");
const QString kScaleKey = QStringLiteral("window/scalePercent");
const QString kColorsKey = QStringLiteral("window/colors");
const QString kClearColors = QStringLiteral("clear");

// A folder's path may hold any character, "/" included, which QSettings reads
// as a group: the key is a digest of it.
QString FolderKey(const QString& dataFolder)
{
    // Sixteen hex digits, 64 bits of the hash, keep the key short; the same path spelled
    // differently gets a separate count.
    return QStringLiteral("keptOpenTold/") +
           QString::fromLatin1(QCryptographicHash::hash(dataFolder.toUtf8(), QCryptographicHash::Sha1).toHex().left(16));
}

}  // namespace

QString DesktopSettings::DefaultFile()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/mirelan/desktop.ini");
}

std::optional<QPoint> DesktopSettings::WindowPlace() const
{
    const QSettings file(m_file, QSettings::IniFormat);
    // A hand-edited value that is no point reads as text: no place then.
    const QVariant value = file.value(kPlaceKey);
    // Without the type check a missing key would convert to (0, 0) and pass for a saved place.
    if (value.typeId() == QMetaType::QPoint) return value.toPoint();
    return std::nullopt;
}

void DesktopSettings::SetWindowPlace(const QPoint& topLeft)
{
    // The value reaches the file at the latest when this local object is destroyed at the end of
    // the call.
    QSettings file(m_file, QSettings::IniFormat);
    file.setValue(kPlaceKey, topLeft);
}

int DesktopSettings::ScalePercent() const
{
    const QSettings file(m_file, QSettings::IniFormat);
    const int percent = file.value(kScaleKey, 100).toInt();
    // The setter stores any number, so this check is what limits the scale to the listed steps;
    // text in the file converts to 0 and also ends as 100.
    return std::find(std::begin(kScalePercents), std::end(kScalePercents), percent) != std::end(kScalePercents) ? percent : 100;
}

ColorScheme DesktopSettings::Colors() const
{
    const QSettings file(m_file, QSettings::IniFormat);
    return file.value(kColorsKey).toString() == kClearColors ? ColorScheme::Clear : ColorScheme::Standard;
}

void DesktopSettings::SetColors(ColorScheme scheme)
{
    QSettings file(m_file, QSettings::IniFormat);
    file.setValue(kColorsKey, scheme == ColorScheme::Clear ? kClearColors : QStringLiteral("standard"));
}

void DesktopSettings::SetScalePercent(int percent)
{
    QSettings file(m_file, QSettings::IniFormat);
    file.setValue(kScaleKey, percent);
}

int DesktopSettings::KeptOpenTold(const QString& dataFolder) const
{
    const QSettings file(m_file, QSettings::IniFormat);
    return file.value(FolderKey(dataFolder), 0).toInt();
}

void DesktopSettings::SetKeptOpenTold(const QString& dataFolder, int count)
{
    QSettings file(m_file, QSettings::IniFormat);
    file.setValue(FolderKey(dataFolder), count);
}

void ApplyScaleSetting(const DesktopSettings& settings)
{
    const int percent = settings.ScalePercent();
    // At 100 the variable is left exactly as the user set it.
    if (percent == 100) return;
    bool ok = false;
    double factor = qEnvironmentVariable("QT_SCALE_FACTOR").toDouble(&ok);
    // Unset, non-numeric, zero and negative values count as 1.0. A user factor of 1.5 with 150
    // percent gives 2.25.
    if (!ok || factor <= 0) factor = 1.0;
    qputenv("QT_SCALE_FACTOR", QByteArray::number(factor * percent / 100.0));
}

QPoint ChooseWindowPlace(const std::optional<QPoint>& saved, const QSize& size, const std::vector<QRect>& screens)
{
    if (screens.empty()) return saved.value_or(QPoint(0, 0));
    if (saved) {
        const QRect window(*saved, size);
        // The areas are 64-bit so that large sizes cannot overflow int. For a 640x400 window half
        // is 128000: with 320 columns on a screen it stays, with 319 (127600) it does not.
        const qint64 half = qint64(size.width()) * size.height() / 2;
        for (const QRect& screen : screens) {
            const QRect shown = screen.intersected(window);
            // Each screen is judged alone; parts on several screens are not added up.
            if (qint64(shown.width()) * shown.height() >= half) return *saved;
        }
    }
    const QRect first = screens.front();
    return {first.x() + (first.width() - size.width()) / 2, first.y() + (first.height() - size.height()) / 2};
}

QPoint ChooseWindowPlace(const std::optional<QPoint>& saved, const QSize& size)
{
    std::vector<QRect> screens;
    // The primary screen first: that is where a window without a place goes.
    if (QScreen* primary = QGuiApplication::primaryScreen()) screens.push_back(primary->availableGeometry());
    // The primary screen is already in the list and is skipped here.
    for (QScreen* screen : QGuiApplication::screens())
        if (screen != QGuiApplication::primaryScreen()) screens.push_back(screen->availableGeometry());
    return ChooseWindowPlace(saved, size, screens);
}

}  // namespace mirelan
