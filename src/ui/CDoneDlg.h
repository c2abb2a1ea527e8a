#pragma once

#include <QDialog>
#include <QIcon>

#include <optional>

#include "values/Date.h"

namespace mirelan {

// The congratulation when no open task is left: a white box with black text,
// the program icon at its top left and one OK button.
class CDoneDlg : public QDialog {
    Q_OBJECT

public:
    static constexpr const char16_t* kMessage = u"おめでとう！\n今日のタスクは全部できました。";

    // `day` names the finished list when it is not today's.
    explicit CDoneDlg(QWidget* parent = nullptr, std::optional<Date> day = std::nullopt);

    static QString MessageFor(std::optional<Date> day);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QIcon m_icon;
};

}  // namespace mirelan
