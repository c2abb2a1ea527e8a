#include "ui/HelpPage.h"

#include <QDir>
#include <QFileInfo>

namespace mirelan {

QString FindHelpPage(const QString& programDir)
{
    const QDir dir(programDir);
    // MIRELAN_HELP_INSTALL_DIR is the installed help folder relative to the
    // installed program, so a relocated install still finds its page.
    for (const QString& candidate : {QStringLiteral("help/mirelan.html"),
                                     QStringLiteral(MIRELAN_HELP_INSTALL_DIR "/mirelan.html")}) {
        const QFileInfo page(dir.filePath(candidate));
        if (page.isFile()) return page.canonicalFilePath();
    }
    return {};
}

}  // namespace mirelan
