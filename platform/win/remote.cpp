// Posted and sent messages between processes of one user.
//
// Every process that owns a window listens on "p<pid>.sock" in the per-user
// runtime folder and lists each of its top-level windows, and each MDI
// child (a screen inside a main window), in a file "w<handle>" (the class
// and a line feed; for an MDI child then "mdi" and a line feed, which keeps
// it out of broadcasts). A title is asked of the owning
// process when another one looks for it, so a title change writes nothing.
// A request is one connection: a fixed header, an optional payload (the
// bytes of WM_COPYDATA), then a fixed reply, for a title or a sent
// WM_GETTEXT followed by the text's bytes. Both ends check that the other
// runs as the same user.
#include "internal.h"
#include "platform/path.h"

#include <atomic>
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fstream>
#include <sstream>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

namespace winimpl::remote {

namespace {

constexpr uint32_t kMagic = 0x31574E51;  // "QNW1"
constexpr uint32_t kMaxPayload = 64u << 20;
// A peer that connected must deliver its request within this time; an
// answer it waits for comes within it too, except that of a sent message,
// which waits for the window's thread. A live process answers in far less:
// its serving threads, not its windows' threads, take the requests, so
// only a stopped or hung process runs out of it.
constexpr long kRequestMs = 1000;

// kSendForReply is a WM_COPYDATA send whose reply carries, in `pad`, the
// count of the bytes the procedure answered (-1: none) and then those bytes.
// kSettle carries the caller's time limit in lParam (negative: none).
enum Op : uint32_t { kIsWindow = 1, kPost = 3, kSend = 4, kGetText = 5, kIsVisible = 6, kSendForReply = 7, kSettle = 8 };

struct Request {
  uint32_t magic;
  uint32_t op;
  uint64_t hwnd;
  uint32_t msg;
  uint32_t length;  // payload bytes
  uint64_t wParam;
  int64_t lParam;
  uint64_t dwData;  // WM_COPYDATA record code
};

struct Reply {
  int32_t ok;
  int32_t pad;     // for kSendForReply the length of the bytes that follow, or -1
  int64_t result;  // for kGetText the length of the title that follows
};

std::string SocketPath(int pid) { return platform::WinRuntimeFolder() + "/p" + std::to_string(pid) + ".sock"; }
std::string WindowFile(HWND h) { return platform::WinRuntimeFolder() + "/w" + std::to_string(HandleValue(h)); }

// Whether the peer runs as this user; its process id into *pid.
bool SameUser(int fd, int* pid = nullptr) {
  ucred cred{};
  socklen_t len = sizeof cred;
  if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0) return false;
  if (pid) *pid = cred.pid;
  return cred.uid == ::getuid();
}

// The peer whose request this serving thread carries out: what it posts
// and sends is marked as that process's.
struct RemoteSenderScope {
  explicit RemoteSenderScope(int pid) { t_remoteSender = pid; }
  ~RemoteSenderScope() { t_remoteSender = 0; }
  RemoteSenderScope(const RemoteSenderScope&) = delete;
  RemoteSenderScope& operator=(const RemoteSenderScope&) = delete;
};

int RemainingMs(Clock::time_point deadline) {
  if (deadline == Clock::time_point::max()) return -1;
  auto ms = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return ms < 0 ? 0 : static_cast<int>(ms);
}

// Moves all of buf through fd before the deadline.
bool Transfer(int fd, char* buf, size_t size, bool write, Clock::time_point deadline) {
  size_t done = 0;
  while (done < size) {
    pollfd p{fd, static_cast<short>(write ? POLLOUT : POLLIN), 0};
    int rc = ::poll(&p, 1, RemainingMs(deadline));
    if (rc < 0 && errno == EINTR) continue;
    if (rc <= 0) return false;
    ssize_t n = write ? ::send(fd, buf + done, size - done, MSG_NOSIGNAL) : ::recv(fd, buf + done, size - done, 0);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

// Waits for the reply; while waiting, messages sent to the calling thread's
// windows are served, as a local send would.
bool ReadReply(int fd, Reply* reply, Clock::time_point deadline) {
  std::shared_ptr<ThreadQueue> self = CurrentQueueIfAny();
  bool drained = false, ok = false;
  for (;;) {
    if (Clock::now() >= deadline) break;
    pollfd p[2] = {{fd, POLLIN, 0}, {self ? self->wakeFd : -1, POLLIN, 0}};
    int rc = ::poll(p, self ? 2 : 1, RemainingMs(deadline));
    if (rc < 0 && errno == EINTR) continue;
    if (rc <= 0) break;
    if (self && (p[1].revents & POLLIN)) {
      self->DrainWakeFd();
      drained = true;
      ServeSent(*self);
    }
    if (p[0].revents & (POLLIN | POLLHUP | POLLERR)) {
      ok = Transfer(fd, reinterpret_cast<char*>(reply), sizeof *reply, false, deadline);
      break;
    }
  }
  // Posted messages that woke us are still queued: keep the descriptor
  // readable for the thread's own event loop.
  if (drained) self->Wake();
  return ok;
}

int Connect(int pid) {
  std::string path = SocketPath(pid);
  sockaddr_un addr{};
  if (path.size() >= sizeof addr.sun_path) return -1;
  int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  addr.sun_family = AF_UNIX;
  std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || !SameUser(fd)) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// Reads a payload of `length` bytes (at most kMaxPayload, checked by the
// caller) into a buffer that grows only by what has arrived, so a header
// that announces more than its sender delivers costs no more memory than
// was sent.
bool ReadPayload(int fd, uint32_t length, std::string& payload, Clock::time_point deadline) {
  constexpr size_t kStep = 64 << 10;
  while (payload.size() < length) {
    size_t at = payload.size();
    size_t step = std::min<size_t>(kStep, length - at);
    payload.resize(at + step);
    if (!Transfer(fd, payload.data() + at, step, false, deadline)) return false;
  }
  return true;
}

// One request to the process owning h. With `text`, a successful reply is
// followed by that many bytes (at most kMaxPayload), read into it.
bool Call(HWND h, Request req, const std::string& payload, long timeoutMs, Reply* reply,
          std::string* text = nullptr) {
  if (platform::WinRuntimeFolder().empty()) return false;
  Clock::time_point deadline =
      timeoutMs < 0 ? Clock::time_point::max() : Clock::now() + std::chrono::milliseconds(timeoutMs);
  int fd = Connect(HandlePid(h));
  if (fd < 0) return false;
  req.magic = kMagic;
  req.hwnd = HandleValue(h);
  req.length = static_cast<uint32_t>(payload.size());
  bool ok = Transfer(fd, reinterpret_cast<char*>(&req), sizeof req, true, deadline) &&
            Transfer(fd, const_cast<char*>(payload.data()), payload.size(), true, deadline) &&
            ReadReply(fd, reply, deadline);
  if (ok && text && reply->ok) {
    const int64_t length = req.op == kSendForReply ? std::max<int64_t>(reply->pad, 0) : reply->result;
    ok = length >= 0 && length <= static_cast<int64_t>(kMaxPayload) &&
         ReadPayload(fd, static_cast<uint32_t>(length), *text, deadline);
  }
  ::close(fd);
  return ok;
}

// The reply to a request of the process `peer`; a title asked for goes
// into text.
Reply Serve(const Request& req, const std::string& payload, std::string* text, int peer) {
  HWND h = MakeHandle(req.hwnd);
  Reply reply{0, 0, 0};
  RemoteSenderScope sender(peer);
  switch (req.op) {
    case kIsWindow:
      reply.ok = FindLocalWindow(h) != nullptr;
      break;
    case kGetText:
      // Read here, not by the window's thread: a busy owner still answers.
      if (std::shared_ptr<Window> w = FindLocalWindow(h); w && w->findable) {
        {
          std::lock_guard lock(TreeLock());
          *text = w->title;
        }
        if (text->size() > kMaxPayload) text->resize(kMaxPayload);
        reply.ok = 1;
        reply.result = static_cast<int64_t>(text->size());
      }
      break;
    case kIsVisible:
      if (std::shared_ptr<Window> w = FindLocalWindow(h); w && w->findable) reply.result = LocalWindowVisible(h);
      reply.ok = 1;
      break;
    case kPost:
      // The layer's own wrapping of input is made here only.
      if (platform::IsMessageInProcessOnly(req.msg) || req.msg == kUserInputMessage) break;
      reply.ok = IsUserInput(req.msg) ? PostUserInput(h, req.msg, req.wParam, req.lParam)
                                      : LocalPost(h, req.msg, req.wParam, req.lParam);
      break;
    case kSend: {
      if (platform::IsMessageInProcessOnly(req.msg)) break;
      if (req.msg == WM_GETTEXT) {
        // The window writes into a buffer of this process of the size the
        // sender offered; the text goes back in the reply.
        const size_t size = static_cast<size_t>(std::min<uint64_t>(req.wParam, kMaxPayload));
        std::vector<char> buffer(size + 1, 0);
        LRESULT copied = 0;
        reply.ok = LocalSend(h, req.msg, size, reinterpret_cast<LPARAM>(buffer.data()), nullptr, -1, &copied);
        if (reply.ok) {
          const size_t n = copied <= 0 ? 0 : std::min(static_cast<size_t>(copied), size);
          text->assign(buffer.data(), n);
          reply.result = static_cast<int64_t>(n);
        }
        break;
      }
      std::vector<char> data(payload.begin(), payload.end());
      LRESULT r = 0;
      // For WM_COPYDATA the record code travels in lParam's place; the bytes
      // are handed to the local send, which owns them from here.
      LPARAM l = req.msg == WM_COPYDATA ? static_cast<LPARAM>(req.dwData) : req.lParam;
      reply.ok = LocalSend(h, req.msg, req.wParam, l, req.msg == WM_COPYDATA ? &data : nullptr, -1, &r);
      reply.result = r;
      break;
    }
    case kSendForReply: {
      std::vector<char> data(payload.begin(), payload.end());
      LRESULT r = 0;
      CopyReply answer;
      reply.ok = LocalSend(h, WM_COPYDATA, req.wParam, static_cast<LPARAM>(req.dwData), &data, -1, &r, &answer);
      reply.result = r;
      reply.pad = -1;
      if (reply.ok && answer.given && answer.bytes.size() <= kMaxPayload) {
        text->assign(answer.bytes.begin(), answer.bytes.end());
        reply.pad = static_cast<int32_t>(text->size());
      }
      break;
    }
    case kSettle:
      reply.ok = LocalSettle(h, static_cast<long>(req.lParam));
      break;
    default:
      break;
  }
  return reply;
}

// Connections served at once. Each has a thread of its own (a send blocks
// it until the window's thread answers); past the bound, a connection whose
// request has come waits for a slot.
constexpr int kMaxServing = 32;
// Connections still reading their request. A connection coming when this
// many are reading hangs up the oldest of them, so connections that say
// nothing never keep a request from being read, nor a slot from serving.
constexpr size_t kMaxReading = 32;
// Connections held at all (reading, waiting for a slot or served); past it
// new ones wait in the listen backlog.
constexpr int kMaxConnections = 128;
// How long the accept loop waits before it tries again when the process
// has no descriptor or thread to spare and no served connection ends.
constexpr auto kRetryWait = std::chrono::milliseconds(100);

struct Serving {
  std::mutex mutex;
  std::condition_variable ended;
  int count = 0;       // connections held
  int serving = 0;     // of them, served now
  uint64_t ends = 0;   // connections ended so far
  std::deque<int> reading;  // descriptors reading their request, oldest first
};

// Never destroyed: serving threads are detached and may end during exit.
Serving& Servers() {
  static Serving* s = new Serving;
  return *s;
}

// A new connection starts reading: past kMaxReading the oldest reader is
// hung up (its thread sees the end and closes it).
void StartReading(int fd) {
  Serving& s = Servers();
  std::lock_guard lock(s.mutex);
  if (s.reading.size() >= kMaxReading) {
    ::shutdown(s.reading.front(), SHUT_RDWR);
    s.reading.pop_front();
  }
  s.reading.push_back(fd);
}

void StopReading(int fd) {
  Serving& s = Servers();
  std::lock_guard lock(s.mutex);
  auto it = std::find(s.reading.begin(), s.reading.end(), fd);
  if (it != s.reading.end()) s.reading.erase(it);
}

void ServeConnection(int fd) {
  Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(kRequestMs);
  Request req{};
  std::string payload;
  int peer = 0;
  const bool arrived = SameUser(fd, &peer) && peer > 0 && Transfer(fd, reinterpret_cast<char*>(&req), sizeof req, false, deadline) &&
                       req.magic == kMagic && req.length <= kMaxPayload &&
                       ReadPayload(fd, req.length, payload, deadline);
  StopReading(fd);
  if (arrived) {
    Serving& s = Servers();
    {
      std::unique_lock lock(s.mutex);
      s.ended.wait(lock, [&] { return s.serving < kMaxServing; });
      ++s.serving;
    }
    std::string text;
    Reply reply = Serve(req, payload, &text, peer);
    const Clock::time_point until = Clock::now() + std::chrono::milliseconds(kRequestMs);
    if (Transfer(fd, reinterpret_cast<char*>(&reply), sizeof reply, true, until) && !text.empty())
      Transfer(fd, text.data(), text.size(), true, until);
    {
      std::lock_guard lock(s.mutex);
      --s.serving;
    }
    s.ended.notify_all();
  }
  ::close(fd);
}

void ServeAndRelease(int fd) {
  // Named apart from the accept loop's thread, whose name it inherits.
  ::pthread_setname_np(::pthread_self(), "win serving");
  ServeConnection(fd);
  Serving& s = Servers();
  {
    std::lock_guard lock(s.mutex);
    --s.count;
    ++s.ends;
  }
  s.ended.notify_all();
}

// Waits until a served connection ends or kRetryWait passes.
void WaitForAnEnd() {
  Serving& s = Servers();
  std::unique_lock lock(s.mutex);
  const uint64_t seen = s.ends;
  s.ended.wait_for(lock, kRetryWait, [&] { return s.ends != seen; });
}

// Reports a shortage once, until the loop gets past it.
void ReportShortage(bool& reported, const char* what, int error) {
  if (reported) return;
  reported = true;
  std::fprintf(stderr, "win: %s for a connection: %s; waiting\n", what, std::strerror(error));
}

struct Listener {
  std::mutex mutex;
  bool started = false;
  int fd = -1;
  std::vector<std::string> files;  // window files of this process
};

Listener& L() {
  static Listener* l = new Listener;
  return *l;
}

void RemoveOwnFiles() {
  std::lock_guard lock(L().mutex);
  for (const std::string& f : L().files) ::unlink(f.c_str());
  L().files.clear();
  if (L().started) ::unlink(SocketPath(::getpid()).c_str());
}

void AcceptLoop(int listenFd) {
  ::pthread_setname_np(::pthread_self(), "win listener");
  Serving& s = Servers();
  bool noDescriptor = false, noThread = false;
  for (;;) {
    {
      std::unique_lock lock(s.mutex);
      s.ended.wait(lock, [&] { return s.count < kMaxConnections; });
    }
    int fd = ::accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) {
      if (errno == EINTR || errno == ECONNABORTED) continue;
      if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
        // The connection stays queued; trying again at once would spin.
        ReportShortage(noDescriptor, "no descriptor", errno);
        WaitForAnEnd();
        continue;
      }
      return;
    }
    noDescriptor = false;
    {
      std::lock_guard lock(s.mutex);
      ++s.count;
    }
    StartReading(fd);
    for (;;) {
      try {
        std::thread(ServeAndRelease, fd).detach();
        noThread = false;
        break;
      } catch (const std::system_error& e) {
        // The connection waits, accepted, until a thread can be made.
        ReportShortage(noThread, "no thread", e.code().value());
        WaitForAnEnd();
      }
    }
  }
}

bool ProcessAlive(int pid) { return ::kill(pid, 0) == 0 || errno == EPERM; }

// The mark on a listing's second line for a screen inside a main window's
// client area (an MDI child): found like a top-level window, but not one
// that a broadcast reaches.
constexpr std::string_view kInsideMark = "mdi";

// Lists the window files: handle, class, whether the window is a screen
// inside a main window.
struct Entry {
  HWND hwnd;
  std::string cls;
  bool inside = false;
};

std::vector<Entry> ListWindows() {
  std::vector<Entry> all;
  std::string folder = platform::WinRuntimeFolder();
  if (folder.empty()) return all;
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return all;
  while (dirent* e = ::readdir(dir)) {
    if (e->d_name[0] == 'p') {  // "p<pid>.sock" of a process that died
      char* end = nullptr;
      long pid = std::strtol(e->d_name + 1, &end, 10);
      if (end && std::strcmp(end, ".sock") == 0 && pid > 0 && !ProcessAlive(static_cast<int>(pid)))
        ::unlink((folder + "/" + e->d_name).c_str());
      continue;
    }
    if (e->d_name[0] != 'w') continue;
    char* end = nullptr;
    uint64_t v = std::strtoull(e->d_name + 1, &end, 10);
    if (!end || *end || v == 0) continue;
    HWND h = MakeHandle(v);
    if (!ProcessAlive(HandlePid(h))) {  // left behind by a process that died
      ::unlink((folder + "/" + e->d_name).c_str());
      continue;
    }
    std::ifstream in(folder + "/" + e->d_name, std::ios::binary);
    Entry entry{h, {}};
    std::getline(in, entry.cls);
    std::string mark;
    entry.inside = std::getline(in, mark) && mark == kInsideMark;
    all.push_back(entry);
  }
  ::closedir(dir);
  return all;
}

}  // namespace

