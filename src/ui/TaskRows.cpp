/*
 * Shows ten consecutive slots of a task list in the window's rows and stores edited rows back into
 * their slots. Rendering paints each slot's number in its row, and write-back reads that number
 * again to find the slot, so the rows must be rendered before they are stored. The box picks the
 * task font, while the current-row mark drives the row's background and the cutting of its texts.
 */
#include "ui/TaskRows.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QWidget>

#include "ui/RowNumbers.h"
#include "values/TaskList.h"

// The repeat marks are indexed by slot number less one, so both slot counts must agree.
static_assert(mirelan::TaskRows::kSlots == mirelan::TaskList::kSlots);

namespace mirelan {

namespace {

QString ToQ(const std::u16string& s) { return QString::fromStdU16String(s); }

void Name(QWidget* w, const QString& name)
{
    if (w->accessibleName() != name) w->setAccessibleName(name);
}

std::u16string Cut(const QLineEdit* edit, int maxChars)
{
    return CutText(edit->text().toStdU16String(), maxChars);
}

}  // namespace

void TaskRows::RenderRow(int r, int n, const TaskList& list)
{
    const auto i = static_cast<size_t>(r);
    const TaskEntry& slot = list.Slot(n - 1);
    m_rowLabel->SetText(r, QString::number(n));
    // A screen reader hears the row by the number shown at its left.
    Name(m_rowCheck[i], QStringLiteral("%1行目 完了").arg(n));
    // The range test comes before the index n - 1 into the marks, and a mark on a slot without a
    // task is not shown.
    const bool repeats = n >= 1 && n <= kSlots && m_repeatSlots[static_cast<size_t>(n - 1)] && slot.IsTask();
    m_rowLabel->SetRepeats(r, repeats);
    Name(m_rowText[i], repeats ? QStringLiteral("%1行目 タスク（繰り返し）").arg(n) : QStringLiteral("%1行目 タスク").arg(n));
    const QString tip = repeats ? QStringLiteral("繰り返しのタスク") : QString();
    if (m_rowText[i]->toolTip() != tip) m_rowText[i]->setToolTip(tip);
    Name(m_rowRemark[i], QStringLiteral("%1行目 備考").arg(n));
    // The box is set before ApplyTaskFont, which reads it to choose the font.
    m_rowCheck[i]->setChecked(slot.status == std::u16string(1, kDoneMark));
    ApplyTaskFont(r);
    m_rowText[i]->setText(ToQ(slot.text));
    m_rowRemark[i]->setText(ToQ(slot.remark));
    // A long task shows its beginning, not the end the caret went to.
    m_rowText[i]->setCursorPosition(0);
    m_rowRemark[i]->setCursorPosition(0);
}

void TaskRows::ShowPage(int firstSlot, const TaskList& list)
{
    for (int r = 0; r < kRows; ++r) RenderRow(r, firstSlot + r, list);
    UpdateMarkers(firstSlot, list);
}

void TaskRows::UpdateMarkers(int firstSlot, const TaskList& list)
{
    m_moreAbove->setVisible(ShowsMoreAbove(list, firstSlot));
    m_moreBelow->setVisible(ShowsMoreBelow(list, firstSlot));
}

int TaskRows::RowSlotNumber(int r) const
{
    // Nine digits at most keep n within an int. "12" gives 1, then 1 * 10 + 2 = 12; an empty label
    // gives 0.
    const QString label = m_rowLabel->Text(r).left(9);
    int n = 0;
    for (QChar c : label) {
        if (c < u'0' || c > u'9') break;
        n = n * 10 + (c.unicode() - u'0');
    }
    return n;
}

void TaskRows::WriteBackAll(TaskList& list) const { WriteBackRows(list, false); }

void TaskRows::WriteBackVisibleTasks(TaskList& list) const { WriteBackRows(list, true); }

void TaskRows::WriteBackRows(TaskList& list, bool skipEmptyText) const
{
    for (int r = 0; r < kRows; ++r) {
        const auto i = static_cast<size_t>(r);
        const int n = RowSlotNumber(r);
        // A row whose label gives no slot of the list, such as 0, is passed over.
        if (n < 1 || n > TaskList::kSlots) continue;
        // The task text alone decides: a row with only a remark or a tick is skipped too.
        if (skipEmptyText && m_rowText[i]->text().isEmpty()) continue;
        list.Store(n - 1, m_rowCheck[i]->isChecked(), m_rowText[i]->text().toStdU16String(),
                   m_rowRemark[i]->text().toStdU16String());
    }
}

void TaskRows::ApplyTaskFont(int r)
{
    const auto i = static_cast<size_t>(r);
    const QFont* font = m_rowCheck[i]->isChecked() ? m_fonts.doneTask : m_fonts.openTask;
    if (font) m_rowText[i]->setFont(*font);
}

void TaskRows::SetCurrentRow(int r)
{
    for (int row = 0; row < kRows; ++row) {
        // If r is already current, it turns white here and yellow again below.
        if (m_rowCurrent[static_cast<size_t>(row)] != 1) continue;
        m_rowCurrent[static_cast<size_t>(row)] = 0;
        SetRowColor(row, kWhite);
        ResetRowText(row);
    }
    m_rowCurrent[static_cast<size_t>(r)] = 1;
    SetRowColor(r, kYellow);
    ResetRowText(r);
}

void TaskRows::ClearCurrentRows()
{
    for (int r = 0; r < kRows; ++r) {
        m_rowCurrent[static_cast<size_t>(r)] = 0;
        SetRowColor(r, kWhite);
    }
}

int TaskRows::CurrentRow() const
{
    for (int r = 0; r < kRows; ++r)
        if (m_rowCurrent[static_cast<size_t>(r)] == 1) return r;
    return -1;
}

void TaskRows::SetRowColor(int r, ColorRef color)
{
    const auto i = static_cast<size_t>(r);
    // The standard colour is kept here; the palette shows it as the scheme in use draws it.
    m_rowColor[i] = color;
    m_rowText[i]->setPalette(m_colors.Edit(color));
    m_rowRemark[i]->setPalette(m_colors.Edit(color));
}

void TaskRows::ResetRowText(int r)
{
    // Setting the text again is where the row limits take effect.
    const auto i = static_cast<size_t>(r);
    const QString text = QString::fromStdU16String(Cut(m_rowText[i], kMaxTaskChars));
    const QString remark = QString::fromStdU16String(Cut(m_rowRemark[i], kMaxRemarkChars));
    // setText moves the caret to the end and clears the undo history, so an edit within its limit
    // is left alone.
    if (m_rowText[i]->text() != text) m_rowText[i]->setText(text);
    if (m_rowRemark[i]->text() != remark) m_rowRemark[i]->setText(remark);
}

}  // namespace mirelan
