#include "app/CommandServer.h"

#include <QSocketNotifier>

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "app/ExchangeMain.h"
#include "app/ModuleLoader.h"
#include "language/TerminalLanguage.h"
#include "platform/CommandSocket.h"
#include "platform/DataRoot.h"
#include "sync/SyncAccount.h"
#include "ui/CTaskDlg.h"
#include "ui/WindowExchange.h"
#include "ui/WindowSync.h"

namespace mirelan {

namespace {

// How often a command waiting for a box to close looks again.
constexpr int kRetryMs = 50;

// `import -` reads the bytes its terminal handed over as its standard input.
class HandedInput {
public:
    explicit HandedInput(const cli::HandedCommand& command)
    {
        const auto& r = command.request;
        if (r.command != "import" || r.operands.size() != 1 || r.operands.front() != "-") return;
        // Never the window's own standard input, which may be a terminal
        // that would hold the window until someone types.
        m_ok = false;
        const int fd = ::memfd_create("mirelan-import", MFD_CLOEXEC);
        if (fd < 0) return;
        size_t written = 0;
        while (written < command.input.size()) {
            const ssize_t n = ::write(fd, command.input.data() + written, command.input.size() - written);
            if (n <= 0) break;
            written += static_cast<size_t>(n);
        }
        m_saved = ::fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, 3);
        m_ok = written == command.input.size() && ::lseek(fd, 0, SEEK_SET) == 0 && m_saved >= 0 && ::dup2(fd, STDIN_FILENO) >= 0;
        ::close(fd);
    }
    // False when the bytes could not be put in standard input's place.
    bool Ok() const { return m_ok; }
    ~HandedInput()
    {
        if (m_saved < 0) return;
        ::dup2(m_saved, STDIN_FILENO);
        ::close(m_saved);
    }
    HandedInput(const HandedInput&) = delete;
    HandedInput& operator=(const HandedInput&) = delete;

private:
    int m_saved = -1;
    bool m_ok = true;
};

}  // namespace

CommandServer::CommandServer(CTaskDlg& dlg, const DataRoot& root, Runner runner)
    : m_dlg(dlg), m_root(root), m_runner(std::move(runner))
{
    m_retry.setSingleShot(true);
    m_retry.setInterval(kRetryMs);
    connect(&m_retry, &QTimer::timeout, this, &CommandServer::Serve);
}

CommandServer::~CommandServer()
{
    for (const Waiting& w : m_waiting) ::close(w.fd);
    if (m_socket < 0) return;
    // The socket goes with the window. The window still holds the lock, so
    // no later window has made one in its place.
    ::close(m_socket);
    ::unlink(m_path.c_str());
}

bool CommandServer::Open(std::string* error)
{
    m_path = CommandSocketPath(m_root.Dir(), error);
    if (m_path.empty()) return false;
    m_socket = ListenCommandSocket(m_path, error);
    if (m_socket < 0) return false;
    m_notifier = new QSocketNotifier(m_socket, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &CommandServer::OnConnection);
    return true;
}

void CommandServer::OnConnection()
{
    for (int fd; (fd = ::accept4(m_socket, nullptr, nullptr, SOCK_CLOEXEC)) >= 0;) {
        // The folder keeps others out; the peer's own credentials, which the
        // kernel gives, are looked at all the same.
        cli::HandedCommand command;
        if (!PeerIsThisUser(fd) || !cli::ReceiveHandedCommand(fd, &command)) {
            ::close(fd);
            continue;
        }
        m_waiting.push_back({fd, std::move(command)});
    }
    Serve();
}

void CommandServer::Serve()
{
    if (m_serving) return;
    // A command that gave up waiting is gone, and is not carried out.
    for (auto it = m_waiting.begin(); it != m_waiting.end();) {
        if (PeerHasGone(it->fd)) {
            ::close(it->fd);
            it = m_waiting.erase(it);
        } else {
            ++it;
        }
    }
    m_serving = true;
    while (!m_waiting.empty()) {
        if (!m_dlg.OutsideChangeMayRunNow()) {
            m_retry.start();
            break;
        }
        Waiting next = std::move(m_waiting.front());
        m_waiting.pop_front();
        // Nothing is carried out without the command's "go": one that gave
        // up a moment ago says none.
        if (!cli::ReadyForGo(next.fd)) {
            ::close(next.fd);
        } else if (next.command.request.command != "sync") {
            cli::SendHandedResult(next.fd, Carry(next.command));
            ::close(next.fd);
        } else if (SyncNow(next.fd, next.command.japanese)) {
            ::close(next.fd);
        }
    }
    m_serving = false;
}

