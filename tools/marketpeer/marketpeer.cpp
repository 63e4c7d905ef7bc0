// marketpeer: the loopback market-data server of the tests and of
// scripts/run.
//
// Serves on 127.0.0.1, each on a port chosen at run time and printed first:
//   PORT <n>       HTTP: "/login.php" and the "?gkey=" queries
//   RTPORT <n>     the real-time packet stream
//   PROXYPORT <n>  an HTTP proxy (CONNECT tunnels and plain requests)
// then one line per request or packet. Commands on stdin, one per line:
//   set <switch> <value>     (answered "SET <switch>")
//   push <code> <symbol> [price]  an "RTT", "RTS", "RTI" or "PTD" record (the
//                            price in the symbol's units, "+n"/"-n" from its own)
//   notice <text>            an "NTF" to every real-time client
//   raw <hex>                bytes as they are to every real-time client
//   drop                     closes every real-time connection
//   time                     a "POG" (the server's time) to every real-time client
//   quit
// With "tick-ms <n>" every watched symbol gets an "RTT" every n ms. With
// "clock <YYYYMMDDHHMMSS>" (Japan time) the server's clock stands at that
// moment until it is set again ("-": its own clock again). When the
// clock's Japan date changes, every logged-in real-time client gets the
// day's roll: an "RTT" of kind 'M' per root naming the new trading date.
// Sign-up requests ("/quorv.php", "/RegisterUser.php") answer "1" or "0";
// accounts they make can log in like the configured one. The forms
// server's forum page ("/forum/") is a small web page.
// The login ("/login.php", flag 1 and the logout's flag 0) answers the text
// of "login-reply" ("-" for an empty answer) with the status "login-status".
// Switches (also "--<switch> <value>" on the command line): see Switches;
// "--serverinfo <file>" writes a "ServerInfo.ini" naming hosts and ports.
#include "marketpeer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <thread>

#include "qntest/PeerConsole.h"

namespace marketpeer {

Peer& peer() {
  static Peer p;
  return p;
}

void Say(const std::string& line) { qntest::PrintLine(line); }

namespace {
std::string JstFormat(std::time_t t, const char* format) {
  std::time_t j = t + 9 * 3600;
  std::tm u{};
  ::gmtime_r(&j, &u);
  char b[16];
  std::strftime(b, sizeof b, format, &u);
  return b;
}
}  // namespace

std::time_t Now() {
  const long long driven = peer().clock;
  return driven ? static_cast<std::time_t>(driven) : std::time(nullptr);
}

std::string JstDate(std::time_t t) { return JstFormat(t, "%Y%m%d"); }
std::string JstTime(std::time_t t) { return JstFormat(t, "%H%M%S"); }

std::time_t FromJst(const std::string& date, const std::string& time) {
  std::tm u{};
  u.tm_year = std::atoi(date.substr(0, 4).c_str()) - 1900;
  u.tm_mon = std::atoi(date.substr(4, 2).c_str()) - 1;
  u.tm_mday = std::atoi(date.substr(6, 2).c_str());
  if (time.size() >= 6) {
    u.tm_hour = std::atoi(time.substr(0, 2).c_str());
    u.tm_min = std::atoi(time.substr(2, 2).c_str());
    u.tm_sec = std::atoi(time.substr(4, 2).c_str());
  }
  return ::timegm(&u) - 9 * 3600;
}

std::vector<std::string> Split(const std::string& text, char sep) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    size_t at = text.find(sep, start);
    parts.push_back(text.substr(start, at - start));
    if (at == std::string::npos) break;
    start = at + 1;
  }
  return parts;
}

std::string Join(const std::vector<std::string>& parts, char sep) {
  std::string out;
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i) out += sep;
    out += parts[i];
  }
  return out;
}

int ListenLoopback(int* port) {
  int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  int one = 1;
  ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof a;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(fd, 16) != 0 ||
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) != 0) {
    ::close(fd);
    return -1;
  }
  *port = ntohs(a.sin_port);
  return fd;
}

