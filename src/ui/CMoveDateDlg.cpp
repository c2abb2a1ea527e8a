#include "ui/CMoveDateDlg.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <QToolButton>

#include <functional>

#include "calendar/DateMath.h"
#include "platform/qt/Prompts.h"
#include "ui/DialogUnits.h"
#include "ui/WindowColors.h"

namespace mirelan {

namespace {

constexpr const char16_t* kWeekdayNames[7] = {u"日", u"月", u"火", u"水", u"木", u"金", u"土"};

int Pack(const Date& d) { return d.year * 10000 + d.month * 100 + d.day; }
Date Unpack(int n) { return Date {n / 10000, n / 100 % 100, n % 100}; }

bool InRange(const Date& d) { return d.year >= CMoveDateDlg::kFirstYear && d.year <= CMoveDateDlg::kLastYear; }

QFont GothicFont()
{
    // A fixed-pitch gothic like the one the dialog was laid out in; any
    // Japanese sans stands in when it is missing.
    QFont font(QStringLiteral("IPAGothic"), 10);
    font.setFamilies({QStringLiteral("IPAGothic"), QStringLiteral("IPAexGothic"), QStringLiteral("Noto Sans Mono CJK JP"),
                      QStringLiteral("IPAPGothic")});
    font.setStyleHint(QFont::TypeWriter);
    return font;
}

// The dialog's own measures are in dialog units of its 10-point gothic font,
// converted to pixels the way every secondary dialog's are.
int Dx(int units) { return DialogUnits(GothicFont()).ToPixels(units, 0).width(); }
int Dy(int units) { return DialogUnits(GothicFont()).ToPixels(0, units).height(); }

// The up-down control: two arrows and nothing else; with the focus, the arrow
// keys step it too.
class SpinArrows : public QWidget {
public:
    SpinArrows(QWidget* parent, std::function<void(int)> step) : QWidget(parent), m_step(std::move(step))
    {
        setFocusPolicy(Qt::StrongFocus);
        for (int i = 0; i < 2; ++i) {
            auto* arrow = new QToolButton(this);
            arrow->setObjectName(i == 0 ? QStringLiteral("up") : QStringLiteral("down"));
            arrow->setArrowType(i == 0 ? Qt::UpArrow : Qt::DownArrow);
            arrow->setAutoRepeat(true);
            arrow->setFocusPolicy(Qt::NoFocus);
            connect(arrow, &QToolButton::clicked, this, [this, i] { m_step(i == 0 ? 1 : -1); });
            m_arrows[i] = arrow;
        }
    }

protected:
    void resizeEvent(QResizeEvent*) override
    {
        const int half = height() / 2;
        m_arrows[0]->setGeometry(0, 0, width(), half);
        m_arrows[1]->setGeometry(0, half, width(), height() - half);
    }
    void keyPressEvent(QKeyEvent* event) override
    {
        if (event->key() == Qt::Key_Up) return m_step(1);
        if (event->key() == Qt::Key_Down) return m_step(-1);
        QWidget::keyPressEvent(event);
    }

private:
    std::function<void(int)> m_step;
    QToolButton* m_arrows[2] = {};
};

}  // namespace

CMoveDateDlg::CMoveDateDlg(const Date& from, Prompts& prompts, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint),
      m_prompts(prompts),
      m_start(NextDay(from)),
      m_destination(m_start)
{
    setObjectName(QStringLiteral("CMoveDateDlg"));
    setWindowTitle(QStringLiteral("移動先の日付指定"));
    setFont(GothicFont());
    setFixedSize(Dx(165), Dy(87));
    QPalette white = palette();
    white.setColor(QPalette::Window, ToQColor(kWhite));
    setPalette(white);
    setAutoFillBackground(true);

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("ctl%1").arg(kOk));
    ok->setDefault(true);
    ok->setGeometry(Dx(8), Dy(72), Dx(30), Dy(11));
    connect(ok, &QPushButton::clicked, this, &CMoveDateDlg::OnOK);

