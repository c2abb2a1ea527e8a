#include "platform/qt/Prompts.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QMessageBox>
#include <QPushButton>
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

bool QtPrompts::OpenDocument(const QUrl& url) { return QDesktopServices::openUrl(url); }

QString ApplicationName() { return QCoreApplication::applicationName(); }

}  // namespace mirelan
