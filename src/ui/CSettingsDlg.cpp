#include "ui/CSettingsDlg.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>

#include "platform/Clock.h"
#include "platform/qt/Prompts.h"
#include "storage/Retention.h"
#include "ui/DialogUnits.h"

namespace mirelan {

namespace {

// The template gives the controls only; the dialog is as large as they need.
constexpr int kWidthUnits = 164;
constexpr int kHeightUnits = 92;

}  // namespace

CSettingsDlg::CSettingsDlg(const DataRoot& root, const Clock& clock, Prompts& prompts, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint | Qt::WindowCloseButtonHint),
      m_files(root),
      m_clock(clock),
      m_prompts(prompts)
{
    setObjectName(QStringLiteral("CSettingsDlg"));
    setWindowTitle(QStringLiteral("設定"));
    setFont(DialogFont());
    const DialogUnits du(font());

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("ok"));
    ok->setDefault(true);
    ok->setGeometry(du.ToPixels(25, 71, 50, 14));
    connect(ok, &QPushButton::clicked, this, &CSettingsDlg::OnOK);

    auto* cancel = new QPushButton(QStringLiteral("キャンセル"), this);
    cancel->setObjectName(QStringLiteral("cancel"));
    cancel->setAutoDefault(false);
    cancel->setGeometry(du.ToPixels(80, 72, 50, 14));
    connect(cancel, &QPushButton::clicked, this, &CSettingsDlg::OnCancel);

    auto* label = new QLabel(QStringLiteral("保存日数"), this);
    PlaceText(label, du.ToPixels(20, 57, 30, 10));

    m_periodList = new QComboBox(this);
    m_periodList->setObjectName(QStringLiteral("periods"));
    m_periodList->setEditable(false);
    // The template's height is that of the list when it drops down; closed,
    // the box is one line high.
    const QRect listRect = du.ToPixels(57, 56, 97, 73);
    m_periodList->setGeometry(listRect.x(), listRect.y(), listRect.width(), m_periodList->sizeHint().height());

    auto* explanation = new QLabel(QStringLiteral("過去のタスクデータの保存期間を指定してください。\n"
                                                  "標準では \\TODO\\ ディレクトリの下に無期限で保存します。"),
                                   this);
    PlaceText(explanation, du.ToPixels(1, 5, 158, 25));

    m_infoText = new QLabel(QStringLiteral("Static"), this);
    m_infoText->setObjectName(QStringLiteral("info"));
    OnInitDialog();
    PlaceText(m_infoText, du.ToPixels(2, 31, 159, 19));
    FitDialog(this, du, kWidthUnits, kHeightUnits);
}

void CSettingsDlg::OnInitDialog()
{
    DoDataExchange();
    const DayFileCounts counts = CountDayFiles(m_files.Root(), m_clock.Today());
    m_infoText->setText(QStringLiteral("現在、%1個のファイルがあります。\n今日以前のファイルは、%2個あります。")
                            .arg(counts.total)
                            .arg(counts.earlier));
}

void CSettingsDlg::DoDataExchange()
{
    const QString setting = QString::fromStdU16String(ReadRetentionSetting(m_files));
    m_periodList->clear();
    int selected = -1;
    for (int i = 0; i < kRetentionPeriodCount; ++i) {
        const QString name = QString::fromUtf16(kRetentionPeriodNames[static_cast<size_t>(i)].data(),
                                                static_cast<qsizetype>(kRetentionPeriodNames[static_cast<size_t>(i)].size()));
        m_periodList->addItem(name);
        if (selected < 0 && name.startsWith(setting, Qt::CaseInsensitive)) selected = i;
    }
    m_periodList->setCurrentIndex(selected);
}

void CSettingsDlg::OnOK()
{
    const int selected = m_periodList->currentIndex();
    // Nothing selected (the file held no period's name): the file stays as it is.
    if (selected >= 0) {
        std::string error;
        if (!WriteRetentionSetting(m_files, static_cast<RetentionPeriod>(selected), &error)) {
            m_prompts.Message(this, {QStringLiteral("設定を保存できませんでした。以前の設定のままです。\n") +
                                         QString::fromStdString(error),
                                     QStringLiteral("Mirelan"), PromptButtons::Ok, PromptIcon::Exclamation});
            QDialog::reject();
            return;
        }
    }
    DoDataExchange();
    QDialog::accept();
}

void CSettingsDlg::OnCancel() { QDialog::reject(); }

void CSettingsDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    CentreOverOwner(this);
}

}  // namespace mirelan
