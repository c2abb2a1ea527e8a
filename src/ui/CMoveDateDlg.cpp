#include "ui/CMoveDateDlg.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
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
    QPalette white = palette();
    white.setColor(QPalette::Window, ToQColor(kWhite));
    setPalette(white);
    setAutoFillBackground(true);

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("ctl%1").arg(kOk));
    ok->setDefault(true);
    ok->setGeometry(Dx(8), Dy(72), Dx(30), Dy(11));
    connect(ok, &QPushButton::clicked, this, &CMoveDateDlg::OnOK);

    // Spelled as every other box of the program spells it.
    auto* cancel = new QPushButton(QStringLiteral("キャンセル"), this);
    cancel->setObjectName(QStringLiteral("ctl%1").arg(kCancel));
    cancel->setAutoDefault(false);
    cancel->setGeometry(Dx(42), Dy(72), Dx(40), Dy(11));
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    m_dateText = new QLineEdit(DateText(m_start), this);
    m_dateText->setObjectName(QStringLiteral("ctl%1").arg(kDateText));
    m_dateText->setGeometry(Dx(7), Dy(5), Dx(63), Dy(12));

    m_spin = new SpinArrows(this, [this](int days) { OnSpin(days); });
    m_spin->setObjectName(QStringLiteral("ctl%1").arg(kSpin));
    m_spin->setGeometry(Dx(70), Dy(4), Dx(10), Dy(13));

    auto* listLabel = new QLabel(QStringLiteral("次の14日から選ぶ:"), this);
    listLabel->setObjectName(QStringLiteral("ctl%1").arg(kListLabel));
    listLabel->setGeometry(Dx(7), Dy(22), Dx(74), Dy(10));

    // In date order rather than sorted as text, which would put the January
    // days of a list begun in late December before the December ones.
    m_list = new QComboBox(this);
    m_list->setObjectName(QStringLiteral("ctl%1").arg(kList));
    m_list->setGeometry(Dx(7), Dy(33), Dx(74), Dy(12));
    m_list->setMaxVisibleItems(kListDays);
    listLabel->setBuddy(m_list);
    Date day = from;
    for (int i = 0; i < kListDays; ++i) {
        day = NextDay(day);
        if (!InRange(day)) break;
        m_list->addItem(ListText(day), Pack(day));
    }
    // Closed, the list shows the chosen day when it is one of its own, and
    // says it is another day when it is not; it is never blank.
    m_list->setPlaceholderText(QStringLiteral("ほかの日"));
    connect(m_list, &QComboBox::activated, this, &CMoveDateDlg::OnListPick);

    // The grid was laid out in pixels at 96 DPI; it grows with the screen's
    // DPI as the dialog units of the rest do.
    const double scale = logicalDpiY() / 96.0;
    m_grid = new MoveDateGrid(this, [this](const Date& picked) {
        if (InRange(picked)) m_dateText->setText(DateText(picked));
    });
    m_grid->setObjectName(QStringLiteral("ctl%1").arg(kGrid));
    // Under the heading that names its month.
    m_grid->Place(QPoint(static_cast<int>(160 * scale), static_cast<int>(26 * scale)), scale);
    m_monthHeading = new QLabel(this);
    m_monthHeading->setObjectName(QStringLiteral("ctl%1").arg(kMonthHeading));
    m_monthHeading->setAlignment(Qt::AlignCenter);
    m_monthHeading->setGeometry(m_grid->x(), static_cast<int>(6 * scale), m_grid->width(), static_cast<int>(18 * scale));
    // The grid and the list follow the text, whoever changed it: typing, the
    // spin, the list, or the grid itself.
    auto follow = [this](const QString& text) {
        std::optional<Date> date = ParseDateText(text);
        if (date && !InRange(*date)) date.reset();
        m_grid->Choose(date);
        const Date shown = m_grid->ShownMonth();
        m_monthHeading->setText(QStringLiteral("%1年%2月").arg(shown.year).arg(shown.month));
        m_list->setCurrentIndex(date ? m_list->findData(Pack(*date)) : -1);
    };
    connect(m_dateText, &QLineEdit::textChanged, this, follow);
    follow(m_dateText->text());
    // Room for the whole grid whatever the font makes of the dialog units.
    const QRect grid = m_grid->geometry();
    setFixedSize(std::max(Dx(165), grid.right() + static_cast<int>(8 * scale)),
                 std::max(Dy(87), grid.bottom() + static_cast<int>(8 * scale)));

    setTabOrder(m_grid, m_dateText);
    setTabOrder(m_dateText, m_spin);
    setTabOrder(m_spin, m_list);
    setTabOrder(m_list, ok);
    setTabOrder(ok, cancel);
    // Arrows choose and Enter confirms from the start; Tab leads to the text.
    m_grid->setFocus(Qt::OtherFocusReason);
    m_dateText->selectAll();
}

void CMoveDateDlg::SetDayMarks(DayMarks marks) { m_grid->SetMarks(std::move(marks)); }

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
    painter.fillRect(rect(), ToQColor(kWhite));
    painter.setPen(ToQColor(kBlue));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    // The weekday of each of the grid's rows, at their left.
    const MoveDateGrid& grid = *m_grid;
    painter.setPen(ToQColor(kBlack));
    for (int r = 0; r < MoveDateGrid::kRows; ++r) {
        QRect cell = grid.CellRect(0, r).translated(grid.pos());
        cell.moveRight(grid.x() - 2);
        painter.setPen(ToQColor(r == 0 ? kRed : kBlack));
        painter.drawText(cell, Qt::AlignRight | Qt::AlignVCenter, QString::fromUtf16(kWeekdayNames[r]));
    }
}

}  // namespace mirelan
