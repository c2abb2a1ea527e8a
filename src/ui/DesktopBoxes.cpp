/*
 * Builds two message requests, one for old day files kept because of open tasks and one for help
 * that did not open. Showing them is left to the caller.
 */
#include "ui/DesktopBoxes.h"

namespace mirelan {

MessageRequest KeptOpenDaysBox(int days)
{
    return {QStringLiteral("保存期間を過ぎた日のうち、未完了のタスクがある%1日分のファイルは削除せずに残しました。\n"
                           "完了にするか別の日へ移すと、次回の起動時に削除されます。\n"
                           "一覧は端末で mirelan list --all-open と入力すると表示されます。")
                .arg(days),
            QStringLiteral("Mirelan"), PromptButtons::Ok, PromptIcon::Information};
}

MessageRequest HelpNotOpenedBox(const QString& page)
{
    // An empty path leaves nothing to point the user to, so the text asks for a reinstall.
    if (page.isEmpty())
        return {QStringLiteral("ヘルプのページが見つかりません。インストールをやり直してください。"), QStringLiteral("Mirelan"),
                PromptButtons::Ok, PromptIcon::Exclamation};
    return {QStringLiteral("ヘルプを開けませんでした（このページを開くブラウザーなどが見つかりません）。\n"
                           "ヘルプのページはここにあります:\n") +
                page,
            QStringLiteral("Mirelan"), PromptButtons::Ok, PromptIcon::Exclamation};
}

}  // namespace mirelan
