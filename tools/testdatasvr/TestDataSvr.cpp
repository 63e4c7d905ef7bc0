// The stand-in data-server library. Connect_DataSvr keeps the data manager
// and logs in at once (there is no login screen); Request_DataSvr journals
// every request and queues the replies scripted for its code, which a
// window of the connecting thread hands to the data manager's
// OnResponseData one per posted message, never inside the request.
//
// A script (the file named by FX_TESTDATASVR_SCRIPT, or a text a test sets
// through TestDataSvr_SetScript) has one reply a line:
//   reply <code> <hex body> [error=<n>] [key=<n>] [code=<n>] [pages=<n>]
// A code's replies go out in script order as pages 1 .. count (pages= sets
// the count the header names). key= sends the reply under another data key
// (0: none, so the data manager matches it by code and requisite fields),
// code= under another transaction code. Blank lines and lines starting
// with "#" are skipped. A code without replies gets none.
#include <algorithm>
#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "platform/win.h"
#include "zb_cimconv/CimConv.h"
#include "zb_eng/ReplyTexts.h"
#include "zb_log/ZBLog.h"
#include "zb_shm/ZBShm.h"

namespace {

// The packet header the servers send: 76 bytes, little-endian.
constexpr size_t kHeaderSize = 76;
constexpr size_t kCodeAt = 8, kPageAt = 16, kPagesAt = 18, kErrorAt = 20, kLengthAt = 24, kKeyAt = 36;
constexpr UINT kPlayReply = WM_USER + 0x52;

// Codes the library answers itself: nothing is sent for them.
constexpr const char* kLocalCodes[] = {"500", "501", "502", "504", "505", "8951", "8952", "8953", "8955", "8956", "-999"};

struct ScriptedReply {
  std::string code;
  std::vector<unsigned char> body;
  int error = 0;
  bool keyOverride = false;
  int32_t key = 0;
  std::string replyCode;  // empty: the request's code
  int pages = 0;          // 0: the number of replies of the code
};

struct Packet {
  std::vector<unsigned char> header;
  std::vector<unsigned char> body;
};

struct State {
  std::mutex lock;
  IUXMngData* manager = nullptr;
  HWND window = nullptr;
  std::vector<ScriptedReply> script;
  bool scriptRead = false;
  std::deque<Packet> queue;
  std::vector<std::string> journal;
  std::vector<std::string> log;
  bool refuse = false;
};

State& S() {
  static State state;
  return state;
}

std::string Hex(const unsigned char* data, long length) {
  static const char digits[] = "0123456789ABCDEF";
  std::string out;
  for (long i = 0; data && i < length; ++i) {
    out += digits[data[i] >> 4];
    out += digits[data[i] & 15];
  }
  return out;
}

std::vector<unsigned char> Unhex(const std::string& text) {
  std::vector<unsigned char> out;
  auto value = [](char c) { return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10; };
  for (size_t i = 0; i + 1 < text.size(); i += 2)
    if (std::isxdigit(static_cast<unsigned char>(text[i])) && std::isxdigit(static_cast<unsigned char>(text[i + 1])))
      out.push_back(static_cast<unsigned char>(value(text[i]) * 16 + value(text[i + 1])));
  return out;
}

std::vector<ScriptedReply> ParseScript(const std::string& text) {
  std::vector<ScriptedReply> script;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream words(line);
    std::string word;
    if (!(words >> word) || word[0] == '#' || word != "reply") continue;
    ScriptedReply reply;
    if (!(words >> reply.code)) continue;
    while (words >> word) {
      const size_t eq = word.find('=');
      const std::string name = word.substr(0, eq == std::string::npos ? 0 : eq);
      const std::string value = eq == std::string::npos ? word : word.substr(eq + 1);
      if (name == "error") reply.error = std::atoi(value.c_str());
      else if (name == "key") reply.keyOverride = true, reply.key = std::atoi(value.c_str());
      else if (name == "code") reply.replyCode = value;
      else if (name == "pages") reply.pages = std::atoi(value.c_str());
      else reply.body = Unhex(value);
    }
    script.push_back(reply);
  }
  return script;
}

void ReadScriptFile(State& s) {
  if (s.scriptRead) return;
  s.scriptRead = true;
  const char* path = std::getenv("FX_TESTDATASVR_SCRIPT");
  if (!path || !*path) return;
  std::ifstream in(path, std::ios::binary);
  s.script = ParseScript(std::string(std::istreambuf_iterator<char>(in), {}));
}