int ServeLoopback(void (*serve)(int fd)) {
  int port = 0;
  int fd = ListenLoopback(&port);
  if (fd < 0) return -1;
  std::thread([fd, serve] {
    for (;;) {
      int c = ::accept4(fd, nullptr, nullptr, SOCK_CLOEXEC);
      if (c < 0) continue;
      int one = 1;
      ::setsockopt(c, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
      std::thread(serve, c).detach();
    }
  }).detach();
  return port;
}

namespace {

bool SetSwitch(const std::string& name, const std::string& value) {
  Switches& s = peer().sw;
  int n = std::atoi(value.c_str());
  if (name == "user") s.user = value;
  else if (name == "password") s.password = value;
  else if (name == "login-reply") s.loginReply = value == "-" ? "" : value;
  else if (name == "login-status") s.loginStatus = n;
  else if (name == "http-status") s.httpStatus = n;
  else if (name == "empty-body") s.emptyBody = n != 0;
  else if (name == "slow-ms") s.slowMs = n;
  else if (name == "refuse-login") s.refuseLogin = value == "-" ? "" : value;
  else if (name == "drop-after") s.dropAfter = n;
  else if (name == "split-at") s.splitAt = n;
  else if (name == "pong") s.pong = n != 0;
  else if (name == "proxy-user") s.proxyUser = value;
  else if (name == "proxy-password") s.proxyPassword = value;
  else if (name == "proxy-refuse") s.proxyRefuse = n != 0;
  else if (name == "proxy-pieces") s.proxyPieces = n != 0;
  else if (name == "ini-version") s.iniVersion = value;
  else if (name == "program-version") s.programVersion = value;
  else if (name == "onc-message") s.oncMessage = value == "-" ? "" : value;
  else if (name == "data") s.dataDir = value;
  else if (name == "tick-ms") s.tickMs = n;
  else if (name == "signup-fail") s.signupFail = value == "-" ? "" : value;
  else if (name == "max-symbols") s.maxSymbols = n;
  else if (name == "seed") s.seed = static_cast<unsigned>(n);
  else if (name == "clock") peer().clock = value == "-" ? 0 : FromJst(value.substr(0, 8), value.size() > 8 ? value.substr(8) : "");
  else return false;
  return true;
}

std::string ServerInfoText(const Peer& p) {
  std::ostringstream s;
  std::string http = "127.0.0.1:" + std::to_string(p.httpPort);
  s << "[VERSION]\r\nINIFILE=" << p.sw.iniVersion << "\r\n"
    << "[FQDN]\r\nUPGRSV=" << http << "\r\nREALSV=127.0.0.1\r\nHISTSV=" << http << "\r\nTSNGSV=127.0.0.1\r\n"
    << "FORMSV=" << http << "\r\nREGTSV=" << http << "\r\n"
    << "[USDETAIL]\r\nUPGRREQ=/version.php\r\nPGMDWLD=/download/\r\n"
    << "[HSDETAIL]\r\nHISTREQ=/query.php\r\nUPGRREQ=/version.php\r\n"
    << "[RSDETAIL]\r\nREALPORT=" << p.rtPort << "\r\n"
    << "[CONRETRY]\r\nRETRYCOUNT=3\r\nRETRYDELAY=5\r\n"
    << "[TGDETAIL]\r\nPROCSLEEP=100\r\n"
    << "[FSDETAIL]\r\nUSERFORUM=" << kForumPath << "\r\n"
    << "[CRASHRPT]\r\nSMTPSERVER=127.0.0.1\r\nSENDTOADDR=crash@localhost\r\n"
    << "[SERVERGMT]\r\nSERVERGMT=9\r\n";
  return s.str();
}

void Command(const std::string& line) {
  std::vector<std::string> words;
  std::istringstream in(line);
  for (std::string w; in >> w;) words.push_back(w);
  if (words.empty()) return;
  if (words[0] == "quit") std::exit(0);
  if (words[0] == "set" && words.size() >= 3) {
    std::string value = line.substr(line.find(words[2], line.find(words[1]) + words[1].size()));
    bool ok;
    {
      std::lock_guard lock(peer().mutex);
      ok = SetSwitch(words[1], value);
    }
    // A clock set into the next day rolls the day before it is answered.
    if (ok && words[1] == "clock") RollTradingDay();
    Say(ok ? "SET " + words[1] : "UNKNOWN " + words[1]);
    return;
  }
  if (!RealTimeCommand(words)) Say("UNKNOWN " + words[0]);
}

}  // namespace

}  // namespace marketpeer

int main(int argc, char** argv) {
  using namespace marketpeer;
  std::string serverInfo;
  for (int i = 1; i + 1 < argc; i += 2) {
    std::string name = argv[i];
    if (name.rfind("--", 0) != 0) continue;
    name = name.substr(2);
    if (name == "serverinfo")
      serverInfo = argv[i + 1];
    else if (!SetSwitch(name, argv[i + 1]))
      std::cerr << "marketpeer: unknown switch --" << name << "\n";
  }
  Peer& p = peer();
  p.httpPort = StartHttpService();
  p.rtPort = StartRealTimeService();
  p.proxyPort = StartProxy();
  if (p.httpPort <= 0 || p.rtPort <= 0 || p.proxyPort <= 0) {
    std::cerr << "marketpeer: cannot listen on 127.0.0.1\n";
    return 1;
  }
  {
    std::lock_guard lock(p.mutex);
    p.serverInfoText = ServerInfoText(p);
  }
  if (!serverInfo.empty()) std::ofstream(serverInfo, std::ios::binary) << p.serverInfoText;
  Say("PORT " + std::to_string(p.httpPort));
  Say("RTPORT " + std::to_string(p.rtPort));
  Say("PROXYPORT " + std::to_string(p.proxyPort));
  for (std::string line; std::getline(std::cin, line);) Command(line);
  return 0;
}
