#pragma once

#include <QDialog>

#include <deque>
#include <string>
#include <vector>

#include "platform/qt/Prompts.h"

namespace mirelan::test {

// Answers boxes from a script (OK when the script runs out) and records what
// was asked; modal dialogs are recorded by object name and not run.
class FakePrompts final : public Prompts {
public:
    std::deque<PromptAnswer> answers;
    std::vector<MessageRequest> asked;
    std::vector<QString> dialogs;

    PromptAnswer Message(QWidget*, const MessageRequest& request) override
    {
        asked.push_back(request);
        if (answers.empty()) return PromptAnswer::Ok;
        PromptAnswer a = answers.front();
        answers.pop_front();
        return a;
    }

    int RunDialog(QDialog& dialog) override
    {
        dialogs.push_back(dialog.objectName());
        return QDialog::Accepted;
    }
};

}  // namespace mirelan::test