template <class T>
void Put(std::vector<unsigned char>& header, size_t at, T value) {
  std::memcpy(header.data() + at, &value, sizeof value);
}

template <class T>
T Get(const unsigned char* header, size_t at) {
  T value;
  std::memcpy(&value, header + at, sizeof value);
  return value;
}

// One packet to the data manager, as the library hands every reply of a
// transaction it does not handle itself.
void Deliver(IUXMngData* manager, Packet& packet) {
  const unsigned char* h = packet.header.data();
  const int32_t error = Get<int32_t>(h, kErrorAt);
  if (error == 6) return;
  const int16_t page = Get<int16_t>(h, kPageAt), pages = Get<int16_t>(h, kPagesAt);
  LONG length = Get<int32_t>(h, kLengthAt);
  if (length < 0 || static_cast<size_t>(length) > packet.body.size()) length = static_cast<LONG>(packet.body.size());
  std::string text;
  if (error > 2000) {
    if (length > 9) text.assign(reinterpret_cast<const char*>(packet.body.data()) + 9, length - 9);
    text = text.substr(0, text.find('\0'));
  } else if (error < 100) {
    text = ux::reply::kDone;
  } else {
    text = ux::reply::NumberedErrorText(error);
    length = 0;
  }
  char code[16];
  std::snprintf(code, sizeof code, "%d", Get<int32_t>(h, kCodeAt));
  BSTR wide = SysAllocStringSjis(code);
  manager->OnResponseData(wide, packet.header.data(), packet.body.empty() ? nullptr : packet.body.data(), length,
                          Get<int32_t>(h, kKeyAt), page == pages ? 1 : 0, error, text.data());
  SysFreeString(wide);
}

LRESULT OnWindowMessage(HWND, UINT message, WPARAM, LPARAM) {
  if (message != kPlayReply) return 0;
  State& s = S();
  Packet packet;
  IUXMngData* manager = nullptr;
  {
    std::lock_guard<std::mutex> guard(s.lock);
    if (s.queue.empty()) return 0;
    packet = std::move(s.queue.front());
    s.queue.pop_front();
    manager = s.manager;
  }
  if (manager) Deliver(manager, packet);
  return 0;
}

// Queues a packet and posts its turn to the window.
void Post(State& s, int32_t code, int32_t key, int page, int pages, int error, const unsigned char* body,
          long length) {
  Packet packet;
  packet.header.assign(kHeaderSize, 0);
  Put<int32_t>(packet.header, kCodeAt, code);
  Put<int16_t>(packet.header, kPageAt, static_cast<int16_t>(page));
  Put<int16_t>(packet.header, kPagesAt, static_cast<int16_t>(pages));
  Put<int32_t>(packet.header, kErrorAt, error);
  Put<int32_t>(packet.header, kLengthAt, static_cast<int32_t>(length));
  Put<int32_t>(packet.header, kKeyAt, key);
  if (body && length > 0) packet.body.assign(body, body + length);
  s.queue.push_back(std::move(packet));
  if (s.window) PostMessage(s.window, kPlayReply, 0, 0);
}

}  // namespace

