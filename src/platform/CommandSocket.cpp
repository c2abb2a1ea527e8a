/*
 * Connects a command with the running window over a Unix socket in the user's runtime folder. Both
 * sides derive the path with CommandSocketPath; the window listens on it, the command connects,
 * and each message travels as a length followed by its bytes. Before listening or connecting, the
 * folder is checked to be private to this user, and a connection is kept only when its peer runs
 * as this user. Descriptors handed out belong to the caller, who closes them.
 */
#include "platform/CommandSocket.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "platform/FolderKey.h"

namespace mirelan {

namespace {

constexpr char kFolderName[] = "mirelan";

std::string Reason(const std::string& path, int err) { return "\"" + path + "\": " + std::strerror(err); }

std::string FolderOf(const std::string& path) { return path.substr(0, path.rfind('/')); }

bool SocketAddress(const std::string& path, sockaddr_un* address)
{
    *address = {};
    address->sun_family = AF_UNIX;
    // One byte is kept for the closing NUL, which the zeroed struct supplies: with a sun_path of
    // 108 bytes, a path of 107 fits and one of 108 does not.
    if (path.empty() || path.size() >= sizeof address->sun_path) return false;
    std::memcpy(address->sun_path, path.data(), path.size());
    return true;
}

// The monotonic clock, so that setting the system time neither shortens nor stretches a deadline.
long long NowMs()
{
    timespec now {};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// Waits until fd can be read, up to the deadline (-1: for ever).
bool WaitReadable(int fd, long long deadline, bool* timedOut)
{
    // The time left is worked out anew on each pass, so signals cannot lengthen the wait. When
    // poll runs out, the next pass finds nothing left and reports the timeout.
    for (;;) {
        int wait = -1;
        if (deadline >= 0) {
            const long long left = deadline - NowMs();
            if (left <= 0) {
                if (timedOut) *timedOut = true;
                return false;
            }
            wait = static_cast<int>(left);
        }
        pollfd p {fd, POLLIN, 0};
        const int ready = ::poll(&p, 1, wait);
        if (ready > 0) return true;
        if (ready < 0 && errno != EINTR) return false;
    }
}

bool ReadExactly(int fd, char* into, size_t size, long long deadline, bool* timedOut)
{
    while (size > 0) {
        if (!WaitReadable(fd, deadline, timedOut)) return false;
        // The socket may be a blocking one, as ConnectCommandSocket makes it. MSG_DONTWAIT keeps
        // recv from waiting past the deadline if the data poll announced is not there after all.
        const ssize_t got = ::recv(fd, into, size, MSG_DONTWAIT);
        // The peer closed before everything came. timedOut is left alone, so the caller can tell
        // this from a timeout.
        if (got == 0) return false;
        if (got < 0) {
            if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK) continue;
            return false;
        }
        into += got;
        size -= static_cast<size_t>(got);
    }
    return true;
}

}  // namespace

std::string CommandSocketPath(const std::string& rootDir, std::string* error)
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    // Only an absolute runtime folder: a relative one would move with the
    // command's working folder.
    if (!runtime || runtime[0] != '/') {
        *error = "no runtime folder ($XDG_RUNTIME_DIR) for the window's socket";
        return {};
    }
    const std::string path = CleanPath(runtime) + "/" + kFolderName + "/" + FolderKey(rootDir) + ".sock";
    // Built only to find out early whether the path fits a socket address.
    sockaddr_un address {};
    if (!SocketAddress(path, &address)) {
        *error = Reason(path, ENAMETOOLONG);
        return {};
    }
    return path;
}

bool PrivateSocketFolder(const std::string& socketPath, bool create, std::string* error)
{
    const std::string folder = FolderOf(socketPath);
    // Makes the last folder only; the runtime folder must exist. A folder already there is no
    // failure here, but has to pass the same checks below.
    if (create && ::mkdir(folder.c_str(), S_IRWXU) != 0 && errno != EEXIST) {
        *error = Reason(folder, errno);
        return false;
    }
    struct stat st {};
    if (::lstat(folder.c_str(), &st) != 0) {
        *error = Reason(folder, errno);
        return false;
    }
    // A link could lead the socket into a folder others can enter; a folder
    // of another user's or one open to others lets them replace the socket.
    if (!S_ISDIR(st.st_mode) || st.st_uid != ::geteuid() || (st.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
        *error = "\"" + folder + "\": not a folder of this user's that only this user can enter; the window's socket is not used";
        return false;
    }
    return true;
}

int ListenCommandSocket(const std::string& path, std::string* error)
{
    if (!PrivateSocketFolder(path, true, error)) return -1;
    return ListenUserSocket(path, error);
}

// Binds and listens under a temporary name, then renames it into place, so nobody finds the final
// name before the socket listens. The rename replaces a socket left from an earlier run without a
// gap. The folder is not checked here; ListenCommandSocket does that first.
int ListenUserSocket(const std::string& path, std::string* error)
{
    const std::string temp = path + ".new" + std::to_string(::getpid());
    sockaddr_un address {};
    // The temporary name is the longer one and has to fit: process 12345 adds 9 bytes to the path.
    if (!SocketAddress(temp, &address)) {
        *error = Reason(path, ENAMETOOLONG);
        return -1;
    }
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) {
        *error = Reason(path, errno);
        return -1;
    }
    ::unlink(temp.c_str());
    // The mode is set before the socket takes its name (the folder already
    // keeps others out); the umask is left alone, other threads make files.
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::chmod(temp.c_str(), S_IRUSR | S_IWUSR) != 0 || ::listen(fd, SOMAXCONN) != 0 ||
        ::rename(temp.c_str(), path.c_str()) != 0) {
        // Saved first, since close and unlink may overwrite errno.
        const int err = errno;
        ::close(fd);
        ::unlink(temp.c_str());
        *error = Reason(path, err);
        return -1;
    }
    return fd;
}

