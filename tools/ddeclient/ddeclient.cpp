// A DDE client driven by lines on standard input, one conversation at a time:
//   connect <service> <topic>   -> "connected" | "refused"
//   advise <item>               -> "advise ok" | "advise refused"
//   unadvise <item>             -> "unadvise ok" | "unadvise refused"
//   request <item>              -> "data <item> <text>" | "nodata <item>"
//   poke <item> <text>          -> "poke ack" | "poke nack"
//   execute <text>              -> "execute ack" | "execute nack"
//   wild <service|-> <topic|->  -> "pair <service> <topic>" lines, then "end"
//   disconnect                  -> "disconnected"
//   formula <=service|topic!item>   a spreadsheet link formula (the quoted
//                               form =service|'topic'!'item' too): its own
//                               conversation with an advise link
//                               -> "link <topic> <item> ok" | "link ... refused"
//                                | "badformula <text>"
//   workbook <path.xlsx>        every link formula of the workbook's first
//                               sheet, as "formula" each, then "workbook <n>"
//   quit
// Arguments are taken as "formula" lines (or "workbook" lines for names
// ending in ".xlsx") before standard input is read.
// Data of an advise link is printed as "advise <topic> <item> <text>", the
// end of the conversation by the server as "ended". "ready" comes first.
#include <poll.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/dde.h"
#include "qntest/WorkbookSheet.h"
#include "platform/win.h"

namespace {

constexpr UINT kCfText = 1;  // the clipboard's text format

DWORD g_instance = 0;
HCONV g_conv = nullptr;
// The conversations of the link formulas, by service and topic.
std::map<std::pair<std::string, std::string>, HCONV> g_links;
constexpr DWORD kTimeoutMs = 10000;

void Print(const std::string& line) {
  std::fputs((line + "\n").c_str(), stdout);
  std::fflush(stdout);
}

std::string Query(HSZ hsz) {
  char buffer[256] = {};
  DdeQueryStringA(g_instance, hsz, buffer, sizeof buffer, CP_WINANSI);
  return buffer;
}

// Text data ends at its first zero byte.
std::string TextOf(HDDEDATA data) {
  DWORD size = DdeGetData(data, nullptr, 0, 0);
  std::string text(size, '\0');
  DdeGetData(data, text.data(), size, 0);
  if (size_t zero = text.find('\0'); zero != std::string::npos) text.resize(zero);
  return text;
}

HDDEDATA Callback(UINT type, UINT, HCONV conv, HSZ topic, HSZ item, HDDEDATA data, ULONG_PTR, ULONG_PTR) {
  if (type == XTYP_ADVDATA) {
    Print("advise " + Query(topic) + " " + Query(item) + " " + TextOf(data));
    return reinterpret_cast<HDDEDATA>(uintptr_t{DDE_FACK});
  }
  if (type == XTYP_DISCONNECT && conv == g_conv) {
    g_conv = nullptr;
    Print("ended");
  }
  if (type == XTYP_DISCONNECT)
    for (auto it = g_links.begin(); it != g_links.end(); ++it)
      if (it->second == conv) {
        Print("ended " + it->first.second);
        g_links.erase(it);
        break;
      }
  return nullptr;
}

class Hsz {
 public:
  explicit Hsz(const std::string& text)
      : h_(text == "-" ? nullptr : DdeCreateStringHandleA(g_instance, text.c_str(), CP_WINANSI)) {}
  ~Hsz() {
    if (h_) DdeFreeStringHandle(g_instance, h_);
  }
  Hsz(const Hsz&) = delete;
  Hsz& operator=(const Hsz&) = delete;
  operator HSZ() const { return h_; }

