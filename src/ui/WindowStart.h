#pragma once

#include <QObject>

#include <functional>
#include <memory>

#include "ui/WindowSeams.h"

namespace mirelan {

class StartListing;
class StartWork;

// The window's start past its first frame: the one read of the data folder
// that the start's looks go through, and what the start leaves until the
// window is drawn (StartWork: the stale temporary files, the other lists'
// conflict copies, the retention sweep), with its boxes at its end.
class WindowStart : public QObject {
    Q_OBJECT

public:
    WindowStart(const WindowSeams& seams, ShownList& list, CalendarPane& calendar, WindowCommands& commands);
    ~WindowStart() override;

    // The start's read of the data folder, begun before the window was made
    // (it must outlive the window's start); without one the start reads the
    // folder itself.
    void UseStartListing(StartListing& listing) { m_listing = &listing; }
    // The read begun (when none was handed in) and the work set up; the
    // shown list's loads are the work's to know of from here on.
    void Begin();
    // The read waited for, where the start first needs it.
    void ListingReady();
    // From the first frame on: the work's steps run, its boxes at its end.
    void AfterFirstFrame();
    // Whether it is done, all of it at once, and what to do once it is done.
    bool StartWorkDone() const;
    void FinishStartWork();
    void SetAfterStartWork(std::function<void()> then) { m_afterStartWork = std::move(then); }

private:
    WindowSeams m_seams;
    ShownList& m_list;
    CalendarPane& m_calendar;
    WindowCommands& m_commands;
    StartListing* m_listing = nullptr;
    std::unique_ptr<StartListing> m_ownListing;
    StartWork* m_work = nullptr;  // a child of the window
    std::function<void()> m_afterStartWork;
};

}  // namespace mirelan
