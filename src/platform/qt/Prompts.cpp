#include "platform/qt/Prompts.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QStandardPaths>
#include <QUrl>

#include <algorithm>
#include <cstdio>

namespace mirelan {

namespace {

// Boxes go over the window they belong to, not where the screen's middle
// happens to be: on a large desktop that can be far from the window.
QWidget* OwnerWindow(QWidget* parent)
{
    QWidget* owner = parent ? parent->window() : QApplication::activeWindow();
    return owner && owner->isVisible() ? owner : nullptr;
}

void PlaceOver(QDialog& dialog, QWidget* owner)
{
    if (!owner || owner == &dialog) return;
    const QSize size = dialog.testAttribute(Qt::WA_Resized) ? dialog.size() : dialog.sizeHint();
    QRect box(QPoint(), size);
    box.moveCenter(owner->frameGeometry().center());
    // Still whole on the screen when the window sits at its edge.
    if (const QScreen* screen = owner->screen()) {
        const QRect area = screen->availableGeometry();
        box.moveLeft(std::max(area.left(), std::min(box.left(), area.right() + 1 - box.width())));
        box.moveTop(std::max(area.top(), std::min(box.top(), area.bottom() + 1 - box.height())));
    }
    dialog.move(box.topLeft());
}

}  // namespace

PromptAnswer QtPrompts::Message(QWidget* parent, const MessageRequest& request)
{
    // What a box that nobody answers means: Cancel where there is one.
    const PromptAnswer unanswered = request.buttons == PromptButtons::Ok ? PromptAnswer::Ok : PromptAnswer::Cancel;
    if (m_ending) return unanswered;
    if (m_unseen) {
        // Nobody can see the box: it must neither wait nor go unsaid.
        ++m_unseenBoxes;
        const QString caption = request.caption.isEmpty() ? ApplicationName() : request.caption;
        std::fprintf(stderr, "mirelan: %s: %s\n", caption.toUtf8().constData(), request.text.toUtf8().constData());
        return request.buttons == PromptButtons::YesNo ? PromptAnswer::Cancel : PromptAnswer::Ok;
    }
    // Qt centres a box over its parent; one without gets the active window.
    QMessageBox box(parent ? parent : OwnerWindow(nullptr));
    box.setWindowTitle(request.caption.isEmpty() ? ApplicationName() : request.caption);
    box.setText(request.text);
    box.setTextFormat(Qt::PlainText);
    switch (request.icon) {
    case PromptIcon::None: box.setIcon(QMessageBox::NoIcon); break;
    case PromptIcon::Information: box.setIcon(QMessageBox::Information); break;
    case PromptIcon::Exclamation: box.setIcon(QMessageBox::Warning); break;
    case PromptIcon::Error: box.setIcon(QMessageBox::Critical); break;
    case PromptIcon::Question: box.setIcon(QMessageBox::Question); break;
    }
    QPushButton* ok = request.buttons == PromptButtons::YesNo ? box.addButton(QStringLiteral("はい"), QMessageBox::YesRole)
                                                                : box.addButton(QMessageBox::Ok);
    box.setDefaultButton(ok);
    if (request.buttons == PromptButtons::YesNo) {
        box.setEscapeButton(box.addButton(QStringLiteral("いいえ"), QMessageBox::NoRole));
    } else if (request.buttons == PromptButtons::OkCancel) {
        // Qt's own label is English unless its translations are installed;
        // the program speaks Japanese in every box.
        box.setEscapeButton(box.addButton(QStringLiteral("キャンセル"), QMessageBox::RejectRole));
    } else {
        box.setEscapeButton(ok);
    }
    m_open.push_back(&box);
    box.exec();
    m_open.pop_back();
    if (m_ending) return unanswered;
    return box.clickedButton() == ok ? PromptAnswer::Ok : PromptAnswer::Cancel;
}

int QtPrompts::RunDialog(QDialog& dialog)
{
    if (m_ending || m_unseen) return QDialog::Rejected;
    PlaceOver(dialog, OwnerWindow(dialog.parentWidget()));
    m_open.push_back(&dialog);
    const int result = dialog.exec();
    m_open.pop_back();
    return m_ending ? QDialog::Rejected : result;
}

void QtPrompts::EndSession()
{
    m_ending = true;
    // Each exec() returns once control is back in its own loop, innermost
    // first; the answers are then the unanswered ones above.
    for (auto it = m_open.rbegin(); it != m_open.rend(); ++it) (*it)->reject();
}

bool QtPrompts::OpenDocument(const QUrl& url)
{
    // Qt hands a file to xdg-open and calls that success as soon as xdg-open
    // starts, even when xdg-open then finds no program for the page and ends
    // with an error, which the user never sees. Run it here and listen: a
    // quick failure is a failure. One that keeps running has handed the page
    // over (or is the browser itself) and is left to run on.
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (!url.isLocalFile() || opener.isEmpty()) return QDesktopServices::openUrl(url);
    // No parent: a QProcess that is destroyed kills its program, and a browser
    // opened this way must outlive the window. It goes when its program ends.
    auto* process = new QProcess;
    QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
    QObject::connect(process, &QProcess::errorOccurred, process, &QObject::deleteLater);
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    process->start(opener, {url.toLocalFile()});
    if (!process->waitForStarted(3000)) return false;
    if (!process->waitForFinished(1500)) return true;
    return process->exitStatus() == QProcess::NormalExit && process->exitCode() == 0;
}

QString ApplicationName() { return QCoreApplication::applicationName(); }

}  // namespace mirelan
