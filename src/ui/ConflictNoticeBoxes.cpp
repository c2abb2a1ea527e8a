/*
 * Turns notices about sync conflict copies into message boxes and shows each one once per teller.
 * Tell goes through the notices in order, drops those whose key it has already recorded, and has
 * ConflictNoticeBox word the rest by kind, with the file named as the user knows it.
 */
#include "ui/ConflictNoticeBoxes.h"

#include "storage/TaskFile.h"
#include "ui/FileBoxes.h"

namespace mirelan {

namespace {

// "2026年12月14日", "Ｂ" (the undated list) or the file's own name.
QString DescribeFile(const std::string& programName)
{
    // Without a backslash rfind gives npos, and npos + 1 wraps to 0, so the whole name is kept.
    const std::string bare = programName.substr(programName.rfind('\\') + 1);
    if (const QString day = DayOfDayFile(bare); !day.isEmpty()) return day;
    if (programName == kSideBFileName) return QStringLiteral("Ｂ（実行日未定）");
    return QStringLiteral("「%1」").arg(QString::fromStdString(bare));
}

}  // namespace

MessageRequest ConflictNoticeBox(const ConflictNotice& notice)
{
    const QString file = DescribeFile(notice.file);
    const QString copy = QString::fromStdString(notice.copy);
    const QString detail = QString::fromStdString(notice.detail);
    QString text;
    switch (notice.kind) {
    case ConflictNotice::Kind::WaitingForRoom:
        text = QStringLiteral("%1の予定件数が３０あるため、同期の競合コピー「%2」の予定%3件を取り込めませんでした。\n"
                              "予定はコピーに残してあり、空きができると次の読み込みで取り込みます。")
                   .arg(file, copy)
                   .arg(notice.count);
        break;
    case ConflictNotice::Kind::Damaged:
        // The three-argument arg fills all places in one pass, so a "%1" inside a file name or the
        // detail stays plain text.
        text = QStringLiteral("同期の競合コピー「%1」（%2）の一部を読み込めませんでした。\n%3\n"
                              "読めた予定は取り込み、コピーはそのまま残します。")
                   .arg(copy, file, detail);
        break;
    case ConflictNotice::Kind::NotMerged:
        text = QStringLiteral("同期の競合コピー「%1」（%2）を取り込めませんでした。\n%3\nコピーはそのまま残ります。")
                   .arg(copy, file, detail);
        break;
    case ConflictNotice::Kind::CopyOfOtherFile:
        text = QStringLiteral("「%1」は%2の同期の競合コピーです。\n%2を使い、コピーはそのまま残します。"
                              "必要な内容はコピーから移してください。")
                   .arg(copy, file);
        break;
    }
    return {text, QStringLiteral("Mirelan"), PromptButtons::Ok, PromptIcon::Exclamation};
}

void ConflictNoticeTeller::Tell(Prompts& prompts, QWidget* parent, const std::vector<ConflictNotice>& notices)
{
    for (const ConflictNotice& notice : notices) {
        // Count and detail are not in the key: a copy still waiting with a different count stays
        // silent, while the same copy under another kind is told again.
        const std::string key = std::to_string(static_cast<int>(notice.kind)) + "\n" + notice.copy;
        if (!m_told.insert(key).second) continue;
        prompts.Message(parent, ConflictNoticeBox(notice));
    }
}

}  // namespace mirelan
