#pragma once

#include <QString>

class QDialog;
class QUrl;
class QWidget;

namespace mirelan {

enum class PromptButtons { Ok, OkCancel };
enum class PromptIcon { None, Information, Exclamation, Error };
enum class PromptAnswer { Ok, Cancel };

struct MessageRequest {
    QString text;
    QString caption;
    PromptButtons buttons = PromptButtons::Ok;
    PromptIcon icon = PromptIcon::None;
};

// Every message box and every modal secondary dialog goes through here, so
// the window can be driven in tests with scripted answers.
class Prompts {
public:
    virtual ~Prompts() = default;
    virtual PromptAnswer Message(QWidget* parent, const MessageRequest& request) = 0;
    // Runs the dialog modally; returns its result code.
    virtual int RunDialog(QDialog& dialog) = 0;
    // Hands a document to the desktop's default handler; false when none
    // took it.
    virtual bool OpenDocument(const QUrl& url) = 0;
};

// The real boxes: OK is the default, so Enter answers OK and Esc Cancel.
class QtPrompts final : public Prompts {
public:
    PromptAnswer Message(QWidget* parent, const MessageRequest& request) override;
    int RunDialog(QDialog& dialog) override;
    bool OpenDocument(const QUrl& url) override;
};

// The caption of a box that names none of its own: the program file's name.
QString ApplicationName();

}  // namespace mirelan
