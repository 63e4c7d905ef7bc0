#pragma once
// Shared state of the loopback market-data server: its switches, the
// generated data and the helpers its three services use.
#include <atomic>
#include <cstdint>
#include <ctime>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "peerproxy/PeerProxy.h"

namespace marketpeer {

// Switches; set on the command line ("--name value") or on stdin
// ("set name value"). Guarded by Peer::mutex.
struct Switches {
  std::string user = "user0001";      // the account the user code must name
  std::string password = "pass0001";
  std::string loginReply = "OK000001";  // the login text (at most 8 bytes is usable)
  int loginStatus = 200;              // HTTP status of /login.php
  int httpStatus = 0;                 // non-zero: every query answers this status
  bool emptyBody = false;             // every query answers an empty body
  int slowMs = 0;                     // delay before each HTTP answer
  std::string refuseLogin;            // real-time login refused with this code
  int dropAfter = -1;                 // real-time: close after n packets sent
  int splitAt = 0;                    // real-time: each packet in two writes, cut after this byte
  bool pong = true;                   // answer "PIG" with "POG"
  std::string proxyUser;              // non-empty: the proxy demands these
  std::string proxyPassword;
  bool proxyRefuse = false;           // the proxy answers 407 to everything
  bool proxyPieces = false;           // the proxy's answer comes in pieces
  std::string iniVersion = "1.0";     // "INIFILE" of the server information
  std::string programVersion = "1.0.0.1";
  std::string oncMessage;             // non-empty: "COI" shows this message
  std::string dataDir;                // "<CMD>.txt" here replaces a generated body
  int tickMs = 0;                     // non-zero: an "RTT" per watched symbol every tickMs
  std::string signupFail;             // "CID", "ADD", "RID" or "DEL": that sign-up step answers "0"
  int maxSymbols = 100;               // "max_symbol_num" of the login reply
  unsigned seed = 1;
};

struct Peer {
  std::mutex mutex;
  Switches sw;
  int httpPort = 0;
  int rtPort = 0;
  int proxyPort = 0;
  std::string serverInfoText;  // the "ServerInfo.ini" naming the ports
  // Accounts made by the sign-up requests: id -> password ("" until set).
  std::map<std::string, std::string> accounts;
  // Non-zero: the server's clock stands at this moment ("set clock").
  std::atomic<long long> clock{0};
};

Peer& peer();

// One output line (whole, flushed).
void Say(const std::string& line);

// The server's clock: the real one, or the moment "set clock" put it at
// (a Japan date and time "YYYYMMDDHHMMSS"; "-" lets it run again), which
// stands until it is set again. Every stamp, history end and rate uses it.
std::time_t Now();
// The server's clock in Japan time: "YYYYMMDD" and "HHMMSS".
std::string JstDate(std::time_t t);
std::string JstTime(std::time_t t);
// Seconds of a Japan date and time.
std::time_t FromJst(const std::string& date, const std::string& time);

// True when the user code names the configured account.
bool UserCodeValid(const std::string& code);

std::vector<std::string> Split(const std::string& text, char sep);
std::string Join(const std::vector<std::string>& parts, char sep);

// The HTTP service (login and every "?gkey=" query) on a run-time port.
int StartHttpService();
// The body of a "?gkey=" query.
std::string AnswerQuery(const std::string& gkey);
// Today's daily close of the symbol's history in the root's scale, where its
// real-time quotes start; 0 for an unknown symbol or an option.
int32_t RootScaledPrice(const std::string& symbol);
// Where the unasked real-time trades of the symbol's root stand now, in the
// root's scale: they start at RootScaledPrice and move by at most
// kLiveTickMove units a trade; the tick history ends there.
int32_t LiveScaledPrice(const std::string& symbol);
inline constexpr int32_t kLiveTickMove = 2;
// The one-character answer of a sign-up request ("1" done, "0" refused),
// from the raw query string of its target.
std::string AnswerSignUp(const std::string& path, const std::string& rawQuery);

// The user forum's page on the forms server (ServerInfo's USERFORUM): a
// page a browser opened from the program's help menu shows.
inline constexpr const char* kForumPath = "/forum/";
// The real-time service; returns its port.
int StartRealTimeService();
// Tells every logged-in real-time client whose roots' trading date is not
// the server clock's Japan date the new date: an "RTT" of kind 'M' per root
// (the day's roll, at midnight Japan time or when the clock is set past it).
void RollTradingDay();
// stdin commands of the real-time service ("push", "notice", "drop", "raw").
bool RealTimeCommand(const std::vector<std::string>& words);
// The proxy (CONNECT tunnel and plain HTTP proxy); returns its port.
int StartProxy();

// A listening TCP socket on 127.0.0.1 with a run-time port.
int ListenLoopback(int* port);
// Listens on a run-time loopback port and hands every accepted connection
// (TCP_NODELAY set) to serve on a thread of its own; returns the port.
int ServeLoopback(void (*serve)(int fd));
using peerproxy::SendAll;

}  // namespace marketpeer
