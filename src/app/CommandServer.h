#pragma once

#include <QObject>
#include <QTimer>

#include <deque>
#include <functional>
#include <string>

#include "cli/CommandResult.h"
#include "cli/WindowHandOver.h"

class QSocketNotifier;

namespace mirelan {

class CTaskDlg;
class DataRoot;
class WindowSync;

// The window's end of the terminal's writing commands (cli/WindowHandOver):
// it listens on the data folder's command socket, takes requests from
// processes of this user only, and carries each out on the window's thread
// when the window is free -- never while a box is open -- as the command
// would have run alone, then shows the lists again.
class CommandServer final : public QObject {
    Q_OBJECT

public:
    // Runs one command in this process, under the lock the window holds.
    using Runner = std::function<cli::CommandResult(const cli::CommandRequest& request, bool japanese)>;

    CommandServer(CTaskDlg& dlg, const DataRoot& root, Runner runner);
    ~CommandServer() override;

    // Called by the copy that holds the data folder's lock. False with the
    // reason when the socket cannot be made; the window runs on without it.
    bool Open(std::string* error);
    const std::string& Path() const { return m_path; }
    // `mirelan sync` asks the window's own sync to run now.
    void SetSync(WindowSync* sync) { m_sync = sync; }

    // The runner that loads the exchange library, where the whole of the
    // command code is, at the first command.
    static Runner FromExchangeLibrary(const DataRoot& root, const class Clock& clock);

private:
    struct Waiting {
        int fd;
        cli::HandedCommand command;
    };
    void OnConnection();
    void Serve();
    cli::CommandResult Carry(const cli::HandedCommand& command);
    // False when the answer comes later, once the window's sync has ended.
    bool SyncNow(int fd, bool japanese);

    CTaskDlg& m_dlg;
    const DataRoot& m_root;
    Runner m_runner;
    std::string m_path;
    int m_socket = -1;
    QSocketNotifier* m_notifier = nullptr;
    std::deque<Waiting> m_waiting;
    QTimer m_retry;
    bool m_serving = false;
    WindowSync* m_sync = nullptr;
};

}  // namespace mirelan
