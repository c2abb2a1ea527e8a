#pragma once

#include <QObject>
#include <QString>

#include <optional>
#include <string>
#include <vector>

#include "values/Date.h"

class QLineEdit;
class QMenu;

namespace mirelan {

class Clock;
class CTaskDlg;
class DataRoot;
class Prompts;
struct JournalEntry;
struct RepeatDamage;

// What is wrong with the rules file, in the window's words: each damaged line
// (kept as it is), or why the file cannot be used at all (`error`, empty when
// it can; a link or a folder in its place said as such).
QStringList RepeatFileProblems(const std::string& path, const std::vector<RepeatDamage>& damage, bool notPlainFile,
                               const std::string& error);

// The window's repeating-task commands: "繰り返し…" in a row's context menu
// and on its key opens the dialog for the current row's task, then makes the
// rule, changes it or ends it (asking whether its open occurrences of future
// days go too), and shows the list again. Each is one change that Ctrl+Z
// takes back.
class RepeatActions : public QObject {
    Q_OBJECT

public:
    static constexpr const char16_t* kMenuText = u"繰り返し(&R)…";

    RepeatActions(CTaskDlg& window, const DataRoot& root, Clock& clock, Prompts& prompts);

    // The dialog for the current row's task; nothing (a beep) on a row
    // without a task.
    void OnRepeat();

    // The row edit's own menu with "繰り返し…" below it, which makes the row
    // current and opens the dialog; the caller owns the menu.
    QMenu* RowMenu(int row, QLineEdit* edit);

    // The coming week's occurrences written (CTaskDlg::WriteRestOfRepeatWeek)
    // once control is back in the event loop, the first time once the
    // window's first frame is on the screen (or after a second, should no
    // frame come); several asks before it runs make one write.
    void QueueWeek();
    bool WeekPending() const { return m_weekQueued; }

    // What an undo of one of these changes says in the status line; none for
    // a change of another kind.
    static std::optional<QString> DescribeChange(const JournalEntry& entry);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void RunWeek();

    bool m_weekQueued = false;
    bool m_framed = false;
    CTaskDlg& m_window;
    const DataRoot& m_root;
    Clock& m_clock;
    Prompts& m_prompts;
};

} // namespace mirelan