 private:
  HSZ h_;
};

// "'text'" without its quotes; other text as it stands.
std::string Unquoted(const std::string& text) {
  if (text.size() >= 2 && text.front() == '\'' && text.back() == '\'') return text.substr(1, text.size() - 2);
  return text;
}

// A link formula: its own conversation with the topic and an advise link
// on the item.
void Link(const std::string& formula) {
  const size_t bar = formula.find('|'), bang = formula.rfind('!');
  if (formula.empty() || formula[0] != '=' || bar == std::string::npos || bang == std::string::npos || bang < bar) {
    Print("badformula " + formula);
    return;
  }
  const std::string service = formula.substr(1, bar - 1);
  const std::string topic = Unquoted(formula.substr(bar + 1, bang - bar - 1));
  const std::string item = Unquoted(formula.substr(bang + 1));
  HCONV& conv = g_links[{service, topic}];
  if (!conv) {
    Hsz s(service), t(topic);
    conv = DdeConnect(g_instance, s, t, nullptr);
  }
  Hsz i(item);
  HDDEDATA ok = conv ? DdeClientTransaction(nullptr, 0, conv, i, kCfText, XTYP_ADVSTART, kTimeoutMs, nullptr) : nullptr;
  if (!conv) g_links.erase({service, topic});
  Print("link " + topic + " " + item + (ok ? " ok" : " refused"));
}

// The formulas of the workbook's first sheet: the text of each <f> element,
// its XML escapes undone, with the "=" a cell formula starts with.
std::vector<std::string> WorkbookFormulas(const std::string& path) {
  std::vector<std::string> formulas;
  const std::string xml = qntest::SheetXml(path);
  static const std::pair<const char*, const char*> kEscapes[] = {
      {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}, {"&amp;", "&"}};
  for (size_t at = 0; (at = xml.find("<f>", at)) != std::string::npos;) {
    const size_t end = xml.find("</f>", at);
    if (end == std::string::npos) break;
    std::string text = xml.substr(at + 3, end - at - 3);
    for (const auto& [from, to] : kEscapes)
      for (size_t p = 0; (p = text.find(from, p)) != std::string::npos; p += std::strlen(to))
        text.replace(p, std::strlen(from), to);
    formulas.push_back(text.empty() || text[0] == '=' ? text : "=" + text);
    at = end + 4;
  }
  return formulas;
}

bool Run(const std::string& line) {
  std::istringstream in(line);
  std::string verb, a, b;
  in >> verb >> a;
  std::getline(in >> std::ws, b);
  if (verb == "quit") return false;
  if (verb == "connect") {
    Hsz service(a), topic(b);
    g_conv = DdeConnect(g_instance, service, topic, nullptr);
    Print(g_conv ? "connected" : "refused");
  } else if (verb == "advise" || verb == "unadvise") {
    Hsz item(a);
    HDDEDATA ok = DdeClientTransaction(nullptr, 0, g_conv, item, kCfText,
                                       verb == "advise" ? XTYP_ADVSTART : XTYP_ADVSTOP, kTimeoutMs, nullptr);
    Print(verb + (ok ? " ok" : " refused"));
  } else if (verb == "request") {
    Hsz item(a);
    HDDEDATA data = DdeClientTransaction(nullptr, 0, g_conv, item, kCfText, XTYP_REQUEST, kTimeoutMs, nullptr);
    Print(data ? "data " + a + " " + TextOf(data) : "nodata " + a);
    if (data) DdeFreeDataHandle(data);
  } else if (verb == "poke") {
    Hsz item(a);
    DWORD flags = 0;
    HDDEDATA ok = DdeClientTransaction(b.c_str(), static_cast<DWORD>(b.size() + 1), g_conv, item, kCfText,
                                       XTYP_POKE, kTimeoutMs, &flags);
    Print(ok ? "poke ack" : "poke nack");
  } else if (verb == "execute") {
    std::string command = b.empty() ? a : a + " " + b;
    DWORD flags = 0;
    HDDEDATA ok = DdeClientTransaction(command.c_str(), static_cast<DWORD>(command.size() + 1), g_conv, nullptr,
                                       0, XTYP_EXECUTE, kTimeoutMs, &flags);
    Print(ok ? "execute ack" : "execute nack");
  } else if (verb == "wild") {
    Hsz service(a), topic(b);
    HDDEDATA list = DdeWildConnect(g_instance, service, topic, nullptr);
    DWORD size = 0;
    const auto* pairs = reinterpret_cast<const HSZPAIR*>(list ? DdeAccessData(list, &size) : nullptr);
    for (size_t i = 0; pairs && i < size / sizeof(HSZPAIR) && (pairs[i].hszSvc || pairs[i].hszTopic); ++i)
      Print("pair " + Query(pairs[i].hszSvc) + " " + Query(pairs[i].hszTopic));
    if (list) DdeFreeDataHandle(list);
    Print("end");
  } else if (verb == "formula") {
    Link(b.empty() ? a : a + " " + b);
  } else if (verb == "workbook") {
    const std::vector<std::string> formulas = WorkbookFormulas(b.empty() ? a : a + " " + b);
    for (const std::string& formula : formulas) Link(formula);
    Print("workbook " + std::to_string(formulas.size()));
  } else if (verb == "disconnect") {
    DdeDisconnect(g_conv);
    g_conv = nullptr;
    Print("disconnected");
  } else {
    Print("unknown " + verb);
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (DdeInitializeA(&g_instance, Callback, APPCMD_CLIENTONLY, 0) != DMLERR_NO_ERROR) return 1;
  Print("ready");
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool workbook = arg.size() > 5 && arg.compare(arg.size() - 5, 5, ".xlsx") == 0;
    Run((workbook ? "workbook " : "formula ") + arg);
  }
  std::string pending;
  for (;;) {
    pollfd p[2] = {{0, POLLIN, 0}, {platform::ThreadQueueWakeFd(), POLLIN, 0}};
    if (::poll(p, 2, -1) < 0) continue;
    if (p[1].revents & POLLIN) platform::PumpThreadMessages();
    if (!(p[0].revents & (POLLIN | POLLHUP))) continue;
    char chunk[1024];
    ssize_t n = ::read(0, chunk, sizeof chunk);
    if (n <= 0) break;
    pending.append(chunk, static_cast<size_t>(n));
    bool go = true;
    for (size_t nl; go && (nl = pending.find('\n')) != std::string::npos;) {
      std::string line = pending.substr(0, nl);
      pending.erase(0, nl + 1);
      go = Run(line);
    }
    if (!go) break;
  }
  DdeUninitialize(g_instance);
  return 0;
}
