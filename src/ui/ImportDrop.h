#pragma once

#include <QObject>
#include <QString>

namespace mirelan {

class CTaskDlg;
class Clock;
class DataRoot;
class Prompts;
class WindowExchange;

// A file dropped on the window: an iCalendar file, a todo.txt file or a
// Taskwarrior export. The window says what it would add and asks, then
// imports it the way `mirelan import` does (the exchange library, loaded
// then, reads it), as one change "元に戻す" takes back, and shows the lists
// again.
class ImportDrop : public QObject {
    Q_OBJECT

public:
    ImportDrop(CTaskDlg& dlg, const DataRoot& root, const Clock& clock, Prompts& prompts, WindowExchange& exchange);

    // Whether a file of this name is offered for import when dropped.
    static bool IsImportable(const QString& path);
    // What a drop of `path` does: ask, import, show the outcome.
    void Offer(const QString& path);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    CTaskDlg& m_dlg;
    const DataRoot& m_root;
    const Clock& m_clock;
    Prompts& m_prompts;
    WindowExchange& m_exchange;
};

}  // namespace mirelan