void EnsureListener() {
  std::lock_guard lock(L().mutex);
  if (L().started || platform::WinRuntimeFolder().empty()) return;
  std::string path = SocketPath(::getpid());
  sockaddr_un addr{};
  if (path.size() >= sizeof addr.sun_path) return;
  int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return;
  addr.sun_family = AF_UNIX;
  std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
  ::unlink(path.c_str());  // a socket of an earlier process with our pid
  if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, 64) != 0) {
    std::fprintf(stderr, "win: cannot listen on %s: %s\n", path.c_str(), std::strerror(errno));
    ::close(fd);
    return;
  }
  L().fd = fd;
  L().started = true;
  std::atexit(RemoveOwnFiles);
  std::thread(AcceptLoop, fd).detach();
  ListWindows();  // sweeps away what processes that died left behind
}

void RegisterWindow(const Window& w) {
  if (platform::WinRuntimeFolder().empty()) return;
  std::string file = WindowFile(w.hwnd), tmp = file + ".tmp";
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    out << w.className << '\n';
    // A findable child is a screen inside a main window.
    if (w.style & WS_TREE_CHILD) out << kInsideMark << '\n';
  }
  if (::rename(tmp.c_str(), file.c_str()) != 0) return;
  std::lock_guard lock(L().mutex);
  L().files.push_back(file);
}

