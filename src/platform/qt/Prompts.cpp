#include "platform/qt/Prompts.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QUrl>

namespace mirelan {

PromptAnswer QtPrompts::Message(QWidget* parent, const MessageRequest& request)
{
    QMessageBox box(parent);
    box.setWindowTitle(request.caption.isEmpty() ? ApplicationName() : request.caption);
    box.setText(request.text);
    box.setTextFormat(Qt::PlainText);
    switch (request.icon) {
    case PromptIcon::None: box.setIcon(QMessageBox::NoIcon); break;
    case PromptIcon::Information: box.setIcon(QMessageBox::Information); break;
    case PromptIcon::Exclamation: box.setIcon(QMessageBox::Warning); break;
    case PromptIcon::Error: box.setIcon(QMessageBox::Critical); break;
    }
    QPushButton* ok = box.addButton(QMessageBox::Ok);
    box.setDefaultButton(ok);
    if (request.buttons == PromptButtons::OkCancel) {
        // Qt's own label is English unless its translations are installed;
        // the program speaks Japanese in every box.
        box.setEscapeButton(box.addButton(QStringLiteral("キャンセル"), QMessageBox::RejectRole));
    } else {
        box.setEscapeButton(ok);
    }
    box.exec();
    return box.clickedButton() == ok ? PromptAnswer::Ok : PromptAnswer::Cancel;
}

int QtPrompts::RunDialog(QDialog& dialog) { return dialog.exec(); }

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