// fd is set only for Connected, and error only for Refused; NoWindow is an ordinary answer without
// a message.
ConnectOutcome ConnectCommandSocket(const std::string& path, int* fd, std::string* error)
{
    *fd = -1;
    struct stat st {};
    // Only a missing folder means that no window runs. Other failures go on to the folder check,
    // which words the reason.
    if (::lstat(FolderOf(path).c_str(), &st) != 0 && errno == ENOENT) return ConnectOutcome::NoWindow;
    if (!PrivateSocketFolder(path, false, error)) return ConnectOutcome::Refused;
    if (::lstat(path.c_str(), &st) != 0) {
        if (errno == ENOENT) return ConnectOutcome::NoWindow;
        *error = Reason(path, errno);
        return ConnectOutcome::Refused;
    }
    // Never through a link, and never to a socket another user made: the
    // command would hand its words to whoever listens there.
    if (!S_ISSOCK(st.st_mode) || st.st_uid != ::geteuid()) {
        *error = "\"" + path + "\": not the window's socket (a link, another kind of file, or another user's); nothing was handed to it";
        return ConnectOutcome::Refused;
    }
    sockaddr_un address {};
    if (!SocketAddress(path, &address)) {
        *error = Reason(path, ENAMETOOLONG);
        return ConnectOutcome::Refused;
    }
    const int s = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (s < 0) {
        *error = Reason(path, errno);
        return ConnectOutcome::Refused;
    }
    if (::connect(s, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        const int err = errno;
        ::close(s);
        // A socket left by a window that was killed: nobody listens.
        if (err == ECONNREFUSED || err == ENOENT) return ConnectOutcome::NoWindow;
        *error = Reason(path, err);
        return ConnectOutcome::Refused;
    }
    // The checks above looked at the file, and connect is a later step, so the process actually
    // reached is checked as well.
    if (!PeerIsThisUser(s)) {
        ::close(s);
        *error = "\"" + path + "\": the process listening there runs as another user; nothing was handed to it";
        return ConnectOutcome::Refused;
    }
    *fd = s;
    return ConnectOutcome::Connected;
}

bool PeerIsThisUser(int fd)
{
    ucred peer {};
    socklen_t size = sizeof peer;
    return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && size == sizeof peer && peer.uid == ::geteuid();
}

bool SendFrame(int fd, const std::string& bytes)
{
    const std::uint32_t size = static_cast<std::uint32_t>(bytes.size());
    std::string frame;
    frame.reserve(4 + bytes.size());
    // The length goes out as four bytes, highest first: 300 becomes 00 00 01 2C. It must therefore
    // fit 32 bits.
    for (int shift = 24; shift >= 0; shift -= 8) frame += static_cast<char>((size >> shift) & 0xFF);
    frame += bytes;
    size_t sent = 0;
    while (sent < frame.size()) {
        // MSG_NOSIGNAL turns a vanished reader into an error; otherwise SIGPIPE would end the
        // process by default.
        const ssize_t n = ::send(fd, frame.data() + sent, frame.size() - sent, MSG_NOSIGNAL);
        if (n < 0) {
            if (errno == EINTR) continue;
            if (errno == EAGAIN || errno == EWOULDBLOCK) {
                pollfd p {fd, POLLOUT, 0};
                // Reached when a non-blocking socket's buffer is full. The five seconds hold for
                // each such wait, not for the whole frame.
                if (::poll(&p, 1, 5000) <= 0) return false;
                continue;
            }
            return false;
        }
        sent += static_cast<size_t>(n);
    }
    return true;
}

bool ReceiveFrame(int fd, std::string* bytes, int timeoutMs, size_t maxBytes, bool* timedOut)
{
    if (timedOut) *timedOut = false;
    // One deadline covers length and content together. A negative timeout waits for ever; zero
    // times out at once, even if data is ready.
    const long long deadline = timeoutMs < 0 ? -1 : NowMs() + timeoutMs;
    unsigned char head[4];
    if (!ReadExactly(fd, reinterpret_cast<char*>(head), sizeof head, deadline, timedOut)) return false;
    const size_t size = (size_t {head[0]} << 24) | (size_t {head[1]} << 16) | (size_t {head[2]} << 8) | head[3];
    // Refused before any memory is taken for it. The content stays unread in the socket, so no
    // further frame can be read from this connection.
    if (size > maxBytes) return false;
    bytes->assign(size, '\0');
    return size == 0 || ReadExactly(fd, bytes->data(), size, deadline, timedOut);
}

bool PeerHasGone(int fd)
{
    // Asks without waiting. Unread data alone does not count as gone, but a peer that has only
    // shut down its sending side does.
    pollfd p {fd, POLLRDHUP, 0};
    return ::poll(&p, 1, 0) > 0 && (p.revents & (POLLRDHUP | POLLHUP | POLLERR)) != 0;
}

}  // namespace mirelan
