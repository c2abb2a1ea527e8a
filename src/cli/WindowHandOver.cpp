#include "cli/WindowHandOver.h"

#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <cstdio>
#include <cstdlib>

#include "cli/ImportCommand.h"
#include "language/TerminalLanguage.h"
#include "platform/CommandSocket.h"
#include "platform/DataRoot.h"
#include "platform/LockFile.h"

namespace mirelan::cli {

namespace {

constexpr char kMagic[] = "mirelan-command 1";
constexpr char kReady[] = "ready";
constexpr char kGo[] = "go";
// A request is its words and, for `import -`, the file it reads: no more
// than an import reads.
constexpr size_t kMaxRequestBytes = kMaxImportBytes + 1024 * 1024;
constexpr size_t kMaxResultBytes = 64 * 1024 * 1024;
// Once "go" is said the command is the window's: a command takes far less,
// but one that never ends must not hold the terminal for ever.
constexpr int kResultMs = 120000;

class Writer {
public:
    void Text(const std::string& text)
    {
        const auto size = static_cast<std::uint32_t>(text.size());
        for (int shift = 24; shift >= 0; shift -= 8) m_bytes += static_cast<char>((size >> shift) & 0xFF);
        m_bytes += text;
    }
    void Flag(bool flag) { Text(flag ? "1" : "0"); }
    void Maybe(const std::optional<std::string>& text)
    {
        Flag(text.has_value());
        Text(text.value_or(""));
    }
    const std::string& Bytes() const { return m_bytes; }

private:
    std::string m_bytes;
};

class Reader {
public:
    explicit Reader(const std::string& bytes) : m_bytes(bytes) {}
    bool Text(std::string* text)
    {
        if (m_bytes.size() - m_at < 4) return m_ok = false;
        size_t size = 0;
        for (int i = 0; i < 4; ++i) size = (size << 8) | static_cast<unsigned char>(m_bytes[m_at + static_cast<size_t>(i)]);
        m_at += 4;
        if (m_bytes.size() - m_at < size) return m_ok = false;
        *text = m_bytes.substr(m_at, size);
        m_at += size;
        return true;
    }
    bool Flag(bool* flag)
    {
        std::string text;
        if (!Text(&text) || (text != "0" && text != "1")) return m_ok = false;
        *flag = text == "1";
        return true;
    }
    bool Maybe(std::optional<std::string>* text)
    {
        bool present = false;
        std::string value;
        if (!Flag(&present) || !Text(&value)) return false;
        *text = present ? std::optional<std::string>(value) : std::nullopt;
        return true;
    }
    bool Ok() const { return m_ok && m_at == m_bytes.size(); }

private:
    const std::string& m_bytes;
    size_t m_at = 0;
    bool m_ok = true;
};

// The fields of a request in one order, for both directions.
template <typename Io, typename Request, typename Str, typename Opt, typename Bool>
void Fields(Io& io, Request& r, Str str, Opt opt, Bool flag)
{
    str(io, r.command);
    str(io, r.format);
    flag(io, r.sideB);
    flag(io, r.allOpen);
    flag(io, r.done);
    opt(io, r.remark);
    opt(io, r.from);
    opt(io, r.to);
    opt(io, r.ics);
    opt(io, r.setup);
    opt(io, r.user);
    opt(io, r.passwordCommand);
    opt(io, r.ca);
    flag(io, r.forget);
    flag(io, r.list);
    flag(io, r.open);
    opt(io, r.until);
    opt(io, r.shift);
    flag(io, r.keepFuture);
    flag(io, r.dryRun);
}

CommandResult NotHanded(const std::string& message) { return CommandResult {kExitLocked, {}, "mirelan: " + message + "\n"}; }

// `import -` reads standard input here, where it is, and hands its bytes on;
// a relative FILE is made absolute, as the window runs elsewhere.
bool TakeInput(CommandRequest& request, std::string* input, std::string* error)
{
    if (request.command != "import" || request.operands.size() != 1) return true;
    std::string& file = request.operands.front();
    if (file == "-") {
        // One byte past the most an import reads, so that the window's import
        // says of a larger input what it says alone.
        char buffer[65536];
        while (input->size() <= kMaxImportBytes) {
            const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
            if (got < 0 && errno == EINTR) continue;
            if (got < 0) {
                *error = std::strerror(errno);
                return false;
            }
            if (got == 0) break;
            input->append(buffer, static_cast<size_t>(got));
        }
        if (input->size() > kMaxImportBytes + 1) input->resize(kMaxImportBytes + 1);
        return true;
    }
    if (!file.empty() && file[0] != '/') {
        char* cwd = ::getcwd(nullptr, 0);
        if (cwd) file = std::string(cwd) + "/" + file;
        std::free(cwd);
    }
    return true;
}

// Whether some process holds the data folder's lock: tried, and let go at once.
bool WindowHoldsFolder(const std::string& rootDir)
{
    const std::optional<std::string> path = DataRoot(rootDir).Resolve("lockfile.txt");
    if (!path) return false;
    LockFile lock;
    bool heldElsewhere = false;
    (void)lock.Open(*path, &heldElsewhere);
    return heldElsewhere;
}

}  // namespace

bool IsHandedToWindow(const CommandRequest& request)
{
    const std::string& c = request.command;
    if (c == "add" || c == "done" || c == "undone" || c == "remove" || c == "edit" || c == "carry" || c == "move" ||
        c == "redo")
        return true;
    if (c == "undo") return !request.list;
    if (c == "import") return !request.dryRun;
    // A plain sync asks the window's own sync to run now.
    if (c == "sync")
        return request.operands.empty() && !request.setup && !request.forget && !request.user && !request.passwordCommand &&
               !request.ca;
    if (c == "repeat") return !request.operands.empty() && (request.operands[0] == "add" || request.operands[0] == "remove");
    return false;
}

std::string EncodeHandedCommand(const HandedCommand& command)
{
    Writer w;
    w.Text(kMagic);
    HandedCommand copy = command;
    Fields(w, copy.request, [](Writer& io, std::string& s) { io.Text(s); },
           [](Writer& io, std::optional<std::string>& s) { io.Maybe(s); }, [](Writer& io, bool& b) { io.Flag(b); });
    w.Text(std::to_string(command.request.operands.size()));
    for (const std::string& operand : command.request.operands) w.Text(operand);
    w.Flag(command.request.operandsBeforeEnd.has_value());
    w.Text(std::to_string(command.request.operandsBeforeEnd.value_or(0)));
    w.Flag(command.japanese);
    w.Text(command.input);
    return w.Bytes();
}

bool DecodeHandedCommand(const std::string& bytes, HandedCommand* command)
{
    Reader r(bytes);
    std::string magic;
    if (!r.Text(&magic) || magic != kMagic) return false;
    *command = {};
    Fields(r, command->request, [](Reader& io, std::string& s) { io.Text(&s); },
           [](Reader& io, std::optional<std::string>& s) { io.Maybe(&s); }, [](Reader& io, bool& b) { io.Flag(&b); });
    auto number = [&r](size_t* value) {
        std::string text;
        if (!r.Text(&text) || text.empty() || text.size() > 6 || text.find_first_not_of("0123456789") != std::string::npos)
            return false;
        *value = static_cast<size_t>(std::stoul(text));
        return true;
    };
    size_t count = 0;
    if (!number(&count)) return false;
    for (size_t i = 0; i < count; ++i) {
        std::string operand;
        if (!r.Text(&operand)) return false;
        command->request.operands.push_back(operand);
    }
    bool hasEnd = false;
    size_t end = 0;
    if (!r.Flag(&hasEnd) || !number(&end)) return false;
    if (hasEnd) command->request.operandsBeforeEnd = end;
    if (!r.Flag(&command->japanese) || !r.Text(&command->input)) return false;
    // Only what a command line gives is carried out.
    return r.Ok() && IsHandedToWindow(command->request);
}

std::optional<CommandResult> HandToWindow(const CommandRequest& given, const std::string& rootDir)
{
    std::string error;
    const std::string path = CommandSocketPath(rootDir, &error);
    if (path.empty()) return std::nullopt;
    int fd = -1;
    switch (ConnectCommandSocket(path, &fd, &error)) {
    case ConnectOutcome::NoWindow: return std::nullopt;
    case ConnectOutcome::Refused:
        // What is there is not to be trusted, but with no window holding the
        // folder there is nobody to hand the command to: it runs alone.
        if (!WindowHoldsFolder(rootDir)) return std::nullopt;
        return CommandResult::Refused(error);
    case ConnectOutcome::Connected: break;
    }
    HandedCommand command {given, false, {}};
    // The language this terminal chose, for the window to answer in.
    command.japanese = UseJapaneseTexts(true);
    UseJapaneseTexts(command.japanese);
    std::optional<CommandResult> result;
    if (!TakeInput(command.request, &command.input, &error)) {
        ::close(fd);
        return CommandResult::Refused(Fill(Tr("Terminal", "cannot read \"%1\": %2"), {Tr("Terminal", "standard input"), error}));
    }
    std::string answer;
    bool timedOut = false;
    if (!SendFrame(fd, EncodeHandedCommand(command))) {
        // The window went as the command came: it runs alone.
        ::close(fd);
        return std::nullopt;
    }
    if (!ReceiveFrame(fd, &answer, kWindowAnswerMs, 64, &timedOut) || answer != kReady) {
        ::close(fd);
        // No "ready": the window went away before it began, so the command
        // runs alone; or it did not answer in time, and closing the socket
        // now means it never will.
        if (!timedOut) return std::nullopt;
        return NotHanded(Fill(Tr("Terminal", "the Mirelan window is open on %1 and did not answer within 5 seconds (a box may be "
                                             "open in it); nothing was changed"),
                              {rootDir}));
    }
    if (!SendFrame(fd, kGo)) {
        ::close(fd);
        return NotHanded(
            Fill(Tr("Terminal", "the Mirelan window on %1 ended before it could take the command; nothing was changed"), {rootDir}));
    }
    if (!ReceiveFrame(fd, &answer, kResultMs, kMaxResultBytes, &timedOut)) {
        ::close(fd);
        return CommandResult {kExitLocked, {},
                              "mirelan: " +
                                  Fill(Tr("Terminal", "the Mirelan window on %1 took the command but ended before it answered; "
                                                      "see mirelan list for what it did"),
                                       {rootDir}) +
                                  "\n"};
    }
    ::close(fd);
    Reader r(answer);
    std::string status;
    CommandResult handed;
    if (!r.Text(&status) || !r.Text(&handed.out) || !r.Text(&handed.err) || !r.Ok() || status.empty() ||
        status.size() > 3 || status.find_first_not_of("0123456789") != std::string::npos)
        return CommandResult::Refused(Fill(Tr("Terminal", "the Mirelan window on %1 gave an answer that cannot be read"), {rootDir}));
    handed.status = std::stoi(status);
    return handed;
}

bool ReceiveHandedCommand(int fd, HandedCommand* command)
{
    std::string bytes;
    // The request follows the connection at once; a peer that says nothing
    // holds the window a second at most.
    return ReceiveFrame(fd, &bytes, 1000, kMaxRequestBytes) && DecodeHandedCommand(bytes, command);
}

bool ReadyForGo(int fd)
{
    std::string go;
    return SendFrame(fd, kReady) && ReceiveFrame(fd, &go, 1000, 16) && go == kGo;
}

void SendHandedResult(int fd, const CommandResult& result)
{
    Writer w;
    w.Text(std::to_string(result.status));
    w.Text(result.out);
    w.Text(result.err);
    (void)SendFrame(fd, w.Bytes());
}

}  // namespace mirelan::cli
