/*
 * Builds the wording, buttons and icon of each message box as a plain MessageRequest value;
 * nothing is shown here, so the caller must pass the result on and act on the answer.
 */
#include "ui/FileBoxes.h"

#include "storage/Retention.h"

namespace mirelan {

QString DayOfDayFile(const std::string& bareName)
{
    const std::optional<std::string> date = DayFileDate(bareName);
    if (!date) return {};
    // Going through toInt drops the leading zero of month and day: 20260105 becomes 2026年1月5日.
    return QStringLiteral("%1年%2月%3日")
        .arg(QString::fromStdString(date->substr(0, 4)))
        .arg(QString::fromStdString(date->substr(4, 2)).toInt())
        .arg(QString::fromStdString(date->substr(6, 2)).toInt());
}

MessageRequest SaveFailedBox(const std::string& description)
{
    // fromStdString reads the bytes as UTF-8, so descriptions must come in that encoding.
    return {QString::fromStdString(description), ApplicationName(), PromptButtons::Ok, PromptIcon::None};
}

MessageRequest UnreadableOnLoadBox(const std::string& description)
{
    return {QStringLiteral("このファイルを読み込めませんでした。\n") + QString::fromStdString(description) +
                QStringLiteral("\n中身を守るため、このファイルには保存しません。"),
            ApplicationName(), PromptButtons::Ok, PromptIcon::None};
}

// Returns text rather than a box, so that it can serve as the description given to SaveFailedBox.
std::string UnreadableOnSaveDescription(const std::string& description)
{
    return description + "\n読み込めなかったファイルなので保存しません。ファイルはそのまま残ります。";
}

MessageRequest LockFailedBox(const std::string& description)
{
    return {QStringLiteral("ロックファイルを開けないため、終了します。\n") + QString::fromStdString(description),
            ApplicationName(), PromptButtons::Ok, PromptIcon::None};
}

MessageRequest HiddenTasksBox(int hidden)
{
    // The number is the excess, not the total: for 34 tasks, `hidden` is 4.
    return {QStringLiteral("このリストには３０件を超えるタスクがあります。\n"
                           "３１件目からの%1件は表示されませんが、ファイルにそのまま残ります。")
                .arg(hidden),
            ApplicationName(), PromptButtons::Ok, PromptIcon::None};
}

MessageRequest EndWithoutSavingQuestion()
{
    // The only box here with a Cancel button, so its answer must be checked.
    return {QStringLiteral("保存できませんでした。\n保存せずに終了しますか？"), QStringLiteral("Mirelan"),
            PromptButtons::OkCancel, PromptIcon::Exclamation};
}

}  // namespace mirelan
