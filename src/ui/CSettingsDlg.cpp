#include "ui/CSettingsDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>

#include "desktop/Autostart.h"
#include "desktop/ReminderPlan.h"
#include "desktop/ReminderSettings.h"
#include "platform/Clock.h"
#include "platform/qt/Prompts.h"
#include "storage/Retention.h"
#include "ui/DesktopSettings.h"
#include "ui/DialogUnits.h"

namespace mirelan {

namespace {

// The template gives the controls only; the dialog is as large as they need.
constexpr int kWidthUnits = 164;
constexpr int kHeightUnits = 180;

// The data folder as a path the user can find in a file manager.
QString ShownFolder(const DataRoot& root)
{
    QString folder = QString::fromStdString(root.Dir());
    while (folder.size() > 1 && folder.endsWith(QLatin1Char('/'))) folder.chop(1);
    folder += QStringLiteral("/TODO");
    if (folder.size() <= CSettingsDlg::kShownFolderChars) return folder;
    const int keep = CSettingsDlg::kShownFolderChars - 1;
    return folder.left(keep / 2) + QStringLiteral("…") + folder.right(keep - keep / 2);
}

QString SizeName(int percent) { return QStringLiteral("%1 %").arg(percent); }

}  // namespace

CSettingsDlg::CSettingsDlg(const DataRoot& root, const Clock& clock, Prompts& prompts, QWidget* parent,
                           std::function<void(QWidget*)> openSync)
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
    ok->setGeometry(du.ToPixels(25, 159, 50, 14));
    connect(ok, &QPushButton::clicked, this, &CSettingsDlg::OnOK);

    auto* cancel = new QPushButton(QStringLiteral("キャンセル"), this);
    cancel->setObjectName(QStringLiteral("cancel"));
    cancel->setAutoDefault(false);
    cancel->setGeometry(du.ToPixels(80, 160, 50, 14));
    connect(cancel, &QPushButton::clicked, this, &CSettingsDlg::OnCancel);

    auto* label = new QLabel(QStringLiteral("保存日数"), this);
    PlaceText(label, du.ToPixels(20, 67, 30, 10));

    m_periodList = new QComboBox(this);
    m_periodList->setObjectName(QStringLiteral("periods"));
    m_periodList->setEditable(false);
    // The template's height is that of the list when it drops down; closed,
    // the box is one line high.
    const QRect listRect = du.ToPixels(57, 66, 97, 73);
    m_periodList->setGeometry(listRect.x(), listRect.y(), listRect.width(), m_periodList->sizeHint().height());

    // The real folder, and when and what the sweep deletes: an old day that
    // still holds an open task is never deleted.
    const QString folder = QString::fromStdString(root.Dir()) + QStringLiteral("/TODO");
    m_explanation = new QLabel(QStringLiteral("過去のタスクデータの保存期間を指定してください。\n"
                                              "期間を過ぎたファイルは次回の起動時に削除します。\n"
                                              "ただし、未完了のタスクがある日のファイルは残します。\n"
                                              "保存場所: %1")
                                   .arg(ShownFolder(root)),
                               this);
    m_explanation->setObjectName(QStringLiteral("explanation"));
    m_explanation->setToolTip(folder);
    m_explanation->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // The same margin as the controls below, not against the frame.
    PlaceText(m_explanation, du.ToPixels(8, 5, 150, 33));

    auto* sizeLabel = new QLabel(QStringLiteral("表示の大きさ"), this);
    PlaceText(sizeLabel, du.ToPixels(8, 84, 46, 10));
    m_sizeList = new QComboBox(this);
    m_sizeList->setObjectName(QStringLiteral("sizes"));
    const int stored = DesktopSettings().ScalePercent();
    for (int percent : kScalePercents) {
        m_sizeList->addItem(SizeName(percent), percent);
        if (percent == stored) m_sizeList->setCurrentIndex(m_sizeList->count() - 1);
    }
    const QRect sizeRect = du.ToPixels(57, 83, 40, 40);
    m_sizeList->setGeometry(sizeRect.x(), sizeRect.y(), sizeRect.width(), m_sizeList->sizeHint().height());
    auto* sizeNote = new QLabel(QStringLiteral("次回の起動から"), this);
    PlaceText(sizeNote, du.ToPixels(100, 84, 56, 10));

    // Under the size, as it is a matter of the look too, and from the next
    // start like it.
    m_clearColors = new QCheckBox(QStringLiteral("見やすい配色"), this);
    m_clearColors->setObjectName(QStringLiteral("clearColors"));
    m_clearColors->setChecked(DesktopSettings().Colors() == ColorScheme::Clear);
    m_clearColors->setGeometry(du.ToPixels(8, 98, openSync ? 88 : 120, 12));

    // The sync's account is this computer's too, kept beside the terminal's.
    if (openSync) {
        m_syncSetup = new QPushButton(QStringLiteral("同期の設定…"), this);
        m_syncSetup->setObjectName(QStringLiteral("syncSetup"));
        m_syncSetup->setAutoDefault(false);
        m_syncSetup->setGeometry(du.ToPixels(100, 96, 56, 14));
        connect(m_syncSetup, &QPushButton::clicked, this, [this, openSync] { openSync(this); });
    }

