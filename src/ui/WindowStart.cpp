#include "ui/WindowStart.h"

#include <QApplication>
#include <QWidget>

#include "platform/Clock.h"
#include "platform/DataRoot.h"
#include "platform/qt/Prompts.h"
#include "storage/StartListing.h"
#include "ui/CalendarPane.h"
#include "ui/ShownList.h"
#include "ui/StartWork.h"
#include "ui/WindowClosing.h"
#include "ui/WindowCommands.h"

namespace mirelan {

WindowStart::WindowStart(const WindowSeams& seams, ShownList& list, CalendarPane& calendar, WindowCommands& commands)
    : m_seams(seams), m_list(list), m_calendar(calendar), m_commands(commands)
{
}

WindowStart::~WindowStart() = default;

void WindowStart::Begin()
{
    // The folder read once for the start (ahead, on a thread of its own):
    // the month's marks and the shown list's copies come from it, and so
    // does what is left for after the first frame (temporary files a killed
    // run left, the other lists' copies and the days the retention period
    // lets go). Waited for only where it is first needed.
    if (!m_listing) {
        m_ownListing = std::make_unique<StartListing>(m_seams.root.Dir());
        m_listing = m_ownListing.get();
    }
    StartWork::Window hooks;
    hooks.ending = [] { return g_closing == 1; };
    hooks.mayWork = [this] {
        // A box or dialog open means a command under way: its files are its own.
        const QWidget* modal = QApplication::activeModalWidget();
        return m_seams.prompts.OpenCount() == 0 && (!modal || modal == &m_seams.window);
    };
    hooks.tellKeptOpen = [this](int keptOpen) { m_commands.TellKeptOpenDays(keptOpen); };
    hooks.tellConflicts = [this](const std::vector<ConflictNotice>& notices) { m_list.TellConflictNotices(notices); };
    hooks.dayFilesGone = [this] { m_calendar.MarkDayFileCells(); };
    hooks.namesDiffered = [this] {
        // As "再表示" would: the typing saved, the list read again with what
        // the folder holds now.
        m_calendar.MarkDayFileCells();
        if (!m_list.SaveTaskFile()) return;
        m_list.LoadTaskFile();
        m_list.BuildTaskList();
    };
    m_work = new StartWork(m_seams.window, m_seams.text, m_seams.clock.Today(), *m_listing, std::move(hooks));
    connect(m_work, &StartWork::Done, this, [this] {
        if (m_afterStartWork) m_afterStartWork();
    });
    m_list.SetStartWork(m_work);
}

void WindowStart::ListingReady() { m_listing->Ready(m_seams.root); }

void WindowStart::AfterFirstFrame() { m_work->Begin(); }

bool WindowStart::StartWorkDone() const { return m_work && m_work->Finished(); }

void WindowStart::FinishStartWork()
{
    if (m_work) m_work->RunToEnd();
}

}  // namespace mirelan
