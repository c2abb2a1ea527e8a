#pragma once

#include <QObject>
#include <QString>

#include <optional>
#include <string>
#include <vector>

#include "ui/WindowSeams.h"
#include "values/Date.h"

class QLineEdit;
class QMenu;

namespace mirelan {

struct JournalEntry;

// The window's repeating-task commands: "繰り返し…" in a row's context menu
// and on its key opens the dialog for the current row's task, then makes the
// rule, changes it or ends it (asking whether its open occurrences of future
// days go too), and shows the list again. Each is one change that Ctrl+Z
// takes back.
class RepeatActions : public QObject {
    Q_OBJECT

public:
    static constexpr const char16_t* kMenuText = u"繰り返し(&R)…";

    RepeatActions(const WindowSeams& seams, TaskRows& rows, ShownList& list, CalendarPane& calendar,
                  RepeatTasks& repeats, StatusLine& status);

    // The rows' edits given their menu (once the controls are made).
    void ConnectRowMenus(const WindowControls& controls);

    // The dialog for the current row's task; nothing (a beep) on a row
    // without a task.
    void OnRepeat();

    // The row edit's own menu with "繰り返し…" below it, which makes the row
    // current and opens the dialog; the caller owns the menu.
    QMenu* RowMenu(int row, QLineEdit* edit);

    // What an undo of one of these changes says in the status line; none for
    // a change of another kind.
    static std::optional<QString> DescribeChange(const JournalEntry& entry);

private:
    WindowSeams m_seams;
    TaskRows& m_rows;
    ShownList& m_list;
    CalendarPane& m_calendar;
    RepeatTasks& m_repeats;
    StatusLine& m_status;
};

}  // namespace mirelan
