#pragma once

#include <QDialog>

#include <functional>
#include <string>

#include "ui/WindowExchange.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace mirelan {

class DataRoot;
class Prompts;

// "同期の設定" from "設定": the server's address, the user and the password;
// the task lists found at a calendar home to choose from; the connection
// tried before the account is kept, in the same files as the terminal's
// set-up; and the account forgotten. The server is asked on a thread of its
// own: the dialog never waits for the network, and may be closed meanwhile.
class CSyncDlg : public QDialog {
    Q_OBJECT

public:
    CSyncDlg(const DataRoot& root, WindowExchange& exchange, Prompts& prompts, QWidget* parent = nullptr);
    ~CSyncDlg() override;

    QLineEdit* Address() const { return m_address; }
    QLineEdit* User() const { return m_user; }
    QLineEdit* Password() const { return m_password; }
    QComboBox* Lists() const { return m_lists; }
    QPushButton* FindButton() const { return m_find; }
    QPushButton* SaveButton() const { return m_save; }
    QPushButton* ForgetButton() const { return m_forget; }
    QLabel* State() const { return m_state; }
    // While the server is being asked.
    bool Busy() const { return m_busy; }

    // Once it is closed: whether the account was kept or removed, and the
    // password given with a kept one (for this session's syncs).
    bool Changed() const { return m_changed; }
    const std::string& GivenPassword() const { return m_given; }

private:
    void OnFind();
    void OnSave();
    void OnForget();
    // The form's address asked on a worker; `then` on this thread with the
    // answer, unless the dialog has gone by then.
    void Ask(const WindowAccountForm& form, std::function<void(const WindowAccountCheck&)> then);
    // `work` on a thread of its own, then `then` here, unless the dialog has
    // gone by then.
    void OffThread(std::function<void()> work, std::function<void()> then);
    void SetBusy(bool busy);
    void ShowLists(const WindowAccountCheck& check);
    void Say(const QString& text);
    WindowAccountForm Form(const std::string& url) const;

    const DataRoot& m_root;
    WindowExchange& m_exchange;
    Prompts& m_prompts;
    QLineEdit* m_address = nullptr;
    QLineEdit* m_user = nullptr;
    QLineEdit* m_password = nullptr;
    QComboBox* m_lists = nullptr;
    QPushButton* m_find = nullptr;
    QPushButton* m_save = nullptr;
    QPushButton* m_forget = nullptr;
    QLabel* m_state = nullptr;
    bool m_busy = false;
    bool m_changed = false;
    std::string m_given;
};

}  // namespace mirelan