    // This computer's, kept beside the desktop's settings and not in the
    // data folder; they take effect as soon as they are saved.
    const desktop::ReminderSettings reminders = desktop::ReadReminderSettings();
    m_reminders = new QCheckBox(QStringLiteral("リマインダー"), this);
    m_reminders->setObjectName(QStringLiteral("reminders"));
    m_reminders->setChecked(reminders.on);
    m_reminders->setGeometry(du.ToPixels(8, 113, 60, 12));
    m_reminderLead = new QComboBox(this);
    m_reminderLead->setObjectName(QStringLiteral("reminderLead"));
    for (int lead : desktop::kReminderLeads) {
        m_reminderLead->addItem(lead == 0 ? QStringLiteral("時刻ちょうど") : QStringLiteral("%1分前").arg(lead), lead);
        if (lead == reminders.leadMinutes) m_reminderLead->setCurrentIndex(m_reminderLead->count() - 1);
    }
    const QRect leadRect = du.ToPixels(72, 112, 60, 40);
    m_reminderLead->setGeometry(leadRect.x(), leadRect.y(), leadRect.width(), m_reminderLead->sizeHint().height());

    // This computer's too: the entry in the user's autostart folder is the
    // setting, so the desktop's own list of start-up programs agrees with it.
    m_startAtLogin = new QCheckBox(QStringLiteral("ログイン時に起動"), this);
    m_startAtLogin->setObjectName(QStringLiteral("startAtLogin"));
    m_startAtLogin->setToolTip(QStringLiteral("ログインするとトレイにアイコンを置き、リマインダーを出します"));
    m_startAtLogin->setChecked(desktop::AutostartInstalled());
    m_startAtLogin->setGeometry(du.ToPixels(8, 127, 120, 12));
    m_rootDir = QFileInfo(QString::fromStdString(root.Dir())).absoluteFilePath().toStdString();
    // When the background shows today's notice; the window's start shows it
    // whatever is set here.
    auto* dailyLabel = new QLabel(QStringLiteral("今日のタスクの通知"), this);
    PlaceText(dailyLabel, du.ToPixels(8, 142, 64, 10));
    m_dailyTime = new QComboBox(this);
    m_dailyTime->setObjectName(QStringLiteral("dailyTime"));
    m_dailyTime->setToolTip(QStringLiteral("バックグラウンドで動いているときに今日のタスクを知らせる時刻"));
    auto addTime = [this](int at) {
        m_dailyTime->addItem(at < 0 ? QStringLiteral("起動時") : QStringLiteral("%1:%2").arg(at / 60).arg(at % 60, 2, 10, QLatin1Char('0')),
                             at);
    };
    for (int at : desktop::kDailyTimes) addTime(at);
    // A time set by hand in the file is kept as one of the choices.
    if (m_dailyTime->findData(reminders.dailyAt) < 0) addTime(reminders.dailyAt);
    m_dailyTime->setCurrentIndex(m_dailyTime->findData(reminders.dailyAt));
    const QRect dailyRect = du.ToPixels(72, 141, 60, 40);
    m_dailyTime->setGeometry(dailyRect.x(), dailyRect.y(), dailyRect.width(), m_dailyTime->sizeHint().height());

    m_infoText = new QLabel(QStringLiteral("Static"), this);
    m_infoText->setObjectName(QStringLiteral("info"));
    OnInitDialog();
    PlaceText(m_infoText, du.ToPixels(8, 41, 150, 19));
    FitDialog(this, du, kWidthUnits, kHeightUnits);
}

void CSettingsDlg::OnInitDialog()
{
    DoDataExchange();
    const DayFileCounts counts = CountDayFiles(m_files.Root(), m_clock.Today());
    m_infoText->setText(QStringLiteral("現在、%1個のファイルがあります。\n今日以前のファイルは、%2個あります。")
                            .arg(counts.total)
                            .arg(counts.upToToday));
}

void CSettingsDlg::DoDataExchange()
{
    // An editor's line end after the name still names that period.
    const QString setting = QString::fromStdU16String(std::u16string(WithoutLineEnds(ReadRetentionSetting(m_files))));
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
    // The size goes to the desktop's own file, never into the settings file.
    DesktopSettings().SetScalePercent(m_sizeList->currentData().toInt());
    DesktopSettings().SetColors(m_clearColors->isChecked() ? ColorScheme::Clear : ColorScheme::Standard);
    desktop::ReminderSettings reminders = desktop::ReadReminderSettings();
    if (reminders.on != m_reminders->isChecked() || reminders.leadMinutes != m_reminderLead->currentData().toInt() ||
        reminders.dailyAt != m_dailyTime->currentData().toInt()) {
        reminders.on = m_reminders->isChecked();
        reminders.leadMinutes = m_reminderLead->currentData().toInt();
        reminders.dailyAt = m_dailyTime->currentData().toInt();
        std::string error;
        if (!desktop::WriteReminderSettings(reminders, &error)) {
            m_prompts.Message(this, {QStringLiteral("リマインダーの設定を保存できませんでした。\n") + QString::fromStdString(error),
                                     QStringLiteral("Mirelan"), PromptButtons::Ok, PromptIcon::Exclamation});
        }
    }
    if (m_startAtLogin->isChecked() != desktop::AutostartInstalled()) {
        std::string error;
        const bool done = m_startAtLogin->isChecked()
                              ? desktop::InstallAutostart(desktop::RunningProgram(), m_rootDir, &error)
                              : desktop::RemoveAutostart(&error);
        if (!done) {
            m_prompts.Message(this, {QStringLiteral("「ログイン時に起動」を変更できませんでした。\n") + QString::fromStdString(error),
                                     QStringLiteral("Mirelan"), PromptButtons::Ok, PromptIcon::Exclamation});
        }
    }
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
