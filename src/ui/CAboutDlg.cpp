/*
 * Builds a small box from a version label and an OK button, placed in dialog units of the dialog's
 * font. The icon is not a widget: paintEvent draws it, with the border, beneath the child widgets.
 */
#include "ui/CAboutDlg.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>

#include "ui/DialogUnits.h"
#include "ui/Resources.h"
#include "ui/WindowColors.h"

namespace mirelan {

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), m_icon(ProgramIcon())
{
    setObjectName(QStringLiteral("CAboutDlg"));
    setFont(DialogFont());
    // Made after setFont, so that the units are measured in the font just set.
    const DialogUnits du(font());

    auto* text = new QLabel(VersionText(), this);
    text->setObjectName(QStringLiteral("version"));
    PlaceText(text, du.ToPixels(40, 15, 124, 7));

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("ok"));
    ok->setDefault(true);
    ok->setGeometry(du.ToPixels(40, 95, 50, 15));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    ok->setFocus(Qt::OtherFocusReason);
    FitDialog(this, du, 187, 117);
}

// The two literals join at compile time, so MIRELAN_VERSION has to be a string literal.
QString CAboutDlg::VersionText() { return QStringLiteral("Mirelan " MIRELAN_VERSION); }

void CAboutDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    CentreOverOwner(this);
}

void CAboutDlg::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // A thin border, as the box has no caption bar.
    painter.setPen(ToQColor(kBlack));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    painter.drawPixmap(10, 10, m_icon.pixmap(32, 32));
}

}  // namespace mirelan
