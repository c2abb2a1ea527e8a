#pragma once

#include <QObject>

#include <csignal>
#include <iterator>
#include <string>

class QSocketNotifier;

namespace mirelan {

// Turns the ways a desktop session ends a program -- SIGTERM at logout or from
// `kill`, SIGHUP from a closed terminal, SIGINT from Ctrl+C, and the session
// manager's request to save -- into one signal on the event loop, so that the
// window can save what is shown before the process goes.
//
// The signal handler only writes the signal number into a pipe; the read end
// is watched by a QSocketNotifier, so the saving runs on the user-interface
// thread between two events like any other command. One object at a time; the
// previous signal dispositions come back when it is destroyed.
class SessionEnd : public QObject {
    Q_OBJECT

public:
    explicit SessionEnd(QObject* parent = nullptr);
    ~SessionEnd() override;

    // False with the system's reason when the pipe or a handler could not be
    // set up; the program then simply ends on those signals as before.
    bool Install(std::string* error);

    // Also what the session manager's save request calls.
    void RequestEnd(int signalNumber);

signals:
    // Emitted once: 0 for the session manager's request, else the signal.
    void EndRequested(int signalNumber);

private:
    void ReadPipe();

    static constexpr int kSignals[] = {SIGTERM, SIGHUP, SIGINT};
    struct sigaction m_previous[std::size(kSignals)] {};
    int m_pipe[2] = {-1, -1};
    bool m_installed = false;
    bool m_requested = false;
    QSocketNotifier* m_notifier = nullptr;
};

}  // namespace mirelan