void UnregisterWindow(HWND h) {
  if (platform::WinRuntimeFolder().empty()) return;
  std::string file = WindowFile(h);
  ::unlink(file.c_str());
  std::lock_guard lock(L().mutex);
  std::erase(L().files, file);
}

bool IsWindow(HWND h) {
  Reply reply{};
  Request req{};
  req.op = kIsWindow;
  return Call(h, req, {}, kRequestMs, &reply) && reply.ok;
}

bool IsVisible(HWND h) {
  Reply reply{};
  Request req{};
  req.op = kIsVisible;
  return Call(h, req, {}, kRequestMs, &reply) && reply.ok && reply.result;
}

bool WindowText(HWND h, std::string* title) {
  Reply reply{};
  Request req{};
  req.op = kGetText;
  title->clear();
  return Call(h, req, {}, kRequestMs, &reply, title) && reply.ok;
}

HWND FindWindow(const std::string& cls, const std::string& title) {
  std::string text;
  for (const Entry& e : ListWindows()) {
    if (IsLocalHandle(e.hwnd) || (!cls.empty() && e.cls != cls)) continue;
    if (title.empty() ? remote::IsWindow(e.hwnd) : WindowText(e.hwnd, &text) && text == title) return e.hwnd;
  }
  return nullptr;
}

