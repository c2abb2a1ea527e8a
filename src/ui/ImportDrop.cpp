#include "ui/ImportDrop.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

#include "platform/qt/Prompts.h"
#include "ui/CTaskDlg.h"
#include "ui/WindowExchange.h"

namespace mirelan {

namespace {

// The one local file a drag carries, or nothing.
QString DraggedFile(const QMimeData* data)
{
    if (!data || !data->hasUrls() || data->urls().size() != 1) return {};
    const QUrl url = data->urls().front();
    return url.isLocalFile() ? url.toLocalFile() : QString();
}

// The command's lines without its "mirelan: " marks, for a box.
QString BoxText(const std::string& text)
{
    QString box = QString::fromStdString(text).trimmed();
    box.replace(QStringLiteral("mirelan: "), QString());
    return box;
}

}  // namespace

ImportDrop::ImportDrop(CTaskDlg& dlg, const DataRoot& root, const Clock& clock, Prompts& prompts,
                       WindowExchange& exchange)
    : QObject(&dlg), m_dlg(dlg), m_root(root), m_clock(clock), m_prompts(prompts), m_exchange(exchange)
{
    m_dlg.setAcceptDrops(true);
    // A row's edit takes dropped text itself: a file for import is caught
    // before it, wherever on the window it is let go.
    m_dlg.installEventFilter(this);
    for (QWidget* child : m_dlg.findChildren<QWidget*>()) child->installEventFilter(this);
}

bool ImportDrop::IsImportable(const QString& path)
{
    const QString name = QFileInfo(path).fileName().toLower();
    return name.endsWith(QLatin1String(".ics")) || name.endsWith(QLatin1String(".txt")) || name.endsWith(QLatin1String(".json"));
}

bool ImportDrop::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto* drag = static_cast<QDragMoveEvent*>(event);
        if (!IsImportable(DraggedFile(drag->mimeData()))) break;
        drag->acceptProposedAction();
        return true;
    }
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        const QString file = DraggedFile(drop->mimeData());
        if (!IsImportable(file)) break;
        drop->acceptProposedAction();
        // Asked after the drop is over: the box must not run inside the
        // drag's own event loop.
        QMetaObject::invokeMethod(this, [this, file] { Offer(file); }, Qt::QueuedConnection);
        return true;
    }
    default: break;
    }
    return QObject::eventFilter(watched, event);
}

void ImportDrop::Offer(const QString& path)
{
    const QString caption = QStringLiteral("取り込み");
    std::string reason;
    if (!m_exchange.ReadyToImport(&reason)) {
        m_prompts.Message(&m_dlg, {QStringLiteral("取り込みの機能を読み込めませんでした。\n") + QString::fromStdString(reason), caption,
                                   PromptButtons::Ok, PromptIcon::Error});
        return;
    }
    // The rows being typed into go to their file first: the import reads and
    // writes the lists on disk.
    if (!m_dlg.List().SaveTaskFile()) return;
    const std::string file = path.toStdString();
    WindowImportOutcome preview;
    m_exchange.Import(m_root, m_clock, file, true, preview);
    if (!preview.ok && preview.out.empty()) {
        m_prompts.Message(&m_dlg, {QStringLiteral("「%1」を取り込めません。\n\n%2").arg(path, BoxText(preview.err)), caption,
                                   PromptButtons::Ok, PromptIcon::Error});
        return;
    }
    const MessageRequest ask {QStringLiteral("「%1」の作業を取り込みますか？\n\n%2").arg(path, BoxText(preview.out + preview.err)),
                              caption, PromptButtons::OkCancel, PromptIcon::Information};
    if (m_prompts.Message(&m_dlg, ask) != PromptAnswer::Ok) return;
    WindowImportOutcome result;
    m_exchange.Import(m_root, m_clock, file, false, result);
    // Shown again whatever came of it: a day may have been written before a
    // later one failed.
    m_dlg.List().LoadTaskFile();
    m_dlg.List().BuildTaskList();
    m_dlg.Calendar().MarkDayFileCells();
    const bool ok = result.ok;
    m_prompts.Message(&m_dlg, {(ok ? QStringLiteral("取り込みました。\n\n") : QStringLiteral("一部または全部を取り込めませんでした。\n\n")) +
                                   BoxText(result.out + result.err),
                               caption, PromptButtons::Ok, ok ? PromptIcon::Information : PromptIcon::Exclamation});
}

}  // namespace mirelan