    auto* cancel = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), this);
    cancel->setObjectName(QStringLiteral("ctl%1").arg(kCancel));
    cancel->setAutoDefault(false);
    cancel->setGeometry(Dx(45), Dy(72), Dx(29), Dy(11));
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    m_dateText = new QLineEdit(DateText(m_start), this);
    m_dateText->setObjectName(QStringLiteral("ctl%1").arg(kDateText));
    m_dateText->setGeometry(Dx(7), Dy(5), Dx(63), Dy(12));

    m_spin = new SpinArrows(this, [this](int days) { OnSpin(days); });
    m_spin->setObjectName(QStringLiteral("ctl%1").arg(kSpin));
    m_spin->setGeometry(Dx(70), Dy(4), Dx(10), Dy(13));

    // In date order rather than sorted as text, which would put the January
    // days of a list begun in late December before the December ones.
    m_list = new QComboBox(this);
    m_list->setObjectName(QStringLiteral("ctl%1").arg(kList));
    m_list->setGeometry(Dx(7), Dy(21), Dx(74), Dy(12));
    m_list->setMaxVisibleItems(kListDays);
    Date day = from;
    for (int i = 0; i < kListDays; ++i) {
        day = NextDay(day);
        if (!InRange(day)) break;
        m_list->addItem(ListText(day), Pack(day));
    }
    m_list->setCurrentIndex(-1);
    connect(m_list, &QComboBox::activated, this, &CMoveDateDlg::OnListPick);

    setTabOrder(m_dateText, m_spin);
    setTabOrder(m_spin, m_list);
    setTabOrder(m_list, ok);
    setTabOrder(ok, cancel);
    m_dateText->setFocus(Qt::OtherFocusReason);
    m_dateText->selectAll();
}

QWidget* CMoveDateDlg::Control(int id) const { return findChild<QWidget*>(QStringLiteral("ctl%1").arg(id)); }

QString CMoveDateDlg::DateText(const Date& date)
{
    return QStringLiteral("%1/%2/%3")
        .arg(date.year, 4, 10, QLatin1Char('0'))
        .arg(date.month, 2, 10, QLatin1Char('0'))
        .arg(date.day, 2, 10, QLatin1Char('0'));
}

std::optional<Date> CMoveDateDlg::ParseDateText(const QString& text)
{
    // Full-width digits and slashes, as a Japanese input method types them,
    // read like their ASCII forms. A five-digit year is read too, so that the
    // day after 9999-12-31 is refused for its range rather than its form.
    static const QRegularExpression pattern(QStringLiteral("^(\\d{4,5})/(\\d{1,2})/(\\d{1,2})$"));
    const QString plain = text.normalized(QString::NormalizationForm_KC).trimmed();
    const QRegularExpressionMatch m = pattern.match(plain);
    if (!m.hasMatch()) return std::nullopt;
    const Date date {m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt()};
    if (!IsValidDate(date)) return std::nullopt;
    return date;
}

QString CMoveDateDlg::ListText(const Date& date)
{
    const int weekday = DayOfWeek(date.year, date.month, date.day);
    return QStringLiteral("%1/%2 (%3)")
        .arg(date.month, 2, 10, QLatin1Char('0'))
        .arg(date.day, 2, 10, QLatin1Char('0'))
        .arg(QString::fromUtf16(kWeekdayNames[weekday - 1]));
}

void CMoveDateDlg::OnOK()
{
    const std::optional<Date> date = ParseDateText(m_dateText->text());
    QString why;
    if (!date) {
        why = QStringLiteral("「%1」は日付として読めません。\nYYYY/MM/DD の形で入力してください。").arg(m_dateText->text());
    } else if (!InRange(*date)) {
        why = QStringLiteral("%1年から%2年までの日付を指定してください。").arg(kFirstYear).arg(kLastYear);
    }
    if (!why.isEmpty()) {
        m_prompts.Message(this, {why, QStringLiteral("Mirelan"), PromptButtons::Ok, PromptIcon::Exclamation});
        m_dateText->setFocus(Qt::OtherFocusReason);
        m_dateText->selectAll();
        return;
    }
    m_destination = *date;
    accept();
}

void CMoveDateDlg::OnSpin(int days)
{
    // A text that names no date steps from the day the dialog opened on.
    Date date = ParseDateText(m_dateText->text()).value_or(m_start);
    if (!InRange(date)) date = m_start;
    const Date next = days > 0 ? NextDay(date) : PreviousDay(date);
    // The spin stays within the years a task may be sent to.
    if (InRange(next)) date = next;
    m_dateText->setText(DateText(date));
}

void CMoveDateDlg::OnListPick(int index)
{
    if (index < 0 || index >= m_list->count()) return;
    m_dateText->setText(DateText(Unpack(m_list->itemData(index).toInt())));
}

void CMoveDateDlg::keyPressEvent(QKeyEvent* event)
{
    // The arrow keys step the date in its text as they do on the spin.
    if (m_dateText->hasFocus() && (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down)) {
        OnSpin(event->key() == Qt::Key_Up ? 1 : -1);
        return;
    }
    QDialog::keyPressEvent(event);
}

void CMoveDateDlg::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QColor blue(0, 0, 255);
    painter.fillRect(rect(), ToQColor(kWhite));
    painter.setPen(blue);
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    painter.setBrush(blue);
    for (int c = 0; c < 6; ++c) {
        for (int r = 0; r < 7; ++r) painter.drawRect(160 + 19 * c, 10 + 17 * r, 17, 14);
    }
}

}  // namespace mirelan
