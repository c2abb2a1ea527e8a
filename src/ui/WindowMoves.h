#pragma once

#include <QString>
#include <Qt>

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "tasks/TaskMoves.h"
#include "ui/WindowSeams.h"

namespace mirelan {

// The two sides of the task book and the commands that move the current task
// out of the shown list: to the other side, or on to another day.
class WindowMoves {
public:
    WindowMoves(const WindowSeams& seams, TaskRows& rows, ShownList& list, CalendarPane& calendar);

    void OnShowSideA();
    void OnShowSideB();
    void OnCarryForward();
    void OnMoveToOtherSide();
    // "明日へ" by way of the destination dialog, whatever keys are held: the
    // right-click on the button and its key.
    void OnCarryForwardToChosenDay();

    // Adds the record line to the end of the file, creating it when missing;
    // on failure a box names the file and the reason and nothing changed.
    bool AppendTaskLine(std::u16string_view line, std::string_view path, TargetBackup* before = nullptr);

    // Where the Alt key of a carry forward is read: the keyboard's modifiers
    // at this moment. Tests hold keys through it.
    using ModifierSource = std::function<Qt::KeyboardModifiers()>;
    void SetModifierSource(ModifierSource source) { m_modifiers = std::move(source); }

private:
    // The task of the current row as a move takes it; none when no row is
    // current or its text is empty.
    struct MovingTask {
        int row = -1;
        bool done = false;
        std::u16string text;
        std::u16string remark;
        QString shownText;
    };
    std::optional<MovingTask> CurrentTask() const;
    // Appends the task's record line to the target, then takes it out of the
    // shown list. False, with everything as before and a box shown, when either
    // step fails.
    bool MoveTaskTo(const MovingTask& task, std::string_view target, std::u16string_view dateField);
    void SwitchSide(bool sideB);
    void CarryForward(bool askDestination);
    bool Confirm(const QString& text);
    void Refuse(const QString& text);

    WindowSeams m_seams;
    TaskRows& m_rows;
    ShownList& m_list;
    CalendarPane& m_calendar;
    ModifierSource m_modifiers;
};

}  // namespace mirelan
