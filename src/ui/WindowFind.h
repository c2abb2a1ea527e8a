#pragma once

class QWidget;

namespace mirelan {

struct BookTask;
class CalendarPane;
class DataRoot;
class Prompts;
class ShownList;
class TaskRows;

// Ctrl+F: finding a task anywhere in the book, and showing it where it lives,
// in its day's (or Side B's) list with its row current.
class WindowFind {
public:
    WindowFind(QWidget& window, const DataRoot& root, Prompts& prompts, TaskRows& rows, ShownList& list,
               CalendarPane& calendar);

    void OnFind();
    void ShowFoundTask(const BookTask& task);

private:
    QWidget& m_window;
    const DataRoot& m_root;
    Prompts& m_prompts;
    TaskRows& m_rows;
    ShownList& m_list;
    CalendarPane& m_calendar;
};

}  // namespace mirelan
