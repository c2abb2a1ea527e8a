#pragma once

#include "ui/WindowSeams.h"

namespace mirelan {

struct BookTask;

// Ctrl+F: finding a task anywhere in the book, and showing it where it lives,
// in its day's (or Side B's) list with its row current.
class WindowFind {
public:
    WindowFind(const WindowSeams& seams, TaskRows& rows, ShownList& list, CalendarPane& calendar);

    void OnFind();
    void ShowFoundTask(const BookTask& task);

private:
    WindowSeams m_seams;
    TaskRows& m_rows;
    ShownList& m_list;
    CalendarPane& m_calendar;
};

}  // namespace mirelan