extern "C" {

__attribute__((visibility("default"))) int Connect_DataSvr(IUXMngData* pmng) {
  State& s = S();
  std::lock_guard<std::mutex> guard(s.lock);
  s.manager = pmng;
  ReadScriptFile(s);
  if (!s.window) s.window = CreateMessageWindow("UXTestDataSvr", "testdatasvr", &OnWindowMessage);
  return 1;
}

__attribute__((visibility("default"))) int Disconnect_DataSvr() {
  State& s = S();
  std::lock_guard<std::mutex> guard(s.lock);
  s.manager = nullptr;
  return 1;
}

__attribute__((visibility("default"))) int Request_DataSvr(LONG nKey, void*, const char* szCode, unsigned char* pData,
                                                           LONG nLen) {
  State& s = S();
  std::lock_guard<std::mutex> guard(s.lock);
  if (!s.manager) {
    WriteLog(3, __FILE__, __func__, __LINE__, "not found data manager.");
    return 0;
  }
  const std::string code = szCode ? szCode : "";
  for (const char* local : kLocalCodes)
    if (code == local) return 1;
  s.journal.push_back(code + " " + std::to_string(nKey) + " " + Hex(pData, nLen));
  if (s.refuse) return 0;
  std::vector<const ScriptedReply*> replies;
  for (const ScriptedReply& r : s.script)
    if (r.code == code) replies.push_back(&r);
  for (size_t i = 0; i < replies.size(); ++i) {
    const ScriptedReply& r = *replies[i];
    const int pages = r.pages > 0 ? r.pages : static_cast<int>(replies.size());
    Post(s, std::atoi((r.replyCode.empty() ? code : r.replyCode).c_str()), r.keyOverride ? r.key : nKey,
         static_cast<int>(i) + 1, pages, r.error, r.body.data(), static_cast<long>(r.body.size()));
  }
  return 1;
}

__attribute__((visibility("default"))) int ConvertByte2Str(IUXDataFormat* pfmt, unsigned char* pbyte, LONG ncount,
                                                           const char* szFmt, char* pOut) {
  return cimconv::ConvertByte2Str(pfmt, pbyte, ncount, szFmt, pOut);
}

__attribute__((visibility("default"))) int ConvertStr2Byte(IUXDataFormat* pfmt, const char* szVal,
                                                           unsigned char* pOut, LONG* pCnt) {
  return cimconv::ConvertStr2Byte(pfmt, szVal, pOut, pCnt);
}

__attribute__((visibility("default"))) int ConvertData(IUXDataFormat* pfmt, unsigned char* pbyte, LONG ncount,
                                                       const char* szFmt, IUXControl* pctl) {
  return cimconv::ConvertData(pfmt, pbyte, ncount, szFmt, pctl);
}

__attribute__((visibility("default"))) int GetUserDir(char* pbuf, LONG nMaxLen) {
  return Get_UserDir(pbuf, nMaxLen);
}

__attribute__((visibility("default"))) int TraceLog(int nLevel, const char* szFile, const char* szFunc, int nLine,
                                                    const char* szFmt, va_list args) {
  va_list copy;
  va_copy(copy, args);
  char line[1024];
  std::vsnprintf(line, sizeof line, szFmt ? szFmt : "", copy);
  va_end(copy);
  {
    State& s = S();
    std::lock_guard<std::mutex> guard(s.lock);
    s.log.push_back(std::to_string(nLevel) + " " + line);
  }
  WriteLog(nLevel, szFile, szFunc, nLine, "%s", line);
  return 1;
}

// ---- for tests ----

// Replaces the script (the file's is not read afterwards).
__attribute__((visibility("default"))) void TestDataSvr_SetScript(const char* text) {
  State& s = S();
  std::lock_guard<std::mutex> guard(s.lock);
  s.script = ParseScript(text ? text : "");
  s.scriptRead = true;
}

// Forgets the journal, the log lines, queued replies and the refusal.
__attribute__((visibility("default"))) void TestDataSvr_Reset() {
  State& s = S();
  std::lock_guard<std::mutex> guard(s.lock);
  s.journal.clear();
  s.log.clear();
  s.queue.clear();
  s.refuse = false;
}

// Requests are journaled but refused (Request_DataSvr gives 0).
__attribute__((visibility("default"))) void TestDataSvr_SetRefuse(int refuse) {
  State& s = S();
  std::lock_guard<std::mutex> guard(s.lock);
  s.refuse = refuse != 0;
}

// The journal, one "code key hexbytes" line a request; the log lines
// ("level text"). Each copies at most size - 1 bytes and gives the length
// of the whole text.
static int CopyLines(const std::vector<std::string>& lines, char* out, int size) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  if (out && size > 0) {
    const size_t n = std::min(text.size(), static_cast<size_t>(size - 1));
    std::memcpy(out, text.data(), n);
    out[n] = '\0';
  }
  return static_cast<int>(text.size());
}

__attribute__((visibility("default"))) int TestDataSvr_Journal(char* out, int size) {
  State& s = S();
  std::lock_guard<std::mutex> guard(s.lock);
  return CopyLines(s.journal, out, size);
}

__attribute__((visibility("default"))) int TestDataSvr_Log(char* out, int size) {
  State& s = S();
  std::lock_guard<std::mutex> guard(s.lock);
  return CopyLines(s.log, out, size);
}

// Replies still waiting for their posted message.
__attribute__((visibility("default"))) int TestDataSvr_Pending() {
  State& s = S();
  std::lock_guard<std::mutex> guard(s.lock);
  return static_cast<int>(s.queue.size());
}

// Queues one reply as if the server had sent it.
__attribute__((visibility("default"))) void TestDataSvr_Push(int code, int key, int page, int pages, int error,
                                                             const unsigned char* body, int length) {
  State& s = S();
  std::lock_guard<std::mutex> guard(s.lock);
  Post(s, code, key, page, pages, error, body, length);
}

}  // extern "C"
