// Building the main window: its controls, where they sit, and its fonts.

#include "ui/WindowControls.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>

#include "ui/CalendarGrid.h"
#include "ui/ControlIds.h"
#include "ui/MonthPane.h"
#include "ui/OneLineValidator.h"
#include "ui/OwnBackground.h"
#include "ui/Resources.h"
#include "ui/RowNumbers.h"
#include "ui/TaskRows.h"
#include "ui/WindowColors.h"
#include "values/TaskList.h"

namespace mirelan {

namespace {

enum class Kind { Label, CenteredLabel, Button, Radio, Picture };

struct ControlDef {
    int id;
    Kind kind;
    const char16_t* text;
    int x, y, w, h;
};

// Everything but the rows and the calendar's grid, in the order they are
// placed.
constexpr ControlDef kControls[] = {
    {ctl::kHeadingDone, Kind::Label, u"完", 33, 14, 15, 12},
    {ctl::kTitle, Kind::Label, u"今日のタスク", 58, 14, 165, 12},
    {ctl::kStatus, Kind::Label, u"保存中", 240, 14, 105, 12},
    {ctl::kHeadingRemark, Kind::Label, u"備考", 360, 14, 33, 12},
    {ctl::kRedisplay, Kind::Button, u"再表示", 474, 151, 44, 18},
    {ctl::kHoliday, Kind::Button, u"休日に設定", 519, 151, 73, 18},
    {ctl::kThemes, Kind::Button, u"テーマ", 593, 151, 44, 18},
    {ctl::kVersion, Kind::Button, u"Ver.", 447, 2, 32, 19},
    {ctl::kToday, Kind::Button, u"今日", 481, 2, 33, 19},
    {ctl::kSettings, Kind::Button, u"設定", 516, 2, 35, 19},
    {ctl::kHelp, Kind::Button, u"Help", 553, 2, 35, 19},
    {ctl::kClose, Kind::Button, u"CLOSE", 590, 2, 47, 19},
    {ctl::kMoreAbove, Kind::Picture, u"", 452, 29, 7, 4},
    {ctl::kScrollUp, Kind::Button, u"↑", 448, 35, 17, 25},
    {ctl::kScrollDown, Kind::Button, u"↓", 448, 179, 17, 25},
    {ctl::kMoreBelow, Kind::Picture, u"", 452, 205, 7, 4},
    {ctl::kSideHeading, Kind::Label, u"表示", 484, 175, 29, 16},
    {ctl::kMoveHeading, Kind::Label, u"変更", 484, 196, 29, 16},
    {ctl::kSideA, Kind::Radio, u"Ａ面", 524, 173, 45, 17},
    {ctl::kSideB, Kind::Radio, u"Ｂ面", 576, 173, 45, 17},
    {ctl::kCarryForward, Kind::Button, u"明日へ", 524, 195, 49, 17},
    {ctl::kMoveOtherSide, Kind::Button, u"Ｂ面へ", 576, 194, 50, 17},
};

// The calendar's caption and month buttons, placed last with the cells.
constexpr ControlDef kMonthControls[] = {
    {ctl::kMonthCaption, Kind::CenteredLabel, u"Static", 504, 23, 97, 14},
    {ctl::kPrevMonth, Kind::Button, u"←", 484, 23, 18, 15},
    {ctl::kNextMonth, Kind::Button, u"→", 604, 23, 18, 15},
};

QString Q(const char16_t* s) { return QString::fromUtf16(s); }

// What a screen reader says for controls whose caption is an arrow or a
// picture: what they do or show.
constexpr struct {
    int id;
    const char16_t* name;
} kSpokenNames[] = {
    {ctl::kScrollUp, u"前のページ"},
    {ctl::kScrollDown, u"次のページ"},
    {ctl::kPrevMonth, u"前の月"},
    {ctl::kNextMonth, u"次の月"},
    {ctl::kMoreAbove, u"前のページにもタスクがあります"},
    {ctl::kMoreBelow, u"次のページにもタスクがあります"},
    {ctl::kStatus, u"状態"},
};

}  // namespace

WindowControls::WindowControls(QWidget& window, WindowColors& colors, TaskRows& rows, MonthPane& month)
    : m_window(window), m_colors(colors), m_rows(rows), m_month(month)
{
}

QWidget* WindowControls::Control(int id) const
{
    auto it = m_controls.find(id);
    return it == m_controls.end() ? nullptr : it->second;
}

QPushButton* WindowControls::Button(int id) const { return static_cast<QPushButton*>(m_controls.at(id)); }

QLabel* WindowControls::Title() const { return static_cast<QLabel*>(m_controls.at(ctl::kTitle)); }

QLabel* WindowControls::Status() const { return static_cast<QLabel*>(m_controls.at(ctl::kStatus)); }

QRadioButton* WindowControls::SideA() const { return static_cast<QRadioButton*>(m_controls.at(ctl::kSideA)); }

QRadioButton* WindowControls::SideB() const { return static_cast<QRadioButton*>(m_controls.at(ctl::kSideB)); }

QPushButton* WindowControls::HolidayButton() const { return Button(ctl::kHoliday); }

// The window as its template makes it: every control created with its number
// and text, and hidden except the two markers, until the layout places it.
void WindowControls::Create(QObject* rowEditFilter)
{
    // A line edit lays out its text once, and a label that takes the focus
    // its text document once, in the application's font before they take the
    // window's. Lent the window's font meanwhile, the start loads no font
    // that the window never shows (two font engines, 5 M instructions).
    const QFont applicationFont = QGuiApplication::font();
    QGuiApplication::setFont(m_window.font());
    QWidget* const window = &m_window;
    QObject* filler = NewBackgroundFiller(window);
    auto keep = [this](int id, QWidget* w) {
        w->setObjectName(QStringLiteral("ctl%1").arg(id));
        w->hide();
        m_controls[id] = w;
        return w;
    };
    auto makeLabel = [&](int id, const QString& text, Qt::Alignment align) {
        auto* label = new QLabel(text, window);
        label->setAlignment(align | Qt::AlignVCenter);
        FillOwnBackground(label, filler);
        label->setPalette(m_colors.Static());
        keep(id, label);
        return label;
    };
    auto makeButton = [&](int id, const QString& text) {
        auto* button = new QPushButton(text, window);
        // Enter and Esc are row commands here: no button answers them.
        button->setAutoDefault(false);
        button->setDefault(false);
        button->setFocusPolicy(Qt::ClickFocus);
        button->setPalette(m_colors.Button());
        keep(id, button);
        return button;
    };

    auto create = [&](const ControlDef& c) {
        switch (c.kind) {
        case Kind::Label: makeLabel(c.id, Q(c.text), Qt::AlignLeft); break;
        case Kind::CenteredLabel: makeLabel(c.id, Q(c.text), Qt::AlignHCenter); break;
        case Kind::Button: makeButton(c.id, Q(c.text)); break;
        case Kind::Radio: {
            auto* radio = new QRadioButton(Q(c.text), window);
            radio->setFocusPolicy(Qt::ClickFocus);
            FillOwnBackground(radio, filler);
            radio->setPalette(m_colors.Static());
            keep(c.id, radio);
            break;
        }
        case Kind::Picture: {
            auto* picture = new QLabel(window);
            picture->setPixmap(c.id == ctl::kMoreAbove ? MarkerBitmap(MarkerDirection::Up)
                                                       : MarkerBitmap(MarkerDirection::Down));
            keep(c.id, picture)->show();
            break;
        }
        }
    };
    for (const ControlDef& c : kControls) create(c);
    for (const ControlDef& c : kMonthControls) create(c);
    m_rows.m_rowLabel = new RowNumbers(m_colors, window);
    m_rows.m_rowLabel->setObjectName(QStringLiteral("rowNumbers"));
    m_rows.m_rowLabel->hide();
    for (int r = 0; r < ctl::kRows; ++r) m_rows.m_rowLabel->SetText(r, QString::number(r + 1));

    QWidget* previousEdit = nullptr;
    for (int r = 0; r < ctl::kRows; ++r) {
        const auto i = static_cast<size_t>(r);
        auto* check = new QCheckBox(window);
        check->setFocusPolicy(Qt::ClickFocus);
        FillOwnBackground(check, filler);
        check->setPalette(m_colors.Static());
        keep(ctl::kRowCheck[i], check);
        for (int id : {ctl::kRowText[i], ctl::kRowRemark[i]}) {
            auto* edit = new QLineEdit(window);
            edit->setFrame(false);
            FillOwnBackground(edit, filler);
            edit->setPalette(m_colors.Edit(kWhite));
            edit->installEventFilter(rowEditFilter);
            InstallRowEditRules(edit, id == ctl::kRowText[i] ? kMaxTaskChars : kMaxRemarkChars);
            keep(id, edit);
            // Tab walks the twenty edits only: task, remark, next row.
            if (previousEdit) QWidget::setTabOrder(previousEdit, edit);
            previousEdit = edit;
        }
    }
    for (const auto& spoken : kSpokenNames) {
        QWidget* w = m_controls.at(spoken.id);
        // The status label speaks its text while it has one.
        if (spoken.id == ctl::kStatus)
            w->setAccessibleDescription(Q(spoken.name));
        else
            w->setAccessibleName(Q(spoken.name));
    }
    // The weekday headings and the day cells: one widget paints them all.
    // Made after the rows, so that the window's first focus stays on row 1.
    m_month.m_cells = new CalendarGrid(m_colors, window);
    m_month.m_cells->setObjectName(QStringLiteral("calendar"));
    m_month.m_cells->hide();
    // Other commands move the focus here so that no row edit keeps it.
    m_controls[ctl::kTitle]->setFocusPolicy(Qt::ClickFocus);
    m_controls[ctl::kTitle]->ensurePolished();
    QGuiApplication::setFont(applicationFont);
}

void WindowControls::Bind()
{
    for (int r = 0; r < ctl::kRows; ++r) {
        const auto i = static_cast<size_t>(r);
        m_rows.m_rowCheck[i] = static_cast<QCheckBox*>(m_controls.at(ctl::kRowCheck[i]));
        m_rows.m_rowText[i] = static_cast<QLineEdit*>(m_controls.at(ctl::kRowText[i]));
        m_rows.m_rowRemark[i] = static_cast<QLineEdit*>(m_controls.at(ctl::kRowRemark[i]));
    }
    m_month.m_caption = static_cast<QLabel*>(m_controls.at(ctl::kMonthCaption));
    m_month.m_prevMonth = static_cast<QPushButton*>(m_controls.at(ctl::kPrevMonth));
    m_month.m_nextMonth = static_cast<QPushButton*>(m_controls.at(ctl::kNextMonth));
    m_rows.m_moreAbove = static_cast<QLabel*>(m_controls.at(ctl::kMoreAbove));
    m_rows.m_moreBelow = static_cast<QLabel*>(m_controls.at(ctl::kMoreBelow));
}

void WindowControls::Place(int id, int x, int y, int width, int height)
{
    QWidget* w = m_controls.at(id);
    w->setGeometry(x, y, width, height);
    w->show();
}

void WindowControls::Layout()
{
    for (const ControlDef& c : kControls) Place(c.id, c.x, c.y, c.w, c.h);
    m_rows.m_rowLabel->show();
    for (int r = 0; r < ctl::kRows; ++r) Place(ctl::kRowCheck[static_cast<size_t>(r)], 32, 31 + 18 * r, 17, 17);
    // The fonts come from the task edit's own font before any is given to it,
    // so all four derive from the window font.
    MakeFonts();
    for (int r = 0; r < ctl::kRows; ++r) {
        Place(ctl::kRowText[static_cast<size_t>(r)], 50, 33 + 18 * r, 301, 14);
        m_rows.m_rowText[static_cast<size_t>(r)]->setFont(m_fonts.openTask);
    }
    for (int r = 0; r < ctl::kRows; ++r) Place(ctl::kRowRemark[static_cast<size_t>(r)], 354, 33 + 18 * r, 88, 14);
    for (const ControlDef& c : kMonthControls) Place(c.id, c.x, c.y, c.w, c.h);
    m_month.m_cells->SetFonts(m_fonts.normal, m_fonts.selectedDay);
    m_month.m_cells->show();
    m_rows.SetFonts({&m_fonts.openTask, &m_fonts.doneTask});
}

void WindowControls::MakeFonts()
{
    QFont font = m_controls.at(ctl::kRowText[0])->font();
    m_fonts.normal = font;
    font.setWeight(QFont::Bold);
    m_fonts.openTask = font;
    font.setWeight(QFont::Light);
    font.setStrikeOut(true);
    m_fonts.doneTask = font;
    font.setWeight(QFont::ExtraBold);
    font.setStrikeOut(false);
    font.setUnderline(true);
    m_fonts.selectedDay = font;
}

}  // namespace mirelan
