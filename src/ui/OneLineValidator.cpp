#include "ui/OneLineValidator.h"

#include <QLineEdit>
#include <QToolTip>

#include <algorithm>

#include "platform/CodePageFit.h"
#include "storage/TaskRecord.h"

namespace mirelan {

namespace {

// The row's rules in order: one line first, then the code page.
std::u16string FitRow(std::u16string_view text, std::vector<char32_t>* refused)
{
    Cp932Fit fit = FitToCp932(OneLineField(text));
    if (refused) *refused = std::move(fit.refused);
    return std::move(fit.text);
}

}  // namespace

QValidator::State OneLineValidator::validate(QString& input, int& pos) const
{
    const std::u16string text = input.toStdU16String();
    std::vector<char32_t> refused;
    const std::u16string fitted = FitRow(text, &refused);
    if (fitted != text) {
        // The caret keeps its place in the text: the part before it changes
        // exactly as that part alone would.
        const auto before = std::u16string_view(text).substr(0, static_cast<size_t>(std::clamp<int>(pos, 0, static_cast<int>(text.size()))));
        pos = static_cast<int>(FitRow(before, nullptr).size());
        input = QString::fromStdU16String(fitted);
    }
    if (!refused.empty() && m_refused) {
        QString list;
        for (char32_t c : refused) {
            const QString one = QString::fromUcs4(&c, 1);
            if (!list.contains(one)) list += one;
        }
        m_refused(list);
    }
    return Acceptable;
}

QString RefusedCharactersNote(const QString& refused)
{
    QString codes;
    for (char32_t c : refused.toUcs4()) {
        if (!codes.isEmpty()) codes += QLatin1Char(' ');
        codes += QStringLiteral("U+") + QString::number(static_cast<uint>(c), 16).toUpper().rightJustified(4, QLatin1Char('0'));
    }
    return QStringLiteral("「%1」（%2）はタスクファイルの文字コード（Shift_JIS）にない文字のため、入力できません。")
        .arg(refused, codes);
}

void InstallRowEditRules(QLineEdit* edit, int maxChars)
{
    // A row takes no more than its record keeps; the edit stops there, as any
    // edit with a maximum length does, instead of the save cutting it later.
    edit->setMaxLength(maxChars);
    auto* validator = new OneLineValidator(edit);
    validator->SetRefusedHandler([edit](const QString& refused) {
        const QString note = RefusedCharactersNote(refused);
        edit->setToolTip(note);
        QToolTip::showText(edit->mapToGlobal(QPoint(0, edit->height())), note, edit);
    });
    edit->setValidator(validator);
}

}  // namespace mirelan
