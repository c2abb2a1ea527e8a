#include "ui/StartWork.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

#include "platform/File.h"
#include "storage/TaskFile.h"

namespace mirelan {

namespace {

// A step is this many files at most: a few milliseconds.
constexpr size_t kSweepStep = 128;
// While a box is open, or should the first paint never come (a window that
// starts hidden), look again after this long.
constexpr int kRetryMs = 20;
constexpr int kLatestBeginMs = 200;

std::string LowerBare(std::string_view name)
{
    name = name.substr(name.rfind('\\') == std::string_view::npos ? 0 : name.rfind('\\') + 1);
    std::string lower(name);
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return lower;
}

std::string InData(std::string_view bareName) { return std::string(kDataDirName) + "\\" + std::string(bareName); }

}  // namespace

StartWork::StartWork(QWidget& window, TextFiles& files, const Date& today, StartListing& listing, Window hooks)
    : QObject(&window),
      m_window(window),
      m_files(files),
      m_today(today),
      m_listing(listing),
      m_hooks(std::move(hooks))
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &StartWork::Step);
}

StartWork::~StartWork() = default;

void StartWork::Opened(std::string_view taskFile) { m_opened.insert(LowerBare(taskFile)); }

void StartWork::Hold(const std::vector<ConflictNotice>& notices)
{
    m_notices.insert(m_notices.end(), notices.begin(), notices.end());
}

void StartWork::Begin()
{
    m_begun = true;
    m_window.installEventFilter(this);
    m_timer.start(kLatestBeginMs);
}

bool StartWork::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == &m_window && event->type() == QEvent::Paint) {
        m_window.removeEventFilter(this);
        // The frame is still being painted: the first step comes once it is out.
        m_timer.start(0);
    }
    return false;
}

bool StartWork::Spared(std::string_view bareName) const { return m_opened.count(LowerBare(bareName)) > 0; }

void StartWork::RunToEnd()
{
    m_window.removeEventFilter(this);
    m_timer.stop();
    m_begun = true;
    while (!Finished()) Advance();
}

void StartWork::Step()
{
    if (Finished()) return;
    // What is left waits for the next start, which finds it as this one did.
    if (m_hooks.ending && m_hooks.ending()) return;
    if (m_hooks.mayWork && !m_hooks.mayWork()) {
        m_timer.start(kRetryMs);
        return;
    }
    Advance();
    // The window's events go first; then the next step.
    if (!Finished()) m_timer.start(0);
}

void StartWork::Advance()
{
    switch (m_phase) {
    case Phase::Temporaries: {
        // A start that went by the cache reads the folder only now; should
        // that find what the cache did not say, the window shows it at once.
        if (m_listing.Complete(m_files.Root()) && m_hooks.namesDiffered) m_hooks.namesDiffered();
        // What the start's listing holds is sorted out only now, after the frame.
        m_temporaries = m_listing.TemporaryFiles();
        m_copies = m_listing.ConflictCopies();
        m_sweep = std::make_unique<RetentionSweep>(m_files, m_today, m_listing.DayFiles(), m_copies);
        // The lock is held and no save of this window is under way between
        // two of its events: a side file of a replace can only be a killed
        // run's. Only plain files: a folder or link of that name is the user's.
        std::vector<std::string> stale;
        for (const std::string& name : m_temporaries)
            if (IsRegularFile(m_files.Root(), InData(name))) stale.push_back(name);
        RemoveFilesIn(m_files.Root(), kDataDirName, stale);
        // The copies, by the list they belong to, as the start found them.
        for (const ConflictCopy& copy : m_copies) {
            if (auto taskFile = TaskFileOfOwner(copy.owner)) {
                m_copiesByList[*taskFile].push_back(copy.name);
            } else if (IsRegularFile(m_files.Root(), InData(copy.name)) && FileExists(m_files.Root(), InData(copy.owner))) {
                // The holiday, theme and settings files are not lists of tasks:
                // the real one is used, and the user decides what to take over.
                m_notices.push_back({ConflictNotice::Kind::CopyOfOtherFile, InData(copy.owner), copy.name, {}});
            }
        }
        m_phase = Phase::Copies;
        break;
    }
    case Phase::Copies: {
        if (m_copiesByList.empty()) {
            m_phase = Phase::Retention;
            break;
        }
        // One list a step. A list the window has loaded had its copies
        // merged then, and is merged again at its next load.
        auto list = m_copiesByList.begin();
        if (!Spared(list->first)) {
            std::vector<std::string> names;
            for (const std::string& name : list->second)
                if (IsRegularFile(m_files.Root(), InData(name))) names.push_back(name);
            if (!names.empty()) {
                auto more = ApplyConflictMerge(m_files, PlanConflictMerge(m_files, list->first, names));
                m_notices.insert(m_notices.end(), more.begin(), more.end());
            }
        }
        m_copiesByList.erase(list);
        break;
    }
    case Phase::Retention:
        if (!m_sweep->Step(kSweepStep, [this](std::string_view name) { return Spared(name); })) m_phase = Phase::Tell;
        break;
    case Phase::Tell:
        m_phase = Phase::Done;
        if (m_sweep && m_sweep->Removed() > 0 && m_hooks.dayFilesGone) m_hooks.dayFilesGone();
        if (m_hooks.tellKeptOpen && m_sweep) m_hooks.tellKeptOpen(m_sweep->KeptOpen());
        if (m_hooks.tellConflicts && !m_notices.empty()) m_hooks.tellConflicts(m_notices);
        emit Done();
        return;
    case Phase::Done: return;
    }
}

}  // namespace mirelan
