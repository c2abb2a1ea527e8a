#pragma once

#include <QDialog>

#include <array>

#include "storage/Themes.h"

class QLineEdit;

namespace mirelan {

class DataRoot;
class Prompts;

// "テーマの一覧": five standing themes on a blue ground. Only its two buttons
// close it; Enter and Esc do nothing, so a stray key never loses what is typed.
class CThemeDlg : public QDialog {
    Q_OBJECT

public:
    static constexpr int kFirstThemeId = 1114;  // 1114 .. 1118, top to bottom
    static constexpr int kOkId = 1119;
    static constexpr int kCancelId = 1120;

    CThemeDlg(const DataRoot& root, Prompts& prompts, QWidget* parent = nullptr);

    // Fills the fields from the theme file; the constructor runs it.
    void OnInitDialog();
    // Writes the file and closes; when the file cannot be written the user is
    // told why and the dialog stays open with the text as typed.
    void OnThemeOK();
    void OnThemeCancel();

    QLineEdit* ThemeEdit(int i) const { return m_themeEdit[static_cast<size_t>(i)]; }
    // Opened at its own place (an empty theme file) rather than centred.
    bool AtTemplatePosition() const { return !m_centre; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    TextFiles m_files;
    Prompts& m_prompts;
    std::array<QLineEdit*, kThemeCount> m_themeEdit {};
    bool m_centre = false;
};

}  // namespace mirelan