BOOL Post(HWND h, UINT msg, WPARAM w, LPARAM l) {
  if (msg == WM_COPYDATA) return FALSE;
  Request req{};
  req.op = kPost;
  req.msg = msg;
  req.wParam = w;
  req.lParam = l;
  Reply reply{};
  return Call(h, req, {}, kRequestMs, &reply) && reply.ok ? TRUE : FALSE;
}

bool Send(HWND h, UINT msg, WPARAM w, LPARAM l, long timeoutMs, LRESULT* result) {
  Request req{};
  req.op = kSend;
  req.msg = msg;
  req.wParam = w;
  req.lParam = l;
  std::string payload;
  if (msg == WM_COPYDATA) {
    req.lParam = 0;
    if (auto* cds = reinterpret_cast<const COPYDATASTRUCT*>(l)) {
      req.dwData = cds->dwData;
      if (cds->lpData) payload.assign(static_cast<const char*>(cds->lpData), cds->cbData);
    }
  }
  Reply reply{};
  if (msg == WM_GETTEXT) {
    // The text is copied into the caller's buffer of wParam bytes, ended
    // with a zero; the result is the count of bytes before it.
    req.lParam = 0;
    char* buffer = reinterpret_cast<char*>(l);
    if (!buffer || w == 0) return false;
    std::string text;
    if (!Call(h, req, payload, timeoutMs, &reply, &text) || !reply.ok) return false;
    *result = static_cast<LRESULT>(CopyTextOut(text, buffer, w));
    return true;
  }
  if (!Call(h, req, payload, timeoutMs, &reply)) return false;
  *result = static_cast<LRESULT>(reply.result);
  return reply.ok != 0;
}

