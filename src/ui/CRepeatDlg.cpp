/*
 * Turns a repeat rule into the values of lists, number boxes and date fields, and turns those back
 * into a checked rule. The constructor builds the controls, fills them from the rule it is given
 * and only then connects their signals to OnChanged. RuleOfControls is the one way back: it reads
 * the controls through Choice and gives either a rule or a message saying what is wrong. OnChanged
 * shows its result in the preview and OnOK stores it, so the two can't disagree. m_rule holds the
 * rule passed in until OnOK replaces it.
 */
#include "ui/CRepeatDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

#include "calendar/DateMath.h"
#include "platform/qt/Prompts.h"
#include "tasks/RepeatEdits.h"
#include "ui/CMoveDateDlg.h"
#include "ui/DialogUnits.h"

namespace mirelan {

namespace {

// Both sizes are in dialog units, which DialogUnits turns into pixels from the dialog's font.
constexpr int kWidthUnits = 206;
constexpr int kHeightUnits = 184;
// Where the controls right of the labels start.
constexpr int kFieldX = 60;

using Kind = RepeatChoice::Kind;

// The kinds as the list shows them, in RepeatChoice::Kind's order.
constexpr const char16_t* kKindNames[RepeatChoice::kKinds] = {
    u"毎日",     u"平日（土日・祝日を除く）", u"毎週（曜日を選ぶ）", u"何日ごと", u"何週ごと", u"毎月（日にち）",
    u"毎月末日", u"毎月（第何何曜日）",       u"毎年（月日）",
};
// Indexed by the weekday's number less one, so weekday 1 is 日 and weekday 7 is 土.
constexpr const char16_t* kWeekdayKanji = u"日月火水木金土";
// The boxes go Monday first, as a working week is read.
constexpr int kBoxWeekday[7] = {kMonday, kTuesday, kWednesday, kThursday, kFriday, kSaturday, kSunday};
// In the order of the rows of m_shift: a row's index there is the index here, both when filling
// the list and when reading it.
constexpr RepeatShift kShifts[4] = {RepeatShift::None, RepeatShift::Before, RepeatShift::After, RepeatShift::Skip};

// The length isn't passed, so the text must end with a null character.
QString Q(const char16_t* s)
{
    return QString::fromUtf16(s);
}

// The range is set here, before any value: a QSpinBox pulls values into its range, so a later
// setValue can't leave it outside lo to hi.
QSpinBox* NumberBox(QWidget* parent, const QString& name, int lo, int hi)
{
    auto* box = new QSpinBox(parent);
    box->setObjectName(name);
    box->setAccessibleName(name);
    box->setRange(lo, hi);
    return box;
}

QLabel* UnitLabel(QWidget* parent, const QString& text)
{
    auto* label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return label;
}

} // namespace

CRepeatDlg::CRepeatDlg(const RepeatRule& rule, bool existing, const Date& today, HolidayCalendar& calendar,
                       Prompts& prompts, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint | Qt::WindowCloseButtonHint),
      m_today(today), m_calendar(calendar), m_prompts(prompts), m_rule(rule)
{
    setObjectName(QStringLiteral("CRepeatDlg"));
    setWindowTitle(QStringLiteral("繰り返し"));
    setFont(DialogFont());
    const DialogUnits du(font());
    // The height is only a minimum: a control whose font or style needs more gets its size hint
    // and isn't cut off. The width stays as given.
    const auto place = [&du](QWidget* w, int x, int y, int width, int height) {
        const QRect r = du.ToPixels(x, y, width, height);
        w->setGeometry(r.x(), r.y(), r.width(), std::max(r.height(), w->sizeHint().height()));
    };

    QString task = QString::fromStdU16String(rule.text);
    if (!rule.remark.empty()) task += QStringLiteral("（%1）").arg(QString::fromStdU16String(rule.remark));
    auto* taskLabel = new QLabel(QStringLiteral("タスク"), this);
    PlaceText(taskLabel, du.ToPixels(8, 8, 48, 10));
    auto* taskText = new QLabel(task, this);
    taskText->setObjectName(QStringLiteral("task"));
    // The task is the user's own text; as plain text, anything in it that looks like markup is
    // shown as typed.
    taskText->setTextFormat(Qt::PlainText);
    taskText->setAccessibleName(QStringLiteral("タスク"));
    taskText->setToolTip(task);
    PlaceText(taskText, du.ToPixels(kFieldX, 8, kWidthUnits - kFieldX - 8, 10));

    auto* kindLabel = new QLabel(QStringLiteral("繰り返し方(&K)"), this);
    PlaceText(kindLabel, du.ToPixels(8, 25, 50, 10));
    m_kind = new QComboBox(this);
    m_kind->setObjectName(QStringLiteral("kind"));
    m_kind->setAccessibleName(QStringLiteral("繰り返し方"));
    for (const char16_t* name : kKindNames)
        m_kind->addItem(Q(name));
    place(m_kind, kFieldX, 23, 110, 12);
    kindLabel->setBuddy(m_kind);

    // The numbers of each kind, in one row under the list; only the chosen
    // kind's show.
    for (int i = 0; i < 7; ++i) {
        // i is the place on the row and w the weekday. Monday stands first but is stored at
        // kMonday - 1, so m_weekdays is indexed by weekday whatever the order shown. The seventh
        // box starts at 60 + 6 * 20 = 180 and ends at 200, inside the 206 units of width.
        const int w = kBoxWeekday[i];
        auto* box = new QCheckBox(QString(QChar(kWeekdayKanji[w - 1])), this);
        box->setObjectName(QStringLiteral("weekday%1").arg(w));
        box->setAccessibleName(QStringLiteral("%1曜日").arg(QChar(kWeekdayKanji[w - 1])));
        place(box, kFieldX + i * 20, 41, 20, 10);
        m_weekdays[static_cast<size_t>(w - 1)] = box;
    }
    m_every = NumberBox(this, QStringLiteral("間隔"), 1, RepeatChoice::kMaxEvery);
    place(m_every, kFieldX, 40, 36, 12);
    m_everyUnit = UnitLabel(this, QStringLiteral("日ごと"));
    PlaceText(m_everyUnit, du.ToPixels(kFieldX + 40, 42, 40, 10));
    m_month = NumberBox(this, QStringLiteral("月"), 1, 12);
    place(m_month, kFieldX, 40, 32, 12);
    m_monthUnit = UnitLabel(this, QStringLiteral("月"));
    PlaceText(m_monthUnit, du.ToPixels(kFieldX + 34, 42, 10, 10));
    // Not placed here: the day stands alone for a monthly kind and after the month for the yearly
    // one, so OnChanged moves it and its unit.
    m_day = NumberBox(this, QStringLiteral("日"), 1, 31);
    m_dayUnit = UnitLabel(this, QStringLiteral("日"));
    m_nth = new QComboBox(this);
    m_nth->setObjectName(QStringLiteral("nth"));
    m_nth->setAccessibleName(QStringLiteral("第何"));
    for (int n = 1; n <= 5; ++n)
        m_nth->addItem(QStringLiteral("第%1").arg(n));
    place(m_nth, kFieldX, 40, 36, 12);
    // Each row carries its weekday number as data, since the rows start on Monday and their index
    // is not that number. Choice and SetChoice go by the data.
    m_weekday = new QComboBox(this);
    m_weekday->setObjectName(QStringLiteral("weekday"));
    m_weekday->setAccessibleName(QStringLiteral("曜日"));
    for (int w : kBoxWeekday)
        m_weekday->addItem(QStringLiteral("%1曜日").arg(QChar(kWeekdayKanji[w - 1])), w);
    place(m_weekday, kFieldX + 40, 40, 44, 12);

    m_shiftLabel = new QLabel(QStringLiteral("休日のとき(&H)"), this);
    PlaceText(m_shiftLabel, du.ToPixels(8, 59, 50, 10));
    m_shift = new QComboBox(this);
    m_shift->setObjectName(QStringLiteral("shift"));
    m_shift->setAccessibleName(QStringLiteral("休日のとき"));
    // These rows must stay in the order of kShifts.
    m_shift->addItems({QStringLiteral("その日のまま"), QStringLiteral("前営業日"), QStringLiteral("翌営業日"),
                       QStringLiteral("その回はなし")});
    m_shift->setToolTip(QStringLiteral("土日・祝日・休日に設定した日に当たったとき"));
    place(m_shift, kFieldX, 57, 80, 12);
    m_shiftLabel->setBuddy(m_shift);

    auto* firstLabel = new QLabel(QStringLiteral("開始日(&S)"), this);
    PlaceText(firstLabel, du.ToPixels(8, 77, 50, 10));
    m_first = new QLineEdit(CMoveDateDlg::DateText(rule.first), this);
    m_first->setObjectName(QStringLiteral("first"));
    m_first->setAccessibleName(QStringLiteral("開始日"));
    m_first->setMaxLength(10);
    place(m_first, kFieldX, 75, 60, 12);
    firstLabel->setBuddy(m_first);

    m_hasLast = new QCheckBox(QStringLiteral("終了日(&E)"), this);
    m_hasLast->setObjectName(QStringLiteral("hasLast"));
    m_hasLast->setAccessibleName(QStringLiteral("終了日を決める"));
    m_hasLast->setChecked(rule.last.has_value());
    place(m_hasLast, 8, 93, 50, 10);
    // Without a last day the field starts with the first one, so ticking the box gives a date to
    // edit and not an empty field.
    m_last = new QLineEdit(CMoveDateDlg::DateText(rule.last.value_or(rule.first)), this);
    m_last->setObjectName(QStringLiteral("last"));
    m_last->setAccessibleName(QStringLiteral("終了日"));
    m_last->setMaxLength(10);
    place(m_last, kFieldX, 92, 60, 12);

    auto* previewLabel = new QLabel(QStringLiteral("次の%1回").arg(kPreviewCount), this);
    PlaceText(previewLabel, du.ToPixels(8, 110, 50, 10));
    m_preview = new QLabel(this);
    m_preview->setObjectName(QStringLiteral("preview"));
    m_preview->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_preview->setTextFormat(Qt::PlainText);
    m_preview->setWordWrap(true);
    m_preview->setGeometry(du.ToPixels(kFieldX, 110, kWidthUnits - kFieldX - 8, 50));

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("ok"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("キャンセル"), this);
    cancel->setObjectName(QStringLiteral("cancel"));
    // A button in a QDialog is auto-default unless told otherwise, and would take Enter over from
    // OK while it has the focus.
    cancel->setAutoDefault(false);
    // For a new rule there is nothing to end: m_end stays null, and so does what EndButton()
    // returns.
    if (existing) {
        m_end = new QPushButton(QStringLiteral("繰り返しを終了"), this);
        m_end->setObjectName(QStringLiteral("end"));
        m_end->setAutoDefault(false);
        m_end->setGeometry(du.ToPixels(8, 164, 64, 14));
        connect(m_end, &QPushButton::clicked, this, &CRepeatDlg::OnEnd);
    }
    ok->setGeometry(du.ToPixels(kWidthUnits - 112, 164, 50, 14));
    cancel->setGeometry(du.ToPixels(kWidthUnits - 58, 164, 50, 14));
    connect(ok, &QPushButton::clicked, this, &CRepeatDlg::OnOK);
    // Escape and the window's close button end with QDialog::Rejected, which is 0 and not kCancel,
    // so a caller should act on kOk and kEnd and take any other result as no change.
    connect(cancel, &QPushButton::clicked, this, [this] { done(kCancel); });

    // A stored rule shows its own pattern; a new one starts with choices made from its first day.
    SetChoice(existing ? ChoiceOfPattern(rule.pattern, rule.first) : ChoiceForDay(rule.first));
    for (int i = 0; i < 4; ++i)
        if (kShifts[i] == rule.shift) m_shift->setCurrentIndex(i);

    // Connected only now, so that filling the controls doesn't run OnChanged on half-set values.
    // The direct call below then does it once. OnChanged itself changes no value that these
    // signals report, so it doesn't call itself again.
    connect(m_kind, &QComboBox::currentIndexChanged, this, &CRepeatDlg::OnChanged);
    for (QCheckBox* box : m_weekdays)
        connect(box, &QCheckBox::toggled, this, &CRepeatDlg::OnChanged);
    for (QSpinBox* box : {m_every, m_month, m_day})
        connect(box, &QSpinBox::valueChanged, this, &CRepeatDlg::OnChanged);
    for (QComboBox* list : {m_nth, m_weekday, m_shift})
        connect(list, &QComboBox::currentIndexChanged, this, &CRepeatDlg::OnChanged);
    for (QLineEdit* edit : {m_first, m_last})
        connect(edit, &QLineEdit::textChanged, this, &CRepeatDlg::OnChanged);
    connect(m_hasLast, &QCheckBox::toggled, this, &CRepeatDlg::OnChanged);

    setTabOrder(m_kind, m_weekdays[kMonday - 1]);
    OnChanged();
    FitDialog(this, du, kWidthUnits, kHeightUnits);
}

// Reads the hidden controls as well, so the result carries numbers that the chosen kind may not
// use. They also survive a switch to another kind and back.
RepeatChoice CRepeatDlg::Choice() const
{
    RepeatChoice c;
    // The row is the enum's value. With no row selected the index is -1, which counts as the first
    // kind.
    c.kind = static_cast<Kind>(std::max(0, m_kind->currentIndex()));
    // Weekday w is bit w, not w - 1: weekdays 1 and 7 give 2 + 128 = 130. Bit 0 is unused and bit
    // 7 still fits the byte.
    for (int w = 1; w <= 7; ++w)
        if (m_weekdays[static_cast<size_t>(w - 1)]->isChecked()) c.weekdays |= static_cast<std::uint8_t>(1 << w);
    c.every = m_every->value();
    c.month = m_month->value();
    c.day = m_day->value();
    c.nth = m_nth->currentIndex() + 1;
    c.weekday = m_weekday->currentData().toInt();
    return c;
}

// The reverse of Choice, but not always exact: the number boxes pull values into their range, so a
// day of 40 becomes 31, and an unknown weekday selects the first row, Monday. Once the constructor
// has connected the signals, each value that changes here runs OnChanged, so the preview passes
// through mixed states before the last one.
void CRepeatDlg::SetChoice(const RepeatChoice& c)
{
    m_kind->setCurrentIndex(static_cast<int>(c.kind));
    for (int w = 1; w <= 7; ++w)
        m_weekdays[static_cast<size_t>(w - 1)]->setChecked((c.weekdays & (1 << w)) != 0);
    m_every->setValue(c.every);
    m_month->setValue(c.month);
    m_day->setValue(c.day);
    m_nth->setCurrentIndex(c.nth - 1);
    m_weekday->setCurrentIndex(std::max(0, m_weekday->findData(c.weekday)));
}

// Checks the pattern, then the first day, the last day and the rule as a whole, and stops at the
// first failure. `why` must not be null; it is written only when nullopt is returned.
std::optional<RepeatRule> CRepeatDlg::RuleOfControls(QString* why) const
{
    const RepeatChoice choice = Choice();
    const auto pattern = PatternOfChoice(choice);
    // The day box allows 1 to 31 whatever the month, so the yearly kind can hold a date such as
    // 2/30.
    if (!pattern) {
        *why = choice.kind == Kind::Weekly ? QStringLiteral("曜日を一つ以上選んでください。")
                                           : QStringLiteral("この月にその日はありません。");
        return std::nullopt;
    }
    // Starting from m_rule keeps what has no control here, such as the text and the remark.
    RepeatRule rule = m_rule;
    rule.pattern = *pattern;
    // The list keeps its row while disabled. With 前営業日 chosen for a monthly kind and the kind then
    // changed to a weekly one, row 1 is still selected, but the rule must get None and not Before.
    rule.shift = pattern->TakesShift() ? kShifts[std::max(0, m_shift->currentIndex())] : RepeatShift::None;
    const auto first = CMoveDateDlg::ParseDateText(m_first->text());
    if (!first) {
        *why = QStringLiteral("開始日を「2027/01/04」の形で入力してください。");
        return std::nullopt;
    }
    rule.first = *first;
    // The copy may hold the old last day, which has to go when the box is no longer ticked.
    rule.last.reset();
    if (m_hasLast->isChecked()) {
        const auto last = CMoveDateDlg::ParseDateText(m_last->text());
        if (!last) {
            *why = QStringLiteral("終了日を「2027/01/04」の形で入力してください。");
            return std::nullopt;
        }
        rule.last = *last;
    }
    // A new fault needs its own case with a message; without one, nullopt is returned and `why`
    // stays unset.
    switch (CheckRepeatRule(rule)) {
    case RepeatRuleFault::None:
        return rule;
    case RepeatRuleFault::LastBeforeFirst:
        *why = QStringLiteral("終了日が開始日より前です。");
        break;
    case RepeatRuleFault::ShiftNotTaken:
        *why = QStringLiteral("休日のずらし方は毎月・毎年の繰り返しだけに使えます。");
        break;
    case RepeatRuleFault::TextBlank:
        *why = QStringLiteral("タスクが空です。");
        break;
    case RepeatRuleFault::TextTooLong:
        *why = QStringLiteral("タスクが 99 文字を超えています。");
        break;
    case RepeatRuleFault::RemarkTooLong:
        *why = QStringLiteral("備考が 19 文字を超えています。");
        break;
    case RepeatRuleFault::TextNotCp932:
    case RepeatRuleFault::RemarkNotCp932:
        *why = QStringLiteral("タスクか備考に、ファイル（シフト JIS）に保存できない文字があります。");
        break;
    }
    return std::nullopt;
}

void CRepeatDlg::OnChanged()
{
    const Kind kind = static_cast<Kind>(std::max(0, m_kind->currentIndex()));
    // Made again on each call, as the constructor's is gone by then; the day's place depends on
    // the kind.
    const DialogUnits du(font());
    const auto place = [&du](QWidget* w, int x) {
        const QRect r = du.ToPixels(x, 40, 32, 12);
        w->setGeometry(r.x(), r.y(), r.width(), std::max(r.height(), w->sizeHint().height()));
    };
    for (QCheckBox* box : m_weekdays)
        box->setVisible(kind == Kind::Weekly);
    const bool every = kind == Kind::EveryDays || kind == Kind::EveryWeeks;
    m_every->setVisible(every);
    m_everyUnit->setVisible(every);
    m_everyUnit->setText(kind == Kind::EveryWeeks ? QStringLiteral("週ごと") : QStringLiteral("日ごと"));
    m_month->setVisible(kind == Kind::Yearly);
    m_monthUnit->setVisible(kind == Kind::Yearly);
    const bool day = kind == Kind::MonthlyDay || kind == Kind::Yearly;
    m_day->setVisible(day);
    m_dayUnit->setVisible(day);
    // In the yearly kind the month box takes 60 to 92 and its unit 94 to 104, so the day starts at
    // 106. Otherwise it takes the month's place at 60.
    const int dayX = kind == Kind::Yearly ? kFieldX + 46 : kFieldX;
    place(m_day, dayX);
    // The text first: the place grows to what it needs.
    m_dayUnit->setText(kind == Kind::MonthlyDay ? QStringLiteral("日（月末より後は末日）") : QStringLiteral("日"));
    PlaceText(m_dayUnit, du.ToPixels(dayX + 34, 42, 10, 10));
    m_nth->setVisible(kind == Kind::MonthlyNth);
    m_weekday->setVisible(kind == Kind::MonthlyNth);
    // Decides only what is enabled. RuleOfControls asks the pattern's TakesShift() instead, so a
    // new kind must be right in both.
    const bool shifts =
        kind == Kind::MonthlyDay || kind == Kind::MonthlyLast || kind == Kind::MonthlyNth || kind == Kind::Yearly;
    m_shift->setEnabled(shifts);
    m_shiftLabel->setEnabled(shifts);
    m_last->setEnabled(m_hasLast->isChecked());

    QString why;
    // The check OK makes too, so the preview already shows the message that OK would give.
    const auto rule = RuleOfControls(&why);
    QString text;
    if (!rule) {
        text = why;
    } else {
        // Counted from today and not from the first day. There can be fewer than five dates, or
        // none when the last day has passed.
        const auto dates = NextRepeatDates(*rule, m_today, kPreviewCount, m_calendar);
        QStringList shown;
        for (const Date& d : dates)
            shown << QStringLiteral("%1/%2").arg(d.year).arg(CMoveDateDlg::ListText(d));
        text = shown.isEmpty() ? QStringLiteral("この先にはありません。") : shown.join(u'\n');
    }
    m_preview->setText(text);
    // A screen reader hears the dates with what they are.
    m_preview->setAccessibleName(QStringLiteral("次の%1回").arg(kPreviewCount));
    m_preview->setAccessibleDescription(text);
}

// On a failure the dialog stays open with the controls as they are, and m_rule is untouched.
void CRepeatDlg::OnOK()
{
    QString why;
    const auto rule = RuleOfControls(&why);
    if (!rule) {
        m_prompts.Message(this, {why, windowTitle(), PromptButtons::Ok, PromptIcon::Exclamation});
        return;
    }
    // Stored before done(), since the caller reads Rule() once the dialog has ended.
    m_rule = *rule;
    done(kOk);
}

// The controls are not checked, so a half-typed date doesn't stop the user from ending the rule.
// Rule() still gives the rule the dialog was opened with.
void CRepeatDlg::OnEnd()
{
    done(kEnd);
}

} // namespace mirelan
