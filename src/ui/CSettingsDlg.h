#pragma once

#include <QDialog>

#include <functional>
#include <string>

#include "storage/TextFiles.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

namespace mirelan {

class Clock;
class DataRoot;
class Prompts;

// "設定": how long past day files are kept, with how many day files there are,
// how large the window is drawn and in which colours (from the next start), and
// this computer's reminders (at once).
class CSettingsDlg : public QDialog {
    Q_OBJECT

public:
    static constexpr int kPeriodListId = 1102;
    static constexpr int kInfoTextId = 1103;
    // The folder as the explanation shows it: long ones lose their middle.
    static constexpr int kShownFolderChars = 56;

    // `openSync`, when given, is what its "同期の設定…" button opens.
    CSettingsDlg(const DataRoot& root, const Clock& clock, Prompts& prompts, QWidget* parent = nullptr,
                 std::function<void(QWidget*)> openSync = {});

    // Fills the list from the settings file and the info text from the day
    // files; the constructor runs it.
    void OnInitDialog();
    // The list shows the stored setting: the first period that begins with it.
    void DoDataExchange();
    void OnOK();
    void OnCancel();

    QComboBox* PeriodList() const { return m_periodList; }
    QLabel* InfoText() const { return m_infoText; }
    QLabel* Explanation() const { return m_explanation; }
    QComboBox* SizeList() const { return m_sizeList; }
    QCheckBox* ClearColors() const { return m_clearColors; }
    QCheckBox* Reminders() const { return m_reminders; }
    QComboBox* ReminderLead() const { return m_reminderLead; }
    QCheckBox* StartAtLogin() const { return m_startAtLogin; }
    QComboBox* DailyTime() const { return m_dailyTime; }
    QPushButton* SyncSetup() const { return m_syncSetup; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    TextFiles m_files;
    const Clock& m_clock;
    Prompts& m_prompts;
    QComboBox* m_periodList = nullptr;
    QLabel* m_infoText = nullptr;
    QLabel* m_explanation = nullptr;
    QComboBox* m_sizeList = nullptr;
    QCheckBox* m_clearColors = nullptr;
    QCheckBox* m_reminders = nullptr;
    QComboBox* m_reminderLead = nullptr;
    QCheckBox* m_startAtLogin = nullptr;
    QComboBox* m_dailyTime = nullptr;
    std::string m_rootDir;
    QPushButton* m_syncSetup = nullptr;
};

}  // namespace mirelan