bool SendForReply(HWND h, WPARAM w, const COPYDATASTRUCT& cds, long timeoutMs, LRESULT* result, CopyReply* reply) {
  Request req{};
  req.op = kSendForReply;
  req.msg = WM_COPYDATA;
  req.wParam = w;
  req.dwData = cds.dwData;
  std::string payload;
  if (cds.lpData) payload.assign(static_cast<const char*>(cds.lpData), cds.cbData);
  Reply answer{};
  std::string bytes;
  if (!Call(h, req, payload, timeoutMs, &answer, &bytes)) return false;
  *result = static_cast<LRESULT>(answer.result);
  reply->given = answer.ok && answer.pad >= 0;
  reply->bytes.assign(bytes.begin(), bytes.end());
  return answer.ok != 0;
}

bool Settle(HWND h, long timeoutMs) {
  Request req{};
  req.op = kSettle;
  req.lParam = timeoutMs;
  Reply reply{};
  return Call(h, req, {}, timeoutMs, &reply) && reply.ok;
}

// Reaches the top-level windows of the other processes, as a broadcast
// does; the screens inside their main windows are left out.
void Broadcast(UINT msg, WPARAM w, LPARAM l) {
  for (const Entry& e : ListWindows())
    if (!IsLocalHandle(e.hwnd) && !e.inside) Post(e.hwnd, msg, w, l);
}

}  // namespace winimpl::remote

namespace platform {

std::string WinRuntimeFolder() {
  // Never destroyed: threads that still link to other processes while the
  // process exits (serving threads, a forwarder being torn down) look it up
  // after static destruction has begun.
  static const std::string* const folder = [] {
    std::string path = UserRuntimeFolder("qnwin");
    if (path.empty())
      std::fprintf(stderr, "win: the user's runtime folder qnwin is not private; no link to other processes\n");
    return new std::string(path);
  }();
  return *folder;
}

}  // namespace platform

namespace platform {

namespace {
// One bit per message number; read on every message from another process.
std::atomic<uint64_t> g_inProcessOnly[0x10000 / 64];
}  // namespace

void MarkMessageInProcessOnly(UINT msg) {
  if (msg > 0xFFFF) return;
  g_inProcessOnly[msg / 64].fetch_or(uint64_t{1} << (msg % 64), std::memory_order_relaxed);
}

bool IsMessageInProcessOnly(UINT msg) {
  return msg <= 0xFFFF && (g_inProcessOnly[msg / 64].load(std::memory_order_relaxed) >> (msg % 64)) & 1;
}

}  // namespace platform
