/*
 * Opens the main window for a test, brings it to a settled state and reads or drives its controls.
 * StartWith writes today's file and goes on to Start, which waits for the window to become active
 * and then finishes the put-off work. The helpers reach the controls through dlg, so they need a
 * started window: dlg is null before Start and again after TearDown.
 */
#include "ui/TaskDlgFixture.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTest>

#include "platform/CodePage.h"
#include "ui/CalendarGrid.h"
#include "ui/RowNumbers.h"

namespace mirelan::test {

// The date is fixed to the clock's day; for another day, callers cut the eight digits off with
// substr(8) and put their own in front.
std::string DayRecord(const std::u16string& record) { return "20261213" + EncodeCp932(record) + "\n"; }

void TaskDlgTest::TearDown()
{
    dlg.reset();
    // g_closing is global and outlives the window, so a CLOSE in one test would otherwise still
    // count in the next.
    g_closing = 0;
}

void TaskDlgTest::StartWith(const std::vector<std::u16string>& records)
{
    std::string bytes;
    for (const auto& r : records) bytes += DayRecord(r);
    tmp.Write(kTodayFile, bytes);
    Start();
}

void TaskDlgTest::Start()
{
    dlg = std::make_unique<CTaskDlg>(tmp.Root(), clock, prompts);
    dlg->OnInitDialog();
    dlg->activateWindow();
    // QApplication::focusWidget, which Key relies on, is null unless a window of the program is
    // active. A failed ASSERT leaves only Start, not the test that called it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(dlg.get()));
    // What the start leaves until the first frame (old days, the other lists'
    // copies, stale side files) done now, with nothing else of the event loop
    // run: the tests look at the window once it is done. StartWorkTest runs
    // it from the event loop, as the program does.
    dlg->Start().FinishStartWork();
    ASSERT_TRUE(dlg->Start().StartWorkDone());
}

QWidget* TaskDlgTest::Widget(int id) const
{
    // EXPECT reports a wrong id but goes on, so the null reaches the caller; the qobject_casts
    // below pass it on as null.
    QWidget* w = dlg->Control(id);
    EXPECT_NE(w, nullptr) << "no control " << id;
    return w;
}

QString CellView::text() const { return grid->CellText(cell); }
QFont CellView::font() const { return grid->CellFont(cell); }
QPalette CellView::palette() const
{
    QPalette p;
    p.setColor(QPalette::WindowText, ToQColor(grid->CellColor(cell)));
    return p;
}
QString RowNumberView::text() const { return numbers->Text(row); }

RowNumberView TaskDlgTest::Label(int r) const { return {dlg->Rows().m_rowLabel, r}; }
CellView TaskDlgTest::Cell(int i) const { return {dlg->Month().m_cells, i}; }

void TaskDlgTest::ClickCell(int i)
{
    QTest::mouseClick(dlg->Month().m_cells, Qt::LeftButton, Qt::NoModifier, CalendarGrid::CellRect(i).center());
}
QCheckBox* TaskDlgTest::Check(int r) const { return qobject_cast<QCheckBox*>(Widget(ctl::kRowCheck[static_cast<size_t>(r)])); }
QLineEdit* TaskDlgTest::Text(int r) const { return qobject_cast<QLineEdit*>(Widget(ctl::kRowText[static_cast<size_t>(r)])); }
QLineEdit* TaskDlgTest::Remark(int r) const { return qobject_cast<QLineEdit*>(Widget(ctl::kRowRemark[static_cast<size_t>(r)])); }
QPushButton* TaskDlgTest::Button(int id) const { return qobject_cast<QPushButton*>(Widget(id)); }

std::vector<int> TaskDlgTest::LabelNumbers() const
{
    std::vector<int> numbers;
    for (int r = 0; r < 10; ++r) numbers.push_back(Label(r)->text().toInt());
    return numbers;
}

std::vector<QString> TaskDlgTest::RowTexts() const
{
    std::vector<QString> texts;
    for (int r = 0; r < 10; ++r) texts.push_back(Text(r)->text());
    return texts;
}

bool TaskDlgTest::MarkerAbove() const { return Widget(ctl::kMoreAbove)->isVisible(); }
bool TaskDlgTest::MarkerBelow() const { return Widget(ctl::kMoreBelow)->isVisible(); }

void TaskDlgTest::Type(QWidget* target, const QString& text)
{
    for (QChar c : text) {
        // Key code 0 with the character as the event's text, one QChar at a time; sent straight to
        // target, which need not have the focus.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(target, &release);
    }
}

void TaskDlgTest::Key(int key)
{
    QWidget* target = QApplication::focusWidget();
    QTest::keyClick(target ? target : dlg.get(), static_cast<Qt::Key>(key));
}

}  // namespace mirelan::test
