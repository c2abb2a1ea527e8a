#include "ui/OneLineValidator.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>

#include <algorithm>

#include "platform/CodePageFit.h"
#include "values/TaskRecord.h"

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
    return QStringLiteral("「%1」（%2）はCP932（タスクファイルの文字コード）にない文字のため、入力できません。")
        .arg(refused, codes);
}

QString RefusedCharactersShortNote(const QString& refused)
{
    return QStringLiteral("「%1」はCP932にない文字のため入力できません").arg(refused);
}

namespace {

// The note under a row: a label of the window, as wide as the row's edit and
// wrapped to it, so that it covers the row below it and nothing beside it.
// It goes with the next edit of the text, the next composition, or after a
// few seconds, whichever comes first.
class RefusedNote final : public QLabel {
public:
    static constexpr int kShownMs = 6000;

    explicit RefusedNote(QWidget* window) : QLabel(window)
    {
        setObjectName(QStringLiteral("refusedNote"));
        setWordWrap(true);
        setFrameShape(QFrame::Box);
        setMargin(2);
        setAutoFillBackground(true);
        QPalette look = palette();
        look.setColor(QPalette::Window, QColor(255, 255, 225));
        look.setColor(QPalette::WindowText, Qt::black);
        setPalette(look);
        m_timer.setSingleShot(true);
        m_timer.setInterval(kShownMs);
        QObject::connect(&m_timer, &QTimer::timeout, this, &QWidget::hide);
        hide();
    }

    static RefusedNote* Of(QWidget* edit)
    {
        QWidget* window = edit->window();
        auto* note = window->findChild<RefusedNote*>(QStringLiteral("refusedNote"), Qt::FindDirectChildrenOnly);
        return note ? note : new RefusedNote(window);
    }

    void ShowUnder(QWidget* edit, const QString& text)
    {
        setText(text);
        const int width = edit->width();
        const int height = heightForWidth(width);
        QPoint at = edit->mapTo(parentWidget(), QPoint(0, edit->height()));
        // Above the edit where the window ends below it.
        if (at.y() + height > parentWidget()->height()) at.setY(at.y() - edit->height() - height);
        setGeometry(at.x(), at.y(), width, height);
        raise();
        show();
        m_timer.start();
    }

private:
    QTimer m_timer;
};

class NoteHider final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::InputMethod || event->type() == QEvent::FocusOut) {
            auto* edit = static_cast<QWidget*>(watched);
            if (auto* note = edit->window()->findChild<RefusedNote*>(QStringLiteral("refusedNote"), Qt::FindDirectChildrenOnly))
                note->hide();
        }
        return false;
    }
};

}  // namespace

void InstallRowEditRules(QLineEdit* edit, int maxChars)
{
    // A row takes no more than its record keeps; the edit stops there, as any
    // edit with a maximum length does, instead of the save cutting it later.
    edit->setMaxLength(maxChars);
    auto* validator = new OneLineValidator(edit);
    validator->SetRefusedHandler([edit](const QString& refused) {
        edit->setToolTip(RefusedCharactersNote(refused));
        // After the edit that refused them is through, which hides a note
        // left from before.
        QTimer::singleShot(0, edit, [edit, note = RefusedCharactersShortNote(refused)] {
            RefusedNote::Of(edit)->ShowUnder(edit, note);
        });
    });
    edit->setValidator(validator);
    edit->installEventFilter(new NoteHider(edit));
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit] {
        if (auto* note = edit->window()->findChild<RefusedNote*>(QStringLiteral("refusedNote"), Qt::FindDirectChildrenOnly))
            note->hide();
    });
}

}  // namespace mirelan
