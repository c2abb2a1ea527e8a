/*
 * Gets the password of a sync account from the source its account file names, and keeps passwords
 * in the desktop's secret store. AccountPassword picks the source: an empty password for no login,
 * the store, a command's output or a prompt on the terminal. The store's calls go through a table
 * of libsecret functions that is filled on first use and kept until the process ends. The prompt
 * shares its saved terminal settings and signal handlers through globals, which a signal handler
 * reads while echo is off. Failures come back as nullopt or false, with a text for the user in
 * `error`.
 */
#include "sync/SyncPassword.h"

// Before any Qt header: glib names a field "signals", which Qt defines away.
#include <libsecret/secret.h>

#include <QProcess>
#include <QStringList>

#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include "language/TerminalLanguage.h"
#include "platform/DataRoot.h"

namespace mirelan::sync {

namespace {

// Store, lookup and clear must pass this same schema. Its name is part of what is matched, so
// renaming it or the attribute would hide entries saved before. The null attribute name ends the
// list.
const SecretSchema kSchema = {
    "org.mirelan.Mirelan.Sync",
    SECRET_SCHEMA_NONE,
    {{"account", SECRET_SCHEMA_ATTRIBUTE_STRING}, {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
    0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
};

// libsecret's functions, looked up once on first use.
struct Secrets {
    // Not closed again: the pointers below lead into the library and must stay valid until the
    // process ends.
    void* handle = nullptr;
    decltype(&secret_password_lookup_sync) lookup = nullptr;
    decltype(&secret_password_store_sync) store = nullptr;
    decltype(&secret_password_clear_sync) clear = nullptr;
    decltype(&secret_password_free) free = nullptr;
    // This one is glib's, but dlsym also searches the libraries libsecret depends on, so the same
    // handle finds it.
    void (*errorFree)(GError*) = nullptr;
};

// Gives the filled table, or null with `error` set. Loading is tried once per process: after a
// failure later calls skip dlopen, yet still reach the check below and report the reason again.
const Secrets* LoadSecrets(std::string* error)
{
    static Secrets secrets;
    static bool tried = false;
    if (!tried) {
        tried = true;
        secrets.handle = ::dlopen("libsecret-1.so.0", RTLD_NOW | RTLD_LOCAL);
        if (secrets.handle) {
            secrets.lookup = reinterpret_cast<decltype(secrets.lookup)>(::dlsym(secrets.handle, "secret_password_lookup_sync"));
            secrets.store = reinterpret_cast<decltype(secrets.store)>(::dlsym(secrets.handle, "secret_password_store_sync"));
            secrets.clear = reinterpret_cast<decltype(secrets.clear)>(::dlsym(secrets.handle, "secret_password_clear_sync"));
            secrets.free = reinterpret_cast<decltype(secrets.free)>(::dlsym(secrets.handle, "secret_password_free"));
            secrets.errorFree = reinterpret_cast<decltype(secrets.errorFree)>(::dlsym(secrets.handle, "g_error_free"));
        }
    }
    // All or nothing: a library lacking one of the functions counts as none, so callers need not
    // check single pointers.
    if (!secrets.lookup || !secrets.store || !secrets.clear || !secrets.free || !secrets.errorFree) {
        *error = Tr("Terminal", "no secret store (libsecret is not installed)");
        return nullptr;
    }
    return &secrets;
}

// Takes over `e` and frees it, so the caller must not use it afterwards. A null `e` is allowed, as
// when Save is refused without a reason.
std::string TakeError(const Secrets& s, GError* e)
{
    // Copied into a string here because the message is freed along with the error.
    std::string text = e && e->message ? e->message : "unknown error";
    if (e) s.errorFree(e);
    return Fill(Tr("Terminal", "the secret store cannot be used: %1"), {text});
}

}  // namespace

bool SecretStore::SessionBusKnown() { return SessionBusAnnounced(); }

std::optional<std::string> SecretStore::Lookup(const std::string& key, std::string* error)
{
    // Cleared first, since AccountPassword tells a missing entry from a failure by whether `error`
    // is still empty.
    error->clear();
    if (!SessionBusKnown()) {
        *error = Tr("Terminal", "no secret store (no desktop session)");
        return std::nullopt;
    }
    const Secrets* s = LoadSecrets(error);
    if (!s) return std::nullopt;
    GError* e = nullptr;
    // The attributes are a variadic list of name and value pairs that the last nullptr ends. The
    // string returned is the caller's to free with libsecret's own function, hence the copy below.
    gchar* found = s->lookup(&kSchema, nullptr, &e, "account", key.c_str(), nullptr);
    if (e) {
        *error = TakeError(*s, e);
        return std::nullopt;
    }
    if (!found) return std::nullopt;
    std::string password = found;
    s->free(found);
    return password;
}

bool SecretStore::Save(const std::string& key, const std::string& label, const std::string& password, std::string* error)
{
    if (!SessionBusKnown()) {
        *error = Tr("Terminal", "no secret store (no desktop session)");
        return false;
    }
    const Secrets* s = LoadSecrets(error);
    if (!s) return false;
    GError* e = nullptr;
    // The nullptr before the label means the default cancellable-free call, and the one after the
    // password likewise; the label is what a keyring program shows, while the key is what finds
    // the entry.
    const gboolean ok = s->store(&kSchema, nullptr, label.c_str(), password.c_str(), nullptr, &e, "account", key.c_str(), nullptr);
    if (!ok || e) {
        *error = TakeError(*s, e);
        return false;
    }
    return true;
}

bool SecretStore::Clear(const std::string& key, std::string* error)
{
    if (!SessionBusKnown()) {
        *error = Tr("Terminal", "no secret store (no desktop session)");
        return false;
    }
    const Secrets* s = LoadSecrets(error);
    if (!s) return false;
    GError* e = nullptr;
    // The result, whether an entry was removed, is not looked at: clearing a key that has no entry
    // succeeds.
    s->clear(&kSchema, nullptr, &e, "account", key.c_str(), nullptr);
    if (e) {
        *error = TakeError(*s, e);
        return false;
    }
    return true;
}

std::optional<std::string> RunPasswordCommand(const std::string& command, std::string* error)
{
    // Double quotes group words, but variables, wildcards and pipes mean nothing here: show "my
    // mail" gives the two words show and my mail. The first word is the program, the rest its
    // arguments.
    QStringList words = QProcess::splitCommand(QString::fromStdString(command));
    if (words.isEmpty()) {
        *error = Tr("Terminal", "the password command is empty");
        return std::nullopt;
    }
    QProcess process;
    process.setProgram(words.takeFirst());
    process.setArguments(words);
    process.setInputChannelMode(QProcess::ForwardedInputChannel);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start();
    // A passphrase prompt may take the user a while.
    if (!process.waitForStarted(10000)) {
        *error = Fill(Tr("Terminal", "the password command could not be started: %1"), {process.errorString().toStdString()});
        return std::nullopt;
    }
    if (!process.waitForFinished(120000)) {
        // The short wait after the kill lets the process be reaped before the QProcess goes out of
        // scope.
        process.kill();
        process.waitForFinished(1000);
        *error = Tr("Terminal", "the password command did not finish within 2 minutes");
        return std::nullopt;
    }
    const QByteArray out = process.readAllStandardOutput();
    // Checked before the output is used, so what a failing command printed is not taken for a
    // password.
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        *error = Fill(Tr("Terminal", "the password command failed (status %1)"), {std::to_string(process.exitCode())});
        return std::nullopt;
    }
    // Without a newline the whole output is the line. From "abc\r\nnote" the first four characters
    // are taken, and dropping the carriage return leaves "abc".
    std::string line = out.left(out.indexOf('\n') < 0 ? out.size() : out.indexOf('\n')).toStdString();
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) {
        *error = Tr("Terminal", "the password command printed no password");
        return std::nullopt;
    }
    return line;
}

namespace {

// The terminal's settings while echo is off, put back by a signal that ends
// the program at the prompt too: Ctrl+C must not leave a terminal that shows
// nothing typed.
int g_ttyFd = -1;
struct termios g_saved {};
struct sigaction g_oldInt {}, g_oldTerm {}, g_oldHup {};

// The old handlers go back before the signal is raised again. It is blocked while this handler
// runs, so it arrives on return and meets the disposition from before the prompt, by default
// ending the program.
void RestoreAndReraise(int signal)
{
    if (g_ttyFd >= 0) ::tcsetattr(g_ttyFd, TCSAFLUSH, &g_saved);
    ::sigaction(SIGINT, &g_oldInt, nullptr);
    ::sigaction(SIGTERM, &g_oldTerm, nullptr);
    ::sigaction(SIGHUP, &g_oldHup, nullptr);
    ::raise(signal);
}

}  // namespace

// Opens the terminal itself, so it works with standard input redirected. Settings are saved first,
// then the handlers set, then echo turned off; the way out restores the terminal before the
// handlers, so a signal in between finds valid settings to put back.
std::optional<std::string> AskPassword(const std::string& prompt, std::string* error)
{
    const int fd = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        *error = Tr("Terminal", "no terminal to ask for the password on");
        return std::nullopt;
    }
    struct termios quiet {};
    if (::tcgetattr(fd, &g_saved) != 0) {
        ::close(fd);
        *error = Tr("Terminal", "no terminal to ask for the password on");
        return std::nullopt;
    }
    g_ttyFd = fd;
    struct sigaction action {};
    action.sa_handler = RestoreAndReraise;
    ::sigemptyset(&action.sa_mask);
    ::sigaction(SIGINT, &action, &g_oldInt);
    ::sigaction(SIGTERM, &action, &g_oldTerm);
    ::sigaction(SIGHUP, &action, &g_oldHup);
    quiet = g_saved;
    quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    // Enter still shows its newline, so what is printed next starts on a fresh line.
    quiet.c_lflag |= ECHONL;
    ::tcsetattr(fd, TCSAFLUSH, &quiet);
    (void)!::write(fd, prompt.data(), prompt.size());
    std::string line;
    char c = 0;
    for (;;) {
        const ssize_t n = ::read(fd, &c, 1);
        // A signal that did not end the program interrupts the read, which is then tried again.
        // End of input or an error ends the line with what was typed so far.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0 || c == '\n') break;
        // Characters beyond 4096 are read and dropped, so the rest of an overlong line is not left
        // for the shell.
        if (line.size() < 4096) line += c;
    }
    ::tcsetattr(fd, TCSAFLUSH, &g_saved);
    ::sigaction(SIGINT, &g_oldInt, nullptr);
    ::sigaction(SIGTERM, &g_oldTerm, nullptr);
    ::sigaction(SIGHUP, &g_oldHup, nullptr);
    g_ttyFd = -1;
    ::close(fd);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) {
        *error = Tr("Terminal", "no password was given");
        return std::nullopt;
    }
    return line;
}

std::optional<std::string> AccountPassword(const SyncAccount& account, const std::string& key,
                                           const std::string& askPrompt, std::string* error)
{
    switch (account.passwordFrom) {
    case PasswordSource::None: return std::string();
    case PasswordSource::Command: return RunPasswordCommand(account.passwordCommand, error);
    case PasswordSource::Ask:
        if (askPrompt.empty()) {
            *error = "the password is asked on the terminal: run mirelan sync there";
            return std::nullopt;
        }
        return AskPassword(askPrompt, error);
    case PasswordSource::Store: {
        auto found = SecretStore::Lookup(key, error);
        // An empty `error` here means the store answered and has no such entry, which needs a
        // reason of its own.
        if (!found && error->empty())
            *error = Tr("Terminal", "the secret store holds no password for this account; set it up again with mirelan sync --setup");
        return found;
    }
    }
    return std::nullopt;
}

}  // namespace mirelan::sync