cli::CommandResult CommandServer::Carry(const cli::HandedCommand& command)
{
    cli::CommandResult result;
    std::string error;
    const bool ran = m_dlg.TakeOutsideChange(
        [&] {
            HandedInput input(command);
            if (input.Ok()) {
                result = m_runner(command.request, command.japanese);
                return;
            }
            const bool before = UseJapaneseTexts(command.japanese);
            result = cli::CommandResult::Refused(
                Fill(Tr("Terminal", "cannot read \"%1\": %2"), {Tr("Terminal", "standard input"), std::strerror(errno)}));
            UseJapaneseTexts(before);
        },
        &error);
    if (ran) return result;
    const bool before = UseJapaneseTexts(command.japanese);
    result = cli::CommandResult {cli::kExitLocked, {},
                                 "mirelan: " +
                                     Fill(Tr("Terminal", "the Mirelan window cannot save the row being typed into (%1); nothing was changed"),
                                          {error}) +
                                     "\n"};
    UseJapaneseTexts(before);
    return result;
}

bool CommandServer::SyncNow(int fd, bool japanese)
{
    if (m_sync && m_sync->Enabled()) {
        // The window's own sync, on its worker, with the lists written as
        // every sync of the window writes them; answered when it ends.
        m_sync->SyncSoon([fd, japanese](const WindowSyncOutcome& outcome) {
            const bool before = UseJapaneseTexts(japanese);
            cli::CommandResult result;
            if (!outcome.ok) {
                result = cli::CommandResult::Refused(outcome.error);
            } else {
                result.out = Fill(Tr("Terminal", "sent %1, received %2, conflicts kept %3"),
                                  {std::to_string(outcome.sent), std::to_string(outcome.received), std::to_string(outcome.conflicts)}) +
                             "\n";
                for (const std::string& note : outcome.notes) result.err += "mirelan: " + note + "\n";
            }
            UseJapaneseTexts(before);
            cli::SendHandedResult(fd, result);
            ::close(fd);
        });
        return false;
    }
    // A window without an account syncs nothing: what the command says alone.
    const bool before = UseJapaneseTexts(japanese);
    bool missing = false;
    std::string error;
    const auto account = sync::ReadAccount(sync::AccountFilePath(sync::AccountKey(m_root.Dir())), &missing, &error);
    cli::CommandResult result;
    if (missing)
        result = cli::CommandResult::Usage(
            Fill(Tr("Terminal", "no sync account for %1; set one up with mirelan sync --setup URL"), {m_root.Dir()}));
    else if (!account)
        result = cli::CommandResult::Refused(error);
    else
        result = cli::CommandResult::Refused(
            Fill(Tr("Terminal", "the Mirelan window on %1 was started before its sync account was set up; start it again to sync"),
                 {m_root.Dir()}));
    UseJapaneseTexts(before);
    cli::SendHandedResult(fd, result);
    return true;
}

CommandServer::Runner CommandServer::FromExchangeLibrary(const DataRoot& root, const Clock& clock)
{
    return [&root, &clock](const cli::CommandRequest& request, bool japanese) {
        std::string reason;
        if (void* library = OpenProgramModule(MIRELAN_EXCHANGE_LIBRARY, &reason)) {
            if (auto run = reinterpret_cast<MirelanWindowCommandRun>(::dlsym(library, "mirelan_window_command_run"))) {
                cli::CommandResult result;
                run(&request, &root, &clock, japanese, &result);
                return result;
            }
            reason = MIRELAN_EXCHANGE_LIBRARY ": no command entry";
        }
        const bool before = UseJapaneseTexts(japanese);
        cli::CommandResult result =
            cli::CommandResult::Refused(Fill(Tr("Terminal", "cannot load the command %1 (%2)"), {request.command, reason}));
        UseJapaneseTexts(before);
        return result;
    };
}

}  // namespace mirelan
