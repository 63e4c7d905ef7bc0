// linkpeer: plays the strategy-charting application's end of the link with
// the FX client's main window, through the application's own link library
// and its order-signal record.
//
// Started as the application is, with one argument
// "<FX window>|<session>|<user>|<proxy>" (only the first field is used;
// "--fx <window>" names the window alone, for a peer that was not started
// by the client). When the variable QN_PROXY_PASSWORD_FD names a
// descriptor, the secret is read from it to its end.
// First lines: "PID <pid>", "ARGS <fields>" (the session field as
// "<n> chars"), "PIPE <md5 of the secret>" or "PIPE none", "CMDLINE <its
// own command line, NULs as blanks>", "READY". When the variable
// LINKPEER_REPORT names a file, these lines go there too (for a start by
// the client, whose output nobody reads). Started by the client for a
// test that drives it, LINKPEER_STDIN names the file (a named pipe of the
// test) its commands come from in place of its standard input, and
// LINKPEER_STDOUT the file its lines go to in place of its standard output.
// Then one line per message its main frame gets from the link:
//   FRAME UM_SHUTDOWN <w> <l>, FRAME UM_AUTOORDER <w>
// Commands on stdin, each answered "OK <command>" once done:
//   logon 1|0              UM_LOGON (logged in or failed)
//   shutdown               UM_SHUTDOWN
//   list <a|b|...>         the strategy list the FX client gets when it asks
//   add <name>, delete <name>   records 405 and 406
//   signal <strategy> <kind> <symbol> <kind text> <description...>
//                          one 1308-byte order-signal record (403), sent
//                          now; prints "SIGNAL <answered 0/1> <result>"
//   raw <code> <size> [<text>]  a copy-data record of any code and size
//                          (the text at its start, zeros after it)
//   post <message> <wParam> <lParam>   posted to the FX window from here
//   owner fx|zero|never    how UM_QUERYOWNER is answered: the FX window,
//                          0 (automatic orders refused), or never: a link
//                          window of linkpeer's whose thread does not serve
//                          it is announced by UM_LOGON 1 (prints "HUNG");
//                          "owner fx" lets that thread go and end, and
//                          "logon 1" announces the library's window again
//   quit
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <vector>
#include <iostream>
#include <list>
#include <sstream>
#include <string>
#include <thread>

#include "OrderSignalRecord.h"
#include "QnCommLirk.h"
#include "platform/win.h"
#include "qntest/PeerConsole.h"
#include "qntest/PeerWindow.h"
#include "zb_enc/ZBEnc.h"

namespace {

HWND g_fx = nullptr;
qntest::BlockSwitch g_hold;
std::thread g_hung;       // the thread of the link window that never answers
bool g_refusing = false;  // "owner zero" in force

LRESULT FrameProc(HWND, UINT msg, WPARAM w, LPARAM l) {
  if (msg == UM_SHUTDOWN) {
    qntest::PrintLine("FRAME UM_SHUTDOWN " + std::to_string(w) + " " + std::to_string(l));
    return 1;
  }
  if (msg == UM_AUTOORDER) {
    qntest::PrintLine("FRAME UM_AUTOORDER " + std::to_string(w));
    return 1;
  }
  return 0;
}

uint64_t Number(const std::string& text) { return std::strtoull(text.c_str(), nullptr, 0); }

void PutText(char* field, const std::string& text) {
  std::memset(field, 0, 100);
  std::memcpy(field, text.data(), std::min<size_t>(99, text.size()));
}

std::string SendRecord(uintptr_t code, const void* data, DWORD size) {
  COPYDATASTRUCT cds{code, size, const_cast<void*>(data)};
  uintptr_t result = 0;
  const bool answered =
      SendMessageTimeout(g_fx, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&cds), SMTO_NORMAL, 10000, &result) != 0;
  return std::to_string(answered ? 1 : 0) + " " + std::to_string(result);
}

void Signal(std::istringstream& in) {
  std::string strategy, kind, symbol, kindText, description;
  in >> strategy >> kind >> symbol >> kindText;
  std::getline(in >> std::ws, description);
  QN2::OrderSignalRecord r{};
  PutText(r.fxSymbol, symbol);
  PutText(r.orderTypeCode, kind);
  PutText(r.description, description);
  PutText(r.signalName, strategy);
  PutText(r.orderTypeText, kindText);
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char when[64];
  std::snprintf(when, sizeof when, "%04d-%02d-%02d %02d:%02d", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                local.tm_hour, local.tm_min);
  PutText(r.sendTime, when);
  qntest::PrintLine("SIGNAL " + SendRecord(QN2::kOrderSignalDataCode, &r, sizeof r));
}

void EndHung() {
  g_hold.Set(false);
  if (g_hung.joinable()) g_hung.join();
}

void Owner(const std::string& how) {
  if (how == "zero" && !g_refusing) FCannotAutoOrder(1), g_refusing = true;
  if (how != "zero" && g_refusing) FCannotAutoOrder(0), g_refusing = false;
  EndHung();
  if (how != "never") return;
  g_hold.Set(true);
  g_hung = std::thread([] {
    HWND hung = CreateMessageWindow("#32770", "Dialog", [](HWND, UINT, WPARAM, LPARAM) -> LRESULT { return 0; });
    PostMessage(g_fx, UM_LOGON, 1, reinterpret_cast<LPARAM>(hung));
    qntest::PrintLine("HUNG");
    g_hold.WaitWhileBlocked();
    DestroyWindow(hung);
  });
}

