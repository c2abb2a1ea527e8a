#pragma once

#include <QDialog>
#include <QUrl>

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/qt/Prompts.h"

namespace mirelan::test {

// Answers boxes from a script (OK when the script runs out) and records what
// was asked; modal dialogs are recorded by object name and not run, unless
// onDialog is set: it then plays the user's part and gives the result.
// Documents handed to the desktop are recorded and opened or not as
// documentOpens says.
class FakePrompts final : public Prompts {
public:
    std::deque<PromptAnswer> answers;
    std::vector<MessageRequest> asked;
    std::vector<QString> dialogs;
    std::function<int(QDialog&)> onDialog;
    std::vector<QUrl> documents;
    bool documentOpens = true;

    // Called as each box is asked, to look at the screen under it.
    std::function<void(const MessageRequest&)> onMessage;

    PromptAnswer Message(QWidget*, const MessageRequest& request) override
    {
        asked.push_back(request);
        if (onMessage) onMessage(request);
        if (answers.empty()) return PromptAnswer::Ok;
        PromptAnswer a = answers.front();
        answers.pop_front();
        return a;
    }

    int RunDialog(QDialog& dialog) override
    {
        dialogs.push_back(dialog.objectName());
        if (onDialog) return onDialog(dialog);
        return QDialog::Accepted;
    }

    bool OpenDocument(const QUrl& url) override
    {
        documents.push_back(url);
        return documentOpens;
    }
};

}  // namespace mirelan::test
