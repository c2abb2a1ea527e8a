/*
 * Keeps a data folder's sync account in a small text file of name=value lines, and gives the
 * places of that file and of the sync state. Both paths are built from the same key, which is
 * derived from the data folder. The writer puts out the names and password words the reader
 * compares with, so the two have to change together. Failures come back as false or an empty
 * optional, with a message through the error pointer.
 */
#include "sync/SyncAccount.h"

#include <QDir>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "language/TerminalLanguage.h"
#include "platform/DataRoot.h"
#include "platform/FolderKey.h"

namespace mirelan::sync {

namespace {

std::string Reason(const std::string& path, int err) { return path + ": " + std::strerror(err); }

// ReadAccount turns these words back into sources. "none" matches no branch there, so the field
// stays as SyncAccount initialises it.
const char* SourceName(PasswordSource s)
{
    switch (s) {
    case PasswordSource::Store: return "store";
    case PasswordSource::Command: return "command";
    case PasswordSource::Ask: return "ask";
    case PasswordSource::None: break;
    }
    return "none";
}

}  // namespace

std::string AccountKey(const std::string& rootDir) { return FolderKey(rootDir); }

// The key goes unchanged into a file name here and a directory name in StateDirPath, so a slash in
// it would move both elsewhere.
std::string AccountFilePath(const std::string& key)
{
    return XdgBaseDir("XDG_CONFIG_HOME", ".config") + "/mirelan/sync/" + key + ".conf";
}

std::string StateDirPath(const std::string& key) { return XdgBaseDir("XDG_STATE_HOME", ".local/state") + "/mirelan/sync/" + key; }

// An empty result has two meanings: with missing set there is no file and error is untouched;
// otherwise error says what went wrong. Callers have to look at missing first.
std::optional<SyncAccount> ReadAccount(const std::string& path, bool* missing, std::string* error)
{
    *missing = false;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) {
            *missing = true;
        } else {
            *error = Reason(path, errno);
        }
        return std::nullopt;
    }
    std::string text;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            *error = Reason(path, errno);
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0) break;
        text.append(buffer, static_cast<size_t>(n));
        // Tested after each append, so at most one buffer is held beyond the limit: 65536 bytes
        // pass, 65537 do not.
        if (text.size() > 65536) {
            ::close(fd);
            *error = Fill(Tr("Terminal", "%1: too large for an account file"), {path});
            return std::nullopt;
        }
    }
    ::close(fd);

    SyncAccount account;
    std::istringstream lines(text);
    std::string line;
    std::string source;
    bool historyOk = true;
    while (std::getline(lines, line)) {
        if (line.empty() || line[0] == '#') continue;
        // Only the first '=' splits, so a value may hold more of them: "password-command=get k=v"
        // gives "get k=v". When a name is repeated, its last line wins.
        const auto eq = line.find('=');
        if (eq == std::string::npos) continue;
        const std::string name = line.substr(0, eq), value = line.substr(eq + 1);
        if (name == "url") account.url = value;
        else if (name == "user") account.user = value;
        else if (name == "password") source = value;
        else if (name == "password-command") account.passwordCommand = value;
        else if (name == "ca") account.caFile = value;
        else if (name == "history") {
            const std::optional<int> days = ParseHistory(value);
            // A history value that does not parse makes the whole file damaged; a file without the
            // line keeps the default.
            historyOk = days.has_value();
            if (days) account.history = *days;
        }
    }
    if (source == "store") account.passwordFrom = PasswordSource::Store;
    else if (source == "command") account.passwordFrom = PasswordSource::Command;
    else if (source == "ask") account.passwordFrom = PasswordSource::Ask;
    if (account.url.empty() || !historyOk || (account.passwordFrom == PasswordSource::Command && account.passwordCommand.empty()) ||
        (account.passwordFrom != PasswordSource::None && account.user.empty())) {
        *error = Fill(Tr("Terminal", "%1: damaged account file (set the account up again with mirelan sync --setup)"), {path});
        return std::nullopt;
    }
    return account;
}

bool WriteAccount(const std::string& path, const SyncAccount& account, std::string* error)
{
    // The reader takes each line as a setting: a user of "a\nurl=b" would come back as user "a"
    // and replace the url written above it.
    for (const std::string* value : {&account.url, &account.user, &account.passwordCommand, &account.caFile}) {
        if (value->find_first_of("\r\n") != std::string::npos) {
            *error = Fill(Tr("Terminal", "%1: a value holds a line break"), {path});
            return false;
        }
    }
    const std::string dir = path.substr(0, path.rfind('/'));
    if (!MakeDirectories(dir, error)) return false;
    std::string text = "# The sync account of one Mirelan data folder, written by mirelan sync --setup.\n";
    text += "url=" + account.url + "\n";
    if (!account.user.empty()) text += "user=" + account.user + "\n";
    text += std::string("password=") + SourceName(account.passwordFrom) + "\n";
    if (!account.passwordCommand.empty()) text += "password-command=" + account.passwordCommand + "\n";
    if (!account.caFile.empty()) text += "ca=" + account.caFile + "\n";
    text += "history=" + HistoryText(account.history) + "\n";

    // Made owner-only from the start, then put in place whole.
    std::string temp = path + ".XXXXXX";
    // mkstemp fills in the X's within temp itself, which then holds the name that rename and
    // unlink need. Being in the target's folder keeps the rename within one file system.
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) {
        *error = Reason(dir, errno);
        return false;
    }
    ::fchmod(fd, 0600);
    const char* p = text.data();
    size_t left = text.size();
    // A write may take only part: if 200 of 300 bytes go, the next round starts at byte 200 with
    // 100 left.
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            *error = Reason(path, errno);
            ::close(fd);
            ::unlink(temp.c_str());
            return false;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    // The bytes reach the disk before the rename shows them under the real name. The chain stops
    // at the first failure, so an earlier account file stays in place.
    if (::fsync(fd) != 0 || ::close(fd) != 0 || ::rename(temp.c_str(), path.c_str()) != 0) {
        *error = Reason(path, errno);
        ::unlink(temp.c_str());
        return false;
    }
    return true;
}

// A path that is already gone counts as success, so a removal can be repeated.
bool RemoveTree(const std::string& path, std::string* error)
{
    struct stat st {};
    // lstat describes a link itself; stat would report a link to a directory as a directory.
    if (::lstat(path.c_str(), &st) != 0) {
        if (errno == ENOENT) return true;
        *error = Reason(path, errno);
        return false;
    }
    // A link is removed itself, never what it points to.
    if (!S_ISDIR(st.st_mode)) {
        if (::unlink(path.c_str()) == 0) return true;
        *error = Reason(path, errno);
        return false;
    }
    // Qt carries on past entries it cannot delete, so after a failure part of the tree may be
    // gone.
    if (!QDir(QString::fromStdString(path)).removeRecursively()) {
        *error = Fill(Tr("Terminal", "%1: could not be removed"), {path});
        return false;
    }
    return true;
}

}  // namespace mirelan::sync