// One command line; "OK <line>" when it was one, "UNKNOWN <line>" when not.
void Command(const std::string& cmd, std::istringstream& in, const std::string& line) {
  if (cmd == "logon") {
    std::string ok;
    in >> ok;
    FSendConnect(ok == "1" ? 1 : 0);
  } else if (cmd == "shutdown") {
    FSendShutdown();
  } else if (cmd == "list") {
    std::string text;
    in >> text;
    std::list<std::string> names;
    for (size_t at = 0; at <= text.size() && !text.empty();) {
      const size_t bar = std::min(text.find('|', at), text.size());
      names.push_back(text.substr(at, bar - at));
      at = bar + 1;
    }
    FSetStrategyList(&names);
  } else if (cmd == "add" || cmd == "delete") {
    std::string name;
    std::getline(in >> std::ws, name);
    cmd == "add" ? FStgAdd(name) : FStgDelete(name);
  } else if (cmd == "signal") {
    Signal(in);
  } else if (cmd == "raw") {
    std::string code, size, text;
    in >> code >> size;
    std::getline(in >> std::ws, text);
    std::string bytes(static_cast<size_t>(Number(size)), '\0');
    bytes.replace(0, std::min(text.size(), bytes.size()), text.substr(0, bytes.size()));
    qntest::PrintLine("RAW " + SendRecord(static_cast<uintptr_t>(Number(code)), bytes.data(),
                                           static_cast<DWORD>(bytes.size())));
  } else if (cmd == "post") {
    std::string m, w, l;
    in >> m >> w >> l;
    PostMessage(g_fx, static_cast<UINT>(Number(m)), Number(w), static_cast<LPARAM>(Number(l)));
  } else if (cmd == "owner") {
    std::string how;
    in >> how;
    Owner(how);
  } else {
    qntest::PrintLine("UNKNOWN " + line);
    return;
  }
  qntest::PrintLine("OK " + line);
}

// The secret of the descriptor QN_PROXY_PASSWORD_FD names, read to its end.
std::string PipedSecret(bool* given) {
  const char* fdText = std::getenv("QN_PROXY_PASSWORD_FD");
  *given = false;
  if (!fdText || !*fdText) return {};
  const int fd = std::atoi(fdText);
  if (fd < 0 || ::fcntl(fd, F_GETFD) < 0) return {};
  *given = true;
  std::string secret;
  char chunk[256];
  for (ssize_t n; (n = ::read(fd, chunk, sizeof chunk)) > 0;) secret.append(chunk, static_cast<size_t>(n));
  ::close(fd);
  return secret;
}

}  // namespace

int main(int argc, char** argv) {
  if (const char* in = std::getenv("LINKPEER_STDIN"); in && *in && !std::freopen(in, "r", stdin)) return 2;
  if (const char* out = std::getenv("LINKPEER_STDOUT"); out && *out && !std::freopen(out, "a", stdout)) return 2;
  std::string argument = argc > 1 ? argv[1] : "";
  if (argument == "--fx" && argc > 2) argument = std::string(argv[2]) + "|||";
  std::vector<std::string> fields;
  for (size_t at = 0; at <= argument.size();) {
    const size_t bar = std::min(argument.find('|', at), argument.size());
    fields.push_back(argument.substr(at, bar - at));
    at = bar + 1;
    if (fields.size() == 3) {
      fields.push_back(argument.substr(std::min(at, argument.size())));
      break;
    }
  }
  fields.resize(4);
  g_fx = reinterpret_cast<HWND>(static_cast<uintptr_t>(Number(fields[0])));
  bool piped = false;
  const std::string secret = PipedSecret(&piped);
  MD5 digest;
  std::string cmdline;
  {
    std::ifstream in("/proc/self/cmdline", std::ios::binary);
    for (char c; in.get(c);) cmdline += c ? c : ' ';
  }
  const std::vector<std::string> first = {
      "PID " + std::to_string(::getpid()),
      "ARGS " + fields[0] + "|" + std::to_string(fields[1].size()) + " chars|" + fields[2] + "|" + fields[3],
      piped ? "PIPE " + std::string(digest.md5(secret.c_str())) : "PIPE none", "CMDLINE " + cmdline};
  for (const std::string& line : first) qntest::PrintLine(line);
  const char* report = std::getenv("LINKPEER_REPORT");
  std::ofstream reportFile;
  if (report && *report) reportFile.open(report, std::ios::binary | std::ios::trunc);
  for (const std::string& line : first) reportFile << line << "\n";
  HWND frame = CreateMessageWindow("QnLinkPeerFrame", "linkpeer", FrameProc);
  FInitCommLirkZIZ();
  FSetLirkInfo(fields[2], fields[0], frame);
  qntest::PrintLine("READY");
  reportFile << "READY\n";
  reportFile.close();
  qntest::ServePeerWindow(frame, Command, EndHung);
  return 0;
}
