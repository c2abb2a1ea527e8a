#include "app/SessionEnd.h"

#include <QGuiApplication>
#include <QSessionManager>
#include <QSocketNotifier>

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

namespace mirelan {

namespace {

// The write end of the pipe of the installed object, for the handler.
std::atomic<int> g_sessionEndPipe {-1};

extern "C" void OnEndSignal(int signalNumber)
{
    // Only async-signal-safe work here: one byte into the pipe. A full pipe
    // already holds a request, so a failed write loses nothing.
    const int savedErrno = errno;
    const int fd = g_sessionEndPipe.load();
    if (fd >= 0) {
        const unsigned char byte = static_cast<unsigned char>(signalNumber);
        [[maybe_unused]] ssize_t n = ::write(fd, &byte, 1);
    }
    errno = savedErrno;
}

}  // namespace

SessionEnd::SessionEnd(QObject* parent) : QObject(parent) {}

SessionEnd::~SessionEnd()
{
    if (m_installed) {
        for (size_t i = 0; i < std::size(kSignals); ++i) ::sigaction(kSignals[i], &m_previous[i], nullptr);
        g_sessionEndPipe.store(-1);
    }
    delete m_notifier;
    for (int fd : m_pipe) {
        if (fd >= 0) ::close(fd);
    }
}

bool SessionEnd::Install(std::string* error)
{
    if (::pipe2(m_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        if (error) *error = std::string("cannot watch for the end of the session: ") + std::strerror(errno);
        return false;
    }
    m_notifier = new QSocketNotifier(m_pipe[0], QSocketNotifier::Read);
    connect(m_notifier, &QSocketNotifier::activated, this, &SessionEnd::ReadPipe);
    g_sessionEndPipe.store(m_pipe[1]);

    struct sigaction action {};
    action.sa_handler = OnEndSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (size_t i = 0; i < std::size(kSignals); ++i) {
        if (::sigaction(kSignals[i], &action, &m_previous[i]) != 0) {
            const int saved = errno;
            for (size_t j = 0; j < i; ++j) ::sigaction(kSignals[j], &m_previous[j], nullptr);
            g_sessionEndPipe.store(-1);
            if (error) *error = std::string("cannot watch for the end of the session: ") + std::strerror(saved);
            return false;
        }
    }
    m_installed = true;

    // The session manager asks every program to save before it logs out.
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        connect(app, &QGuiApplication::commitDataRequest, this, [this](QSessionManager&) { RequestEnd(0); });
    }
    return true;
}

void SessionEnd::ReadPipe()
{
    unsigned char bytes[16];
    int signalNumber = -1;
    ssize_t n;
    // Drain everything: several signals in a row still mean one end.
    while ((n = ::read(m_pipe[0], bytes, sizeof bytes)) > 0) {
        if (signalNumber < 0) signalNumber = bytes[0];
    }
    if (signalNumber >= 0) RequestEnd(signalNumber);
}

void SessionEnd::RequestEnd(int signalNumber)
{
    if (m_requested) return;
    m_requested = true;
    emit EndRequested(signalNumber);
}

}  // namespace mirelan
