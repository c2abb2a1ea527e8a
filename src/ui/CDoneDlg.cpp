/*
 * Shows a message label and an OK button on a white ground, the wording settled in the constructor
 * by the optional day. The palette supplies the white; paintEvent adds only the border and the
 * icon.
 */
#include "ui/CDoneDlg.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>

#include "ui/DialogUnits.h"
#include "ui/Resources.h"
#include "ui/WindowColors.h"

namespace mirelan {

QString CDoneDlg::MessageFor(std::optional<Date> day)
{
    if (!day) return QString::fromUtf16(kMessage);
    // Neither number is padded: month 3 and day 5 read 3月5日.
    return QStringLiteral("おめでとう！\n%1月%2日のタスクは全部できました。").arg(day->month).arg(day->day);
}

CDoneDlg::CDoneDlg(QWidget* parent, std::optional<Date> day)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), m_icon(ProgramIcon())
{
    setObjectName(QStringLiteral("CDoneDlg"));
    setFont(DialogFont());
    const DialogUnits du(font());
    QPalette white;
    // Both groups are set so that the box keeps its colours when another window becomes active.
    for (auto group : {QPalette::Active, QPalette::Inactive}) {
        white.setColor(group, QPalette::Window, ToQColor(kWhite));
        white.setColor(group, QPalette::WindowText, ToQColor(kBlack));
    }
    setPalette(white);
    setAutoFillBackground(true);

    auto* text = new QLabel(MessageFor(day), this);
    text->setObjectName(QStringLiteral("message"));
    text->setAlignment(Qt::AlignCenter);
    PlaceText(text, du.ToPixels(29, 15, 105, 23));

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("ok"));
    ok->setDefault(true);
    ok->setGeometry(du.ToPixels(44, 44, 50, 14));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    FitDialog(this, du, 134, 64);
}

void CDoneDlg::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // A thin border, as the box has no caption bar.
    painter.setPen(ToQColor(kBlack));
    // With a one-pixel pen drawRect covers one pixel more than the given size, so a box 200 wide
    // passes 199.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    painter.drawPixmap(10, 10, m_icon.pixmap(32, 32));
}

}  // namespace mirelan
