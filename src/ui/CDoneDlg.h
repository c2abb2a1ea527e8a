#pragma once

#include <QDialog>
#include <QIcon>

namespace mirelan {

// The congratulation when no open task is left: a white box with black text,
// the program icon at its top left and one OK button.
class CDoneDlg : public QDialog {
    Q_OBJECT

public:
    static constexpr const char16_t* kMessage = u"おめでとう！\n今日のタスクは全部できました。";

    explicit CDoneDlg(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QIcon m_icon;
};

}  // namespace mirelan
