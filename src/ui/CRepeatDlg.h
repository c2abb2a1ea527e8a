#pragma once

#include <QDialog>

#include <array>
#include <optional>

#include "values/Date.h"
#include "calendar/Repeat.h"
#include "calendar/RepeatChoice.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace mirelan {

class Prompts;

// "繰り返し": makes a row's task a repeating task, or changes or ends the rule
// an occurrence came from. The pattern is chosen from a list, with the few
// numbers each kind takes beside it; then what happens on a day that is no
// working day (for the monthly and yearly kinds), the first and the last day,
// and the next five dates the choices give, kept up to date as they change.
// The dialog writes nothing: OK leaves the rule in Rule(), "繰り返しを終了"
// ends with kEnd, and the caller does the rest.
class CRepeatDlg : public QDialog {
    Q_OBJECT

public:
    static constexpr int kOk = 1;
    static constexpr int kCancel = 2;
    static constexpr int kEnd = 3;
    static constexpr int kPreviewCount = 5;

    // A new rule for the task (its text and remark), starting on `first`; or,
    // with `existing`, that rule to change or end. The preview reads the
    // holidays through `calendar`, which must outlive the dialog.
    // The preview starts at `today`.
    CRepeatDlg(const RepeatRule& rule, bool existing, const Date& today, HolidayCalendar& calendar, Prompts& prompts,
               QWidget* parent = nullptr);

    // The rule as OK accepted it.
    const RepeatRule& Rule() const { return m_rule; }

    // The controls, for the keyboard's tests and the pictures.
    QComboBox* KindList() const { return m_kind; }
    QCheckBox* WeekdayBox(int weekday) const { return m_weekdays[static_cast<size_t>(weekday - 1)]; }
    QSpinBox* EveryBox() const { return m_every; }
    QSpinBox* DayBox() const { return m_day; }
    QSpinBox* MonthBox() const { return m_month; }
    QComboBox* NthList() const { return m_nth; }
    QComboBox* WeekdayList() const { return m_weekday; }
    QComboBox* ShiftList() const { return m_shift; }
    QLineEdit* FirstText() const { return m_first; }
    QCheckBox* LastBox() const { return m_hasLast; }
    QLineEdit* LastText() const { return m_last; }
    QLabel* Preview() const { return m_preview; }
    QPushButton* EndButton() const { return m_end; }

    // The choices the controls show now.
    RepeatChoice Choice() const;
    void SetChoice(const RepeatChoice& choice);

    void OnOK();
    void OnEnd();

private:
    // Which controls the chosen kind uses, and the preview.
    void OnChanged();
    // The rule the controls describe, or why they describe none.
    std::optional<RepeatRule> RuleOfControls(QString* why) const;

    Date m_today;
    HolidayCalendar& m_calendar;
    Prompts& m_prompts;
    RepeatRule m_rule;
    QComboBox* m_kind = nullptr;
    std::array<QCheckBox*, 7> m_weekdays{};
    QSpinBox* m_every = nullptr;
    QLabel* m_everyUnit = nullptr;
    QSpinBox* m_month = nullptr;
    QLabel* m_monthUnit = nullptr;
    QSpinBox* m_day = nullptr;
    QLabel* m_dayUnit = nullptr;
    QComboBox* m_nth = nullptr;
    QComboBox* m_weekday = nullptr;
    QComboBox* m_shift = nullptr;
    QLabel* m_shiftLabel = nullptr;
    QLineEdit* m_first = nullptr;
    QCheckBox* m_hasLast = nullptr;
    QLineEdit* m_last = nullptr;
    QLabel* m_preview = nullptr;
    QPushButton* m_end = nullptr;
};

} // namespace mirelan
