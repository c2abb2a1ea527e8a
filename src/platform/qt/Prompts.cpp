#include "platform/qt/Prompts.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QUrl>

#include <cstdio>

namespace mirelan {

PromptAnswer QtPrompts::Message(QWidget* parent, const MessageRequest& request)
{
    // What a box that nobody answers means: Cancel where there is one.
    const PromptAnswer unanswered = request.buttons == PromptButtons::OkCancel ? PromptAnswer::Cancel : PromptAnswer::Ok;
    if (m_ending) return unanswered;
    if (m_unseen) {
        // Nobody can see the box: it must neither wait nor go unsaid.
        ++m_unseenBoxes;
        const QString caption = request.caption.isEmpty() ? ApplicationName() : request.caption;
        std::fprintf(stderr, "mirelan: %s: %s\n", caption.toUtf8().constData(), request.text.toUtf8().constData());
        return PromptAnswer::Ok;
    }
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
    m_open.push_back(&box);
    box.exec();
    m_open.pop_back();
    if (m_ending) return unanswered;
    return box.clickedButton() == ok ? PromptAnswer::Ok : PromptAnswer::Cancel;
}

int QtPrompts::RunDialog(QDialog& dialog)
{
    if (m_ending || m_unseen) return QDialog::Rejected;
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

bool QtPrompts::OpenDocument(const QUrl& url) { return QDesktopServices::openUrl(url); }

QString ApplicationName() { return QCoreApplication::applicationName(); }

}  // namespace mirelan
