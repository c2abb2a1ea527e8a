#pragma once

#include <QObject>
#include <QTimer>

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "values/Date.h"
#include "storage/ConflictCopies.h"
#include "storage/Retention.h"
#include "storage/StartListing.h"

class QWidget;

namespace mirelan {

// What the start leaves until the window is on screen: the temporary files a
// killed run left, the conflict copies of the lists not shown, and the day
// files the retention period no longer keeps. It runs on the window's thread,
// a few files at a time between the user's own events, beginning with the
// window's first paint, and only while no box or dialog is open, so that no
// command is under way. Whatever the user does meanwhile comes first: a list
// the window has opened since the start is neither merged into nor deleted,
// and "CLOSE" ends it wherever it stands (each step leaves whole files). The
// boxes the start has to show come when it is done, as they came after the
// first frame before.
class StartWork final : public QObject {
    Q_OBJECT

public:
    struct Window {
        std::function<bool()> ending;   // the window is ending: nothing more is done
        std::function<bool()> mayWork;  // nothing under way now
        std::function<void(int keptOpen)> tellKeptOpen;
        std::function<void(const std::vector<ConflictNotice>&)> tellConflicts;
        std::function<void()> dayFilesGone;  // some day files went: the marks again
        // The folder's read after the frame found names other than the cache
        // the start went by: what the window shows is looked at again.
        std::function<void()> namesDiffered;
    };

    // `window` is watched for its first paint; `listing` is the start's read
    // of the data folder, ready, and must outlive this.
    StartWork(QWidget& window, TextFiles& files, const Date& today, StartListing& listing, Window hooks);
    ~StartWork() override;

    // A list the window loaded (its program name): left alone from now on.
    void Opened(std::string_view taskFile);
    // The notices of a load during the start, told with the start's own.
    bool HoldsNotices() const { return !m_begun; }
    void Hold(const std::vector<ConflictNotice>& notices);
    // From the window's next paint on (or a moment later, should no paint
    // come), the steps run.
    void Begin();
    // What is left, at once: for a run that has no event loop to wait in.
    void RunToEnd();
    bool Finished() const { return m_phase == Phase::Done; }

signals:
    void Done();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class Phase { Temporaries, Copies, Retention, Tell, Done };
    void Step();
    void Advance();
    bool Spared(std::string_view bareName) const;

    QWidget& m_window;
    TextFiles& m_files;
    Date m_today;
    StartListing& m_listing;
    Window m_hooks;
    Phase m_phase = Phase::Temporaries;
    bool m_begun = false;
    QTimer m_timer;
    std::set<std::string> m_opened;  // bare names, lower case
    std::vector<std::string> m_temporaries;
    std::vector<ConflictCopy> m_copies;
    std::map<std::string, std::vector<std::string>> m_copiesByList;  // task file -> its copies' bare names
    std::vector<ConflictNotice> m_notices;
    std::unique_ptr<RetentionSweep> m_sweep;
};

}  // namespace mirelan
