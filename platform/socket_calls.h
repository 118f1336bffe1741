// The system's socket calls as the HTTP client uses them, the same on POSIX systems and on
// Windows (Winsock): a handle, non-blocking connects, waits, sends and receives, and the last
// error as a code and a text.
#pragma once
#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>

#include "platform/system_error_text.h"
#else
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#endif

#include <string>

namespace SocketCalls {
#ifdef _WIN32
using Handle = SOCKET;
using PollEntry = WSAPOLLFD;
inline const Handle kNone = INVALID_SOCKET;

// Winsock is started once, before the first socket, and stays up for the program's life.
inline bool start() {
    static bool started = [] {
        WSADATA data;
        return WSAStartup(MAKEWORD(2, 2), &data) == 0;
    }();
    return started;
}
inline int lastError() { return WSAGetLastError(); }
inline bool wouldBlock(int e) { return e == WSAEWOULDBLOCK || e == WSAEINTR; }
inline bool connectPending(int e) { return e == WSAEWOULDBLOCK || e == WSAEINPROGRESS; }
inline bool interrupted(int e) { return e == WSAEINTR; }
inline std::string text(int e) { return systemErrorText(static_cast<unsigned long>(e)); }
inline Handle openNonBlocking(int family, int type, int protocol) {
    if (!start()) return kNone;
    Handle h = ::socket(family, type, protocol);
    u_long on = 1;
    if (h != kNone && ::ioctlsocket(h, FIONBIO, &on) != 0) {
        ::closesocket(h);
        return kNone;
    }
    return h;
}
inline void close(Handle h) { ::closesocket(h); }
inline int wait(PollEntry* entries, int count, int ms) { return ::WSAPoll(entries, static_cast<ULONG>(count), ms); }
inline int pendingError(Handle h) {
    int err = 0;
    int len = sizeof err;
    if (::getsockopt(h, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&err), &len) != 0) return lastError();
    return err;
}
inline long long send(Handle h, const char* data, std::size_t size) { return ::send(h, data, static_cast<int>(size), 0); }
inline long long receive(Handle h, char* data, std::size_t size) { return ::recv(h, data, static_cast<int>(size), 0); }
#else
using Handle = int;
using PollEntry = pollfd;
inline const Handle kNone = -1;

inline bool start() { return true; }
inline int lastError() { return errno; }
inline bool wouldBlock(int e) { return e == EAGAIN || e == EWOULDBLOCK || e == EINTR; }
inline bool connectPending(int e) { return e == EINPROGRESS; }
inline bool interrupted(int e) { return e == EINTR; }
inline std::string text(int e) { return std::strerror(e); }
inline Handle openNonBlocking(int family, int type, int protocol) {
    return ::socket(family, type | SOCK_NONBLOCK | SOCK_CLOEXEC, protocol);
}
inline void close(Handle h) { ::close(h); }
inline int wait(PollEntry* entries, int count, int ms) { return ::poll(entries, static_cast<nfds_t>(count), ms); }
inline int pendingError(Handle h) {
    int err = 0;
    socklen_t len = sizeof err;
    if (::getsockopt(h, SOL_SOCKET, SO_ERROR, &err, &len) != 0) return errno;
    return err;
}
// MSG_NOSIGNAL: a peer that has gone is an error of the send, not a signal that ends the game.
inline long long send(Handle h, const char* data, std::size_t size) { return ::send(h, data, size, MSG_NOSIGNAL); }
inline long long receive(Handle h, char* data, std::size_t size) { return ::recv(h, data, size, 0); }
#endif
}  // namespace SocketCalls
