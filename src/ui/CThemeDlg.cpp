/*
 * Edits the theme texts kept in the theme file. The constructor builds the controls and then loads
 * the file, so the fields are filled before the dialog is first shown, and what that load found
 * later decides where showEvent puts the window. Edits live only in the line edits until OK, which
 * writes them all in one go and ends the dialog only if the write succeeds. Cancel ends it without
 * touching the file.
 */
#include "ui/CThemeDlg.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>

#include <limits>

#include "platform/qt/Prompts.h"
#include "ui/DialogUnits.h"
#include "ui/WindowColors.h"

namespace mirelan {

namespace {

// The template gives the controls only; the dialog is as large as they need.
constexpr int kWidthUnits = 260;
// The buttons end at 88 + 15 = 103 units, which leaves a margin of 5 below them.
constexpr int kHeightUnits = 108;

}  // namespace

CThemeDlg::CThemeDlg(const DataRoot& root, Prompts& prompts, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint), m_files(root), m_prompts(prompts)
{
    setObjectName(QStringLiteral("CThemeDlg"));
    setWindowTitle(QStringLiteral("テーマの一覧"));
    setFont(DialogFont());
    // Measured from the dialog's font, so setFont has to come first; all the positions below scale
    // with it.
    const DialogUnits du(font());

    // The controls keep the usual colours on the blue ground, the heading too.
    auto* heading = new QLabel(QStringLiteral("重要なテーマを、忘れずに覚えておくことができます。"), this);
    heading->setAutoFillBackground(true);
    PlaceText(heading, du.ToPixels(5, 0, 250, 10));

    for (int i = 0; i < kThemeCount; ++i) {
        auto* edit = new QLineEdit(this);
        edit->setObjectName(QStringLiteral("theme%1").arg(i + 1));
        // Rows are 14 units apart and 12 high: the fifth (i = 4) runs from 73 to 85, just above
        // the buttons at 88.
        edit->setGeometry(du.ToPixels(20, 17 + 14 * i, 234, 12));
        // No length limit: a theme is as long as the user makes it.
        edit->setMaxLength(std::numeric_limits<int>::max());
        m_themeEdit[static_cast<size_t>(i)] = edit;
    }

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("ok"));
    // In a QDialog a push button is auto-default unless told otherwise, and while focused it would
    // take Enter before keyPressEvent here could swallow it.
    ok->setAutoDefault(false);
    ok->setGeometry(du.ToPixels(75, 88, 40, 15));
    connect(ok, &QPushButton::clicked, this, &CThemeDlg::OnThemeOK);

    auto* cancel = new QPushButton(QStringLiteral("キャンセル"), this);
    cancel->setObjectName(QStringLiteral("cancel"));
    cancel->setAutoDefault(false);
    cancel->setGeometry(du.ToPixels(121, 88, 40, 15));
    connect(cancel, &QPushButton::clicked, this, &CThemeDlg::OnThemeCancel);
    FitDialog(this, du, kWidthUnits, kHeightUnits);

    // Must stay last: it writes through m_themeEdit, which the loop above fills.
    OnInitDialog();
}

void CThemeDlg::OnInitDialog()
{
    for (QLineEdit* edit : m_themeEdit) edit->clear();
    const ThemeFileContent content = ReadThemeFile(m_files.Root());
    if (!content.overBound.empty()) {
        m_prompts.Message(this, {QStringLiteral("テーマファイルが大きすぎるため、先頭の部分だけを読みました。\n"
                                                "ＯＫで保存すると、ここに表示したテーマで置き換えます。\n") +
                                     QString::fromStdString(content.overBound),
                                 QStringLiteral("Mirelan"), PromptButtons::Ok, PromptIcon::Exclamation});
    }
    // Set before the early return, because showEvent needs it for an empty file too; the fields
    // then stay cleared.
    m_centre = content.hasText;
    if (!content.hasText) return;
    for (int i = 0; i < kThemeCount; ++i)
        m_themeEdit[static_cast<size_t>(i)]->setText(QString::fromStdU16String(content.themes[static_cast<size_t>(i)]));
}

void CThemeDlg::OnThemeOK()
{
    ThemeList themes;
    for (int i = 0; i < kThemeCount; ++i)
        themes[static_cast<size_t>(i)] = m_themeEdit[static_cast<size_t>(i)]->text().toStdU16String();
    std::string error;
    if (!WriteThemeFile(m_files, themes, &error)) {
        m_prompts.Message(this, {QStringLiteral("テーマを保存できませんでした。\n") + QString::fromStdString(error),
                                 QStringLiteral("Mirelan"), PromptButtons::Ok, PromptIcon::Exclamation});
        return;
    }
    done(QDialog::Accepted);
}

void CThemeDlg::OnThemeCancel() { done(QDialog::Rejected); }

void CThemeDlg::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(ToQColor(kBlack));
    painter.setBrush(ToQColor(kBlue));
    // A one-pixel outline reaches one pixel past the rectangle's size, so without the adjustment
    // its right and bottom edges would fall outside the window.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void CThemeDlg::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape: event->accept(); return;
    default: QDialog::keyPressEvent(event);
    }
}

void CThemeDlg::closeEvent(QCloseEvent* event)
{
    // Closing from the desktop is Esc: only the two buttons end the dialog.
    event->ignore();
}

void CThemeDlg::showEvent(QShowEvent* event)
{
    // QDialog may place the window itself here, so the moves below must follow it.
    QDialog::showEvent(event);
    if (m_centre) {
        CentreOverOwner(this);
    } else if (QWidget* owner = parentWidget()) {
        move(owner->window()->mapToGlobal(QPoint(0, 0)));
    }
}

}  // namespace mirelan
