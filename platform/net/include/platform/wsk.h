#pragma once
// Stream sockets with window-message notification of their events.
//
// The calls keep the shape the socket code of the system was written for:
// handles are descriptors, failures return SOCKET_ERROR (or INVALID_SOCKET)
// and leave a Winsock error number for WSAGetLastError, and WSAAsyncSelect
// makes the socket post `message` to a window (wParam the socket, lParam
// the event in the low word and the error in the high word).
//
// Every socket made here is non-blocking. Events come from a notifier on
// the Qt event loop of the thread that called WSAAsyncSelect, which must be
// the thread that owns the window (in practice the UI thread, with a
// platform::QtMessagePump serving its windows). As with Winsock:
// - FD_READ comes once and again only after Recv; FD_ACCEPT again only
//   after Accept;
// - FD_WRITE comes after a connection is made and again only after a Send
//   that failed with WSAEWOULDBLOCK;
// - FD_CONNECT carries the connect result (WSAECONNREFUSED and the like in
//   its error word); Connect itself answers WSAEWOULDBLOCK for every
//   connect that may still be reported that way;
// - FD_CLOSE comes once, after the data that arrived before the close has
//   been read, with the reset error when the peer aborted.
#include <netinet/in.h>
#include <sys/socket.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/win.h"

using SOCKET = int;
// The socket library the master files read through defines the same value
// as a macro; where its headers came first, that macro serves.
#ifndef INVALID_SOCKET
constexpr SOCKET INVALID_SOCKET = -1;
#endif
constexpr int SOCKET_ERROR = -1;

constexpr long FD_READ = 0x01;
constexpr long FD_WRITE = 0x02;
constexpr long FD_OOB = 0x04;
constexpr long FD_ACCEPT = 0x08;
constexpr long FD_CONNECT = 0x10;
constexpr long FD_CLOSE = 0x20;

constexpr inline WORD WSAGETSELECTEVENT(LPARAM l) { return static_cast<WORD>(l & 0xFFFF); }
constexpr inline WORD WSAGETSELECTERROR(LPARAM l) { return static_cast<WORD>((l >> 16) & 0xFFFF); }
constexpr inline LPARAM WSAMAKESELECTREPLY(WORD event, WORD error) {
  return static_cast<LPARAM>(static_cast<uint32_t>(event) | (static_cast<uint32_t>(error) << 16));
}

// Winsock error numbers the socket layer reports.
constexpr int WSAEINTR = 10004;
constexpr int WSAEBADF = 10009;
constexpr int WSAEACCES = 10013;
constexpr int WSAEFAULT = 10014;
constexpr int WSAEINVAL = 10022;
constexpr int WSAEMFILE = 10024;
constexpr int WSAEWOULDBLOCK = 10035;
constexpr int WSAEINPROGRESS = 10036;
constexpr int WSAEALREADY = 10037;
constexpr int WSAENOTSOCK = 10038;
constexpr int WSAEDESTADDRREQ = 10039;
constexpr int WSAEMSGSIZE = 10040;
constexpr int WSAEPROTOTYPE = 10041;
constexpr int WSAENOPROTOOPT = 10042;
constexpr int WSAEPROTONOSUPPORT = 10043;
constexpr int WSAEOPNOTSUPP = 10045;
constexpr int WSAEAFNOSUPPORT = 10047;
constexpr int WSAEADDRINUSE = 10048;
constexpr int WSAEADDRNOTAVAIL = 10049;
constexpr int WSAENETDOWN = 10050;
constexpr int WSAENETUNREACH = 10051;
constexpr int WSAENETRESET = 10052;
constexpr int WSAECONNABORTED = 10053;
constexpr int WSAECONNRESET = 10054;
constexpr int WSAENOBUFS = 10055;
constexpr int WSAEISCONN = 10056;
constexpr int WSAENOTCONN = 10057;
constexpr int WSAESHUTDOWN = 10058;
constexpr int WSAETIMEDOUT = 10060;
constexpr int WSAECONNREFUSED = 10061;
constexpr int WSAEHOSTDOWN = 10064;
constexpr int WSAEHOSTUNREACH = 10065;
constexpr int WSASYSNOTREADY = 10091;
constexpr int WSAVERNOTSUPPORTED = 10092;
constexpr int WSANOTINITIALISED = 10093;
constexpr int WSAHOST_NOT_FOUND = 11001;
constexpr int WSATRY_AGAIN = 11002;
constexpr int WSANO_RECOVERY = 11003;
constexpr int WSANO_DATA = 11004;

struct WSADATA {
  WORD wVersion;
  WORD wHighVersion;
  char szDescription[257];
  char szSystemStatus[129];
};

// Always succeeds for versions up to 2.2 and answers the version asked for.
int WSAStartup(WORD version, WSADATA* data);
int WSACleanup();
int WSAGetLastError();
void WSASetLastError(int error);

// The Winsock number of a POSIX errno value (0 stays 0).
int WsaErrorFromErrno(int err);
// The Winsock number of a getaddrinfo result.
int WsaErrorFromGai(int gaiError);

// events 0 cancels the notification; the socket stays non-blocking.
int WSAAsyncSelect(SOCKET s, HWND hwnd, UINT message, long events);

namespace wsk {

SOCKET Socket(int family, int type, int protocol);
int Connect(SOCKET s, const sockaddr* address, socklen_t length);
int Bind(SOCKET s, const sockaddr* address, socklen_t length);
int Listen(SOCKET s, int backlog);
SOCKET Accept(SOCKET s, sockaddr* address, socklen_t* length);
int Send(SOCKET s, const void* data, int length, int flags);
int Recv(SOCKET s, void* data, int length, int flags);
int Shutdown(SOCKET s, int how);
int CloseSocket(SOCKET s);
int SetSockOpt(SOCKET s, int level, int name, const void* value, socklen_t length);
int GetPeerName(SOCKET s, sockaddr* address, socklen_t* length);
int GetSockName(SOCKET s, sockaddr* address, socklen_t* length);
int GetHostName(char* name, int length);

// Host look-ups (IPv4). False with WSAGetLastError set when nothing is found.
bool GetHostByName(const std::string& name, std::string* officialName, std::vector<in_addr>* addresses);
bool GetHostByAddr(const in_addr& address, std::vector<std::string>* names);
// The port (host order) of a TCP service name; 0 when it is unknown.
int GetServByName(const std::string& name);

}  // namespace wsk
