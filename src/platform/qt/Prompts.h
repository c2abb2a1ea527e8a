#pragma once

#include <QString>

#include <vector>

class QDialog;
class QUrl;
class QWidget;

namespace mirelan {

// YesNo: "はい" answers Ok, "いいえ" (and Esc) Cancel; a box nobody can
// answer is answered Cancel, which must be the choice that loses nothing.
enum class PromptButtons { Ok, OkCancel, YesNo };
enum class PromptIcon { None, Information, Exclamation, Error, Question };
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

    // The session is ending and nobody will answer again: every box and
    // dialog open now ends as its Cancel would (OK where it has none), and
    // every later one is answered that way at once, without being shown.
    virtual void EndSession() {}
    // Boxes and dialogs open now. While any is, the command that opened it
    // has not finished.
    virtual int OpenCount() const { return 0; }
    // For a run nobody can see (a screenshot): every box is answered at once
    // with its default button (a YesNo box with "いいえ") and its text goes
    // to standard error; a dialog
    // ends as Cancel.
    virtual void AnswerUnseen() {}
    // Boxes answered that way so far.
    virtual int UnseenCount() const { return 0; }
};

// The real boxes: OK is the default, so Enter answers OK and Esc Cancel.
class QtPrompts final : public Prompts {
public:
    PromptAnswer Message(QWidget* parent, const MessageRequest& request) override;
    int RunDialog(QDialog& dialog) override;
    bool OpenDocument(const QUrl& url) override;
    void EndSession() override;
    int OpenCount() const override { return static_cast<int>(m_open.size()); }
    void AnswerUnseen() override { m_unseen = true; }
    int UnseenCount() const override { return m_unseenBoxes; }

private:
    std::vector<QDialog*> m_open;  // innermost last
    bool m_ending = false;
    bool m_unseen = false;
    int m_unseenBoxes = 0;
};

// The caption of a box that names none of its own: the program file's name.
QString ApplicationName();

}  // namespace mirelan
