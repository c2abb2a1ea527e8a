#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

#include <optional>
#include <vector>

#include "ui/WindowColors.h"

namespace mirelan {

// What the desktop remembers for this user apart from the data folder: where
// the window was, how large it is drawn, what the start-up has already said.
// It lives in a small file of its own under the user's config folder
// ($XDG_CONFIG_HOME/mirelan/desktop.ini), because the settings file of the data
// folder must hold one period name and nothing else.
class DesktopSettings {
public:
    // The file in the user's config folder.
    static QString DefaultFile();

    explicit DesktopSettings(QString file = DefaultFile()) : m_file(std::move(file)) {}

    std::optional<QPoint> WindowPlace() const;
    void SetWindowPlace(const QPoint& topLeft);

    // 100, 150 or 200; anything else in the file reads as 100.
    int ScalePercent() const;
    void SetScalePercent(int percent);

    // The window's colours: the program's own, or "見やすい配色". Anything
    // but the latter's key in the file reads as the program's own.
    ColorScheme Colors() const;
    void SetColors(ColorScheme scheme);

    // How many old days with open tasks the start-up last spoke of, per data folder.
    int KeptOpenTold(const QString& dataFolder) const;
    void SetKeptOpenTold(const QString& dataFolder, int count);

private:
    QString m_file;
};

inline constexpr int kScalePercents[] = {100, 150, 200};

// Puts QT_SCALE_FACTOR for the stored size into the environment, where Qt reads
// it when the application object is made; a factor the user set there already
// is multiplied, not replaced. Must run before the QApplication exists.
void ApplyScaleSetting(const DesktopSettings& settings);

// Where a window of `size` opens: at `saved` when at least half of it would lie
// on one of the screens' available areas, else centred on the first one.
QPoint ChooseWindowPlace(const std::optional<QPoint>& saved, const QSize& size, const std::vector<QRect>& screens);
// The same over the screens there are now.
QPoint ChooseWindowPlace(const std::optional<QPoint>& saved, const QSize& size);

}  // namespace mirelan
