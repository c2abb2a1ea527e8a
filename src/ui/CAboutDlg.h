#pragma once

#include <QDialog>
#include <QIcon>

namespace mirelan {

// "Ver.": the program icon, the name and the version, and OK.
class CAboutDlg : public QDialog {
    Q_OBJECT

public:
    explicit CAboutDlg(QWidget* parent = nullptr);

    // "Mirelan <version>", the same version --version prints.
    static QString VersionText();

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QIcon m_icon;
};

}  // namespace mirelan
