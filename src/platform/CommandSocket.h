#pragma once

#include <string>

namespace mirelan {

// The socket through which a terminal command hands itself to the window
// that holds the data folder: one per data folder, in a folder of the
// user's runtime folder that only the user can enter, reachable by the same
// user only. Plain POSIX, so that a terminal command loads nothing for it.

// The socket's path for the data folder, in "$XDG_RUNTIME_DIR/mirelan/";
// empty with the reason when there is no runtime folder or the path would not
// fit in a socket address.
std::string CommandSocketPath(const std::string& rootDir, std::string* error);

// Makes the socket's folder when it is missing (mode 0700), then checks that
// it is a folder of this user's that nobody else can enter: never a link,
// another user's folder or one open to others. False with the reason.
bool PrivateSocketFolder(const std::string& socketPath, bool create, std::string* error);

// The window's end: a listening socket at `path` (mode 0600, made under a
// name of its own and renamed into place, so nobody can reach it before its
// mode is set). The caller holds the data folder's lock, so whatever is at the
// path was left by a copy that ended. -1 with the reason.
int ListenCommandSocket(const std::string& path, std::string* error);

// The same without the folder's checks: a listening socket of mode 0600 put
// in place at `path` by a rename, replacing what a copy that ended left there.
int ListenUserSocket(const std::string& path, std::string* error);

enum class ConnectOutcome {
    Connected,
    NoWindow,  // nothing listens there: no window holds the data folder
    Refused,   // something is there that is not ours: a link, a file or socket of another user
};

// The command's end: connects to the window's socket. What is at the path
// must be a socket of this user's in a private folder, and the process that
// listens must run as this user; else Refused with the reason.
ConnectOutcome ConnectCommandSocket(const std::string& path, int* fd, std::string* error);

// Whether the process at the other end of a connected socket runs as this
// user (its credentials as the kernel gives them, not as it tells them).
bool PeerIsThisUser(int fd);

// One message each way: four bytes of length, then the bytes. Receiving
// waits at most `timeoutMs` for the whole message (-1: as long as it takes)
// and takes at most `maxBytes`; false on a time-out, an end, a message too
// large or an error (`timedOut` tells the first).
bool SendFrame(int fd, const std::string& bytes);
bool ReceiveFrame(int fd, std::string* bytes, int timeoutMs, size_t maxBytes, bool* timedOut = nullptr);

// Whether the other end has closed its side or gone (nothing is read).
bool PeerHasGone(int fd);

}  // namespace mirelan
